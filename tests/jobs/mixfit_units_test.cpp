// Mixfit's checks of its inputs: a spectrum and a data matrix in two units are
// fitted only when the user says so, and a fit on part of the spectrum's range
// says which part.
#include <cstdio>
#include <filesystem>
#include <string>

#include "jobs/mixfit_job.h"
#include "platform/headless/headless.h"
#include "platform/text_util.h"
#include "prepare/unit_checks.h"
#include "test_support.h"

namespace {

class MixfitUnitsTest : public VelmoraTest {
 protected:
  // target.spf of the fixtures with a data notation, its points from `from` nm up.
  std::string Target(const std::string& name, const std::string& notation, double from) {
    std::string text = ReadWholeFile(TestDataPath("mixfit/target.spf"));
    std::string head = text.substr(0, text.find("[Data]"));
    std::string rows;
    int n = 0;
    size_t at = text.find('\n', text.find("\"Mixture\"")) + 1;
    while (at < text.size()) {
      size_t end = text.find('\n', at);
      std::string line = text.substr(at, end - at + 1);
      double x = 0;
      if (sscanf(line.c_str(), "%lf", &x) == 1 && x >= from) {
        rows += line;
        ++n;
      }
      at = end == std::string::npos ? text.size() : end + 1;
    }
    head.replace(head.find("Data=1 66"), 9, "Data=1 " + std::to_string(n));
    head.replace(head.find("Identifier=Spectrum"), 19, "Identifier=Spectrum\r\nData notation=" + notation);
    return WriteFile(name, head + "[Data]\r\n\"Mixture\"\r\n" + rows);
  }
  MixfitRequest Request(const std::string& spectrum, const std::string& output) {
    MixfitRequest request;
    CopyText(request.spectrumFile, kPathSize, spectrum.c_str());
    CopyText(request.dataFile, kPathSize, TestDataPath("mixfit/refs.dat").c_str());
    CopyText(request.outputFile, kPathSize, output.c_str());
    request.maxSubsetSize = 2;
    request.keptLimit = 2;
    return request;
  }
};

TEST_F(MixfitUnitsTest, TwoUnitsAreFittedOnlyWhenTheUserSaysSo) {
  const std::string spectrum = Target("de.spf", "Delta epsilon", 0);
  const std::string out = TempDir() + "/de.out";
  const char* question =
      "The spectrum is in \"Delta epsilon\", the data matrix in \"mdeg\": the results would compare values in two "
      "different units.\n\nGo on anyway?";
  headless::QueueMessageAnswer(MessageResult::No);
  EXPECT_FALSE(RunMixfitJob(Request(spectrum, out)));
  ASSERT_EQ(headless::RecordedMessages().size(), 1u) << Messages();
  EXPECT_EQ(headless::RecordedMessages()[0].text, question);
  EXPECT_EQ(headless::RecordedMessages()[0].buttons, MessageButtons::YesNo);
  EXPECT_FALSE(std::filesystem::exists(out));

  headless::ResetMessages();
  headless::QueueMessageAnswer(MessageResult::Yes);
  EXPECT_TRUE(RunMixfitJob(Request(spectrum, out)));
  EXPECT_EQ(headless::RecordedMessages().size(), 1u) << Messages();
  EXPECT_TRUE(std::filesystem::exists(out));

  // The same unit in other words is no question.
  headless::ResetMessages();
  EXPECT_TRUE(RunMixfitJob(Request(Target("mdeg.spf", "CD (mdeg)", 0), TempDir() + "/mdeg.out")));
  EXPECT_TRUE(headless::RecordedMessages().empty()) << Messages();
}

TEST_F(MixfitUnitsTest, APartialOverlapNamesTheRangeFitted) {
  // The references cover 190-220 nm; a spectrum from 205 nm up shares half.
  EXPECT_TRUE(RunMixfitJob(Request(Target("half.spf", "mdeg", 205), TempDir() + "/half.out")));
  ASSERT_EQ(headless::RecordedMessages().size(), 1u) << Messages();
  EXPECT_EQ(headless::RecordedMessages()[0].icon, MessageIcon::Information);
  EXPECT_EQ(headless::RecordedMessages()[0].text,
            "The spectrum (205.0-221.0 nm) and the data matrix (190.0-220.0 nm) overlap only in part:\nthe fit uses "
            "205.0-220.0 nm, 16 points.");
}

}  // namespace

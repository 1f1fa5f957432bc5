// A command reads each of its inputs once: every open of a file for reading is
// logged by the preloaded shim while the command runs.
#include <algorithm>
#include <sstream>
#include <string>

#include "test_support.h"

namespace {

using InputReadsTest = VelmoraTest;

int Opens(const std::string& log, const std::string& name) {
  std::istringstream lines(log);
  std::string line;
  int n = 0;
  while (std::getline(lines, line))
    if (line.size() >= name.size() && line.compare(line.size() - name.size(), name.size(), name) == 0) ++n;
  return n;
}

TEST_F(InputReadsTest, JobsReadEachInputOnce) {
  WriteFile("target.spf", ReadWholeFile(TestDataPath("mixfit/target.spf")));
  WriteFile("refs.dat", ReadWholeFile(TestDataPath("mixfit/refs.dat")));
  WriteFile("source.dat", ReadWholeFile(TestDataPath("testgen/source.dat")));
  WriteFile("matrix.dat", ReadWholeFile(TestDataPath("mixfit/refs.dat")));
  // Spectra that state their unit, so that the unit checks have something to compare.
  std::string target = ReadWholeFile(TestDataPath("mixfit/target.spf"));
  size_t components = target.find("[Components]");
  ASSERT_NE(components, std::string::npos);
  std::string de = std::string(target).insert(components, "Data notation=Delta epsilon\r\n");
  for (const char* name : {"de.spf", "de2.spf", "blank.spf"}) WriteFile(name, de);
  WriteFile("mdeg.spf", std::string(target).insert(components, "Data notation=CD (mdeg)\r\n"));
  struct Case {
    const char* args;
    int status;
    const char* inputs[3];
  } cases[] = {
      {"testgen source.dat --count 3 --seed 1 -o out.dat", 0, {"source.dat", nullptr}},
      {"mixfit --spectrum target.spf --data refs.dat --max-spectra 2 --max-combinations 2 -o out.dat", 0,
       {"target.spf", "refs.dat"}},
      // A data matrix as the spectrum is refused from the run's own load of it.
      {"mixfit --spectrum matrix.dat --data refs.dat --max-spectra 2 --max-combinations 2 -o out.dat", 1,
       {"matrix.dat", "refs.dat"}},
      // The units of several inputs and of a blank are compared on what their loads stated.
      {"process de.spf de2.spf --subtract blank.spf -o out.spf", 0, {"de.spf", "de2.spf", "blank.spf"}},
      {"process de.spf --subtract mdeg.spf -o out.spf", 1, {"de.spf", "mdeg.spf", nullptr}},
      {"assemble de.spf de2.spf -o out.dat", 0, {"de.spf", "de2.spf", nullptr}},
      {"assemble de.spf mdeg.spf -o out.dat", 1, {"de.spf", "mdeg.spf", nullptr}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    std::string log = TempDir() + "/opens.log";
    std::remove(log.c_str());
    CliRun run = RunShell("VELMORA_OPEN_LOG='" + log + "' ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\" " +
                              "LD_PRELOAD='" VELMORA_PAUSE_SHIM "' " + CliCommand() + " " + c.args,
                          TempDir());
    ASSERT_EQ(run.status, c.status) << run.err;
    std::string opened = ReadWholeFile(log);
    for (const char* input : c.inputs) {
      if (!input) continue;
      EXPECT_EQ(Opens(opened, input), 1) << input << " opened:\n" << opened;
    }
  }
}

}  // namespace

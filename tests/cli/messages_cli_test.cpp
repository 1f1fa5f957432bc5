// What a script reads of velmora-cli besides its results: every message one
// line "velmora-cli COMMAND: [FILE: ]message" on standard error, usage errors
// exit 2, a refused input file exit 1, no progress line in a redirected
// standard error, and --help that shows what an option wants.
#include <string>
#include <vector>

#include "test_support.h"

namespace {


std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

class MessagesCliTest : public VelmoraTest {
 protected:
  CliRun Run(const std::string& args) { return RunCli(args, TempDir()); }
  void SetUp() override {
    VelmoraTest::SetUp();
    WriteFile("in.spf", ReadWholeFile(TestDataPath("save/spectrum.spf")));
    WriteFile("mix2.dat", ReadWholeFile(TestDataPath("tarsk/mix2.dat")));
    WriteFile("target.spf", ReadWholeFile(TestDataPath("mixfit/target.spf")));
    WriteFile("refs.dat", ReadWholeFile(TestDataPath("mixfit/refs.dat")));
    WriteFile("empty.spf", "");
    WriteFile("empty.dat", "\n");
  }
};

TEST_F(MessagesCliTest, EveryUsageErrorIsOneLineNamingTheCommandAndExitsTwo) {
  const std::string mixfit = "mixfit --spectrum target.spf --data refs.dat --max-spectra 2 --max-combinations 2 ";
  const struct {
    const char* command;
    std::string args;
  } cases[] = {
      // The parser's own errors: an unknown option, a required one left out, a wrong kind of value.
      {"info", "in.spf --bogus"},
      {"convert", "in.spf"},
      {"assemble", "in.spf -o o.dat --step fine"},
      {"tarsk", "mix2.dat --components 2x"},
      {"mixfit", "--spectrum target.spf --data refs.dat"},
      {"testgen", "mix2.dat --count 2 --distribution uniform -o o.dat"},
      {"process", "in.spf -o o.spf --path 1cm"},
      {"secstruct", "in.spf --mrw -3"},
      {"plot", "in.spf --width 12px -o o.png"},
      {"unfold", "in.spf --bogus"},
      {"svd", "mix2.dat --basis 2x"},
      // The commands' own usage errors, some of several lines in the past.
      {"convert", "in.spf -o o.spf --step 3"},
      {"assemble", "in.spf -o o.dat --step 0.3"},
      {"process", "in.spf -o o.spf --step 7"},
      {"process", "in.spf -o o.xls"},
      {"mixfit", mixfit + "--step 0"},
      {"secstruct", "in.spf --range 260:190"},
      {"plot", "in.spf -o o.gif"},
      {"unfold", "in.spf --model quantum"},
      {"svd", "mix2.dat --range 1:x"},
      {"process", "in.spf --outdir nowhere"},
  };
  for (const auto& c : cases) {
    std::string args = std::string(c.command) + " " + c.args;
    SCOPED_TRACE(args);
    CliRun run = Run(args);
    EXPECT_EQ(run.status, 2);
    std::vector<std::string> lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_TRUE(StartsWith(lines[0], std::string("velmora-cli ") + c.command + ": ")) << run.err;
    EXPECT_EQ(run.err.back(), '\n');
    EXPECT_EQ(run.out, "");
  }
  CliRun run = Run("frobnicate in.spf");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "velmora-cli: unknown command 'frobnicate'; velmora-cli --help lists the commands\n");
  run = Run("");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "velmora-cli: a COMMAND is needed; velmora-cli --help lists the commands\n");
}

TEST_F(MessagesCliTest, ARefusedInputFileIsOneLineNamingTheFileAndExitsOne) {
  // Each line's file. Where the command goes on after the refused read, its
  // own refusal follows as a line of its own, as in the window.
  const struct {
    const char* command;
    std::string args;
    std::vector<const char*> files;
  } cases[] = {
      {"info", "empty.spf", {"empty.spf"}},
      {"convert", "empty.spf -o o.spf", {"empty.spf"}},
      {"assemble", "empty.spf -o o.dat", {"empty.spf", "o.dat"}},
      {"tarsk", "empty.dat --components 2 -o t.out", {"empty.dat", "empty.dat"}},
      // The spectrum is read before the job: the message of the job's own read
      // of the matrix must still name the matrix.
      {"mixfit", "--spectrum target.spf --data empty.dat --max-spectra 2 --max-combinations 2 -o m.out",
       {"empty.dat"}},
      {"testgen", "empty.dat --count 2 -o g.dat", {"empty.dat"}},
      {"process", "empty.spf --smooth 5:2 -o o.spf", {"empty.spf"}},
      {"secstruct", "empty.spf", {"empty.spf"}},
      {"plot", "empty.spf -o p.svg", {"empty.spf"}},
      {"unfold", "empty.spf", {"empty.spf"}},
      {"svd", "missing.dat", {"missing.dat"}},
  };
  for (const auto& c : cases) {
    std::string args = std::string(c.command) + " " + c.args;
    SCOPED_TRACE(args);
    CliRun run = Run(args);
    EXPECT_EQ(run.status, 1);
    std::vector<std::string> lines = Lines(run.err);
    ASSERT_EQ(lines.size(), c.files.size()) << run.err;
    for (size_t i = 0; i < lines.size(); ++i)
      EXPECT_TRUE(StartsWith(lines[i], std::string("velmora-cli ") + c.command + ": " + c.files[i] + ": ")) << run.err;
  }
  // The program's own text, its lines joined into one.
  EXPECT_EQ(Run("info empty.spf").err, "velmora-cli info: empty.spf: File empty.spf is empty. Loading aborted.\n");
  EXPECT_EQ(Run("svd missing.dat").err, "velmora-cli svd: missing.dat: Can't open file: missing.dat.\n");
  // Nothing loaded, nothing printed: an empty document would read as an empty file.
  EXPECT_EQ(Run("info empty.spf").out, "");
}

TEST_F(MessagesCliTest, ProgressNeverReachesARedirectedStandardError) {
  const std::string jobs[] = {
      "tarsk mix2.dat --components 2 -o t.out",
      "mixfit --spectrum target.spf --data refs.dat --max-spectra 2 --max-combinations 2 -o m.out",
      "testgen mix2.dat --count 20 --seed 7 -o g.dat",
      "secstruct --cross-validate --method ridge",
      "process target.spf --smooth 5:2 --notation mdeg -o o.spf",
      "svd mix2.dat",
  };
  for (const std::string& args : jobs) {
    SCOPED_TRACE(args);
    CliRun run = Run(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find('\r'), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\033'), std::string::npos) << run.err;
  }
  // The same run asked for its progress shows it: the check above can fail.
  CliRun run = Run(jobs[0] + " --progress");
  EXPECT_NE(run.err.find("\033[K"), std::string::npos);
}

TEST_F(MessagesCliTest, HelpMarksRequiredOptionsAndShowsNumbersAsNumbers) {
  // The help line of an option, from its name to the end of its line.
  auto helpLine = [this](const std::string& command, const std::string& option) {
    std::string help = Run(command + " --help").out;
    size_t at = help.find("  " + option + " ");
    if (at == std::string::npos) return std::string();
    return help.substr(at, help.find('\n', at) - at);
  };
  const struct {
    const char* command;
    const char* option;
    const char* type;
  } numbers[] = {
      {"convert", "--step", "NUMBER"},     {"assemble", "--step", "NUMBER"},      {"process", "--step", "NUMBER"},
      {"mixfit", "--step", "NUMBER"},      {"process", "--ht-max", "NUMBER"},     {"process", "--path", "NUMBER"},
      {"tarsk", "--components", "INT"},   {"tarsk", "--outer-tol", "NUMBER"},    {"tarsk", "--large-circles", "INT"},
      {"mixfit", "--max-spectra", "INT"}, {"testgen", "--count", "INT"},        {"secstruct", "--path", "NUMBER"},
      {"unfold", "--dcp", "NUMBER"},       {"unfold", "--wavelength", "NUMBER"},  {"svd", "--basis", "INT"},
      {"plot", "--width", "INT"},
  };
  for (const auto& n : numbers) {
    SCOPED_TRACE(std::string(n.command) + " " + n.option);
    std::string line = helpLine(n.command, n.option);
    EXPECT_NE(line.find(std::string(" ") + n.type), std::string::npos) << line;
    EXPECT_EQ(line.find("TEXT"), std::string::npos) << line;
  }
  // --step means the same in every command that takes it.
  for (const char* command : {"convert", "assemble", "process", "mixfit"})
    EXPECT_NE(helpLine(command, "--step").find("X step of the grid, in nm:"), std::string::npos) << command;
  const struct {
    const char* command;
    const char* option;
  } required[] = {{"assemble", "-o,--output"}, {"mixfit", "--spectrum"}, {"mixfit", "--max-combinations"},
                  {"testgen", "--count"},     {"tarsk", "DATA"},        {"svd", "MATRIX"}};
  for (const auto& r : required)
    EXPECT_NE(helpLine(r.command, r.option).find("REQUIRED"), std::string::npos) << r.command << " " << r.option;
}

}  // namespace

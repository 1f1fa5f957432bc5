// Ctrl+C and SIGTERM in every command that writes a file. The program is held
// at a known place of its run by a preloaded shim (reading its input, syncing
// its finished output, just after the output took the target's place) while the
// signal is sent: before the output is in place the run stops with 130 (SIGINT)
// or 143 (SIGTERM), the older file keeps its bytes and no temporary file
// remains; after it, the command finishes and exits 0.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

using InterruptTest = VelmoraTest;

// A thermal unfolding ramp, 20-90 °C, midpoint 55 °C.
std::string Ramp() {
  std::string text = "TITLE\tramp\nXUNITS\tTemperature [C]\nYUNITS\tCD [mdeg]\nNPOINTS\t71\nXYDATA\n";
  char line[64];
  for (int i = 0; i < 71; ++i) {
    double t = 20 + i;
    double folded = 1 / (1 + std::exp(0.5 * (t - 55)));
    snprintf(line, sizeof line, "%.1f\t%.5f\n", t, -12 * folded - 2 * (1 - folded) + 0.05 * std::sin(7.3 * i));
    text += line;
  }
  return text;
}

struct Command {
  const char* name;
  const char* args;    // run in a folder holding the inputs; the output is out.dat
  const char* input;   // the file read first
  bool job;            // runs as a job: the run counts as done once it commits, before the fsync
};

const Command kCommands[] = {
    {"process", "process in.spf --from mdeg --zero 250:260 -o out.dat", "in.spf", false},
    {"convert", "convert in.spf -o out.dat", "in.spf", false},
    {"assemble", "assemble in.spf -o out.dat", "in.spf", false},
    {"secstruct", "secstruct peptide.spf -o out.dat", "peptide.spf", true},
    {"unfold", "unfold ramp.txt -o out.dat", "ramp.txt", true},
    {"svd", "svd mix3.dat -o out.dat", "mix3.dat", true},
    {"tarsk", "tarsk mix2.dat --components 2 -o out.dat", "mix2.dat", true},
    {"mixfit", "mixfit --spectrum target.spf --data refs.dat --max-spectra 2 --max-combinations 2 -o out.dat",
     "target.spf", true},
    {"testgen", "testgen source.dat --count 3 --seed 1 -o out.dat", "source.dat", true},
};

std::vector<std::string> Listing(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(InterruptTest, BeforeTheOutputIsInPlaceTheRunStopsAfterItTheCommandFinishes) {
  const std::pair<std::string, std::string> inputs[] = {
      {"in.spf", ReadWholeFile(TestDataPath("save/spectrum.spf"))},
      {"peptide.spf", ReadWholeFile(std::string(VELMORA_EXAMPLES_DIR) + "/peptide-p12.spf")},
      {"ramp.txt", Ramp()},
      {"mix3.dat", ReadWholeFile(TestDataPath("tarsk/mix3.dat"))},
      {"mix2.dat", ReadWholeFile(TestDataPath("tarsk/mix2.dat"))},
      {"target.spf", ReadWholeFile(TestDataPath("mixfit/target.spf"))},
      {"refs.dat", ReadWholeFile(TestDataPath("mixfit/refs.dat"))},
      {"source.dat", ReadWholeFile(TestDataPath("testgen/source.dat"))},
  };
  struct Place {
    const char* at;  // "open" stands for the command's first input
    const char* signal;
    int before;      // exit code of a command that is not a job
    int job;         // exit code of a job
  } places[] = {
      {"open", "INT", 130, 130},
      {"fsync", "TERM", 143, 0},
      {"placed", "INT", 0, 0},
  };
  int n = 0;
  for (const Command& c : kCommands) {
    for (const Place& p : places) {
      SCOPED_TRACE(std::string(c.name) + " at " + p.at + " with SIG" + p.signal);
      std::string folder = "run" + std::to_string(++n);
      std::string dir = TempDir() + "/" + folder;
      std::filesystem::create_directory(dir);
      std::vector<std::string> expected = {"out.dat"};
      for (const auto& [name, bytes] : inputs) {
        WriteFile(folder + "/" + name, bytes);
        expected.push_back(name);
      }
      std::sort(expected.begin(), expected.end());
      WriteFile(folder + "/out.dat", "an older file\n");
      std::string at = std::string(p.at) == "open" ? std::string("open:") + c.input : p.at;
      std::string line = "VELMORA_PAUSE_AT='" + at +
                         "' VELMORA_PAUSE_MARKER=../marker" + std::to_string(n) +
                         " ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\" LD_PRELOAD='" VELMORA_PAUSE_SHIM "' " +
                         CliCommand() + " " + c.args + " & pid=$!; i=0; while [ ! -e ../marker" + std::to_string(n) +
                         " ] && [ $i -lt 1000 ]; do sleep 0.02; i=$((i+1)); done; kill -" + p.signal +
                         " $pid; rm -f ../marker" + std::to_string(n) + "; wait $pid";
      CliRun run = RunShell(line, dir);
      int code = c.job ? p.job : p.before;
      EXPECT_EQ(run.status, code) << run.err;
      std::string now = ReadWholeFile(dir + "/out.dat");
      if (code == 0) {
        EXPECT_NE(now, "an older file\n");
      } else {
        EXPECT_EQ(now, "an older file\n");
        // Said by the program, not just the shell's report of a killed process.
        EXPECT_NE(run.err.find("o output file was written"), std::string::npos) << run.err;
      }
      EXPECT_EQ(Listing(dir), expected);
    }
  }
}

}  // namespace

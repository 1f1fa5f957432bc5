// Every command over the classes of bad command-line values: a count beyond
// any int, a negative count, an infinite or not-a-number tolerance or length,
// a name outside its list, an empty output name, something after a number.
// Each is a usage error (exit 2) with a message that names the value, and
// nothing is written.
#include <filesystem>
#include <string>

#include "test_support.h"

namespace {

using BadNumbersTest = VelmoraTest;

TEST_F(BadNumbersTest, EveryCommandRefusesEveryClassAsAUsageError) {
  // The inputs are copies of working files, so the bad value is what a command has to object to.
  // The cases name them without a path because RunCli runs in this directory.
  WriteFile("in.spf", ReadWholeFile(TestDataPath("save/spectrum.spf")));
  WriteFile("mix2.dat", ReadWholeFile(TestDataPath("tarsk/mix2.dat")));
  WriteFile("target.spf", ReadWholeFile(TestDataPath("mixfit/target.spf")));
  WriteFile("source.dat", ReadWholeFile(TestDataPath("testgen/source.dat")));
  // The base already sets --max-spectra to 2, and one case gives the option again with a huge
  // count, so the repeated value has to be checked as well. The trailing space lets a case append
  // its own options.
  const std::string mixfit = "mixfit --spectrum target.spf --data mix2.dat --max-spectra 2 --max-combinations 2 ";
  // The path length is left out here because each case that uses this base appends its own --path.
  const std::string mre = "process in.spf --to mre --conc 1 --mrw 110 -o o.spf ";
  const struct {
    // The huge counts exceed a 32-bit int, and 4294967297 is 2^32 + 1, which would turn into a
    // harmless 1 if it were cut to 32 bits. NaN fails every ordered comparison, so a range check
    // has to be written to reject it. The '' stands for an argument that is present but empty.
    std::string args;
    // A part of the error text, not the whole. It quotes the bad value where the command does, and
    // otherwise names the option or the rule.
    const char* message;
  } cases[] = {
      // Counts beyond an int, negative counts.
      {"process in.spf --smooth 99999999999:3 -o o.spf", "'99999999999:3' is out of range"},
      {mre + "--path 0.1 --residues 99999999999", "'99999999999' is out of range"},
      {mre + "--path 0.1 --residues -5", "'-5' is out of range"},
      {"secstruct in.spf --from mre --mw 1000 --residues 4294967297", "'4294967297' is out of range"},
      {"svd mix2.dat --basis 99999999999", "--basis"},
      {"svd mix2.dat --basis -1", "1 to 10 basis spectra"},
      {"plot in.spf --width 99999999999 -o o.png", "not in range"},
      {"tarsk mix2.dat --components 2 --inner-circles 99999999999", "'99999999999' is out of range"},
      {mixfit + "--max-spectra 99999999999", "--max-spectra"},
      {"testgen source.dat --count -99999999999 -o o.dat", "--count"},
      // Infinite and not-a-number values.
      {"process in.spf --zero inf:260 -o o.spf", "--zero needs FROM:TO"},
      {"process in.spf --ht-max nan -o o.spf", "--ht-max needs a number"},
      {mre + "--path inf", "'inf' is not a finite number"},
      {"process in.spf --to mre --conc inf --mrw 110 --path 0.1 -o o.spf", "--conc needs a positive number"},
      {"secstruct in.spf --range 190:inf", "--range wants FROM:TO"},
      {"secstruct in.spf --from mdeg --conc 1 --mrw 110 --path nan", "'nan' is not a finite number"},
      {"unfold in.spf --range 20:nan", "--range wants FROM:TO"},
      {"unfold in.spf --temperature inf --model chemical", "temperature"},
      {"svd mix2.dat --range -inf:240", "--range wants FROM:TO"},
      {"tarsk mix2.dat --components 2 --calc-tol inf", "'inf' is not a finite number"},
      {mixfit + "--step 1e300", "the grid step must be a positive number of at most 100 nm"},
      {mixfit + "--step nan", "the grid step must be a positive number"},
      // Names outside their lists.
      {"process in.spf --to furlongs -o o.spf", "--to must be one of"},
      {"secstruct in.spf --method guess", "unknown method 'guess'"},
      {"secstruct in.spf --from furlongs", "unknown unit 'furlongs'"},
      {"unfold in.spf --model quantum", "--model is thermal or chemical"},
      {"convert in.spf --step 3 -o o.spf", "--step must be one of"},
      {"testgen source.dat --count 2 --distribution uniform -o o.dat", "--distribution"},
      // An empty output name.
      {"process in.spf -o ''", "an empty text names no file"},
      {"convert in.spf -o ''", "an empty text names no file"},
      {"assemble in.spf -o ''", "an empty text names no file"},
      {"secstruct in.spf -o ''", "an empty text names no file"},
      {"unfold in.spf -o ''", "an empty text names no file"},
      {"svd mix2.dat -o ''", "an empty text names no file"},
      {"plot in.spf -o ''", "must end in .png, .svg or .pdf"},
      {"tarsk mix2.dat --components 2 -o ''", "an empty text names no file"},
      {mixfit + "-o ''", "an empty text names no file"},
      {"testgen source.dat --count 2 -o ''", "an empty text names no file"},
      // Something after a number.
      {"process in.spf --smooth 7:3x -o o.spf", "'7:3x' is not two whole numbers"},
      {mre + "--path 0.1cm", "--path"},
      {"tarsk mix2.dat --components 2x", "'2x' is not a whole number"},
      {"tarsk mix2.dat --components 2 --outer-tol 1e-5x", "'1e-5x' is not a finite number"},
      {"svd mix2.dat --basis 2x", "--basis"},
      {mixfit + "--step 0.5nm", "--step"},
      {"testgen source.dat --count 3x -o o.dat", "--count"},
      {"plot in.spf --height 800px -o o.png", "--height"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    CliRun run = RunCli(c.args, TempDir());
    // The status must be exactly 2, so a crash or a different failure does not pass as a refusal.
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  // The directory is searched once after all the runs, so a file from an earlier case is still
  // found; the name in the message tells which kind of output it was.
  for (const auto& e : std::filesystem::directory_iterator(TempDir())) {
    std::string name = e.path().filename().string();
    // rfind with position 0 tests for a prefix, here the "o." that the cases use for their output
    // names. mix2.out and target.out are input names with another ending and cover runs that were
    // given no -o. The copied inputs match neither pattern.
    EXPECT_TRUE(name.rfind("o.", 0) != 0 && name != "mix2.out" && name != "target.out") << name << " was written";
  }
}

}  // namespace

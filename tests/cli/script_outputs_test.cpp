// velmora-cli as a scripter uses it: every computing command's JSON line, CSV
// and TSV tables read back by Python at full precision, one result per input
// with --outdir, the grid a save keeps or names, outputs that would overwrite an
// input, units and small values that would be lost, and Mixfit without trace.
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "document/document_source.h"
#include "document/spectrum_table.h"
#include "files/load_document.h"
#include "test_support.h"
#include "unfold/unfold_model.h"

namespace {

// Drives velmora-cli as a separate program and checks what a calling script would see: exit
// status, standard output, standard error and the files written. SpectrumText composes the bytes
// of a small native file, the fixture writes such files into the test's temporary directory, and
// Run starts the program there, so plain names like a.spf in a command line mean those files. Q
// puts paths to the stored test data in quotes for the shell. The X unit test also loads files
// inside the test process, into the global document, which it closes before loading the next.
std::string Q(const std::string& path) { return "'" + path + "'"; }

// A native spectrum file of one inline spectrum on an even grid, the values
// written with enough digits that every double differs from its six-decimal cut.
std::string SpectrumText(const std::string& name, int points, double from, double step, double scale,
                         const std::string& extraKeys = "") {
  // Each row is X with three decimals and Y with 13 significant digits, so a step finer than 0.001
  // would print repeated X values. With scale 10 the first Y is 10 * sin(0.1) / 3, about 0.332778,
  // and no value exceeds a third of the scale.
  std::string rows;
  char line[96];
  for (int i = 0; i < points; ++i) {
    snprintf(line, sizeof line, "%.3f %.12e\r\n", from + i * step, scale * std::sin(0.37 * i + 0.1) / 3.0);
    rows += line;
  }
  // The point count and the name each have to agree with what follows: the count with the rows
  // built above, the quoted name with the title of the section that holds them. Text in extraKeys
  // goes in before [Components] and must bring its own CRLF.
  return "[Parameters]\r\nIdentifier=Spectrum\r\nData notation=mdeg\r\n" + extraKeys + "[Components]\r\nInline1=\"" +
         name + "\" " + std::to_string(points) + " 1.0\r\n[" + name + "]\r\n" + rows + "\r\n";
}

// Only the line feed is removed, so a carriage return stays on its line. A last line counts the
// same with or without its line feed, empty lines count too, and an empty text gives no lines at
// all.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Holds the input makers. Nothing is shared between tests but these helpers: each test writes the
// inputs it names.
class ScriptOutputsTest : public VelmoraTest {
 protected:
  CliRun Run(const std::string& args) { return RunCli(args, TempDir()); }
  // The name serves twice, as the file's stem and as the spectrum's own name inside it, which is
  // why the tests can expect a.spf to become a column headed a. The defaults give 71 points from
  // 190 to 260 at a step of 1.
  std::string Spectrum(const std::string& name, int points = 71, double from = 190, double step = 1,
                       double scale = 10) {
    return WriteFile(name + ".spf", SpectrumText(name, points, from, step, scale));
  }
  // A thermal ramp in an instrument's labelled text layout, X in degrees.
  void WriteRamp() {
    // The curve comes from the program's own thermal model, so the unfold command gets data of a
    // shape it can fit. The order of the values in p is the one UnfoldCurveValue expects.
    UnfoldModelSettings s;
    s.model = UnfoldModel::Thermal;
    const double p[7] = {55.0, 250.0, -12.0, 0.02, -2.0, 0.01, 0.0};
    std::string text = "TITLE\tramp\nXUNITS\tTemperature [C]\nYUNITS\tCD [mdeg]\nNPOINTS\t71\nXYDATA\n";
    char line[100];
    for (int i = 0; i < 71; ++i) {
      // X runs from 20 to 90 in 71 steps of one degree, and NPOINTS in the header must change with
      // the loop. The added sine, at most 0.1 either way, keeps the points off the exact model
      // curve.
      snprintf(line, sizeof line, "%.4f\t%.6f\n", 20.0 + i, UnfoldCurveValue(s, p, 20.0 + i) + 0.1 * std::sin(7.3 * i));
      text += line;
    }
    WriteFile("ramp.txt", text);
  }
};

TEST_F(ScriptOutputsTest, EveryComputingCommandPrintsOneJsonLineWithItsFields) {
  Spectrum("a");
  WriteRamp();
  std::string tarsk = Q(TestDataPath("tarsk/mix2.dat"));
  std::string refs = Q(TestDataPath("mixfit/refs.dat"));
  std::string target = Q(TestDataPath("mixfit/target.spf"));
  // The fields are top-level keys that must be present; a command may print more of them without
  // failing here. A new computing command belongs in this table with its own output name, since
  // all cases run in one directory.
  struct Case {
    std::string args;
    std::vector<const char*> fields;
  } cases[] = {
      {"info --json a.spf", {"inputs", "header", "slots", "warnings"}},
      {"tarsk " + tarsk + " --components 2 -o t.out --json",
       {"file", "output", "componentSpectra", "spectra", "rmsd", "warnings"}},
      {"mixfit --spectrum " + target + " --data " + refs + " --max-spectra 2 --max-combinations 3 -o m.out --json",
       {"file", "data", "output", "grid", "combinations", "warnings"}},
      {"testgen " + Q(TestDataPath("testgen/source.dat")) + " --count 4 --seed 7 -o g.dat --json",
       {"file", "output", "seed", "references", "spectra", "warnings"}},
      {"process a.spf --smooth 5:2 -o p.spf --json",
       {"file", "output", "kind", "xUnit", "step", "spectra", "warnings"}},
      {"secstruct " + target + " --from mdeg --conc 0.5 --path 0.1 --mrw 110 --json",
       {"file", "reference", "range", "method", "fractions", "nrmsd", "warnings"}},
      {"unfold ramp.txt --json", {"file", "model", "parameters", "rms", "warnings"}},
      {"svd " + tarsk + " --json", {"file", "singular_values", "suggested_components", "warnings"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    CliRun run = Run(c.args);
    ASSERT_EQ(run.status, 0) << run.err;
    // Counting lines comes before parsing because a JSON text spread over several lines would
    // parse just as well. The parse then takes the whole of standard output, so any other text
    // around the object makes it throw and fails the test.
    ASSERT_EQ(Lines(run.out).size(), 1u) << run.out;
    nlohmann::json j = nlohmann::json::parse(run.out);
    for (const char* field : c.fields) EXPECT_TRUE(j.contains(field)) << field << " in " << run.out;
    EXPECT_TRUE(j["warnings"].is_array());
  }
}

TEST_F(ScriptOutputsTest, JobNumbersAreThoseOfTheOutputAtFullPrecision) {
  CliRun run = Run("tarsk " + Q(TestDataPath("tarsk/mix2.dat")) + " --components 2 -o t.out --json");
  ASSERT_EQ(run.status, 0) << run.err;
  nlohmann::json j = nlohmann::json::parse(run.out);
  ASSERT_EQ(j["componentSpectra"].size(), 2u);
  // The X values stand once at the top level and serve all component spectra, so each y list has
  // to be as long as that one x list.
  EXPECT_EQ(j["componentSpectra"][0]["y"].size(), j["x"].size());
  ASSERT_EQ(j["spectra"].size(), 5u);
  // The output rounds to one decimal; the JSON keeps the digits, summing to 100.
  const nlohmann::json& s2 = j["spectra"][1];
  EXPECT_EQ(s2["name"], "s2");
  // Two checks that work together: the number must round to the printed 33.3, and must not be 33.3
  // itself. A third, 33.333..., passes both, while a value taken back from the rounded output
  // would fail the second.
  EXPECT_NEAR(s2["percentages"][0].get<double>(), 33.3, 0.05);
  EXPECT_NE(s2["percentages"][0].get<double>(), 33.3);
  EXPECT_NEAR(s2["percentages"][0].get<double>() + s2["percentages"][1].get<double>(), 100, 1e-9);

  run = Run("mixfit --spectrum " + Q(TestDataPath("mixfit/target.spf")) + " --data " +
            Q(TestDataPath("mixfit/refs.dat")) + " --max-spectra 3 --max-combinations 4 -o m.out --json");
  ASSERT_EQ(run.status, 0) << run.err;
  j = nlohmann::json::parse(run.out);
  ASSERT_EQ(j["combinations"].size(), 4u);
  std::string text = ReadWholeFile(TempDir() + "/m.out");
  for (const auto& c : j["combinations"]) {
    char rmsd[64];
    // Formats the JSON number the way the output file does, so the two can be compared as text: an
    // rmsd of 0.12345 has to appear in m.out as 0.123 after its label.
    snprintf(rmsd, sizeof rmsd, "RMSD error:\t%.3f", c["rmsd"].get<double>());
    EXPECT_NE(text.find(rmsd), std::string::npos) << rmsd;
    double sum = 0;
    for (const auto& r : c["references"]) sum += r["percentage"].get<double>();
    EXPECT_NEAR(sum, 100, 1e-6);
  }
}

TEST_F(ScriptOutputsTest, InfoGivesNumbersWithUnitsAndNullForWhatHasNone) {
  // The key for the cell length is spelled "Cell lenght" in the file while the JSON field is
  // cellLength. The spelling here is the key being read, so changing it would take away the value
  // the test looks for.
  WriteFile("h.spf", "[Parameters]\r\nIdentifier=Spectrum\r\nData notation=mdeg\r\nConcentration=4.9 mg/ml\r\n"
                     "Cell lenght=0.1 cm\r\n[Components]\r\nInline1=\"s\" 2 1.0\r\n[s]\r\n200 1\r\n201 2\r\n\r\n");
  CliRun run = Run("info --json h.spf");
  ASSERT_EQ(run.status, 0) << run.err;
  nlohmann::json h = nlohmann::json::parse(run.out)["header"];
  // Exact equality is meant: 4.9 read from the file, printed as JSON and parsed again has to give
  // the same double as the literal.
  EXPECT_EQ(h["concentration"].get<double>(), 4.9);
  EXPECT_EQ(h["concentrationUnit"], "mg/ml");
  EXPECT_EQ(h["cellLength"].get<double>(), 0.1);
  EXPECT_EQ(h["cellLengthUnit"], "cm");
  // --each: one line per file, each loaded on its own.
  run = Run("info --json --each h.spf " + Q(TestDataPath("mixfit/target.spf")));
  std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 2u) << run.out;
  // The inputs field holds the name as it was typed, not a full path, and lists only the one file
  // its line is about.
  EXPECT_EQ(nlohmann::json::parse(lines[0])["inputs"], nlohmann::json::array({"h.spf"}));
  EXPECT_EQ(nlohmann::json::parse(lines[1])["slots"].size(), 2u);
  WriteFile("u.spf", "[Parameters]\r\nIdentifier=Spectrum\r\nData notation=mdeg\r\nConcentration=Unknown\r\n"
                     "[Components]\r\nInline1=\"s\" 2 1.0\r\n[s]\r\n200 1\r\n201 2\r\n\r\n");
  run = Run("info --json u.spf");
  h = nlohmann::json::parse(run.out)["header"];
  // A text that is no number must not turn into 0 or vanish: number and unit become null, and the
  // original wording is kept in concentrationText.
  EXPECT_TRUE(h["concentration"].is_null());  // "Unknown"
  EXPECT_TRUE(h["concentrationUnit"].is_null());
  EXPECT_EQ(h["concentrationText"], "Unknown");
}

// Python's csv module reads the table; every value equals the double the input
// held, to the last bit (info --json --points prints them with 17 digits).
TEST_F(ScriptOutputsTest, CsvAndTsvReadBackByPythonAtFullPrecision) {
  // The two scales show up a table written with a fixed number of decimals. The first value of a
  // is about 0.0000333, which six decimals would cut to 0.000033, while b reaches into the
  // hundreds.
  Spectrum("a", 71, 190, 1, 1e-3);
  Spectrum("b", 71, 190, 1, 1e3);
  ASSERT_EQ(Run("process a.spf b.spf -o m.csv").status, 0);
  ASSERT_EQ(Run("process a.spf b.spf -o m.tsv").status, 0);
  // The script takes the program, the table and the delimiter as arguments and compares floats
  // with ==, so nothing is forgiven. A failed assert ends it before the print, which leaves
  // standard output empty and the traceback in run.err, where the test shows it.
  const char* check =
      "import csv, json, subprocess, sys\n"
      "cli, name, delim = sys.argv[1], sys.argv[2], sys.argv[3]\n"
      "rows = list(csv.reader(open(name, newline=''), delimiter=delim))\n"
      "assert rows[0] == ['Wavelength (nm)', 'a', 'b'], rows[0]\n"
      "for col, f in ((1, 'a.spf'), (2, 'b.spf')):\n"
      "    s = json.loads(subprocess.run([cli, 'info', '--json', '--points', f], capture_output=True).stdout)\n"
      "    slot = s['slots'][1]\n"
      "    assert [float(r[0]) for r in rows[1:]] == slot['x']\n"
      "    assert [float(r[col]) for r in rows[1:]] == slot['y'], col\n"
      "print('ok', len(rows))\n";
  WriteFile("check.py", check);
  // The delimiter passes through the shell. The tab sits inside single quotes there, because a
  // bare one would only separate words and the script would get no third argument.
  for (const char* args : {"m.csv ,", "m.tsv '\t'"}) {
    SCOPED_TRACE(args);
    CliRun run = RunShell("python3 check.py " + CliCommand() + " " + args, TempDir());
    // 72 rows are the header and 71 points, so a table cut short cannot pass.
    EXPECT_EQ(run.out, "ok 72\n") << run.err;
  }
  // info --csv prints what convert writes.
  ASSERT_EQ(Run("convert a.spf -o a.csv").status, 0);
  EXPECT_EQ(Run("info --csv a.spf").out, ReadWholeFile(TempDir() + "/a.csv"));
}

TEST_F(ScriptOutputsTest, TablesQuoteNamesKeepTheHtChannelAndLeaveMissingValuesEmpty) {
  WriteFile("q.dat", "[Parameters]\r\nIdentifier=Data\r\nData notation=CD\r\n[Components]\r\nData=2 3\r\n[Data]\r\n"
                     " \"a, b\" \"c\"\r\n 200 1 4\r\n 201 2 5\r\n 202 3 6\r\n");
  CliRun run = Run("info --csv q.dat");
  ASSERT_EQ(run.status, 0) << run.err;
  // Only the name with a comma in it gets quotes; c stays bare. Without the quotes a reader would
  // see four columns instead of three.
  EXPECT_EQ(Lines(run.out)[0], "Wavelength (nm),\"a, b\",c");
  run = Run("info --csv " + Q(TestDataPath("document/with_ht.dat")));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(Lines(run.out)[0].find(" HT (V)"), std::string::npos) << Lines(run.out)[0];
  // Spectra on different abscissae share the rows; a missing value is an empty cell.
  Spectrum("a", 3, 200, 1);
  // Points of a at 200, 201 and 202 and of b at 200.5 and 201.5 merge into five rows, six lines
  // with the header. The second data row is 200.5, and since "200.5," fills positions 0 to 5, a
  // comma at position 6 means that the cell of a is empty.
  Spectrum("b", 2, 200.5, 1);
  run = Run("info --csv a.spf b.spf");
  std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 6u) << run.out;
  EXPECT_EQ(lines[2].substr(0, 6), "200.5,");
  EXPECT_EQ(lines[2][6], ',');  // a has no point at 200.5
}

TEST_F(ScriptOutputsTest, OutdirTreatsEachInputOnItsOwn) {
  for (const char* name : {"s1", "s2", "s3"}) Spectrum(name);
  // The directory has to be there before the run: the usage cases at the end of this test expect
  // status 2 when --outdir names one that does not exist.
  std::filesystem::create_directory(TempDir() + "/out");
  CliRun run = Run("process s1.spf s2.spf s3.spf --zero 200:210 --outdir out --json");
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 3u);
  // The JSON lines come in the order of the inputs, and each output keeps its input's file name,
  // extension included, unless --ext gives another.
  for (int i = 0; i < 3; ++i) {
    std::string name = "s" + std::to_string(i + 1);
    nlohmann::json j = nlohmann::json::parse(lines[static_cast<size_t>(i)]);
    EXPECT_EQ(j["file"], name + ".spf");
    EXPECT_EQ(j["output"], "out/" + name + ".spf");
    ASSERT_EQ(j["spectra"].size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(TempDir() + "/out/" + name + ".spf"));
  }
  ASSERT_EQ(Run("convert s1.spf s2.spf s3.spf --outdir out --ext csv").status, 0);
  for (const char* name : {"s1", "s2", "s3"})
    EXPECT_EQ(ReadWholeFile(TempDir() + "/out/" + name + ".csv"), Run(std::string("info --csv ") + name + ".spf").out);
  std::filesystem::create_directory(TempDir() + "/ss");
  ASSERT_EQ(Run("secstruct s1.spf s2.spf --from mdeg --conc 0.5 --path 0.1 --mrw 110 --outdir ss --json").status, 0);
  // For secstruct the input's extension is replaced: the result for s2.spf is s2.out.
  EXPECT_TRUE(std::filesystem::exists(TempDir() + "/ss/s2.out"));
  // Without --outdir several inputs still merge into one result.
  ASSERT_EQ(Run("process s1.spf s2.spf s3.spf -o m.dat").status, 0);
  EXPECT_NE(ReadWholeFile(TempDir() + "/m.dat").find("Data=3 71\r\n"), std::string::npos);
  // Command lines that cannot be carried out as written: a missing directory, --outdir together
  // with -o, two spectra converted into one .spf, and an extension that is not known.
  struct Case {
    const char* args;
    int status;
  } usage[] = {{"process s1.spf --outdir missing", 2}, {"process s1.spf --outdir out -o x.spf", 2},
               {"convert s1.spf s2.spf -o x.spf", 2}, {"process s1.spf --outdir out --ext txt", 2}};
  for (const Case& c : usage) EXPECT_EQ(Run(c.args).status, c.status) << c.args;
}

TEST_F(ScriptOutputsTest, ASaveKeepsTheInputsGridOrSaysWhichGridItResampledTo) {
  Spectrum("f1", 701, 190, 0.1);
  Spectrum("f2", 701, 190, 0.1);
  Spectrum("c", 71, 190, 1);
  // One-column matrices for assemble.
  for (const char* name : {"f1", "f2", "c"}) {
    // Each matrix shares its stem with a .spf made above but not its extension, so assemble reads
    // the .dat and process the .spf. Names starting with f get 701 rows at 0.1, c gets 71 at 1,
    // and both end at 260.
    std::string rows;
    char line[64];
    int points = name[0] == 'f' ? 701 : 71;
    double step = name[0] == 'f' ? 0.1 : 1;
    for (int i = 0; i < points; ++i) {
      snprintf(line, sizeof line, " %.1f %.6f\r\n", 190 + i * step, std::sin(0.1 * i));
      rows += line;
    }
    std::string header = "[Parameters]\r\nIdentifier=Data\r\nData notation=CD\r\n[Components]\r\nData=1 " +
                         std::to_string(points) + "\r\n[Data]\r\n \"" + name + "\"\r\n";
    WriteFile(std::string(name) + ".dat", header + rows);
  }
  // A shared 0.1 nm grid is kept whatever the threshold setting, without a word.
  CliRun run = Run("assemble f1.dat f2.dat -o m.dat");
  ASSERT_EQ(run.status, 0) << run.err;
  // An empty standard error is the real check here, since a resampling is announced there.
  EXPECT_EQ(run.err, "");
  EXPECT_NE(ReadWholeFile(TempDir() + "/m.dat").find("Data=2 701\r\n"), std::string::npos);
  run = Run("process f1.spf f2.spf --average -o avg.dat");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // The two columns are the mean and its standard deviation, not the two inputs.
  EXPECT_NE(ReadWholeFile(TempDir() + "/avg.dat").find("Data=2 701\r\n"), std::string::npos);
  // Grids that differ, or a step asked for, are named with the step and range.
  run = Run("assemble f1.dat c.dat -o m2.dat");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("velmora-cli assemble: the spectra are resampled to a grid of step 1 from 190 to 260 (71 "
                         "points): the inputs do not share one grid"),
            std::string::npos)
      << run.err;
  run = Run("process f1.spf f2.spf --step 0.5 -o m3.dat --json");
  ASSERT_EQ(run.status, 0) << run.err;
  // The count follows from range and step with both ends included: (260 - 190) / 0.5 + 1 = 141.
  EXPECT_NE(run.err.find("grid of step 0.5 from 190 to 260 (141 points): the step given with --step"),
            std::string::npos)
      << run.err;
  nlohmann::json j = nlohmann::json::parse(run.out);
  EXPECT_EQ(j["step"].get<double>(), 0.5);
  ASSERT_EQ(j["warnings"].size(), 1u);
}

TEST_F(ScriptOutputsTest, AnOutputThatNamesAnInputIsRefused) {
  Spectrum("a");
  // The stored test data is copied first, so that a run which did overwrite its input would spoil
  // only the copy.
  std::string matrix = WriteFile("m.dat", ReadWholeFile(TestDataPath("tarsk/mix2.dat")));
  std::string target = WriteFile("t.spf", ReadWholeFile(TestDataPath("mixfit/target.spf")));
  // The cases differ in how the output meets an input: under the same name, under another spelling
  // of the path (./a.spf), as the second of two inputs, or as the file given to an option such as
  // --data.
  const char* cases[] = {
      "process a.spf -o a.spf",
      "process a.spf -o ./a.spf",
      "convert a.spf -o a.spf",
      "assemble a.spf t.spf -o t.spf",
      "tarsk m.dat --components 2 -o m.dat",
      "mixfit --spectrum t.spf --data m.dat --max-spectra 2 --max-combinations 1 -o m.dat",
      "testgen m.dat --count 3 -o m.dat",
      "secstruct a.spf -o a.spf",
      "svd m.dat -o m.dat",
      "unfold m.dat -o m.dat",
  };
  std::string before = ReadWholeFile(TempDir() + "/a.spf") + ReadWholeFile(matrix) + ReadWholeFile(target);
  for (const char* args : cases) {
    SCOPED_TRACE(args);
    CliRun run = Run(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("the output is one of the inputs"), std::string::npos) << run.err;
  }
  // The exit status alone would not show a file that was emptied before the refusal, so the
  // contents are compared with those read before the first run.
  EXPECT_EQ(ReadWholeFile(TempDir() + "/a.spf") + ReadWholeFile(matrix) + ReadWholeFile(target), before);
}

TEST_F(ScriptOutputsTest, UnknownExtensionsAreRefusedWithTheKnownOnes) {
  Spectrum("a");
  // The three stand for an extension of another kind, one close to a known one (.dx beside .jdx),
  // and none at all.
  for (const char* args : {"convert a.spf -o a.txt", "process a.spf -o a.dx", "assemble a.spf -o m"}) {
    SCOPED_TRACE(args);
    CliRun run = Run(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("known are .spf, .dat, .out (native), .jdx (JCAMP-DX), .csv, .tsv"), std::string::npos)
        << run.err;
  }
  EXPECT_FALSE(std::filesystem::exists(TempDir() + "/a.txt"));
}

TEST_F(ScriptOutputsTest, SmallValuesInANativeFileAreWarnedAbout) {
  // A scale of 0.003 keeps every value within 0.001, well under the limit of 0.01 named in the
  // message. The file is still written and the status stays 0: this is a warning, not a refusal.
  Spectrum("da", 71, 190, 1, 0.003);  // in the range of delta A
  CliRun run = Run("convert da.spf -o n.spf");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("n.spf: the values of \"da\" are all below 0.01"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("mdeg"), std::string::npos);
  for (const char* args : {"convert da.spf -o n.csv", "convert da.spf -o n.jdx"})
    EXPECT_EQ(Run(args).err.find("below 0.01"), std::string::npos) << args;
}

TEST_F(ScriptOutputsTest, TheXUnitSurvivesNativeFilesAndJcampExports) {
  WriteRamp();
  ASSERT_EQ(Run("convert ramp.txt -o ramp.spf").status, 0);
  std::string native = ReadWholeFile(TempDir() + "/ramp.spf");
  // The literal is split before the C because a hex escape takes in as many hex digits as follow,
  // and C is one: written together, \xB0C would be a single escape.
  EXPECT_NE(native.find("X unit=Temperature (\xC2\xB0" "C)\r\n"), std::string::npos) << native;
  // Ours reads it back; the export of the saved file names it.
  ASSERT_EQ(Run("convert ramp.spf -o back.jdx").status, 0);
  EXPECT_NE(ReadWholeFile(TempDir() + "/back.jdx").find("##XUNITS=Temperature (\xC2\xB0" "C)\r\n"), std::string::npos);
  CliRun run = Run("process ramp.spf --smooth 5:2 -o smooth.csv --json");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(nlohmann::json::parse(run.out)["xUnit"], "Temperature (\xC2\xB0" "C)");  // UTF-8 kept as it is
  // 18 is a count of bytes, not of characters: the degree sign takes two in UTF-8, and the comma
  // that ends the cell is included.
  EXPECT_EQ(Lines(ReadWholeFile(TempDir() + "/smooth.csv"))[0].substr(0, 18), "Temperature (\xC2\xB0" "C),");
  // A reader that does not know the key loads the same file: the key changes nothing else.
  std::string plain = native;
  // Removes the whole line, its CRLF included: the length is the position just past the CRLF less
  // the start of the key. If the key were absent, erase would throw for a start beyond the end.
  plain.erase(plain.find("X unit="), plain.find("\r\n", plain.find("X unit=")) + 2 - plain.find("X unit="));
  ASSERT_EQ(LoadDocumentFile((TempDir() + "/ramp.spf").c_str(), false), ImportResult::Loaded);
  EXPECT_STREQ(DocumentSource.xUnit, "Temperature (\xC2\xB0" "C)");
  // The document is global and the next load replaces it, so the count and the last value are
  // copied out before it is closed. The spectrum of a one-spectrum file is in slot 1.
  int points = SpectrumTable.slots[1].pointCount;
  double last = SpectrumTable.slots[1].y[points - 1];
  CloseDocument(false);
  ASSERT_EQ(LoadDocumentFile(WriteFile("plain.spf", plain).c_str(), false), ImportResult::Loaded);
  EXPECT_STREQ(DocumentSource.xUnit, "");
  ASSERT_EQ(SpectrumTable.slots[1].pointCount, points);
  EXPECT_EQ(SpectrumTable.slots[1].y[points - 1], last);
  // Nanometres, the unit every reader assumes, add no key: such files keep their bytes.
  Spectrum("nm");
  ASSERT_EQ(Run("convert nm.spf -o nm2.spf").status, 0);
  EXPECT_EQ(ReadWholeFile(TempDir() + "/nm2.spf").find("X unit"), std::string::npos);
}

TEST_F(ScriptOutputsTest, MixfitWithoutTraceIsTheFullOutputWithoutItsTraceLines) {
  std::string common = "mixfit --spectrum " + Q(TestDataPath("mixfit/target.spf")) + " --data " +
                       Q(TestDataPath("mixfit/refs.dat")) + " --max-spectra 3 --max-combinations 4 ";
  ASSERT_EQ(Run(common + "-o full.out").status, 0);
  ASSERT_EQ(Run(common + "-o short.out --no-trace").status, 0);
  std::string full = ReadWholeFile(TempDir() + "/full.out");
  std::string expected;
  // The count keeps the comparison meaningful: if the full output had no trace lines, both files
  // would be equal and --no-trace would have shown nothing.
  int dropped = 0;
  for (const std::string& line : Lines(full)) {
    if (line.rfind("Combination:\t", 0) == 0) {
      ++dropped;
      continue;
    }
    // Puts back the line feed that Lines removed, so the remaining text can be compared with
    // short.out byte for byte.
    expected += line + "\n";
  }
  EXPECT_EQ(dropped, 14);  // 4 + 6 + 4 subsets of 4 references
  EXPECT_EQ(ReadWholeFile(TempDir() + "/short.out"), expected);
}

TEST_F(ScriptOutputsTest, PlotDrawsEachInputAndTakesItsPictureOptions) {
  Spectrum("a");
  Spectrum("b");
  CliRun run = Run("plot a.spf b.spf -o p.svg --title 'Two scans' --xrange 200:240 --no-legend");
  // This has to come before the status check, because a build without Qt also ends with status 1
  // and would otherwise count as a failure.
  if (run.status == 1 && run.err.find("without Qt") != std::string::npos) GTEST_SKIP() << "built without Qt";
  ASSERT_EQ(run.status, 0) << run.err;
  std::string svg = ReadWholeFile(TempDir() + "/p.svg");
  EXPECT_NE(svg.find("Two scans"), std::string::npos);
  run = Run("plot a.spf b.spf -o q.svg");
  ASSERT_EQ(run.status, 0) << run.err;
  svg = ReadWholeFile(TempDir() + "/q.svg");
  // The legend names each curve by its file, and the summarized spectrum is not among them.
  EXPECT_NE(svg.find(">a<"), std::string::npos);
  // The angle brackets tie the match to a complete text element; a bare b would be found in almost
  // any SVG.
  EXPECT_NE(svg.find(">b<"), std::string::npos);
  EXPECT_EQ(svg.find("Summarized"), std::string::npos);
  for (const char* args : {"plot a.spf -o r.svg --xrange 240:200", "plot a.spf -o r.svg --yrange x"})
    EXPECT_EQ(Run(args).status, 2) << args;
}

}  // namespace

namespace {

TEST_F(ScriptOutputsTest, StandardInputAndOutputStandInForFiles) {
  std::string spectrum = SpectrumText("a", 71, 190, 1, 10);
  WriteFile("a.spf", spectrum);
  // "-o -": the bytes the file would have, and nothing else on standard output.
  // (A saved matrix names its column after its own file: the same name here.)
  for (const char* command : {"convert a.spf", "process a.spf --smooth 5:2"}) {
    SCOPED_TRACE(command);
    ASSERT_EQ(Run(std::string(command) + " -o stdout.spf -q").status, 0);
    CliRun run = Run(std::string(command) + " -o -");
    ASSERT_EQ(run.status, 0) << run.err;
    // Neither run with "-o -" is given -q, so this also shows that the path usually printed after
    // a save does not get in among the file's bytes.
    EXPECT_EQ(run.out, ReadWholeFile(TempDir() + "/stdout.spf"));
  }
  ASSERT_EQ(Run("tarsk " + Q(TestDataPath("tarsk/mix2.dat")) + " --components 2 -o t.out").status, 0);
  CliRun run = Run("tarsk " + Q(TestDataPath("tarsk/mix2.dat")) + " --components 2 -o -");
  ASSERT_EQ(run.status, 0) << run.err;
  // Compares two separate runs, so it holds only while the tarsk output contains nothing that
  // changes from run to run or with the name of the output.
  EXPECT_EQ(run.out, ReadWholeFile(TempDir() + "/t.out"));
  // "-" among the inputs: standard input, read like the file it holds.
  std::string expected = Run("info --csv a.spf").out;
  run = RunShell("cat a.spf | " + CliCommand() + " info --csv -", TempDir());
  // The column must be headed the same as when the file is named on the command line, so the
  // heading cannot depend on a file name that standard input does not have.
  EXPECT_EQ(run.out, expected) << run.err;
  ASSERT_EQ(Run("convert a.spf -o stdout.spf -q").status, 0);
  run = RunShell("cat a.spf | " + CliCommand() + " convert - -o -", TempDir());
  EXPECT_EQ(run.out, ReadWholeFile(TempDir() + "/stdout.spf")) << run.err;
  EXPECT_EQ(Run("process a.spf -o - --json").status, 2);  // both want standard output
}

TEST_F(ScriptOutputsTest, CommandsThatWriteAFilePrintItsPathUnlessQuiet) {
  Spectrum("a");
  std::string matrix = Q(TestDataPath("tarsk/mix2.dat"));
  std::string mixfit = "mixfit --spectrum " + Q(TestDataPath("mixfit/target.spf")) + " --data " +
                       Q(TestDataPath("mixfit/refs.dat")) + " --max-spectra 2 --max-combinations 1";
  // Paired by position with the commands below, whose number drives the loop: a command added
  // there needs its output here at the same place, or the loop reads past the end of this array.
  const char* outputs[] = {"o.spf", "o.csv", "o.dat", "t.out", "m.out", "g.dat", "p.svg"};
  std::string commands[] = {"convert a.spf -o o.spf", "convert a.spf -o o.csv", "process a.spf a.spf -o o.dat",
                            "tarsk " + matrix + " --components 2 -o t.out", mixfit + " -o m.out",
                            "testgen " + matrix + " --count 2 -o g.dat", "plot a.spf -o p.svg"};
  for (size_t i = 0; i < std::size(commands); ++i) {
    SCOPED_TRACE(commands[i]);
    CliRun run = Run(commands[i]);
    // A build without Qt passes over just the plot command; skipping the test would drop the
    // checks that follow the loop.
    if (commands[i].rfind("plot", 0) == 0 && run.err.find("without Qt") != std::string::npos) continue;
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, std::string(outputs[i]) + "\n");
    // Runs the same command again over the file just written, so an output that already exists
    // must be replaced without a refusal.
    run = Run(commands[i] + " -q");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
  }
  // -q is known to every command, whatever it writes.
  for (const char* args : {"info a.spf -q", "svd " "a.spf -q", "unfold a.spf -q", "secstruct a.spf -q"})
    EXPECT_NE(Run(args).status, 2) << args;
}

}  // namespace

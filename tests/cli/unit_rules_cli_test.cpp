// velmora-cli keeps the units true: no unit is assumed for a spectrum that
// states none, inputs in two units are refused unless --force, a data matrix
// where one spectrum is expected needs --column, and the estimate's checks (no
// signal, scale, the set's own protein) are told on standard error and in the
// JSON. Also the table of a matrix's estimates against single-spectrum runs.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "secstruct/reference_set.h"
#include "test_support.h"

namespace {

// Checks how velmora-cli treats units, scales and matrix columns by running it on files derived
// from the sp175 reference set. SetUp loads the set into set_ for each test; Spectrum and Matrix
// read it through Value and write one protein or several, multiplied by a factor that imitates
// another unit or a wrong amplitude. The notation written and the factor are independent, so a
// test can make them agree or disagree. The runs are then judged by status, standard error, JSON,
// tables and output files, with single-column runs serving as the yardstick for the matrix table.
class UnitRulesCliTest : public VelmoraTest {
 protected:
  void SetUp() override {
    // The base fixture is set up first. If the load below fails, the fatal assertion in SetUp
    // keeps the test body from running on an empty set.
    VelmoraTest::SetUp();
    std::string error;
    ASSERT_TRUE(LoadReferenceSet("sp175", &set_, &error));
  }
  double Value(int column, int k) const {
    // Proteins are stored one after another: with 66 points, Value(5, 0) reads element 330.
    return set_.spectra[static_cast<size_t>(column * set_.PointCount() + k)];
  }
  // A spectrum file of protein `column` of the built-in set times factor.
  void Spectrum(const std::string& name, int column, const std::string& notation, double factor = 1.0,
                const std::string& extra = "") {
    std::string rows;
    for (int k = 0; k < set_.PointCount(); ++k) {
      char line[100];
      snprintf(line, sizeof line, "%10.3f %11f\r\n", set_.wavelengths[static_cast<size_t>(k)], factor * Value(column, k));
      rows += line;
    }
    // The header states 66 points while the loop writes PointCount() rows, so the two must agree
    // if the built-in set ever changes. The text in extra goes inside [Parameters], and each of
    // its lines must bring its own CR LF to keep the blank line before [Components] intact.
    WriteFile(name, "[Parameters]\r\nIdentifier=Spectrum\r\nData notation=" + notation + "\r\n" + extra +
                        "\r\n[Components]\r\nData=1 66\r\n[Data]\r\n          \"" + name + "\"\r\n" + rows);
  }
  // A data matrix of the given proteins times factor, titled p<column>.
  void Matrix(const std::string& name, const std::vector<int>& columns, const std::string& notation,
              double factor = 1.0) {
    // The first number after Data= is the count of spectra, the second the count of wavelengths;
    // Spectrum writes 1 in the first place.
    std::string text = "[Parameters]\r\nIdentifier=Data\r\nData notation=" + notation + "\r\n\r\n[Components]\r\nData=" +
                       std::to_string(columns.size()) + " 66\r\n[Data]\r\n         ";
    // Titles carry the protein's index in the set, not its place in the file: {5, 20, 40} gives
    // p5, p20 and p40, which --column can name by title, or by number counting from 1.
    for (int c : columns) text += " \"p" + std::to_string(c) + "\"";
    text += "\r\n";
    // One text row per wavelength, so for each k the values of all chosen proteins are picked out
    // of the protein-by-protein storage.
    for (int k = 0; k < set_.PointCount(); ++k) {
      char line[64];
      snprintf(line, sizeof line, "%10.3f", set_.wavelengths[static_cast<size_t>(k)]);
      text += line;
      for (int c : columns) {
        snprintf(line, sizeof line, " %11f", factor * Value(c, k));
        text += line;
      }
      text += "\r\n";
    }
    WriteFile(name, text);
  }
  ReferenceSet set_;
};

TEST_F(UnitRulesCliTest, RefusalsAndWarnings) {
  Spectrum("aldo.spf", 0, "Delta epsilon");
  // The notation "Unknown" counts as stating no unit. The cases below show the commands differ:
  // secstruct refuses such a file without --from, assemble takes the unit of the other file, and
  // process takes it as mdeg, the latter two saying so.
  Spectrum("nounit.spf", 5, "Unknown");
  Spectrum("zero.spf", 5, "Delta epsilon", 0.0);
  // Twice the amplitude needs a best scale of about one half, hence the expected text ending in
  // "0.".
  Spectrum("double.spf", 5, "Delta epsilon", 2.0);
  // About 14.99 mdeg per unit of delta epsilon, for 0.5 mg/ml, 0.1 cm and a residue weight of 110.
  // With --conc 0.5 the conversion returns the original spectrum and no scale warning may appear;
  // with --conc 1 it comes out at half size and the warning must.
  Spectrum("mdeg.spf", 5, "CD (mdeg)", 32982.0 * 0.1 * 0.5 / 110.0);
  Matrix("m3.dat", {5, 20, 40}, "Delta epsilon");
  // Each case can demand one text and forbid another. An empty err demands nothing, since an empty
  // string is found in any text. Of the blank-subtraction cases, one mixes units and is refused,
  // while the other converts the sample to the blank's unit with --to and passes.
  struct Case {
    std::string args;
    int status;
    const char* err;     // found on standard error
    const char* absent;  // not found there
  } cases[] = {
      // A spectrum that states no unit is not taken as delta epsilon.
      {"secstruct nounit.spf", 1, "No unit is assumed: name the one it is in with --from (mdeg, dA, de, mre or molar).",
       ""},
      {"secstruct nounit.spf --from de", 0, "", "No unit"},
      {"secstruct mdeg.spf --conc 0.5 --path 0.1 --mrw 110", 0,
       "velmora-cli secstruct: mdeg.spf: the spectrum was taken as mdeg, as its data notation says",
       "best scale factor"},
      // No signal, a wrong scale, the set's own protein, references left out.
      {"secstruct zero.spf", 1, "velmora-cli secstruct: zero.spf: The spectrum holds no signal on 175.0-240.0 nm", ""},
      {"secstruct double.spf", 0, "Warning: The best scale factor of the spectrum against the reference set is 0.", ""},
      {"secstruct mdeg.spf --conc 1 --path 0.1 --mrw 110", 0, "Warning: The best scale factor", ""},
      {"secstruct aldo.spf", 0, "Warning: The spectrum is nearly the reference set's own protein ALDO", ""},
      {"secstruct aldo.spf --exclude aldo", 0, "", "own protein"},
      {"secstruct aldo.spf --exclude NOPE", 1, "The reference set sp175 holds no protein named \"NOPE\".", ""},
      // Columns of a data matrix.
      {"secstruct m3.dat --column p20", 0, "", "Warning: The best"},
      {"secstruct m3.dat --column 4", 1, "The data matrix has no column \"4\"", ""},
      {"secstruct aldo.spf --column 1", 1, "the document is a spectrum, not a data matrix", ""},
      {"mixfit --spectrum m3.dat --data m3.dat --max-spectra 2 --max-combinations 1", 1,
       "velmora-cli mixfit: m3.dat: the file is a data matrix of 3 spectra; name the one to fit with --column NAME or "
       "--column N", ""},
      {"mixfit --spectrum m3.dat --column p40 --data m3.dat --max-spectra 2 --max-combinations 1", 0, "", "column"},
      // Two units in one analysis.
      {"mixfit --spectrum mdeg.spf --data m3.dat --max-spectra 2 --max-combinations 1", 1,
       "velmora-cli mixfit: mdeg.spf: The spectrum is in \"CD (mdeg)\", the data matrix in \"Delta epsilon\": the "
       "results would compare values in two different units. Convert one of them first, or run with --force to go on "
       "anyway.",
       ""},
      {"mixfit --spectrum mdeg.spf --data m3.dat --max-spectra 2 --max-combinations 1 --force", 0,
       "different units. Going on as --force asks.", ""},
      {"assemble aldo.spf mdeg.spf -o a.dat", 1,
       "velmora-cli assemble: aldo.spf: The spectrum of aldo.spf is in \"Delta epsilon\"", ""},
      {"assemble aldo.spf mdeg.spf --force -o a.dat", 0, "Going on as --force asks.", ""},
      {"assemble aldo.spf nounit.spf -o a.dat", 0,
       "velmora-cli assemble: nounit.spf: nounit.spf states no unit: taken as \"Delta epsilon\", as aldo.spf states.",
       ""},
      {"process aldo.spf --subtract mdeg.spf -o p.spf", 1,
       "velmora-cli process: aldo.spf: The blank mdeg.spf is in \"CD (mdeg)\", the spectrum it is subtracted from in \"Delta "
       "epsilon (M-1 cm-1)\"",
       ""},
      {"process mdeg.spf --to de --conc 0.5 --path 0.1 --mrw 110 --subtract aldo.spf -o p.spf", 0, "", "blank"},
      {"process nounit.spf --to mre --conc 0.5 --path 0.1 --mrw 110 -o p.spf", 0,
       "velmora-cli process: nounit.spf: the input states no unit (data notation \"Unknown\"); it is taken as mdeg", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    // Both possible outputs are removed before each case, because a successful assemble or process
    // leaves a file that would make a later refusal look as if it had written one.
    std::filesystem::remove(TempDir() + "/a.dat");
    std::filesystem::remove(TempDir() + "/p.spf");
    CliRun run = RunCli(c.args, TempDir());
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    // An empty absent has to be skipped: find would report it at position 0 and the check would
    // always fail.
    if (c.absent[0]) {
      EXPECT_EQ(run.err.find(c.absent), std::string::npos) << run.err;
    }
    // A refusal must come without any output file, not merely with a message.
    if (c.status != 0) {
      EXPECT_FALSE(std::filesystem::exists(TempDir() + "/a.dat"));
      EXPECT_FALSE(std::filesystem::exists(TempDir() + "/p.spf"));
    }
  }
}

// A spectrum file gives one JSON object with a null column, a data matrix an array with one object
// per column, each naming file and column. Warnings belong to the entry they concern and are
// repeated on standard error with the column's title.
TEST_F(UnitRulesCliTest, TheJsonNamesFileColumnScaleAndWarnings) {
  Spectrum("double.spf", 5, "Delta epsilon", 2.0);
  Matrix("m3.dat", {0, 20}, "Delta epsilon");
  CliRun one = RunCli("secstruct double.spf --json", TempDir());
  ASSERT_EQ(one.status, 0) << one.err;
  nlohmann::json j = nlohmann::json::parse(one.out);
  EXPECT_EQ(j["file"], "double.spf");
  EXPECT_TRUE(j["column"].is_null());
  // The doubled spectrum needs a scale near 0.5; 0.67 is also the lower end of what the test for
  // an unscaled ALDO accepts.
  EXPECT_LT(j["scale"].get<double>(), 0.67);
  ASSERT_EQ(j["warnings"].size(), 1u);
  EXPECT_NE(j["warnings"][0].get<std::string>().find("best scale factor"), std::string::npos);

  CliRun all = RunCli("secstruct m3.dat --json", TempDir());
  ASSERT_EQ(all.status, 0) << all.err;
  nlohmann::json a = nlohmann::json::parse(all.out);
  ASSERT_TRUE(a.is_array());
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(a[0]["file"], "m3.dat");
  EXPECT_EQ(a[0]["column"], "p0");
  EXPECT_EQ(a[1]["column"], "p20");
  EXPECT_NE(a[0]["warnings"][0].get<std::string>().find("own protein ALDO"), std::string::npos);
  EXPECT_NE(all.err.find("velmora-cli secstruct: m3.dat: p0: Warning: The spectrum is nearly"), std::string::npos)
      << all.err;
}

// Each line of the table is what the run on that column alone gives, in both
// separators; a column that cannot be estimated is a line with its reason.
TEST_F(UnitRulesCliTest, TheMatrixTableMatchesSingleSpectrumRuns) {
  // Half the amplitude: the scale warning, which holds commas.
  Matrix("m4.dat", {3, 17, 33, 60}, "Mean residue ellipticity", 3298.2 * 0.5);
  CliRun csv = RunCli("secstruct m4.dat --table t.csv -q", TempDir());
  ASSERT_EQ(csv.status, 0) << csv.err;
  CliRun tsv = RunCli("secstruct m4.dat --table t.tsv -q", TempDir());
  ASSERT_EQ(tsv.status, 0) << tsv.err;
  // Lines end in CR LF, as a spreadsheet expects them.
  std::string csvText = ReadWholeFile(TempDir() + "/t.csv"), tsvText = ReadWholeFile(TempDir() + "/t.tsv");
  // Once CR LF has been seen, the CR is stripped so that getline, which splits at LF only, yields
  // lines that compare cleanly.
  for (std::string* text : {&csvText, &tsvText}) {
    ASSERT_NE(text->find("\r\n"), std::string::npos);
    text->erase(std::remove(text->begin(), text->end(), '\r'), text->end());
  }
  std::istringstream csvLines(csvText), tsvLines(tsvText);
  std::string csvLine, tsvLine;
  std::getline(csvLines, csvLine);
  std::getline(tsvLines, tsvLine);
  EXPECT_EQ(csvLine, "name,Helix,Sheet,Turn,Disorder,NRMSD,scale,warnings");
  EXPECT_EQ(tsvLine, "name\tHelix\tSheet\tTurn\tDisorder\tNRMSD\tscale\twarnings");
  // Columns are numbered from 1, in the order of the table rows, so row n is compared with the run
  // for --column n.
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    CliRun single = RunCli("secstruct m4.dat --json --column " + std::to_string(n), TempDir());
    ASSERT_EQ(single.status, 0) << single.err;
    // With --column the result is a single object, even though the file is a matrix.
    nlohmann::json j = nlohmann::json::parse(single.out);
    char expected[300];
    // The JSON numbers are rounded as the table rounds them: three decimals for the fractions,
    // four for NRMSD, two for the scale. The trailing comma ends the scale field, so whatever
    // follows this prefix in the line is the warnings field.
    snprintf(expected, sizeof expected, "%s,%.3f,%.3f,%.3f,%.3f,%.4f,%.2f,", j["column"].get<std::string>().c_str(),
             j["fractions"]["Helix"].get<double>(), j["fractions"]["Sheet"].get<double>(),
             j["fractions"]["Turn"].get<double>(), j["fractions"]["Disorder"].get<double>(), j["nrmsd"].get<double>(),
             j["scale"].get<double>());
    ASSERT_TRUE(std::getline(csvLines, csvLine));
    ASSERT_TRUE(std::getline(tsvLines, tsvLine));
    EXPECT_EQ(csvLine.rfind(expected, 0), 0u) << csvLine;
    // Replacing each comma by a tab is enough, because neither the titles nor the numbers contain
    // commas.
    std::string tabs = expected;
    for (char& ch : tabs)
      if (ch == ',') ch = '\t';
    EXPECT_EQ(tsvLine.rfind(tabs, 0), 0u) << tsvLine;
    // The warnings close the line, joined by " | ", quoted when they hold a comma.
    std::string warnings;
    for (const auto& w : j["warnings"]) warnings += (warnings.empty() ? "" : " | ") + w.get<std::string>();
    // Only the comma-separated file needs quotes; in the tab-separated one a comma is ordinary
    // text, so the same warnings must appear there bare.
    bool quoted = warnings.find(',') != std::string::npos;
    EXPECT_EQ(csvLine.substr(strlen(expected)), quoted ? "\"" + warnings + "\"" : warnings);
    EXPECT_EQ(tsvLine.substr(strlen(expected)), warnings);
  }
  // After the header and four rows nothing may follow, so an extra line for some other column
  // would be caught.
  EXPECT_FALSE(std::getline(csvLines, csvLine));
}

// Two inputs with the same notation assemble without --force and keep it word for word. In a
// subtraction both files carry a header, and the result must take substance and concentration from
// the sample, not from the blank.
TEST_F(UnitRulesCliTest, AssembleKeepsTheNotationAndProcessTheSamplesHeader) {
  Spectrum("a.spf", 0, "Delta epsilon");
  Spectrum("b.spf", 9, "Delta epsilon");
  ASSERT_EQ(RunCli("assemble a.spf b.spf -o ab.dat", TempDir()).status, 0);
  EXPECT_NE(ReadWholeFile(TempDir() + "/ab.dat").find("Data notation=Delta epsilon\r\n"), std::string::npos);

  Spectrum("sample.spf", 0, "CD (mdeg)", 1.0, "Substance=Lysozyme\r\nConcentration=0.5 mg/ml\r\n");
  // Both files are in mdeg so that the unit check does not stop the run, and the blank is a
  // hundredth of another protein's signal.
  Spectrum("buffer.spf", 9, "CD (mdeg)", 0.01, "Substance=Buffer\r\nConcentration=0\r\n");
  CliRun run = RunCli("process sample.spf --subtract buffer.spf -o out.spf", TempDir());
  ASSERT_EQ(run.status, 0) << run.err;
  std::string out = ReadWholeFile(TempDir() + "/out.spf");
  EXPECT_NE(out.find("Substance=Lysozyme"), std::string::npos) << out;
  EXPECT_NE(out.find("Concentration=0.5 mg/ml"), std::string::npos) << out;
  // The line end in the pattern limits it to a value that closes a line, as the blank's Substance
  // entry would.
  EXPECT_EQ(out.find("Buffer\r\n"), std::string::npos) << out;
}

// After an average the matrix holds the mean and its standard deviation: the
// mean is estimated, the deviation is named and left out.
TEST_F(UnitRulesCliTest, TheDeviationOfAnAverageIsNotEstimated) {
  // Factors 0.98 and 1.02 average to the plain protein, yet differ enough to give a standard
  // deviation that is not zero.
  Spectrum("scan1.spf", 12, "Delta epsilon", 0.98);
  Spectrum("scan2.spf", 12, "Delta epsilon", 1.02);
  CliRun processed = RunCli("process scan1.spf scan2.spf --average -o mean.dat", TempDir());
  ASSERT_EQ(processed.status, 0) << processed.err;
  CliRun run = RunCli("secstruct mean.dat --json --table t.csv", TempDir());
  // A column that is left out does not make the run fail: the status stays 0 as the mean was
  // estimated.
  ASSERT_EQ(run.status, 0) << run.err;
  nlohmann::json j = nlohmann::json::parse(run.out);
  // The deviation keeps its own entry, with a warning in place of fractions, so the entries still
  // match the matrix columns one to one.
  ASSERT_EQ(j.size(), 2u);
  EXPECT_TRUE(j[0].contains("fractions"));
  EXPECT_FALSE(j[1].contains("fractions"));
  EXPECT_NE(j[1]["warnings"][0].get<std::string>().find("standard deviation"), std::string::npos);
  std::string table = ReadWholeFile(TempDir() + "/t.csv");
  // Seven commas follow the name because the table has eight columns: the four fractions, NRMSD
  // and scale stay empty, and the quoted reason fills the last one.
  EXPECT_NE(table.find(" SD,,,,,,,\"The standard deviation of the average before it"), std::string::npos) << table;
}

}  // namespace

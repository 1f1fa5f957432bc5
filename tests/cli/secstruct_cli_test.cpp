// velmora-cli secstruct as a program: the printed and JSON estimates, the job
// output it writes and that the loader opens as an output document, the
// leave-one-out table, and its refusals.
#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>

#include "document/spectrum_table.h"
#include "files/load_document.h"
#include "secstruct/reference_set.h"
#include "test_support.h"

namespace {

// Writes spectra cut from the built-in sp175 set to files, runs velmora-cli secstruct on them as a
// separate program, and compares exit status, standard output, standard error and the written file
// with what the known protein should give. WriteSpectrum supplies the input for the tests that
// need a spectrum, rescaled through its factor to imitate another unit; the cross-validation test
// needs none. File names are relative because RunCli is handed TempDir(), where the inputs were
// written. One test also reads the job output back through the loader, whose result lands in the
// global SpectrumTable.
class SecstructCliTest : public VelmoraTest {
 protected:
  // A spectrum file holding protein `column` of the built-in set from `fromNm` up.
  std::string WriteSpectrum(const std::string& name, int column, double fromNm, const char* notation = "Delta epsilon",
                            double factor = 1.0) {
    ReferenceSet set;
    std::string error;
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
    // returning void and this one returns a string.
    EXPECT_TRUE(LoadReferenceSet("sp175", &set, &error));
    std::string rows;
    int n = 0;
    for (int k = 0; k < set.PointCount(); ++k) {
      // Points below fromNm are dropped, so a start of 190 leaves a file covering 190.0-240.0 nm.
      // The rows are built before the header because the header has to state their number n.
      if (set.wavelengths[static_cast<size_t>(k)] < fromNm) continue;
      char line[100];
      // The spectra lie one protein after another, so point k of a protein sits at column *
      // PointCount() + k. Values keep six decimals, which limits how closely a converted copy can
      // match its source.
      snprintf(line, sizeof line, "%10.3f %11f\r\n", set.wavelengths[static_cast<size_t>(k)],
               factor * set.spectra[static_cast<size_t>(column * set.PointCount() + k)]);
      rows += line;
      ++n;
    }
    return WriteFile(name, "[Parameters]\r\nIdentifier=Spectrum\r\nData notation=" + std::string(notation) +
                               "\r\n\r\n[Components]\r\nData=1 " +
                               std::to_string(n) + "\r\n[Data]\r\n          \"" + name + "\"\r\n" + rows);
  }
};

TEST_F(SecstructCliTest, JsonEstimateAndOutputFileThatLoadsAsAnOutput) {
  WriteSpectrum("aldo.spf", 0, 175);
  CliRun run = RunCli("secstruct aldo.spf --json -o aldo.out", TempDir());
  // Fatal on purpose: after a failed run there may be no JSON to parse, and err says more than a
  // parse exception would.
  ASSERT_EQ(run.status, 0) << run.err;
  nlohmann::json j = nlohmann::json::parse(run.out);
  EXPECT_TRUE(j["method"].is_string());
  EXPECT_LT(j["nrmsd"].get<double>(), 0.1);
  double sum = 0;
  for (const char* c : {"Helix", "Sheet", "Turn", "Disorder"}) sum += j["fractions"][c].get<double>();
  EXPECT_NEAR(sum, 1.0, 1e-9);
  EXPECT_NEAR(j["fractions"]["Helix"].get<double>(), 0.46, 0.1);
  // Which file and column the result belongs to, its scale and its warnings.
  EXPECT_EQ(j["file"], "aldo.spf");
  EXPECT_TRUE(j["column"].is_null());
  // The accepted scale runs from 0.67 to 1.33; an unscaled copy of a reference protein has to land
  // near 1.
  EXPECT_NEAR(j["scale"].get<double>(), 1.0, 0.33);
  // Exactly one warning: the full range and a scale near 1 must add none to the notice that the
  // spectrum is in the set itself.
  ASSERT_EQ(j["warnings"].size(), 1u);
  EXPECT_NE(j["warnings"][0].get<std::string>().find("own protein ALDO"), std::string::npos);
  EXPECT_EQ(j["reference"], "sp175");
  ASSERT_EQ(j["range"].size(), 2u);
  EXPECT_LT(j["range"][0].get<double>(), j["range"][1].get<double>());
  EXPECT_EQ(j["output"], "aldo.out");
  // The first newline found must also be the last character, so a second line or text after the
  // JSON would fail here.
  EXPECT_EQ(run.out.find('\n'), run.out.size() - 1);  // one line

  ASSERT_EQ(LoadDocumentFile((TempDir() + "/aldo.out").c_str(), false), ImportResult::Loaded);
  EXPECT_EQ(SpectrumTable.documentKind, DocumentKind::Output);
  // Fatal, since the checks below index slots 0 to 3.
  ASSERT_EQ(SpectrumTable.slotCount, 4);
  const char* titles[] = {"Measured spectrum: aldo.spf", "Fitted spectrum", "Residual (measured - fitted)",
                          "Secondary structure"};
  for (int s = 0; s < 3; ++s) {
    EXPECT_EQ(SpectrumTable.slots[s].kind, SlotKind::OutputCurve);
    EXPECT_EQ(SpectrumTable.slots[s].pointCount, 66);
    // rfind with start position 0 matches only at the beginning, so this tests that the label
    // starts with the title and lets more text follow.
    EXPECT_EQ(std::string(SpectrumTable.slots[s].label).rfind(titles[s], 0), 0u) << SpectrumTable.slots[s].label;
  }
  EXPECT_EQ(SpectrumTable.slots[3].kind, SlotKind::OutputText);
  EXPECT_STREQ(SpectrumTable.slots[3].name, "Secondary_structure");
  // Measured minus fitted is the residual, point by point.
  for (int k = 0; k < 66; ++k)
    EXPECT_NEAR(SpectrumTable.slots[0].y[k] - SpectrumTable.slots[1].y[k], SpectrumTable.slots[2].y[k], 2e-6);
  std::string text = ReadWholeFile(TempDir() + "/aldo.out");
  // Searched in the raw bytes, which pins the CR LF, the padding and the tab that the loader would
  // not show.
  EXPECT_NE(text.find("\r\nHelix          \t0."), std::string::npos);
  EXPECT_NE(text.find("Lees JG"), std::string::npos);
}

// Protein 10 is written from 190 nm only. The estimate still succeeds with status 0: the report
// goes to standard output, while the warning about the shortened range goes to standard error,
// prefixed with command and file name.
TEST_F(SecstructCliTest, PrintsFractionsAndWarnsAboutANarrowerRange) {
  WriteSpectrum("part.spf", 10, 190);
  CliRun run = RunCli("secstruct part.spf --method ridge", TempDir());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Method: ridge ("), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Reference set: sp175, 190.0-240.0 nm used"), std::string::npos) << run.out;
  // The leading newline requires the row to start a line, so a mention of the word elsewhere in
  // the report does not count.
  EXPECT_NE(run.out.find("\nHelix        "), std::string::npos);
  EXPECT_NE(run.out.find("\nNRMSD        "), std::string::npos);
  EXPECT_NE(run.err.find("velmora-cli secstruct: part.spf: Warning: Only 190.0-240.0 nm"), std::string::npos)
      << run.err;
}

// Spectra in other units are brought to delta epsilon: from the data notation or
// --from, with the sample parameters a conversion needs.
TEST_F(SecstructCliTest, UnitsFromTheNotationOrTheOption) {
  WriteSpectrum("de.spf", 5, 175);
  WriteSpectrum("mre.spf", 5, 175, "Mean residue ellipticity", 3298.2);
  // mdeg = de * 32982 * l * c / MRW with c in mg/ml: l = 0.1 cm, c = 0.5 mg/ml, MRW 110.
  WriteSpectrum("mdeg.spf", 5, 175, "CD (mdeg)", 32982.0 * 0.1 * 0.5 / 110.0);
  // Same values as mre.spf, but under a notation that names no unit, so only --from can tell what
  // they are.
  WriteSpectrum("plain.spf", 5, 175, "whatever", 3298.2);
  CliRun base = RunCli("secstruct de.spf --json", TempDir());
  ASSERT_EQ(base.status, 0) << base.err;
  double helix = nlohmann::json::parse(base.out)["fractions"]["Helix"].get<double>();
  // The message is looked for only when a refusal is expected; the cases with status 0 leave it
  // empty and are compared with the base run instead.
  struct Case {
    std::string args;
    int status;
    const char* message;
  } cases[] = {
      {"mre.spf --json", 0, ""},
      {"mdeg.spf --json --conc 0.5 --path 0.1 --mrw 110", 0, ""},
      {"plain.spf --json --from mre", 0, ""},
      {"mdeg.spf --json", 1, "velmora-cli secstruct: mdeg.spf: The spectrum is in mdeg"},
      {"de.spf --from inches", 2, "unknown unit 'inches'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    // Successful cases get an output file so that its notation can be read below; each one
    // overwrites the last.
    CliRun run = RunCli("secstruct " + c.args + (c.status == 0 ? " -o out.out" : ""), TempDir());
    ASSERT_EQ(run.status, c.status) << run.err;
    if (c.status == 0) {  // the output's curves are in delta epsilon, and say so
      EXPECT_NE(ReadWholeFile(TempDir() + "/out.out").find("Data notation=Delta epsilon"), std::string::npos);
    }
    if (c.status == 0)
      EXPECT_NEAR(nlohmann::json::parse(run.out)["fractions"]["Helix"].get<double>(), helix, 1e-5);
    else
      EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

TEST_F(SecstructCliTest, Refusals) {
  WriteSpectrum("short.spf", 3, 215);
  // Status 2 answers a command line that is wrong in itself, such as an unknown method or a
  // reversed range. Status 1 answers a well-formed request that cannot be carried out: 240:175
  // gives 2, while 230:240 is in order but too narrow and gives 1.
  struct Case {
    std::string args;
    int status;
    const char* message;
  } cases[] = {
      {"short.spf", 1, "velmora-cli secstruct: short.spf: The spectrum (215.0-240.0 nm) shares too little range"},
      {"short.spf --reference nowhere", 1, "neither a built-in reference set (sp175) nor a folder"},
      {"short.spf --method best", 2, "unknown method 'best'"},
      {"--cross-validate --range 240:175", 2, "--range wants FROM:TO"},
      {"--cross-validate --range 230:240", 1, "The range 230.0-240.0 nm holds too little of the reference set"},
      {"", 2, "a SPECTRUM file is needed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    CliRun run = RunCli("secstruct " + c.args, TempDir());
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

// No spectrum is written here, as cross-validation works on the reference set alone. The JSON must
// still be printed although -q is given.
TEST_F(SecstructCliTest, CrossValidationTable) {
  CliRun run = RunCli("secstruct --cross-validate --method ridge --range 190:240 -q --json", TempDir());
  ASSERT_EQ(run.status, 0) << run.err;
  // An array whatever the number of methods asked for.
  nlohmann::json all = nlohmann::json::parse(run.out);
  ASSERT_TRUE(all.is_array());
  ASSERT_EQ(all.size(), 1u);
  const nlohmann::json& j = all[0];
  EXPECT_EQ(j["method"], "ridge");
  EXPECT_EQ(j["proteins"], 71);
  // Exact comparison is fine because 190 has an exact double representation.
  EXPECT_EQ(j["range"][0].get<double>(), 190.0);
  for (const char* c : {"Helix", "Sheet", "Turn", "Disorder"}) {
    EXPECT_GT(j["classes"][c]["rmsd"].get<double>(), 0.0);
    // The bound of 1 holds because this is a share of the proteins, not a count out of 71.
    EXPECT_LE(j["classes"][c]["within_0.10"].get<double>(), 1.0);
  }
}

}  // namespace

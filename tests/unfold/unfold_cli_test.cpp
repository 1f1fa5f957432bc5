// velmora-cli unfold and svd as programs: a ramp and a series of spectra fitted,
// the JSON they print, the job output that loads as an output document, and the
// refusals and usage errors with their exit codes.
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "cli_run.h"
#include "document/spectrum_table.h"
#include "files/load_document.h"
#include "test_support.h"
#include "unfold/unfold_job.h"
#include "unfold/unfold_model.h"

namespace {

// The tests make their input from the model's own functions with known parameters, add a small
// disturbance, run velmora-cli on the files and check that the fit returns those parameters. The
// disturbance is this fixed sine or noise from a fixed seed, so each run fits the same points and
// the expected numbers can be tight. Results are checked twice: in the JSON on standard output,
// and by loading the job output into the global SpectrumTable. The last test skips the program and
// calls the title parser directly.
double Ripple(int i) { return 0.1 * std::sin(7.3 * i + 0.5); }

class UnfoldCliTest : public VelmoraTest {
 protected:
  // The program runs in the temporary folder, so the bare file names in the arguments find the
  // files written there.
  CliRun Run(const std::string& args) { return RunCli(args, TempDir()); }
  // An instrument ramp in the labelled text layout, X in the unit it states.
  std::string WriteRamp(const std::string& name, const char* xUnits, UnfoldModel model) {
    UnfoldModelSettings s;
    s.model = model;
    const bool thermal = model == UnfoldModel::Thermal;
    // The first two entries are what the tests look for: Tm 55 and dHm 250 for the thermal ramp,
    // dG 25 and m 10 for the chemical one, which puts its midpoint at 25 / 10 = 2.5.
    const double p[7] = {thermal ? 55.0 : 25.0, thermal ? 250.0 : 10.0, -12.0, thermal ? 0.02 : 0.2, -2.0,
                         thermal ? 0.01 : 0.1, 0.0};
    // The thermal ramp runs from 20 to 90 in steps of 1 and the chemical one from 0 to 8 in steps
    // of 0.1, so both midpoints lie well inside with points on either side.
    const int n = thermal ? 71 : 81;
    std::string text = "TITLE\tsynthetic ramp\nXUNITS\t" + std::string(xUnits) + "\nYUNITS\tCD [mdeg]\nNPOINTS\t" +
                       std::to_string(n) + "\nXYDATA\n";
    for (int i = 0; i < n; ++i) {
      const double x = thermal ? 20.0 + i : 0.1 * i;
      char line[100];
      snprintf(line, sizeof line, "%.4f\t%.6f\n", x, UnfoldCurveValue(s, p, x) + Ripple(i));
      text += line;
    }
    return WriteFile(name, text);
  }
  // A data matrix of spectra at twelve temperatures: two bands whose weights
  // follow a thermal transition at 60 °C.
  std::string WriteSeries(const std::string& name, bool titled) {
    UnfoldModelSettings s;
    std::mt19937 random(3);
    std::normal_distribution<double> noise(0.0, 0.01);
    std::string head = "          ", rows;
    const int temps = 12, points = 21;
    // The titles run from "20C" in steps of 6 to "86C". Without them each spectrum is called "s",
    // which says nothing of its temperature.
    for (int t = 0; t < temps; ++t) head += titled ? "\"" + std::to_string(20 + 6 * t) + "C\"\t" : "\"s\"\t";
    for (int i = 0; i < points; ++i) {
      const double nm = 210 + i, band = std::exp(-((nm - 222) * (nm - 222)) / 30.0);
      char line[2000];
      // used is the length of the row so far, and each value is appended there. A row takes
      // roughly 130 characters, far below the buffer size.
      int used = snprintf(line, sizeof line, "%10.3f", nm);
      for (int t = 0; t < temps; ++t) {
        const double fN = NativeFraction(s, 60.0, 300.0, 0.0, 20.0 + 6 * t);
        // Each spectrum is a mix of a band centred at 222 nm, weighted by fN, and a flat signal,
        // weighted by 1 - fN. Two independent shapes are why svd must suggest two components.
        const double v = -10.0 * band * fN - 2.0 * (1 - fN) + noise(random);
        used += snprintf(line + used, sizeof line - static_cast<size_t>(used), "\t%.5f", v);
      }
      rows += std::string(line) + "\r\n";
    }
    // The Data entry gives the number of spectra first and the points of each second, here "12
    // 21".
    return WriteFile(name, "[Parameters]\r\nIdentifier=Data\r\nData notation=CD [mdeg]\r\n\r\n[Components]\r\nData=" +
                               std::to_string(temps) + " " + std::to_string(points) + "\r\n\r\n[Data]\r\n" + head +
                               "\r\n" + rows);
  }
};

}  // namespace

TEST_F(UnfoldCliTest, ThermalRampGivesJsonAndAnOutputThatLoads) {
  WriteRamp("ramp.txt", "Temperature[C]", UnfoldModel::Thermal);
  CliRun run = Run("unfold ramp.txt --json -o ramp.out");
  ASSERT_EQ(run.status, 0) << run.err;
  nlohmann::json j = nlohmann::json::parse(run.out);
  EXPECT_EQ(j["model"], "thermal");
  // The same numbers as the independent fit of these points (golden_fit.py),
  // up to the six decimals the file keeps.
  EXPECT_NEAR(j["parameters"]["Tm"]["value"].get<double>(), 54.9667612308, 1e-4);
  // The fit gives 250.027 and not the 250 put in, because the ripple shifts the optimum a little.
  EXPECT_NEAR(j["parameters"]["dHm"]["value"].get<double>(), 250.026600415, 1e-2);
  for (const char* key : {"stderr", "low", "high"}) EXPECT_TRUE(j["parameters"]["Tm"][key].is_number()) << key;
  // The heat capacity is listed only when it is fitted, which takes --dcp as in the next test.
  EXPECT_FALSE(j["parameters"].contains("dCp"));
  EXPECT_GT(j["r2"].get<double>(), 0.99);
  EXPECT_TRUE(j["rms"].is_number());

  ASSERT_EQ(LoadDocumentFile((TempDir() + "/ramp.out").c_str(), false), ImportResult::Loaded);
  EXPECT_EQ(SpectrumTable.documentKind, DocumentKind::Output);
  ASSERT_EQ(SpectrumTable.slotCount, 6);
  const char* titles[6] = {"Measured: ", "Fitted curve", "Native baseline", "Unfolded baseline",
                           "Fraction unfolded", "Unfolding fit"};
  // Slot 0 is left out because its label continues after "Measured: "; it is checked by its
  // beginning alone, with rfind at position 0.
  for (int s = 1; s < 6; ++s) EXPECT_STREQ(SpectrumTable.slots[s].label, titles[s]) << s;
  EXPECT_EQ(std::string(SpectrumTable.slots[0].label).rfind(titles[0], 0), 0u);
  EXPECT_EQ(SpectrumTable.slots[1].pointCount, 71);
  EXPECT_EQ(SpectrumTable.slots[5].kind, SlotKind::OutputText);
  // Point 35 lies at 20 + 35 = 55 °C, almost exactly at Tm, so about half is unfolded there.
  EXPECT_NEAR(SpectrumTable.slots[4].y[35], 1.0 - NativeFraction(UnfoldModelSettings{}, 54.97, 250.0, 0.0, 55.0),
              0.01);
}

TEST_F(UnfoldCliTest, ChemicalRampAndFittedHeatCapacity) {
  WriteRamp("urea.txt", "Concentration [M]", UnfoldModel::Chemical);
  CliRun run = Run("unfold urea.txt --model chemical --json");
  ASSERT_EQ(run.status, 0) << run.err;
  nlohmann::json j = nlohmann::json::parse(run.out);
  EXPECT_NEAR(j["parameters"]["dG"]["value"].get<double>(), 24.8866737606, 1e-3);
  EXPECT_NEAR(j["parameters"]["m"]["value"].get<double>(), 9.96122852072, 1e-3);
  // The midpoint is derived from the other two: 24.8867 / 9.9612 is about 2.498, close to the 2.5
  // of the input.
  EXPECT_NEAR(j["parameters"]["Cm"]["value"].get<double>(), 24.8866737606 / 9.96122852072, 1e-4);

  WriteRamp("ramp.txt", "Temperature[C]", UnfoldModel::Thermal);
  run = Run("unfold ramp.txt --dcp 0 --json");
  ASSERT_EQ(run.status, 0) << run.err;
  j = nlohmann::json::parse(run.out);
  ASSERT_TRUE(j["parameters"].contains("dCp"));
  // The fitted value will not be exactly zero, so it is judged against its own standard error:
  // zero must lie within three of them.
  EXPECT_LT(std::fabs(j["parameters"]["dCp"]["value"].get<double>()), 3 * j["parameters"]["dCp"]["stderr"].get<double>());
}

TEST_F(UnfoldCliTest, SeriesOfSpectraIsFittedGloballyAndItsRankFound) {
  WriteSeries("series.dat", true);
  CliRun run = Run("unfold series.dat --range 216:228 --json -o series.out");
  ASSERT_EQ(run.status, 0) << run.err;
  nlohmann::json j = nlohmann::json::parse(run.out);
  EXPECT_NEAR(j["parameters"]["Tm"]["value"].get<double>(), 60.0, 0.5);
  EXPECT_NEAR(j["parameters"]["dHm"]["value"].get<double>(), 300.0, 30.0);
  ASSERT_EQ(LoadDocumentFile((TempDir() + "/series.out").c_str(), false), ImportResult::Loaded);
  // Both ends of 216:228 count, which at 1 nm spacing makes 13 wavelengths and 28 slots.
  EXPECT_EQ(SpectrumTable.slotCount, 2 * 13 + 2);  // measured and fitted per wavelength, fraction, text
  EXPECT_STREQ(SpectrumTable.slots[0].label, "Measured at 216.0 nm: 12 spectra");

  run = Run("unfold series.dat --wavelength 222 --json");
  ASSERT_EQ(run.status, 0) << run.err;
  // A single wavelength carries less data than thirteen, so the tolerance is twice that of the
  // global fit.
  EXPECT_NEAR(nlohmann::json::parse(run.out)["parameters"]["Tm"]["value"].get<double>(), 60.0, 1.0);

  run = Run("svd series.dat --json");
  ASSERT_EQ(run.status, 0) << run.err;
  j = nlohmann::json::parse(run.out);
  EXPECT_EQ(j["suggested_components"], 2);
  EXPECT_EQ(j["singular_values"].size(), 12u);
  run = Run("svd series.dat -o svd.out");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Suggested number of components: 2 (a suggestion, not a verdict)"), std::string::npos);
  // The document from series.out is still loaded and is closed before the next one takes its
  // place.
  CloseDocument(false);
  ASSERT_EQ(LoadDocumentFile((TempDir() + "/svd.out").c_str(), false), ImportResult::Loaded);
  EXPECT_STREQ(SpectrumTable.slots[0].label, "Basis spectrum 1");
  EXPECT_EQ(SpectrumTable.slots[0].pointCount, 21);
  // Slot 0 has a point for each of the 21 wavelengths, slot 3 one for each of the 12 spectra, so
  // by slot 3 the basis spectra have ended.
  EXPECT_EQ(SpectrumTable.slots[3].pointCount, 12);
}

TEST_F(UnfoldCliTest, RefusalsAndUsageErrors) {
  WriteSeries("untitled.dat", false);
  WriteRamp("ramp.txt", "Temperature[C]", UnfoldModel::Thermal);
  WriteFile("flat.txt", [] {
    std::string text = "TITLE\tflat\nXUNITS\tTemperature[C]\nYUNITS\tCD [mdeg]\nNPOINTS\t61\nXYDATA\n";
    // Half the ripple around a constant -0.3 gives a curve that varies but has no step to fit.
    for (int i = 0; i < 61; ++i) text += std::to_string(30 + i) + "\t" + std::to_string(-0.3 + Ripple(i) / 2) + "\n";
    return text;
  }());
  // One spectrum of three points serves two refusals: its axis is a wavelength and no ramp, and
  // svd needs at least two spectra.
  WriteFile("one.spf", "[Parameters]\r\nIdentifier=Spectrum\r\n\r\n[Components]\r\nData=1 3\r\n[Data]\r\n \"s\"\r\n"
                       "200 1\r\n201 2\r\n202 3\r\n");
  struct Case {
    const char* args;
    int status;
    const char* message;  // the start of standard error
  };
  // Status 1 means the arguments were understood but the data cannot be used; status 2 means the
  // arguments themselves are wrong. The range 50:60 is well formed and gets 1, since its 11 points
  // are too few for 6 parameters, while 60:50 runs backwards and gets 2. A temperature of -300
  // lies below absolute zero.
  const Case cases[] = {
      {"unfold flat.txt", 1, "velmora-cli unfold: flat.txt: No transition lies inside the range of the data"},
      {"unfold one.spf", 1, "velmora-cli unfold: one.spf: The X axis of this spectrum is a wavelength"},
      {"unfold untitled.dat", 1, "velmora-cli unfold: untitled.dat: The temperatures of the spectra are not known"},
      {"unfold untitled.dat --values 1,2,3", 1,
       "velmora-cli unfold: untitled.dat: The list gives 3 values for 12 spectra"},
      {"unfold ramp.txt --model chemical", 1, "velmora-cli unfold: ramp.txt: The curve runs against temperature"},
      {"unfold ramp.txt --range 50:60", 1, "velmora-cli unfold: ramp.txt: Too few points: 11 points for 6 parameters."},
      {"unfold ramp.txt --model foo", 2, "velmora-cli unfold: --model is thermal or chemical"},
      {"unfold ramp.txt --range 60:50", 2, "velmora-cli unfold: --range wants FROM:TO"},
      {"unfold ramp.txt --values 1,,2", 2, "velmora-cli unfold: --values wants numbers"},
      {"unfold ramp.txt --wavelength 222 --range 1:2", 2, "velmora-cli unfold: Please give a wavelength or a range"},
      {"unfold ramp.txt --model chemical --temperature -300", 2, "velmora-cli unfold: Please enter a valid temperature"},
      {"unfold", 2, "FILE is required"},
      {"svd one.spf", 1, "velmora-cli svd: one.spf: The file holds fewer than two spectra"},
      {"svd untitled.dat --basis 0", 2, "velmora-cli svd: Please ask for 1 to 10 basis spectra."},
  };
  for (const Case& c : cases) {
    CliRun run = Run(c.args);
    EXPECT_EQ(run.status, c.status) << c.args << ": " << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << ": " << run.err;
    // A refusal prints nothing to standard output, so a caller that parses it never meets half a
    // result.
    EXPECT_EQ(run.out, "") << c.args;
  }
  // A list gives the untitled series its temperatures.
  CliRun run = Run("unfold untitled.dat --range 220:224 --values 20,26,32,38,44,50,56,62,68,74,80,86 --json");
  ASSERT_EQ(run.status, 0) << run.err;
  // The twelve values repeat the temperatures WriteSeries used, 20 to 86 in steps of 6, so the
  // same transition must come out.
  EXPECT_NEAR(nlohmann::json::parse(run.out)["parameters"]["Tm"]["value"].get<double>(), 60.0, 1.0);
}

TEST(UnfoldTitles, ValueFromTitle) {
  struct Case {
    const char* title;
    bool found;
    double value;
  };
  // Units are converted: 250 mM is 0.25 and 310 K is 36.85 °C. A number counts only with a marker
  // such as a unit or "T=", so "sample 3" gives nothing, and the C of "12Cys" is no unit because
  // letters follow. The degree sign is split from its C because C is a hexadecimal digit and would
  // be read as part of the escape.
  const Case cases[] = {
      {"25C", true, 25},          {"T=25.0", true, 25},        {"t = 37.5 deg", true, 37.5},
      {"3.5 M", true, 3.5},       {"GdmCl 250 mM", true, 0.25}, {"310 K", true, 310 - 273.15},
      {"PNA 45 \xC2\xB0" "C", true, 45}, {"-5C", true, -5},    {"PNA8xx_T35a_1mm", false, 0},
      {"sample 3", false, 0},     {"12Cys", false, 0},         {"", false, 0},
  };
  for (const Case& c : cases) {
    double v = -999;
    EXPECT_EQ(ValueFromTitle(c.title, &v), c.found) << c.title;
    // After a failed search nothing is required of v, so it is compared only when a value was
    // found.
    if (c.found) {
      EXPECT_NEAR(v, c.value, 1e-12) << c.title;
    }
  }
}

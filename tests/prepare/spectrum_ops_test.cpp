// The preparation steps on the table: results in new slots, inputs untouched,
// refusals that change nothing, and the processing log.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "document/spectrum_table.h"
#include "platform/spectrum_list.h"
#include "platform/text_util.h"
#include "prepare/spectrum_ops.h"
#include "prepare_fixture.h"

namespace {

// The straight line a * x + b at the given wavelengths; a = 0 gives a constant spectrum.
std::vector<double> Line(const std::vector<double>& x, double a, double b) {
  std::vector<double> y;
  for (double v : x) y.push_back(a * v + b);
  return y;
}

}  // namespace

TEST_F(PrepareTest, BlankOnSameShiftedAndCoarserGridsIsResampledLinearly) {
  // The blank is a straight line, so linear resampling is exact on any grid.
  std::vector<double> x = Grid(200, 1, 11);
  // All four blank grids reach from 200 to 210 nm or beyond, for instance 199.5 to 210.5 or 212
  // down to 200, so none of the sample's points needs extrapolation.
  struct Case {
    const char* what;
    std::vector<double> blankX;
  } cases[] = {
      {"same grid", Grid(200, 1, 11)},
      {"shifted by half a step", Grid(199.5, 1, 12)},
      {"coarser and wider", Grid(196, 2, 9)},
      {"descending", Grid(212, -0.5, 25)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starting from an empty table puts the sample in slot 0 and the blank in slot 1, which is why
    // the result has to be slot 2 in each round.
    CloseDocument(false);
    int sample = AddSlot("sample", x, Line(x, 0, 5), 2.0);  // 10 everywhere with its multiplier
    int blank = AddSlot("buffer", c.blankX, Line(c.blankX, 0.5, -100));
    int result = SubtractBlank(sample, blank);
    ASSERT_EQ(result, 2) << LastMessage();
    EXPECT_EQ(Xs(result), x);
    std::vector<double> y = Ys(result);
    // The blank rises from 0 at 200 nm to 5 at 210 nm, so the difference falls from 10 to 5.
    for (size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(y[i], 10 - (0.5 * x[i] - 100), 1e-12) << x[i];
    // The sample's factor of 2 is already worked into the result's values. Keeping it as the
    // multiplier as well would apply it twice.
    EXPECT_EQ(SpectrumTable.slots[result].multiplier, 1.0);
    EXPECT_EQ(Ys(sample), Line(x, 0, 5));  // the input stays as it was
    EXPECT_STREQ(SpectrumTable.slots[result].columnTitle, "sample minus buffer");
    EXPECT_EQ(ListEntryCount(), 3);
  }
}

TEST_F(PrepareTest, BlankThatDoesNotCoverTheSampleIsRefused) {
  std::vector<double> x = Grid(200, 1, 11);
  int sample = AddSlot("sample", x, Line(x, 0, 1));
  // The blank starts one nm too late. That it runs 10 nm past the sample's other end does not make
  // up for the missing point at 200.
  int blank = AddSlot("buffer", Grid(201, 1, 20), Line(Grid(201, 1, 20), 0, 1));
  EXPECT_EQ(SubtractBlank(sample, blank), -1);
  EXPECT_EQ(LastMessage(),
            "The blank \"buffer\" covers 201 to 220 nm;\nthe sample \"sample\" runs from 200 to 210 nm.\n"
            "The blank must cover the whole sample.");
  EXPECT_EQ(SpectrumTable.slotCount, 2);
  // A refused step leaves no entry in the processing log, which is kept in the annotation.
  EXPECT_STREQ(SpectrumTable.header.annotation, "");
}

TEST_F(PrepareTest, AverageKeepsTheStandardDeviationAsItsOwnSlot) {
  std::vector<double> x = Grid(190, 0.5, 3);
  int a = AddSlot("scan1", x, {1, 2, 3});
  int b = AddSlot("scan2", x, {3, 2, 5});
  int c = AddSlot("scan3", x, {2.5, 1, 3.5}, 2.0);  // 5, 2, 7 with its multiplier
  int slots[] = {a, b, c};
  // Starts at -1, so a call that never writes the deviation's index fails the check against 4.
  int sd = -1;
  int mean = AverageSlots(slots, 3, &sd);
  ASSERT_EQ(mean, 3) << LastMessage();
  EXPECT_EQ(sd, 4);
  // Multipliers count before averaging: the first point is (1 + 3 + 5) / 3 = 3, where the stored
  // 2.5 enters as 5.
  EXPECT_EQ(Ys(mean), (std::vector<double>{3, 2, 5}));
  // The divisor is the number of scans less one. Dividing by 3 would give about 1.63 instead of 2.
  EXPECT_EQ(Ys(sd), (std::vector<double>{2, 0, 2}));  // sqrt((4 + 0 + 4) / 2)
  EXPECT_EQ(Xs(sd), x);
  EXPECT_STREQ(SpectrumTable.slots[mean].columnTitle, "scan1 average of 3");
  EXPECT_STREQ(SpectrumTable.slots[sd].columnTitle, "scan1 average of 3 SD");
}

// One grid stored in either order is one grid; point i of the mean follows the
// first scan, with the HT taken the same way.
TEST_F(PrepareTest, AverageMatchesPointsWhateverTheStorageOrder) {
  struct Case {
    const char* what;
    bool firstDescending, secondDescending;
  } cases[] = {
      {"both ascending", false, false},
      {"ascending, then descending", false, true},
      {"descending, then ascending", true, false},
      {"both descending", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CloseDocument(false);
    // The descending grid is the ascending one reversed, not computed afresh, so both hold exactly
    // the same doubles and rounding cannot make them look like different grids.
    std::vector<double> up = Grid(190, 0.1, 4), down(up.rbegin(), up.rend());
    std::vector<double> y1 = {1, 2, 3, 4}, y2 = {3, 4, 5, 6};  // ascending order
    auto stored = [](const std::vector<double>& v, bool descending) {
      return descending ? std::vector<double>(v.rbegin(), v.rend()) : v;
    };
    int a = AddSlot("sample", c.firstDescending ? down : up, stored(y1, c.firstDescending));
    int b = AddSlot("buffer", c.secondDescending ? down : up, stored(y2, c.secondDescending));
    for (int slot : {a, b}) {
      AllocateSlotHt(slot);
      // Tying the HT to the wavelength exposes a wrong pairing: averaging the HT of 190 nm with
      // that of 190.3 nm would give 19015 instead of 19000.
      for (int i = 0; i < 4; ++i) SpectrumTable.slots[slot].ht[i] = 100 * SpectrumTable.slots[slot].x[i];
    }
    int slots[] = {a, b};
    int mean = AverageSlots(slots, 2, nullptr);
    ASSERT_EQ(mean, 2) << LastMessage();
    EXPECT_EQ(Xs(mean), c.firstDescending ? down : up);
    // Pairing by wavelength gives 2, 3, 4, 5 in ascending order. Pairing by index would give 3.5
    // at every point when the two orders differ, as in (1 + 6) / 2.
    EXPECT_EQ(Ys(mean), stored({2, 3, 4, 5}, c.firstDescending));
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(SpectrumTable.slots[mean].ht[i], 100 * Xs(mean)[static_cast<size_t>(i)], 1e-9);
  }
}

// Equal grids need equal counts and equal wavelengths: scan2 has one point more than scan1, and
// scan3 has as many points but starts 1 nm later.
TEST_F(PrepareTest, AverageRefusesOneSpectrumAndDifferentGrids) {
  int a = AddSlot("scan1", Grid(190, 1, 3), {1, 2, 3});
  int b = AddSlot("scan2", Grid(190, 1, 4), {1, 2, 3, 4});
  int c = AddSlot("scan3", Grid(191, 1, 3), {1, 2, 3});
  int one[] = {a};
  EXPECT_EQ(AverageSlots(one, 1, nullptr), -1);
  EXPECT_EQ(LastMessage(), "Averaging needs at least two spectra.");
  for (int other : {b, c}) {
    int pair[] = {a, other};
    EXPECT_EQ(AverageSlots(pair, 2, nullptr), -1);
    EXPECT_NE(LastMessage().find("are not on the same grid"), std::string::npos);
  }
  EXPECT_EQ(SpectrumTable.slotCount, 3);
}

TEST_F(PrepareTest, ZeroingWindows) {
  // 240..260 nm at 1 nm with y = x: the mean over [a, b] of whole-nm points is (a + b) / 2.
  std::vector<double> x = Grid(240, 1, 21);
  int slot = AddSlot("s", x, x);
  double from = 0, to = 0;
  // The data end at 260 nm, so the default window is the 10 nm below that, 250 to 260.
  DefaultZeroWindow(slot, &from, &to);
  EXPECT_EQ(from, 250);
  EXPECT_EQ(to, 260);
  struct Case {
    double from, to, offset;
  } cases[] = {
      {250, 260, 255},      // the default: the highest 10 nm, both ends included
      {260, 250, 255},      // either order
      {255, 300, 257.5},    // a window reaching past the data uses the points inside
      {245.5, 246.5, 246},  // one point
      {240, 240, 240},      // an empty width at a point
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    int result = ZeroSlot(slot, c.from, c.to);
    // Slot 0 holds the input, so a successful result has an index above 0. Each round zeroes that
    // same input again, and the results pile up behind it.
    ASSERT_GT(result, 0) << LastMessage();
    // The offset is the mean inside the window, taken off the whole spectrum. With 255 to 300 the
    // points 255 to 260 average 257.5, so the ends become -17.5 and 2.5.
    EXPECT_EQ(Ys(result)[0], 240 - c.offset);
    EXPECT_EQ(Ys(result)[20], 260 - c.offset);
  }
  int before = SpectrumTable.slotCount;
  EXPECT_EQ(ZeroSlot(slot, 261, 270), -1);
  EXPECT_EQ(LastMessage(), "No point of \"s\" lies between 261 and 270 nm.");
  // This window falls between the points at 250 and 251. It is refused rather than filled by
  // interpolation or by the nearest point.
  EXPECT_EQ(ZeroSlot(slot, 250.2, 250.8), -1);
  EXPECT_EQ(SpectrumTable.slotCount, before);
}

TEST_F(PrepareTest, SmoothingKeepsEveryPointAndRefusesUnevenSteps) {
  std::vector<double> x = Grid(200, 1, 9);
  int slot = AddSlot("s", x, Line(x, 3, 1), 0.5);
  int result = SmoothSlot(slot, 5, 2);
  ASSERT_EQ(result, 1) << LastMessage();
  std::vector<double> y = Ys(result);
  ASSERT_EQ(y.size(), 9u);
  // The multiplier is worked in before smoothing: at 200 nm the value is 0.5 * 601 = 300.5.
  for (size_t i = 0; i < 9; ++i) EXPECT_NEAR(y[i], 0.5 * (3 * x[i] + 1), 1e-9);  // a line is its own fit

  // Moving one point by half a step makes the steps around it 1.5 and 0.5 nm, while the overall
  // range stays the same.
  x[4] = 204.5;
  int uneven = AddSlot("uneven", x, x);
  EXPECT_EQ(SmoothSlot(uneven, 5, 2), -1);
  EXPECT_EQ(LastMessage(), "The points of \"uneven\" are not equally spaced;\nsmoothing needs one step throughout.");
  EXPECT_EQ(SmoothSlot(slot, 11, 2), -1);  // longer than the spectrum
  EXPECT_EQ(LastMessage(), "\"s\" has fewer than 11 points.");
  EXPECT_EQ(SmoothSlot(slot, 6, 2), -1);
  // The two inputs and the one successful smoothing; the three refusals added nothing.
  EXPECT_EQ(SpectrumTable.slotCount, 3);
}

TEST_F(PrepareTest, ConversionSetsTheNotationAndEveryStepLogsOneEntry) {
  std::vector<double> x = Grid(200, 1, 11);
  int slot = AddSlot("lysozyme", x, Line(x, 0, 10));
  CopyText(SpectrumTable.header.annotation, kTextSize, "-");  // what a file without one gives
  // Stands for 0.5 mg/ml, not molar, in a 0.1 cm cell with a mean residue weight of 110. The zeros
  // leave the molecular weight and the residue count unstated, which the conversion does not need
  // here.
  SampleParameters p{0.5, false, 0.1, 110, 0, 0};
  int result = ConvertSlotUnits(slot, CdUnit::Mdeg, CdUnit::MeanResidueEllipticity, p);
  ASSERT_EQ(result, 1) << LastMessage();
  // The factor is 110 / (10 * 0.1 * 0.5) = 220, so 10 mdeg become 2200.
  EXPECT_NEAR(Ys(result)[3], 2200, 1e-9);
  EXPECT_STREQ(SpectrumTable.header.dataNotation, "Mean residue ellipticity (deg cm2 dmol-1)");
  EXPECT_STREQ(SpectrumTable.slots[result].columnTitle, "lysozyme in mre");
  EXPECT_EQ(SpectrumTable.modified, 1);
  ASSERT_EQ(SmoothSlot(result, 5, 2), 2);
  // The "-" is replaced by the first entry instead of being kept in front of it, and later entries
  // follow after a semicolon. The second entry names the converted slot, so the chain of steps can
  // be followed by title.
  EXPECT_STREQ(SpectrumTable.header.annotation,
               "\"lysozyme\" converted from mdeg to mre (factor 220); "
               "\"lysozyme in mre\" smoothed (Savitzky-Golay, 5 points, order 2)");
  // A repeated step gets a title of its own: saved files find blocks by title.
  ASSERT_EQ(SmoothSlot(result, 5, 2), 3);
  EXPECT_STREQ(SpectrumTable.slots[3].columnTitle, "lysozyme in mre smoothed 2");
}

TEST_F(PrepareTest, ResultTitlesHoldNoDotsOrFolders) {
  std::vector<double> x = Grid(200, 1, 5);
  // The dot, the slash and the backslash each turn into an underscore; blanks stay.
  int slot = AddSlot("run 1.5/a\\b", x, x);
  int result = ZeroSlot(slot, 200, 204);
  ASSERT_GT(result, 0);
  EXPECT_STREQ(SpectrumTable.slots[result].columnTitle, "run 1_5_a_b zeroed");
}

TEST_F(PrepareTest, TheLogIsCutToTheAnnotationSize) {
  std::string long_(1990, 'a');
  CopyText(SpectrumTable.header.annotation, kTextSize, long_.c_str());
  // With the separator this would make 2006 characters. The result must be exactly as long as the
  // limit, so the text is cut rather than the entry refused.
  AppendProcessingLog("one more entry");
  EXPECT_EQ(strlen(SpectrumTable.header.annotation), static_cast<size_t>(kMaxTextLength));
}

TEST_F(PrepareTest, HtCutOffDropsPointsAboveTheLimitAndStepsCarryTheHt) {
  std::vector<double> x = Grid(180, 1, 5);
  int slot = AddSlot("s", x, {1, 2, 3, 4, 5});
  int bare = AddSlot("bare", x, {1, 2, 3, 4, 5});
  // The slot has no HT array until this call, so it has to succeed before values are written
  // through the pointer.
  ASSERT_EQ(AllocateSlotHt(slot), 1);
  const double ht[] = {720, 650, 600, 599.5, 400};
  for (int i = 0; i < 5; ++i) SpectrumTable.slots[slot].ht[i] = ht[i];

  // 720 and 650 exceed the limit, so the points at 180 and 181 nm go. The HT values are cut along
  // with them, and the new slot's first HT is the 600 of 182 nm.
  int cut = CutSlotAtHt(slot, 600);  // a point at the limit stays
  ASSERT_EQ(cut, 2) << LastMessage();
  EXPECT_EQ(Xs(cut), (std::vector<double>{182, 183, 184}));
  EXPECT_EQ(Ys(cut), (std::vector<double>{3, 4, 5}));
  ASSERT_NE(SpectrumTable.slots[cut].ht, nullptr);
  EXPECT_EQ(SpectrumTable.slots[cut].ht[0], 600);
  EXPECT_NE(std::string(SpectrumTable.header.annotation).find("\"s\" cut at HT 600 V (2 points dropped)"),
            std::string::npos);

  // Other steps pass the HT on point for point; a slot without one has none.
  int zeroed = ZeroSlot(slot, 184, 184);
  ASSERT_GT(zeroed, 0);
  ASSERT_NE(SpectrumTable.slots[zeroed].ht, nullptr);
  EXPECT_EQ(SpectrumTable.slots[zeroed].ht[4], 400);
  EXPECT_EQ(SpectrumTable.slots[ZeroSlot(bare, 184, 184)].ht, nullptr);

  // Counted after the zeroing of the bare slot, which added a row of its own.
  int before = SpectrumTable.slotCount;
  EXPECT_EQ(CutSlotAtHt(bare, 600), -1);
  EXPECT_EQ(LastMessage(), "\"bare\" has no HT channel;\nits file does not record the detector voltage.");
  // The lowest HT is 400, so a limit of 100 would leave an empty spectrum; the step refuses
  // instead of making one.
  EXPECT_EQ(CutSlotAtHt(slot, 100), -1);
  EXPECT_EQ(LastMessage(), "Every point of \"s\" has an HT above 100 V.\nNothing would be left.");
  EXPECT_EQ(SpectrumTable.slotCount, before);
}

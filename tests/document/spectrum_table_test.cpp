#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "document/job_parameters.h"
#include "document/menu_sets.h"
#include "document/spectrum_table.h"
#include "platform/spectrum_list.h"
#include "test_support.h"

using SpectrumTableTest = VelmoraTest;

TEST_F(SpectrumTableTest, AllocateSlotRefusesIndicesBeyondTheTable) {
  EXPECT_EQ(AllocateSlot(1999), 1);
  EXPECT_NE(SpectrumTable.slots[1999].x, nullptr);
  EXPECT_EQ(AllocateSlot(2000), 0);
  ReleaseSlot(1999);
}

TEST_F(SpectrumTableTest, GaussianCurveHasUnitHeightOnFixedRange) {
  ASSERT_EQ(AllocateSlot(0), 1);
  SpectrumSlot& s = SpectrumTable.slots[0];
  s.kind = SlotKind::Gaussian;
  s.peakPosition = 220;
  s.halfWidth = 10;
  s.multiplier = 2;
  ComputeGaussianCurve(0);
  EXPECT_EQ(s.pointCount, 151);
  EXPECT_EQ(s.x[0], 150);
  EXPECT_EQ(s.x[150], 300);
  EXPECT_EQ(s.y[70], 1);
  double t = 5 / 4.246609;
  EXPECT_EQ(s.y[75], exp(-0.5 * (t * t)));
  EXPECT_EQ(s.maxY, 1);
  EXPECT_EQ(s.minY, 0);
  s.multiplier = -2;
  ComputeGaussianCurve(0);
  EXPECT_EQ(s.maxY, 0);
  EXPECT_EQ(s.minY, 1);
}

TEST_F(SpectrumTableTest, ResampleOnGridEitherDirection) {
  for (bool descending : {false, true}) {
    SCOPED_TRACE(descending);
    ASSERT_EQ(AllocateSlot(0), 1);
    SpectrumSlot& s = SpectrumTable.slots[0];
    s.pointCount = 2;
    s.multiplier = 2;
    s.x[descending ? 1 : 0] = 190;
    s.y[descending ? 1 : 0] = 1;
    s.x[descending ? 0 : 1] = 191;
    s.y[descending ? 0 : 1] = 3;
    double v = 0, test = 0;
    ASSERT_TRUE(ResampleOnGrid(0, 190.5, &v, &test));
    EXPECT_EQ(v, 4);
    EXPECT_EQ(test, 1);
    ASSERT_TRUE(ResampleOnGrid(0, 190, &v, &test));
    EXPECT_EQ(v, 2);
    EXPECT_FALSE(ResampleOnGrid(0, 192, &v, &test));
  }
}

TEST_F(SpectrumTableTest, AllocateGivesFreshArraysAndReleaseKeepsExtremes) {
  ASSERT_EQ(AllocateSlot(3), 1);
  SpectrumSlot& s = SpectrumTable.slots[3];
  s.x[0] = 5;
  s.y[4999] = 7;
  s.kind = SlotKind::Spectrum;
  s.pointCount = 1;
  s.multiplier = 2;
  s.maxX = 42;
  snprintf(s.label, sizeof s.label, "old");
  ASSERT_EQ(AllocateSlot(3), 1);
  EXPECT_EQ(s.x[0], 0);
  EXPECT_EQ(s.y[4999], 0);
  EXPECT_STREQ(s.label, "");
  EXPECT_EQ(s.kind, SlotKind::Empty);
  EXPECT_EQ(s.pointCount, 0);
  EXPECT_EQ(s.multiplier, 0);
  ReleaseSlot(3);
  EXPECT_EQ(s.x, nullptr);
  EXPECT_EQ(s.y, nullptr);
  EXPECT_EQ(s.maxX, 42);  // extremes are left as they were
  ReleaseSlot(2000);      // ignored
}

TEST_F(SpectrumTableTest, UpdateExtremes) {
  for (int i = 0; i < 3; ++i) ASSERT_EQ(AllocateSlot(i), 1);
  SpectrumTable.slotCount = 3;
  SpectrumSlot* s = SpectrumTable.slots;
  s[0].kind = SlotKind::Spectrum;  // no points: the empty range
  s[1].kind = SlotKind::Spectrum;
  s[1].multiplier = -2;
  s[1].pointCount = 2;
  s[1].x[0] = 191;
  s[1].x[1] = 190;
  s[1].y[0] = 1;
  s[1].y[1] = 3;
  s[2].kind = SlotKind::Gaussian;  // producers set a Gaussian's extremes
  s[2].maxY = 123;
  UpdateExtremes();
  EXPECT_EQ(s[0].maxX, -kLargestDouble);
  EXPECT_EQ(s[0].minY, kLargestDouble);
  EXPECT_EQ(s[1].maxY, -2);
  EXPECT_EQ(s[1].minY, -6);
  EXPECT_EQ(s[1].minX, 190);
  EXPECT_EQ(s[1].maxX, 191);
  EXPECT_EQ(s[2].maxY, 123);
}

TEST_F(SpectrumTableTest, CloseDocumentEmptiesEverythingButModified) {
  for (bool window : {false, true}) {
    SCOPED_TRACE(window);
    ApplyMenuSet(DocumentKind::Data);
    ASSERT_EQ(AllocateSlot(0), 1);
    SpectrumTable.slotCount = 1;
    SpectrumTable.documentKind = DocumentKind::Data;
    SpectrumTable.modified = 1;
    ListAddEntry("x");
    snprintf(SpectrumTable.header.owner, kTextSize, "me");
    snprintf(TarskParameters.inputFile, kPathSize, "in.dat");
    MixfitParameters.keptLimit = 7;
    CloseDocument(window);
    EXPECT_EQ(SpectrumTable.slotCount, 0);
    EXPECT_EQ(SpectrumTable.documentKind, DocumentKind::None);
    EXPECT_EQ(SpectrumTable.slots[0].x, nullptr);
    EXPECT_EQ(ListEntryCount(), 0);
    EXPECT_STREQ(SpectrumTable.header.owner, "");
    EXPECT_STREQ(TarskParameters.inputFile, "");
    EXPECT_EQ(MixfitParameters.keptLimit, 0);
    EXPECT_EQ(SpectrumTable.modified, 1);
    EXPECT_EQ(CurrentMenuSet(), window ? DocumentKind::None : DocumentKind::Data);
  }
}

TEST_F(SpectrumTableTest, DeleteSlotMovesTheRestDownWithTheirArrays) {
  const char* labels[] = {"a", "b", "c"};
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(AllocateSlot(i), 1);
    snprintf(SpectrumTable.slots[i].label, kTextSize, "%s", labels[i]);
    SpectrumTable.slots[i].kind = SlotKind::Spectrum;
    ListAddEntry(labels[i]);
  }
  SpectrumTable.slotCount = 3;
  double* cArray = SpectrumTable.slots[2].x;
  DeleteSlot(1);
  EXPECT_EQ(SpectrumTable.slotCount, 2);
  EXPECT_STREQ(SpectrumTable.slots[1].label, "c");
  EXPECT_EQ(SpectrumTable.slots[1].x, cArray);
  EXPECT_EQ(SpectrumTable.slots[2].x, nullptr);
  EXPECT_EQ(SpectrumTable.slots[2].kind, SlotKind::Empty);
  EXPECT_EQ(ListEntryText(1), "c");
  EXPECT_EQ(ListEntryCount(), 2);
}

// The prepared resampler must give exactly what the literal scan gives: the same
// interval, so the same bits, for ordered points, ties, NaN and points out of order,
// whether the abscissae asked for rise (a grid, the search walks on from the last
// interval) or jump back and forth.
TEST_F(SpectrumTableTest, PreparedResamplingAgreesWithTheScanBitForBit) {
  const double nan = std::nan("");
  std::vector<std::vector<double>> abscissae = {
      {190, 191, 192, 193.5, 200},        // ascending
      {200, 193.5, 192, 191, 190},        // descending
      {190, 191, 191, 191, 192, 192},     // ascending with ties (zero-width intervals)
      {192, 192, 191, 191, 190},          // descending with ties
      {190, 190, 190},                    // all the same
      {190, 192, 191, 193, 189},          // out of order
      {193, 191, 192, 190},               // out of order, first above last
      {190, nan, 192, 193},               // a NaN inside
      {nan, 191, 192},                    // a NaN first
      {-0.0, 0.0, 1e-300, 5e-324, 1},     // signed zeros and a subnormal out of order
      {0.1, 0.2, 0.30000000000000004, 0.4},
  };
  // Long enough for the forward search to gallop: uneven steps, runs of ties.
  std::vector<double> longAscending;
  for (int k = 0; k < 700; ++k) longAscending.push_back(150 + 0.37 * (k / 3) + 0.01 * (k / 3 % 5));
  abscissae.push_back(longAscending);
  abscissae.push_back(std::vector<double>(longAscending.rbegin(), longAscending.rend()));
  for (const std::vector<double>& xs : abscissae) {
    ASSERT_EQ(AllocateSlot(0), 1);
    SpectrumSlot& s = SpectrumTable.slots[0];
    s.pointCount = static_cast<int>(xs.size());
    s.multiplier = -1.7;
    std::vector<double> probes = {nan, -INFINITY, INFINITY, 0, 189, 201};
    for (size_t k = 0; k < xs.size(); ++k) {
      s.x[k] = xs[k];
      s.y[k] = 0.3 * static_cast<double>(k * k) - 1.1;
      probes.push_back(xs[k]);
      probes.push_back(std::nextafter(xs[k], -INFINITY));
      probes.push_back(std::nextafter(xs[k], INFINITY));
      if (k > 0) probes.push_back((xs[k] + xs[k - 1]) / 2);
    }
    std::vector<double> rising;
    for (double X : probes)
      if (!std::isnan(X)) rising.push_back(X);
    std::sort(rising.begin(), rising.end());
    rising.push_back(nan);
    for (const std::vector<double>* order : {&probes, &rising}) {
      SlotResampler r = PrepareResample(0);
      for (double X : *order) {
        SCOPED_TRACE(testing::Message() << "first x " << xs[0] << " X " << X);
        double v1 = 12345, t1 = 678, v2 = 12345, t2 = 678;
        bool found = ResampleOnGrid(0, X, &v1, &t1);
        EXPECT_EQ(ResampleHasValue(r, X), found);
        ASSERT_EQ(ResampleWith(r, X, &v2, &t2), found);
        EXPECT_EQ(memcmp(&v1, &v2, sizeof v1), 0) << v1 << " " << v2;
        EXPECT_EQ(memcmp(&t1, &t2, sizeof t1), 0);
      }
    }
  }
  // Fewer than two points: no value either way.
  SpectrumTable.slots[0].pointCount = 1;
  double v = 0;
  SlotResampler few = PrepareResample(0);
  EXPECT_FALSE(ResampleWith(few, 190, &v, nullptr));
  EXPECT_FALSE(ResampleHasValue(few, 190));
}

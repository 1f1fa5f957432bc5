#include <cmath>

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

#include <cmath>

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

// The summarized spectrum: its grid, who contributes where, its extremes, and
// the cut at the point limit.
#include <cmath>

#include "save_documents.h"
#include "test_support.h"

namespace {

using SummarizedSpectrumTest = VelmoraTest;

const SpectrumSlot& Sum() { return SpectrumTable.slots[0]; }

void AddGaussian(int slot, double peak, double intensity) {
  SpectrumSlot& g = PutSlot(slot, SlotKind::Gaussian, "g", {}, {}, intensity);
  g.peakPosition = peak;
  g.halfWidth = 10;
  ComputeGaussianCurve(slot);
}

TEST_F(SummarizedSpectrumTest, OnlySlotZeroKeepsWhatItHad) {
  StartSpectrumDocument();
  SpectrumTable.slots[0].pointCount = 2;
  SpectrumTable.slots[0].x[0] = 7;
  ComputeSummarizedSpectrum();
  EXPECT_EQ(Sum().pointCount, 2);
  EXPECT_EQ(Sum().x[0], 7);
}

TEST_F(SummarizedSpectrumTest, InlineAndGaussianOverTheWholeRange) {
  StartSpectrumDocument();
  PutSlot(1, SlotKind::Spectrum, "in", {190.5, 260.2}, {1, 1});
  AddGaussian(2, 220, 1);
  UpdateExtremes();
  SetThreshold(1);
  ComputeSummarizedSpectrum();
  ASSERT_EQ(Sum().pointCount, 151);
  EXPECT_EQ(Sum().minX, 150);
  EXPECT_EQ(Sum().maxX, 300);
  double g;
  // Outside 190.5 .. 260.2 only the Gaussian contributes; inside both do.
  ASSERT_TRUE(ResampleOnGrid(2, 190, &g, nullptr));
  EXPECT_EQ(Sum().y[40], g);
  ASSERT_TRUE(ResampleOnGrid(2, 191, &g, nullptr));
  EXPECT_EQ(Sum().y[41], 0 + 1.0 + g);
  EXPECT_EQ(Sum().maxY, Sum().y[70]);  // 220: the peak plus the flat inline spectrum
}

TEST_F(SummarizedSpectrumTest, StepTwoHiddenComponentsAndExtremes) {
  StartSpectrumDocument();
  SpectrumSlot& a = PutSlot(1, SlotKind::Spectrum, "a", {190, 255}, {1, -2});
  a.shown = 0;  // hidden still counts
  UpdateExtremes();
  SetThreshold(2);
  ComputeSummarizedSpectrum();
  ASSERT_EQ(Sum().pointCount, 33);
  EXPECT_EQ(Sum().x[32], 254);
  EXPECT_EQ(Sum().y[0], 1);
  // The first sum is both the greatest and the least so far.
  EXPECT_EQ(Sum().maxY, 1);
  EXPECT_EQ(Sum().minY, Sum().y[32]);
}

TEST_F(SummarizedSpectrumTest, GridIsStartPlusKTimesStepAndStopsAtTheLimit) {
  StartSpectrumDocument();
  PutSlot(1, SlotKind::Spectrum, "wide", {100, 700}, {0, 6});
  UpdateExtremes();
  SetThreshold(0.1);
  ComputeSummarizedSpectrum();
  ASSERT_EQ(Sum().pointCount, kMaxPoints);
  for (int k : {1, 3, 777, 4999}) EXPECT_EQ(Sum().x[k], 100 + k * 0.1) << k;
  EXPECT_EQ(Sum().maxX, Sum().x[kMaxPoints - 1]);  // the range ends where the points do
  // The cut is announced once, with the range covered; later recomputations of
  // the same document stay quiet, a new document is told again.
  ASSERT_EQ(headless::RecordedMessages().size(), 1u);
  EXPECT_EQ(headless::RecordedMessages()[0].caption, "Summarized spectrum");
  EXPECT_EQ(headless::RecordedMessages()[0].text,
            "The summarized spectrum holds at most 5000 points.\nAt the step 0.1 it covers 100 to 599.9\n"
            "of the components' range 100 to 700.");
  ComputeSummarizedSpectrum();
  EXPECT_EQ(headless::RecordedMessages().size(), 1u);
  CloseDocument(false);
  StartSpectrumDocument();
  PutSlot(1, SlotKind::Spectrum, "wide", {100, 700}, {0, 6});
  UpdateExtremes();
  ComputeSummarizedSpectrum();
  EXPECT_EQ(headless::RecordedMessages().size(), 2u);
}

TEST_F(SummarizedSpectrumTest, AGridThatFitsSaysNothing) {
  StartSpectrumDocument();
  PutSlot(1, SlotKind::Spectrum, "fits", {100, 599.9}, {0, 6});
  UpdateExtremes();
  SetThreshold(0.1);
  ComputeSummarizedSpectrum();
  EXPECT_TRUE(headless::RecordedMessages().empty());
}

}  // namespace

// The plot drawn into an off-screen image as the window draws it, for many long
// curves (20 x 5000 points) and for many short ones (2000 x 71 points), beside
// QPainter drawing the same points, already in device units, as plain polylines
// with the same pens: the difference is what the plot's scaling, clipping, gap
// rule and axes cost on top of the painting itself.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <vector>

#include "app/plot.h"
#include "app/program_state.h"
#include "document/spectrum_table.h"
#include "gui/qt_backend.h"
#include "settings/app_settings.h"

namespace {

constexpr int kWidth = 1200, kHeight = 800;

// count curves of points each, over 190..260 nm, of different shapes and heights.
std::vector<int> FillTable(int count, int points) {
  ResetProgramState();
  SpectrumTable.documentKind = DocumentKind::Data;
  std::vector<int> list;
  for (int s = 0; s < count; ++s) {
    AllocateSlot(s);
    SpectrumSlot& slot = SpectrumTable.slots[s];
    slot.kind = SlotKind::Spectrum;
    slot.shown = 1;
    slot.multiplier = 1;
    slot.pointCount = points;
    for (int j = 0; j < points; ++j) {
      double x = 190.0 + 70.0 * j / (points - 1);
      slot.x[j] = x;
      slot.y[j] = (1 + s % 7) * std::sin((x - 190) / (8.0 + s % 5)) * std::exp(-(x - 190) / 40.0);
    }
    list.push_back(s);
  }
  SpectrumTable.slotCount = count;
  UpdateExtremes();
  return list;
}

void DrawPlotCase(benchmark::State& state) {
  std::vector<int> list = FillTable(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter painter(&image);
    Canvas canvas;
    InitCanvas(&canvas, &painter);
    DrawPlot(&canvas, {0, 0, kWidth, kHeight}, static_cast<int>(list.size()), list.data());
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}

// The same points mapped to the same device area beforehand.
void PlainPolylinesCase(benchmark::State& state) {
  int count = static_cast<int>(state.range(0)), points = static_cast<int>(state.range(1));
  bool antialiased = state.range(2) != 0;
  FillTable(count, points);
  double ymin = 1e300, ymax = -1e300;
  for (int s = 0; s < count; ++s) {
    ymin = std::fmin(ymin, SpectrumTable.slots[s].minY);
    ymax = std::fmax(ymax, SpectrumTable.slots[s].maxY);
  }
  std::vector<std::vector<QPoint>> curves(static_cast<size_t>(count));
  for (int s = 0; s < count; ++s) {
    const SpectrumSlot& slot = SpectrumTable.slots[s];
    for (int j = 0; j < points; ++j)
      curves[static_cast<size_t>(s)].push_back(
          QPoint(static_cast<int>(40 + (slot.x[j] - 190) * (kWidth - 48) / 70),
                 static_cast<int>(750 - (slot.y[j] - ymin) * 750 / (ymax - ymin))));
  }
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, antialiased);
    for (int s = 0; s < count; ++s) {
      CanvasColor c = CurvePalette[s % kCurvePaletteSize];
      QPen pen(QColor(c.red, c.green, c.blue), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
      painter.setPen(pen);
      painter.drawPolyline(curves[static_cast<size_t>(s)].data(), points);
    }
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
  state.SetItemsProcessed(state.iterations() * count * points);
}

}  // namespace

BENCHMARK(DrawPlotCase)->Args({20, 5000})->Args({2000, 71})->Unit(benchmark::kMillisecond);
BENCHMARK(PlainPolylinesCase)
    ->Args({20, 5000, 1})
    ->Args({2000, 71, 1})
    ->Args({20, 5000, 0})
    ->Args({2000, 71, 0})
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// Writes slot 0, its multiplier applied, on the grid ceil(minX) + k * step up to
// floor(maxX) with the data file threshold as step, one "(X++(Y..Y))" line per
// grid value. The export is refused, and no file written, when the slot has fewer
// than two points, its range holds no grid value, or a grid value falls outside
// every interval of its points.
#include "import/jcamp_export.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "document/native_writer.h"
#include "document/spectrum_table.h"
#include "document/text_file_writer.h"
#include "platform/text_util.h"
#include "settings/app_settings.h"

namespace {

// The concentration as a number: what "%lf" scans from the start of the text.
double ConcentrationValue() {
  double value = 0;
  if (sscanf(SpectrumTable.header.concentration, "%lf", &value) != 1) value = 0;
  return value;
}

}  // namespace

int ExportJcampDx(const char* path) {
  if (!CheckDocumentCanBeSaved()) return -1;
  const SpectrumSlot& s = SpectrumTable.slots[0];
  if (s.pointCount < 2 || !s.x || !s.y) {
    ShowSaveError("The spectrum has fewer than two points.\nThe file was not written.");
    return -1;
  }
  double step = AppSettings.DataFileThreshold;
  double start = ceil(s.minX);
  int n = CountGridValues(start, floor(s.maxX), step);
  if (n == 0) {
    ShowSaveError("The range of the spectrum holds no grid value.\nThe file was not written.");
    return -1;
  }
  double value, test;
  for (int k = 0; k < n; ++k) {
    if (!ResampleOnGrid(0, GridValue(start, k, step), &value, &test)) {
      ReportMissingValue(0, GridValue(start, k, step));
      return -1;
    }
  }
  double firstY = 0;
  ResampleOnGrid(0, start, &firstY, &test);

  TextFileWriter w;
  if (!BeginTextFile(&w, path)) {
    ShowSaveError("Can't create file");
    return -1;
  }
  const DocumentHeader& h = SpectrumTable.header;
  WriteText(&w, "##TITLE=protein circular dichroism (compound file)\n");
  WriteText(&w, "##JCAMP-DX=5.01\n");
  WriteText(&w, "##DATATYPE=LINK\n");
  WriteText(&w, "##BLOCKS=1\n");
  WriteText(&w, "##OWNER=%s\n", h.owner);
  WriteText(&w, "##ORIGIN=_\n\n");
  WriteText(&w, "##TITLE=RAW SAMPLE PCD (protein circular dichroism)\n");
  WriteText(&w, "##JCAMP-DX=5.01\n");
  WriteText(&w, "##DATATYPE=RAW SAMPLE PCD\n");
  WriteText(&w, "##BLOCK ID=1\n");
  WriteText(&w, "##OWNER=%s\n", h.owner);
  WriteText(&w, "##ORIGIN=_\n");
  WriteText(&w, "##REPEAT NUMBER=1\n");
  WriteText(&w, "##CD OR SRCD=CD\n");
  WriteText(&w, "##PROTEIN CONCENTRATION=%f\n", ConcentrationValue());
  WriteText(&w, "##FIRSTX=%f\n", start);
  WriteText(&w, "##FIRSTY=%f\n", firstY);
  WriteText(&w, "##LASTX=%f\n", GridValue(start, n - 1, step));
  WriteText(&w, "##MAXY=%f\n", s.maxY);
  WriteText(&w, "##MINY=%f\n", s.minY);
  WriteText(&w, "##XUNITS=%s\n", AppSettings.XAxisUnit);
  WriteText(&w, "##YUNITS=%s\n", h.dataNotation);
  WriteText(&w, "##XFACTOR=1\n");
  WriteText(&w, "##YFACTOR=1\n");
  WriteText(&w, "##NPOINTS=%d\n", n);
  WriteText(&w, "##XYDATA=(X++(Y..Y))\n");
  for (int k = 0; k < n; ++k) {
    double X = GridValue(start, k, step);
    ResampleOnGrid(0, X, &value, &test);
    if (fabs(test) > 0.001)
      WriteText(&w, "%10.3f %11f\n", X, value);
    else
      WriteText(&w, "%10.3f %e\n", X, value);
  }
  WriteText(&w, "##END=\n##END=\n");
  if (!FinishTextFile(&w)) {
    char text[kTextSize];
    FormatText(text, sizeof text, "Can't write file %s.\nThe previous file is unchanged.", path);
    ShowSaveError(text);
    return -1;
  }
  return 0;
}

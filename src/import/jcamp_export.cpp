// Writes one spectrum, its multiplier applied, on the grid ceil(minX) + k * step up to
// floor(maxX) with the data file threshold as step, one "(X++(Y..Y))" line per
// grid value. The export is refused, and no file written, when the slot has fewer
// than two points, its range holds no grid value, or a grid value falls outside
// every interval of its points.
#include "import/jcamp_export.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "document/native_writer.h"
#include "document/spectrum_table.h"
#include "document/text_file_writer.h"
#include "platform/message_box.h"
#include "platform/spectrum_list.h"
#include "platform/text_util.h"
#include "settings/app_settings.h"

namespace {

// The concentration as a number: what "%lf" scans from the start of the text.
double ConcentrationValue() {
  double value = 0;
  if (sscanf(SpectrumTable.header.concentration, "%lf", &value) != 1) value = 0;
  return value;
}

// The annotation (with the processing log) under a private label, on one line;
// a "##" inside it is broken up, so that no reader takes it for a label.
std::string AnnotationLabelValue() {
  std::string value;
  for (char c : OneLineValue(SpectrumTable.header.annotation)) {
    if (c == '#' && !value.empty() && value.back() == '#') value += ' ';
    value += c;
  }
  return value;
}

int SpectraWithPoints() {
  int count = 0;
  for (int i = 0; i < SpectrumTable.slotCount; ++i)
    if (SpectrumTable.slots[i].pointCount > 0) ++count;
  return count;
}

// A JCAMP-DX file holds one spectrum. A spectrum document exports its summarized
// spectrum; another document its only spectrum, or, when it holds several, the
// spectrum of the current list row, so that no column is dropped unnoticed.
// -1 after the refusal when the choice is the user's and none is made.
int ChooseExportSlot() {
  if (SpectrumTable.documentKind == DocumentKind::Spectrum) return 0;
  if (SpectraWithPoints() <= 1) {
    for (int i = 0; i < SpectrumTable.slotCount; ++i)
      if (SpectrumTable.slots[i].pointCount > 0) return i;
    return 0;
  }
  int row = ListCurrentRow();
  if (row < 0 || row >= SpectrumTable.slotCount) {
    ShowSaveError("A JCAMP-DX file holds one spectrum.\nSelect the spectrum to export in the list\nand save again.");
    return -1;
  }
  return row;
}

void TellWhichSpectrumWasWritten(int slot, const char* path) {
  char text[kTextSize];
  FormatText(text, sizeof text, "A JCAMP-DX file holds one spectrum:\n%s (row %d of %d)\nwas written to %s.",
             SlotDisplayName(slot), slot + 1, SpectrumTable.slotCount, path);
  ShowMessageBox(text, "Save", MessageButtons::Ok, MessageIcon::Information);
}

bool HeaderFieldGiven(const char* value) { return value[0] && strcmp(value, "Unknown") != 0; }

// What the file cannot hold is named before it is written: the other rows of the
// list, the HT channel and the header fields JCAMP-DX has no label for. False
// when the user would rather not write it.
bool AcceptJcampLosses(int slot) {
  std::string lost;
  auto add = [&lost](const std::string& item) { lost += (lost.empty() ? "" : ",\n") + item; };
  int others = 0;
  for (int i = 0; i < SpectrumTable.slotCount; ++i) {
    SlotKind kind = SpectrumTable.slots[i].kind;
    if (i != slot && (kind == SlotKind::Spectrum || kind == SlotKind::Gaussian || kind == SlotKind::OutputCurve)) ++others;
  }
  if (others == 1) add("the other spectrum of the list");
  if (others > 1) add("the other " + std::to_string(others) + " spectra of the list");
  if (SpectrumTable.slots[slot].ht) add("the HT channel");
  const DocumentHeader& h = SpectrumTable.header;
  if (HeaderFieldGiven(h.solvent)) add("the solvent");
  if (HeaderFieldGiven(h.cellLength)) add("the cell length");
  if (lost.empty()) return true;
  std::string text = "A JCAMP-DX file keeps one spectrum and its header. It will not keep\n" + lost + ".";
  return ShowMessageBox(text.c_str(), "Save", MessageButtons::OkCancel, MessageIcon::Information) == MessageResult::Ok;
}

}  // namespace

int ExportJcampDx(const char* path) {
  if (!CheckDocumentCanBeSaved()) return -1;
  int slot = ChooseExportSlot();
  if (slot < 0) return -1;
  const SpectrumSlot& s = SpectrumTable.slots[slot];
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
  SlotResampler resampler = PrepareResample(slot);
  for (int k = 0; k < n; ++k) {
    if (!ResampleHasValue(resampler, GridValue(start, k, step))) {
      ReportMissingValue(slot, GridValue(start, k, step));
      return -1;
    }
  }
  double firstY = 0;
  ResampleWith(resampler, start, &firstY, &test);
  if (!AcceptJcampLosses(slot)) return -1;

  TextFileWriter w;
  if (!BeginTextFile(&w, path)) {
    ShowSaveError(CannotCreateMessage(w, path).c_str());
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
  WriteText(&w, "##SAMPLE DESCRIPTION=%s\n", h.substance);
  if (!AnnotationSaysNothing(h.annotation)) WriteText(&w, "##$ANNOTATION=%s\n", AnnotationLabelValue().c_str());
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
    ResampleWith(resampler, X, &value, &test);
    if (fabs(test) > 0.001)
      WriteText(&w, "%10.3f %11f\n", X, value);
    else
      WriteText(&w, "%10.3f %e\n", X, value);
  }
  WriteText(&w, "##END=\n##END=\n");
  if (!FinishTextFile(&w)) {
    char text[kTextSize];
    FormatText(text, sizeof text, "Can't write file %s:\n%s.\nThe previous file is unchanged.", path,
               TextFileFailure(w).c_str());
    ShowSaveError(text);
    return -1;
  }
  if (SpectrumTable.documentKind != DocumentKind::Spectrum && SpectraWithPoints() > 1)
    TellWhichSpectrumWasWritten(slot, path);
  return 0;
}

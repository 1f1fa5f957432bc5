// The small documents the save, export and file-command tests write, built
// straight into the table (the same documents tests/data/save/make_golden.py
// computes independently).
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "document/spectrum_table.h"
#include "document/summarized_spectrum.h"
#include "files/file_commands.h"
#include "platform/spectrum_list.h"
#include "platform/text_util.h"
#include "settings/app_settings.h"

// Fills slot i (allocating it) and counts it in slotCount.
inline SpectrumSlot& PutSlot(int i, SlotKind kind, const char* title, const std::vector<double>& x,
                             const std::vector<double>& y, double multiplier = 1) {
  AllocateSlot(i);
  SpectrumSlot& s = SpectrumTable.slots[i];
  s.kind = kind;
  s.multiplier = multiplier;
  s.shown = 1;
  CopyText(s.label, sizeof s.label, title);
  CopyText(s.name, sizeof s.name, title);
  CopyText(s.columnTitle, sizeof s.columnTitle, title);
  for (size_t k = 0; k < x.size(); ++k) {
    s.x[k] = x[k];
    s.y[k] = y[k];
  }
  s.pointCount = static_cast<int>(x.size());
  if (SpectrumTable.slotCount <= i) SpectrumTable.slotCount = i + 1;
  ListAddEntry(s.label);
  return s;
}

inline void SetThreshold(double step) { AppSettings.DataFileThreshold = step; }

// New spectrum document; inline "a" from C:\data\a.spf (intensity 2); a Gaussian
// at 220 nm, intensity -1.5, half width 10; step 1; summarized spectrum computed.
inline void BuildSpectrumDocument() {
  StartSpectrumDocument();
  DocumentHeader& h = SpectrumTable.header;
  CopyText(h.fileName, sizeof h.fileName, "/somewhere/My spectrum.spf");
  CopyText(h.owner, sizeof h.owner, "Lab A");
  CopyText(h.dataNotation, sizeof h.dataNotation, "CD");
  CopyText(h.solvent, sizeof h.solvent, "Water");
  CopyText(h.substance, sizeof h.substance, "Lysozyme");
  CopyText(h.concentration, sizeof h.concentration, "0.5 M");
  CopyText(h.cellLength, sizeof h.cellLength, "0.1 cm");
  SpectrumSlot& a = PutSlot(1, SlotKind::Spectrum, "a", {190.4, 220.0, 250.7}, {0.5, -0.0004, 2.5}, 2.0);
  CopyText(a.name, sizeof a.name, "C:\\data\\a.spf");
  SpectrumSlot& g = PutSlot(2, SlotKind::Gaussian, "Gaussian", {}, {}, -1.5);
  g.peakPosition = 220;
  g.halfWidth = 10;
  g.name[0] = '\0';
  ComputeGaussianCurve(2);
  UpdateExtremes();
  SetThreshold(1.0);
  CopyText(AppSettings.XAxisUnit, sizeof AppSettings.XAxisUnit, "Wavelength (nm)");
  ComputeSummarizedSpectrum();
}

// Data matrix: "Col A" 190..260 every 5 nm, "B b" 255 down to 202.5 every 2.5 nm
// (stored descending), and a text entry without points; step 2.
inline void BuildDataMatrix() {
  StartDataMatrix();
  DocumentHeader& h = SpectrumTable.header;
  CopyText(h.owner, sizeof h.owner, "Lab A");
  CopyText(h.dataNotation, sizeof h.dataNotation, "CD");
  CopyText(h.annotation, sizeof h.annotation, "two columns");
  std::vector<double> ax, ay, bx, by;
  for (int i = 0; i < 15; ++i) {
    ax.push_back(190.0 + 5 * i);
    ay.push_back((ax.back() - 200.0) * 0.01);
  }
  for (int i = 0; i < 22; ++i) {
    bx.push_back(255.0 - 2.5 * i);
    by.push_back(0.0004 * i - 0.003);
  }
  PutSlot(0, SlotKind::Spectrum, "Col A", ax, ay);
  PutSlot(1, SlotKind::OutputText, "Generated with notes", {}, {});
  PutSlot(2, SlotKind::Spectrum, "B b", bx, by);
  UpdateExtremes();
  SetThreshold(2.0);
}

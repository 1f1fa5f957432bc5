// Saving: the open document written as a native spectrum file, data matrix or
// output export, and the grid and naming rules the exporters share with it.
#pragma once

#include "platform/text_util.h"

#include <cstddef>
#include <string>
#include <vector>

#include "document/spectrum_table.h"
#include "document/text_file_writer.h"

// Which keys of the header a [Parameters] section holds after its identifier.
enum class HeaderKeys {
  None,             // the identifier alone (an output exported as a data matrix)
  GivenTexts,       // owner, data notation, solvent, annotation, each when not empty (a data matrix)
  GivenTextsSample, // the same, then substance, concentration, cell length (a spectrum file)
  AllTexts,         // the four texts, empty ones too (the outputs of the jobs)
};
// The [Parameters] section of a native file with its closing empty line, lines
// ending in "\n" (each writer ends them as its file does). Values of several lines
// are written as one, since the reader takes a value up to the end of its line.
std::string FormatParametersSection(const char* identifier, const DocumentHeader& header, HeaderKeys keys);

// Text for a block of its own: the viewer ends a block at the first "[", so the
// brackets become parentheses.
std::string Unbracketed(std::string text);

// A curve block of a job output: its heading, one "x<TAB>y" row a point (x as
// "%.3lf", y as "%lf", or "%e" when |y| <= 0.001 so that small values keep their
// digits), and an empty line.
void WriteCurveBlock(TextFileWriter* out, const char* block, const std::vector<double>& x,
                     const std::vector<double>& y);

// 1 when written, -1 after a "Save" message (the previous file is then untouched).
int SaveNativeDocument(const char* path);

// Number of grid values start + k * step (k = 0, 1, ...) not above end, at most
// kMaxPoints; 0 when end is below start or a value is not a number.
int CountGridValues(double start, double end, double step);
inline double GridValue(double start, int k, double step) { return start + k * step; }


// The name a refusal shows for a slot: its column title, else its label, else its name.
const char* SlotDisplayName(int slot);
// "Save" error message box, task-modal.
void ShowSaveError(const char* text);
// The two refusals every writer starts with: an empty table and an unknown notation.
// False after the "Save" message.
bool CheckDocumentCanBeSaved();
// Refuses a grid value at which a slot has no value.
void ReportMissingValue(int slot, double X);

// The spectrum table and the document state around it: one static table of 2000
// slots, each owning two point arrays. A document is nothing but the slots in use,
// its kind and its header. Everything here is global and touched only from the
// user-interface thread (the jobs copy what they need into their own storage).
#pragma once

#include <cstdint>

#include "platform/limits.h"

enum class SlotKind : int32_t { Empty = 0, Spectrum = 1, OutputText = 2, OutputCurve = 3, Gaussian = 4 };

enum class DocumentKind : int32_t { None = 0, Spectrum = 1, Data = 2, Output = 3 };

struct SpectrumSlot {
  char label[kTextSize];        // shown in the list and in legends
  char name[kTextSize];         // source name: column, inline block, linked text block or path
  char columnTitle[kTextSize];  // title written above the column when a matrix is saved
  SlotKind kind;
  int32_t shown;       // selected for display, 0 or 1
  int32_t pointCount;  // valid points at the front of x and y
  double* x;           // kMaxPoints doubles, or null
  double* y;           // ordinates as read; multiplier not applied
  double* ht;          // detector HT (volts) at each point, kMaxPoints doubles; null when the file has none
  double maxX, maxY, minX, minY;
  double multiplier;    // intensity; for a Gaussian its intensity
  double peakPosition;  // Gaussian only, nm
  double halfWidth;     // Gaussian only, full width at half height, nm
};

struct DocumentHeader {
  char fileName[kTextSize];
  char substance[kTextSize];
  char owner[kTextSize];
  char solvent[kTextSize];
  char concentration[kTextSize];
  char cellLength[kTextSize];
  char dataNotation[kTextSize];
  char annotation[kTextSize];
  // What a file states of its protein beyond the concentration; the native
  // files have no key for them, so they last as long as the open document.
  char meanResidueWeight[kTextSize];
  char molecularWeight[kTextSize];
  char residues[kTextSize];
  // The cell and concentration a file states where its header fields must
  // read "Unknown" (the instrument's text exports); never saved.
  char statedCellLength[kTextSize];
  char statedConcentration[kTextSize];
};

struct SpectrumTableState {
  SpectrumSlot slots[kMaxSlots];
  int32_t slotCount;  // slots 0..slotCount-1 are in use; list entry i shows slot i
  DocumentKind documentKind;
  int32_t appendMode;  // set only around the two append commands
  int32_t modified;    // changes not yet saved
  DocumentHeader header;
};

extern SpectrumTableState SpectrumTable;

// The largest finite double: the starting value of every extreme.
constexpr double kLargestDouble = 1.7976931348623157e308;

int AllocateSlot(int index);  // 1 on success, 0 on failure
void ReleaseSlot(int index);
// Gives slot index an HT channel (zero-filled) beside its points; 1, or 0 when refused.
int AllocateSlotHt(int index);
void ReleaseSlotHt(int index);
void ClearSpectrumTable();
// Discards the open document. withMainWindow: also select the no-document menu set.
void CloseDocument(bool withMainWindow);
void UpdateExtremes();
// Linear interpolation of the slot at X. Returns false when no interval holds X.
// testOrdinate receives y[lo] as stored (without the multiplier).
bool ResampleOnGrid(int slot, double X, double* value, double* testOrdinate);
// ResampleOnGrid for many abscissae of one slot whose points do not change
// meanwhile: prepared once, it searches points that are in order (the same interval,
// so the same value) and scans the others as ResampleOnGrid does. The search
// starts from the interval of the previous call, so abscissae that rise, as a
// grid does, cost a step or two each instead of a search from the first point.
struct SlotResampler {
  int slot = -1;
  int ordered = 0;  // abscissae non-decreasing from the low end, no NaN
  bool descending = false;
  int next = 1;  // walk position that ended the previous call's search
};
SlotResampler PrepareResample(int slot);
bool ResampleWith(SlotResampler& r, double X, double* value, double* testOrdinate);
// Whether ResampleWith would give a value at X, without computing it.
bool ResampleHasValue(SlotResampler& r, double X);
void ComputeGaussianCurve(int slot);
// Removes slot index from the middle of the table (the Delete key): releases it,
// moves the records behind it down, and deletes the list entry at the same index.
void DeleteSlot(int index);
// An annotation that says nothing: empty, or what readers put there for none
// ("-", "Unknown"). The processing log starts afresh over such a text.
bool AnnotationSaysNothing(const char* annotation);

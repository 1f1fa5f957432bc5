// The preparation steps on spectra of the open document: blank subtraction,
// averaging, zeroing, smoothing, the HT cut-off and unit conversion. Each reads
// its input slots (their multipliers applied), appends its result as new slots
// after the last one in use, and adds one entry to the document's processing
// log in the annotation; the inputs are never changed, so a step is undone by
// deleting its result. A refused step tells the user (caption "Process") and
// changes nothing.
#pragma once

#include "prepare/units.h"

// Results: the index of the (first) new slot, or -1 after a message.
int SubtractBlank(int sample, int blank);
// Mean of count slots on one grid; with sdSlot, a second slot holding the
// sample standard deviation at every point is appended and its index stored.
int AverageSlots(const int* slots, int count, int* sdSlot);
// Subtracts the mean of the points between from and to (nm, either order).
int ZeroSlot(int slot, double from, double to);
// The default zeroing window: the highest 10 nm of the slot.
void DefaultZeroWindow(int slot, double* from, double* to);
int SmoothSlot(int slot, int window, int order);
// Keeps the points whose HT is not above limit.
int CutSlotAtHt(int slot, double limit);
int ConvertSlotUnits(int slot, CdUnit from, CdUnit to, const SampleParameters& sample);

// Adds an entry to the processing log: the annotation, entries separated by
// "; " (native files keep the annotation on one line). Marks the document modified.
void AppendProcessingLog(const char* entry);
// The name a step gives a slot in messages and titles.
const char* ProcessSlotTitle(int slot);

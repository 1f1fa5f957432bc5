// Undo and redo of the changes commands make to the open document. A command
// that may change the document calls RecordUndoStep once at its entry; the
// history keeps the document as it was then, and Undo brings that state back
// whole (slots, points, HT, names, labels, multipliers, shown flags, header,
// kind and current row), as loading would have left it.
//
// States are copied slot by slot, and a slot that a step leaves as it was is
// shared with the state before it rather than copied again, so a step on one
// row of a full table costs one row. The history holds at most kMaxUndoSteps
// steps and kUndoHistoryBytes of copies; the oldest steps go first, but the
// newest one is always kept.
//
// A new or opened document empties the history (CloseDocument outside a step).
// A step ends at the next command, or at the next call here: a step that
// changed nothing (a cancelled dialog, a refused input) is dropped then, and
// the steps that could be redone before it stay.
#pragma once

#include <cstddef>

#include "platform/limits.h"

// A full table (2000 slots of 5000 points with x, y and HT) copies to about
// 241 MB, so one step of it always fits the byte bound, and smaller documents
// keep many steps.
constexpr int kMaxUndoSteps = 100;
constexpr size_t kUndoHistoryBytes = size_t{256} * 1024 * 1024;
static_assert(sizeof(double) * 3 * kMaxPoints * static_cast<size_t>(kMaxSlots) < kUndoHistoryBytes,
              "one step of a full table fits the undo history");

// Keeps the document as it is now as the state the step `what` (shown in the
// menu, "Undo <what>") starts from; forgets the steps that could be redone.
void RecordUndoStep(const char* what);
bool CanUndo();
bool CanRedo();
// Brings back the state before the last step; false when there is none.
bool UndoLastStep();
// Does again the last step undone; false when there is none.
bool RedoStep();
// The names of the steps Undo and Redo would act on, empty when none.
const char* UndoStepName();
const char* RedoStepName();

// Ends the step being recorded (see above); every command's end calls it.
void SettleUndoStep();
// CloseDocument: outside a step a new document follows, and the history goes.
void UndoHistoryDocumentClosed();
// A native save wrote the open document: the file now holds it, so every other
// state differs from the file (undoing sets modified) and lives at its name.
void UndoHistoryDocumentSaved();
// Forgets every step (start-up and the tests' reset).
void ResetUndoHistory();
// The bytes the kept states take (the open document itself not counted).
size_t UndoHistoryBytes();

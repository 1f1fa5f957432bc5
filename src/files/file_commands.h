// The File menu's document commands (New, Open, Save, Save As, Close, Append data
// file, Save appended data) and the question that protects unsaved work.
#pragma once

#include "document/import_result.h"
#include "platform/dialogs.h"

// 2 when the caller must stop; 1 (nothing to save, or saved) or 7 (No) when it may go on.
int AskToSaveChanges(const char* caption);

// New (101): asks when a document is open, then shows IDD_NEW_DIALOG.
void NewCommand();
// What the New dialog's OK starts: a document with the summarized spectrum slot
// only, or an empty data matrix (after CloseDocument).
void StartSpectrumDocument();
void StartDataMatrix();
// The procedure of IDD_NEW_DIALOG.
bool NewDocumentDialog(Dialog* dialog, const DialogEvent& event);
// Open (102): asks when a document is open, then OpenDocumentCommand.
void OpenCommand();
// The open chooser and the load; with appendMode set by the caller, Append data file.
void OpenDocumentCommand();
// Steps of Open after the chooser: close (unless appending), load, menu set,
// summarized spectrum, caption, sorting, automatic unit. Returns what
// LoadDocumentFile returned.
ImportResult OpenDocumentPath(const char* path);
// 1 saved (or nothing to save), 0 cancelled or chooser error, -1 writer failure,
// or the result of the JCAMP-DX export for a name ending in "jdx".
int SaveDocumentCommand(const char* title);
// What Save does with a chosen path: it becomes fileName; a name ending in "jdx"
// (any case) is exported, any other saved natively (clearing modified on success).
int SaveDocumentToPath(const char* path);
// Close (116).
void CloseCommand();
// Append data file (136) and Save appended data (137).
void AppendDataFileCommand();
int SaveAppendedDataCommand();

// Puts the points of every slot with points into ascending order of abscissa,
// pairs kept together, equal abscissae in their stored order.
void SortSlotPoints();
// Chooses the X-axis unit and direction from the abscissae of the slots with points.
void ApplyAutomaticUnit();

// Forgets the folder the open dialog last showed (start-up state).
void ResetFileCommandsState();

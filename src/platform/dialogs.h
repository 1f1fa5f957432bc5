// Modal dialogs built from a template and driven by a dialog procedure in the
// core. The template names the dialog (its resource name), its caption and its
// controls by id; the procedure reacts to the opening, to commands from controls
// and to the help request, reads and writes the controls by id and ends the
// dialog with a result. The Qt backend builds real windows; the headless backend
// runs a test's script and records what was shown.
#pragma once

#include <cstdint>

#include "platform/canvas.h"

enum class ControlKind {
  Static,         // label text
  Edit,           // one-line text field
  MultiLineEdit,  // text area
  Button,
  DefaultButton,  // pressed by the Enter key
  CheckBox,
  RadioButton,
  GroupBox,
  ComboBox,       // editable text with a drop-down list
  DropDownList,   // drop-down list without editable text
  ListBox,
};

// Style bits of a control.
constexpr uint32_t kControlReadOnly = 1u << 0;     // edit: text cannot be typed
constexpr uint32_t kControlDisabled = 1u << 1;     // starts disabled
constexpr uint32_t kControlHidden = 1u << 2;       // starts hidden
constexpr uint32_t kControlSorted = 1u << 3;       // combo/list: items kept in ASCII-case-insensitive order
constexpr uint32_t kControlMultiSelect = 1u << 4;  // list: several items may be selected
constexpr uint32_t kControlVScroll = 1u << 5;      // list, multi-line edit: vertical scroll bar
constexpr uint32_t kControlNumber = 1u << 6;       // edit: digits only
constexpr uint32_t kControlFixedFont = 1u << 7;    // edit, multi-line edit: fixed-width font
constexpr uint32_t kControlNoWrap = 1u << 8;       // multi-line edit: long lines scroll sideways
// edit holding a folder: Enter takes its text and moves on to the next control
// instead of pressing the default button (a typed folder is not a run)
constexpr uint32_t kControlFolder = 1u << 9;

struct ControlTemplate {
  int id;  // unique within the dialog; static labels may share -1
  ControlKind kind;
  const char* label;  // button, check box, static or group text; initial edit text
  uint32_t styles;
  int x, y, width, height;  // dialog units (a quarter of the average character width, an eighth of its height)
};

struct DialogTemplate {
  const char* resourceName;  // "IDD_NEW_DIALOG"
  const char* caption;
  int width, height;  // dialog units
  const ControlTemplate* controls;
  int controlCount;
};

// What a control reports to the procedure with a command.
enum class ControlNotification {
  Clicked,           // button, check box, radio button
  SelectionChanged,  // combo, drop-down or list selection changed by the user
  DoubleClicked,     // list item double-clicked
  TextChanged,       // edit or combo text typed by the user
  FocusLost,         // edit left
};

enum class DialogEventKind {
  Open,     // controls exist; fill them
  Command,  // controlId and notification say which control did what
  Help,     // the help key or the title-bar help
  Close,    // the window's close box or the Escape key
};

struct DialogEvent {
  DialogEventKind kind;
  int controlId;
  ControlNotification notification;
};

// One open dialog; only the backend knows its contents.
struct Dialog;

// Returns true when the procedure handled the event. An unhandled Close ends the
// dialog with kDialogClosed.
using DialogProcedure = bool (*)(Dialog* dialog, const DialogEvent& event);

constexpr int kDialogClosed = 0;

// Runs the dialog modally until the procedure ends it; returns the result given
// to EndDialog. context is handed back by DialogContext.
int RunDialog(const DialogTemplate& dialogTemplate, DialogProcedure procedure, void* context);
void EndDialog(Dialog* dialog, int result);
void* DialogContext(Dialog* dialog);
const DialogTemplate& DialogTemplateOf(Dialog* dialog);
void SetDialogCaption(Dialog* dialog, const char* caption);

// Control access by id; an unknown id does nothing and reads as empty.
void SetControlText(Dialog* dialog, int id, const char* text);
// Copies the text into dest (destSize bytes with the zero, cut to fit); returns its full length.
int GetControlText(Dialog* dialog, int id, char* dest, int destSize);
void SetControlChecked(Dialog* dialog, int id, bool checked);
bool IsControlChecked(Dialog* dialog, int id);
void EnableControl(Dialog* dialog, int id, bool enabled);
bool IsControlEnabled(Dialog* dialog, int id);
void ShowControl(Dialog* dialog, int id, bool visible);
bool IsControlVisible(Dialog* dialog, int id);
void FocusControl(Dialog* dialog, int id);

// Items of combo boxes, drop-down lists and list boxes. Indices are 0-based; -1
// means none.
int AddControlItem(Dialog* dialog, int id, const char* text);  // index where it went (sorted lists sort)
int InsertControlItem(Dialog* dialog, int id, int index, const char* text);  // -1 index: at the end
void DeleteControlItem(Dialog* dialog, int id, int index);
void ClearControlItems(Dialog* dialog, int id);
int ControlItemCount(Dialog* dialog, int id);
int GetControlItemText(Dialog* dialog, int id, int index, char* dest, int destSize);  // full length, -1 when out of range
// Index of the item equal to text ignoring ASCII case, -1 when absent.
int FindControlItem(Dialog* dialog, int id, const char* text);
void SetControlItemData(Dialog* dialog, int id, int index, intptr_t data);
intptr_t GetControlItemData(Dialog* dialog, int id, int index);
// Single selection (combo, drop-down, single list): -1 clears it. Setting it on a
// combo box also sets its text to the item.
void SetControlSelection(Dialog* dialog, int id, int index);
int GetControlSelection(Dialog* dialog, int id);
// Multi-select lists.
void SetControlItemSelected(Dialog* dialog, int id, int index, bool selected);
bool IsControlItemSelected(Dialog* dialog, int id, int index);

// Position and size of a control in dialog units, as in its template.
struct ControlRect {
  int x, y, width, height;
  bool operator==(const ControlRect&) const = default;
};
ControlRect GetControlRect(Dialog* dialog, int id);
void MoveControl(Dialog* dialog, int id, ControlRect rect);

// A static control becomes a drawing pane: painter draws its whole client area
// (width x height device units, origin at its top left) whenever it is shown
// and needs painting. RepaintControl asks for that now.
using ControlPainter = void (*)(Dialog* dialog, int id, Canvas* canvas, int width, int height);
void SetControlPainter(Dialog* dialog, int id, ControlPainter painter);
void RepaintControl(Dialog* dialog, int id);

// Tab stops of a multi-line edit every so many dialog units.
void SetControlTabStops(Dialog* dialog, int id, int dialogUnits);

// Headless dialogs: the controls of a template kept in memory, the procedure run
// on them, and a test's script playing the user. What was shown is recorded.
#include <strings.h>

#include <cstring>
#include <deque>
#include <map>
#include <string>

#include "platform/dialogs.h"
#include "platform/headless/headless_dialogs.h"
#include "platform/text_util.h"

namespace {

// Runs dialogs without a display: RunDialog copies a template's controls into a Dialog on its own
// stack, sends the procedure Open, lets a queued script act as the user, then closes the dialog if
// it is still open. The control functions change that state silently, while the headless actions
// change it and then notify the procedure through Send. Once a dialog has ended, Send delivers
// nothing more. Snapshots taken after Open and at the end go into a shared list of records.
// Scripts and records are globals that last until ResetDialogScripts.
struct Control {
  int id;
  ControlKind kind;
  uint32_t styles;
  std::string text;
  bool checked = false;
  bool enabled = true;
  bool visible = true;
  std::vector<std::string> items;
  // Runs parallel to items, as does selected: every insert, erase and clear must touch all three,
  // or an index valid for items would be out of range in the others.
  std::vector<intptr_t> data;
  // Read only for multi-select lists; single-select lists answer from selection instead.
  std::vector<bool> selected;
  // Index of the current item, or -1 for none. Inserts and deletions adjust it so that it stays on
  // the same item.
  int selection = -1;
};

// Scripts wait per resource name and run first in, first out; a null name shares the queue of the
// empty string.
std::map<std::string, std::deque<headless::DialogScript>> scripts;
std::vector<headless::RecordedDialog> recorded;

bool HasItems(ControlKind kind) {
  return kind == ControlKind::ComboBox || kind == ControlKind::DropDownList || kind == ControlKind::ListBox;
}

}  // namespace

struct Dialog {
  const DialogTemplate* dialogTemplate;
  DialogProcedure procedure;
  void* context;
  std::string caption;
  // Filled before Open is sent and not resized afterwards, so the pointers Find returns stay good
  // while RunDialog is running.
  std::vector<Control> controls;
  bool ended = false;
  // Stands until EndDialog sets another value.
  int result = kDialogClosed;
  bool helpRequested = false;
};

// With duplicate ids the first control in template order wins. A null dialog or unknown id gives
// null, which the callers turn into a no-op or a default value.
static Control* Find(Dialog* dialog, int id) {
  if (!dialog) return nullptr;
  for (Control& c : dialog->controls)
    if (c.id == id) return &c;
  return nullptr;
}

// A control without items counts as absent, so a list call on a button's id does nothing or
// returns its default.
static Control* FindList(Dialog* dialog, int id) {
  Control* c = Find(dialog, id);
  return c && HasItems(c->kind) ? c : nullptr;
}

static bool ValidIndex(const Control* c, int index) {
  return index >= 0 && index < static_cast<int>(c->items.size());
}

// Returns the full length of the text whatever the buffer size: 10 characters copied to a buffer
// of 4 still give 10. A null buffer or a size of 0 just asks for the length.
static int CopyOut(const std::string& text, char* dest, int destSize) {
  if (dest && destSize > 0) CopyText(dest, static_cast<size_t>(destSize), text.c_str());
  return static_cast<int>(text.size());
}

static std::vector<headless::ControlSnapshot> Snapshot(const Dialog* dialog) {
  std::vector<headless::ControlSnapshot> out;
  for (const Control& c : dialog->controls)
    out.push_back({c.id, c.kind, c.text, c.checked, c.enabled, c.visible, c.items, c.selected, c.selection});
  return out;
}

// The one path by which events reach the procedure. The procedure may end the dialog while
// handling the event, so ended is tested again afterwards. An unhandled Close ends the dialog;
// returning true from Close keeps it open.
static void Send(Dialog* dialog, DialogEventKind kind, int id, ControlNotification notification) {
  if (dialog->ended) return;
  DialogEvent event{kind, id, notification};
  bool handled = dialog->procedure(dialog, event);
  if (kind == DialogEventKind::Close && !handled && !dialog->ended) EndDialog(dialog, kDialogClosed);
}

int RunDialog(const DialogTemplate& dialogTemplate, DialogProcedure procedure, void* context) {
  Dialog dialog;
  dialog.dialogTemplate = &dialogTemplate;
  dialog.procedure = procedure;
  dialog.context = context;
  dialog.caption = dialogTemplate.caption ? dialogTemplate.caption : "";
  for (int i = 0; i < dialogTemplate.controlCount; ++i) {
    const ControlTemplate& t = dialogTemplate.controls[i];
    Control c;
    c.id = t.id;
    c.kind = t.kind;
    c.styles = t.styles;
    c.text = t.label ? t.label : "";
    c.enabled = !(t.styles & kControlDisabled);
    c.visible = !(t.styles & kControlHidden);
    dialog.controls.push_back(c);
  }
  // Nested dialogs append their own records: keep an index, not a reference.
  size_t recordIndex = recorded.size();
  // Added before Open is sent, so an outer dialog's record comes before those of the dialogs it
  // opens. The result and snapshots are filled in later.
  recorded.push_back({dialogTemplate.resourceName ? dialogTemplate.resourceName : "", dialog.caption, {}, {},
                      kDialogClosed, false});

  Send(&dialog, DialogEventKind::Open, 0, ControlNotification::Clicked);
  // Read again because the procedure may have changed the caption while handling Open.
  recorded[recordIndex].caption = dialog.caption;
  recorded[recordIndex].opened = Snapshot(&dialog);

  auto queue = scripts.find(recorded[recordIndex].resourceName);
  // A dialog that ended during Open leaves its script in the queue for the next dialog of that
  // name.
  if (!dialog.ended && queue != scripts.end() && !queue->second.empty()) {
    // Taken off the queue before it runs, so a nested dialog of the same name gets the next script
    // and not this one again.
    headless::DialogScript script = std::move(queue->second.front());
    queue->second.pop_front();
    script(&dialog);
  }
  if (!dialog.ended) Send(&dialog, DialogEventKind::Close, 0, ControlNotification::Clicked);
  // Reached when the procedure handled Close but left the dialog open; ending it here keeps a run
  // from returning without an ended dialog.
  if (!dialog.ended) EndDialog(&dialog, kDialogClosed);

  recorded[recordIndex].ended = Snapshot(&dialog);
  recorded[recordIndex].result = dialog.result;
  recorded[recordIndex].helpRequested = dialog.helpRequested;
  return dialog.result;
}

// The first call wins: after EndDialog(d, 1), a later EndDialog(d, 2) changes nothing. It only
// marks the dialog; RunDialog returns once the procedure and script have returned.
void EndDialog(Dialog* dialog, int result) {
  if (!dialog || dialog->ended) return;
  dialog->ended = true;
  dialog->result = result;
}

void* DialogContext(Dialog* dialog) { return dialog ? dialog->context : nullptr; }
// Needs a non-null dialog, unlike the functions around it.
const DialogTemplate& DialogTemplateOf(Dialog* dialog) { return *dialog->dialogTemplate; }
void SetDialogCaption(Dialog* dialog, const char* caption) {
  if (dialog) dialog->caption = caption ? caption : "";
}

// Sends no TextChanged, unlike TypeText, and also works on disabled, hidden and read-only
// controls.
void SetControlText(Dialog* dialog, int id, const char* text) {
  if (Control* c = Find(dialog, id)) c->text = text ? text : "";
}

int GetControlText(Dialog* dialog, int id, char* dest, int destSize) {
  Control* c = Find(dialog, id);
  if (!c) return CopyOut(std::string(), dest, destSize);
  // These kinds have no text of their own to edit, so their text is the selected item, or empty
  // without a selection. A combo box falls through to its own text, which may match no item.
  if (c->kind == ControlKind::DropDownList || c->kind == ControlKind::ListBox)
    return CopyOut(ValidIndex(c, c->selection) ? c->items[static_cast<size_t>(c->selection)] : std::string(), dest,
                   destSize);
  return CopyOut(c->text, dest, destSize);
}

void SetControlChecked(Dialog* dialog, int id, bool checked) {
  if (Control* c = Find(dialog, id)) c->checked = checked;
}
bool IsControlChecked(Dialog* dialog, int id) {
  Control* c = Find(dialog, id);
  return c && c->checked;
}
void EnableControl(Dialog* dialog, int id, bool enabled) {
  if (Control* c = Find(dialog, id)) c->enabled = enabled;
}
bool IsControlEnabled(Dialog* dialog, int id) {
  Control* c = Find(dialog, id);
  return c && c->enabled;
}
void ShowControl(Dialog* dialog, int id, bool visible) {
  if (Control* c = Find(dialog, id)) c->visible = visible;
}
bool IsControlVisible(Dialog* dialog, int id) {
  Control* c = Find(dialog, id);
  return c && c->visible;
}
void FocusControl(Dialog*, int) {}

int InsertControlItem(Dialog* dialog, int id, int index, const char* text) {
  Control* c = FindList(dialog, id);
  if (!c) return -1;
  int count = static_cast<int>(c->items.size());
  // Any index outside 0 to count means append: with 3 items, both -1 and 7 become 3.
  if (index < 0 || index > count) index = count;
  c->items.insert(c->items.begin() + index, text ? text : "");
  c->data.insert(c->data.begin() + index, 0);
  c->selected.insert(c->selected.begin() + index, false);
  // Keeps the same item selected: with selection 2, an insert at 1 moves it to 3, while an insert
  // at 3 leaves it. No selection (-1) is below every index and stays -1.
  if (c->selection >= index) ++c->selection;
  return index;
}

static int CompareIgnoreCase(const std::string& a, const std::string& b) {
  return strcasecmp(a.c_str(), b.c_str());
}

int AddControlItem(Dialog* dialog, int id, const char* text) {
  Control* c = FindList(dialog, id);
  if (!c) return -1;
  int index = static_cast<int>(c->items.size());
  if (c->styles & kControlSorted) {
    std::string t = text ? text : "";
    index = 0;
    // Passing over equal items puts a new one after them: adding "ALPHA" to "Alpha", "beta" gives
    // index 1. The scan relies on the items already being in order, which InsertControlItem at a
    // chosen index does not ensure.
    while (index < static_cast<int>(c->items.size()) && CompareIgnoreCase(c->items[static_cast<size_t>(index)], t) <= 0)
      ++index;
  }
  return InsertControlItem(dialog, id, index, text);
}

void DeleteControlItem(Dialog* dialog, int id, int index) {
  Control* c = FindList(dialog, id);
  if (!c || !ValidIndex(c, index)) return;
  c->items.erase(c->items.begin() + index);
  c->data.erase(c->data.begin() + index);
  c->selected.erase(c->selected.begin() + index);
  // Deleting the selected item leaves no selection; deleting one above it moves the selection up,
  // so 3 becomes 2 when item 1 goes.
  if (c->selection == index)
    c->selection = -1;
  else if (c->selection > index)
    --c->selection;
}

void ClearControlItems(Dialog* dialog, int id) {
  Control* c = FindList(dialog, id);
  if (!c) return;
  c->items.clear();
  c->data.clear();
  c->selected.clear();
  c->selection = -1;
}

int ControlItemCount(Dialog* dialog, int id) {
  Control* c = FindList(dialog, id);
  return c ? static_cast<int>(c->items.size()) : 0;
}

int GetControlItemText(Dialog* dialog, int id, int index, char* dest, int destSize) {
  Control* c = FindList(dialog, id);
  // The buffer is emptied and -1 returned, which tells a missing item from an empty one, whose
  // length is 0.
  if (!c || !ValidIndex(c, index)) {
    CopyOut(std::string(), dest, destSize);
    return -1;
  }
  return CopyOut(c->items[static_cast<size_t>(index)], dest, destSize);
}

// The first match wins among duplicates, and null is searched for as empty text.
int FindControlItem(Dialog* dialog, int id, const char* text) {
  Control* c = FindList(dialog, id);
  if (!c) return -1;
  for (size_t i = 0; i < c->items.size(); ++i)
    if (EqualsIgnoreCase(c->items[i].c_str(), text ? text : "")) return static_cast<int>(i);
  return -1;
}

void SetControlItemData(Dialog* dialog, int id, int index, intptr_t data) {
  Control* c = FindList(dialog, id);
  if (c && ValidIndex(c, index)) c->data[static_cast<size_t>(index)] = data;
}

// Returns 0 for a missing item as well as for one whose data was not set, so callers can't tell
// the two apart.
intptr_t GetControlItemData(Dialog* dialog, int id, int index) {
  Control* c = FindList(dialog, id);
  return c && ValidIndex(c, index) ? c->data[static_cast<size_t>(index)] : 0;
}

void SetControlSelection(Dialog* dialog, int id, int index) {
  Control* c = FindList(dialog, id);
  if (!c) return;
  // An index out of range clears the selection: with 3 items, 2 selects the last and 3 selects
  // none.
  c->selection = ValidIndex(c, index) ? index : -1;
  // Clearing the selection leaves the combo box's text as it was.
  if (c->kind == ControlKind::ComboBox && c->selection >= 0) c->text = c->items[static_cast<size_t>(index)];
}

int GetControlSelection(Dialog* dialog, int id) {
  Control* c = FindList(dialog, id);
  return c ? c->selection : -1;
}

void SetControlItemSelected(Dialog* dialog, int id, int index, bool selected) {
  Control* c = FindList(dialog, id);
  if (c && ValidIndex(c, index)) c->selected[static_cast<size_t>(index)] = selected;
}

bool IsControlItemSelected(Dialog* dialog, int id, int index) {
  Control* c = FindList(dialog, id);
  if (!c || !ValidIndex(c, index)) return false;
  // Single-select lists don't keep the selected flags up to date, so the current index decides.
  if (!(c->styles & kControlMultiSelect)) return c->selection == index;
  return c->selected[static_cast<size_t>(index)];
}

namespace headless {

void QueueDialogScript(const char* resourceName, DialogScript script) {
  scripts[resourceName ? resourceName : ""].push_back(std::move(script));
}

// The gate for user actions on a control: null when the dialog has ended or the control is
// missing, disabled or hidden. The program's own setters go through Find and skip these tests.
static Control* Usable(Dialog* dialog, int id) {
  if (!dialog || dialog->ended) return nullptr;
  Control* c = Find(dialog, id);
  return c && c->enabled && c->visible ? c : nullptr;
}

void PressButton(Dialog* dialog, int id) {
  Control* c = Usable(dialog, id);
  if (!c) return;
  // The mark changes before Clicked is sent, so the procedure reads the new state.
  if (c->kind == ControlKind::CheckBox) c->checked = !c->checked;
  if (c->kind == ControlKind::RadioButton) c->checked = true;
  Send(dialog, DialogEventKind::Command, id, ControlNotification::Clicked);
}

void TypeText(Dialog* dialog, int id, const char* text) {
  Control* c = Usable(dialog, id);
  if (!c || (c->styles & kControlReadOnly)) return;
  c->text = text ? text : "";
  Send(dialog, DialogEventKind::Command, id, ControlNotification::TextChanged);
}

void ChooseItem(Dialog* dialog, int id, int index) {
  Control* c = Usable(dialog, id);
  if (!c || !HasItems(c->kind) || !ValidIndex(c, index)) return;
  // Comes before the event so that the procedure finds the new selection, and a combo box's new
  // text, when it handles SelectionChanged.
  SetControlSelection(dialog, id, index);
  Send(dialog, DialogEventKind::Command, id, ControlNotification::SelectionChanged);
}

void ToggleItem(Dialog* dialog, int id, int index) {
  Control* c = Usable(dialog, id);
  if (!c || !HasItems(c->kind) || !ValidIndex(c, index)) return;
  if (!(c->styles & kControlMultiSelect)) {
    ChooseItem(dialog, id, index);
    return;
  }
  c->selected[static_cast<size_t>(index)] = !c->selected[static_cast<size_t>(index)];
  // Follows the item last toggled, even when it was switched off: toggling item 2 twice leaves its
  // flag false and selection at 2.
  c->selection = index;
  Send(dialog, DialogEventKind::Command, id, ControlNotification::SelectionChanged);
}

void DoubleClickItem(Dialog* dialog, int id, int index) {
  Control* c = Usable(dialog, id);
  if (!c || !HasItems(c->kind) || !ValidIndex(c, index)) return;
  // ChooseItem moves only the current index, so a multi-select list needs its flag set here.
  if (c->styles & kControlMultiSelect) c->selected[static_cast<size_t>(index)] = true;
  ChooseItem(dialog, id, index);
  // If the procedure ended the dialog on SelectionChanged, Send drops this event.
  Send(dialog, DialogEventKind::Command, id, ControlNotification::DoubleClicked);
}

void LeaveControl(Dialog* dialog, int id) {
  if (Usable(dialog, id)) Send(dialog, DialogEventKind::Command, id, ControlNotification::FocusLost);
}

void PressHelp(Dialog* dialog) {
  if (!dialog || dialog->ended) return;
  // Set before the event, so the request is recorded even when the procedure ignores Help.
  dialog->helpRequested = true;
  Send(dialog, DialogEventKind::Help, 0, ControlNotification::Clicked);
}

// Does not force the dialog shut: a procedure that handles Close can leave it open, and the script
// carries on.
void PressCloseBox(Dialog* dialog) {
  if (dialog) Send(dialog, DialogEventKind::Close, 0, ControlNotification::Clicked);
}

bool DialogEnded(Dialog* dialog) { return !dialog || dialog->ended; }

std::vector<RecordedDialog>& RecordedDialogs() { return recorded; }

const ControlSnapshot* FindSnapshot(const std::vector<ControlSnapshot>& controls, int id) {
  for (const ControlSnapshot& c : controls)
    if (c.id == id) return &c;
  return nullptr;
}

void ResetDialogScripts() {
  scripts.clear();
  recorded.clear();
}

}  // namespace headless

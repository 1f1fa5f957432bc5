// Modal dialogs built from the templates: each control placed by its dialog units
// (a quarter of the average character width, an eighth of the text height, as
// the templates were drawn), labels carrying their mnemonics to the control that
// follows, sorted and multi-selection lists, read-only and disabled states. What
// the user does becomes a command for the dialog procedure; what the procedure
// does through the control functions sends nothing back.
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <cstring>
#include <map>

#include "gui/qt_backend.h"
#include "platform/dialogs.h"
#include "platform/limits.h"
#include "platform/text_util.h"

// Runs modal dialogs from templates. RunDialog builds a widget for each control, sends Open to the
// dialog procedure and then blocks in the window's event loop until EndDialog is called. Widget
// signals and window events reach the procedure through Send, and the procedure answers with
// control functions that find the widget by its id in the maps of Dialog. Where such a change
// would raise a signal, a Quiet guard makes Send drop it. A Dialog pointer is valid only until
// RunDialog returns.
class TemplateDialog;

// The state of one running dialog, living on RunDialog's stack. The widgets belong to the window,
// and the template pointers refer to the caller's template, which must last as long as the dialog.
// Controls with id -1 appear in none of the maps.
struct Dialog {
  const DialogTemplate* dialogTemplate = nullptr;
  DialogProcedure procedure = nullptr;
  void* context = nullptr;
  TemplateDialog* window = nullptr;
  std::map<int, QWidget*> controls;
  std::map<int, const ControlTemplate*> templates;
  // Set once by EndDialog; from then on Send delivers nothing and the result no longer changes.
  bool ended = false;
  int result = kDialogClosed;
  int quiet = 0;  // >0 while the core changes controls: no commands go back
  int baseX = 1, baseY = 1;  // device units of four horizontal and eight vertical dialog units
  std::map<int, ControlRect> rects;  // dialog units, as the template or MoveControl left them
  std::map<int, ControlPainter> painters;
};

namespace {

// The procedure's answer matters only for Close: left unhandled, it ends the dialog with
// kDialogClosed. The ended flag is tested again after the call because the procedure may have
// ended the dialog itself.
void Send(Dialog* dialog, DialogEventKind kind, int id, ControlNotification notification) {
  if (dialog->ended || dialog->quiet > 0) return;
  DialogEvent event{kind, id, notification};
  bool handled = dialog->procedure(dialog, event);
  if (kind == DialogEventKind::Close && !handled && !dialog->ended) EndDialog(dialog, kDialogClosed);
}

// Mutes Send for the lifetime of a scope, also on an early return. Counting instead of a flag lets
// guards nest: the outer one still mutes when the inner one is gone. A null dialog is accepted.
struct Quiet {
  Dialog* dialog;
  explicit Quiet(Dialog* d) : dialog(d) {
    if (dialog) dialog->quiet++;
  }
  ~Quiet() {
    if (dialog) dialog->quiet--;
  }
};

}  // namespace

// The window never closes by its own decision: Escape and the close button become a Close event,
// and the window goes away only when EndDialog calls done().
class TemplateDialog : public QDialog {
 public:
  TemplateDialog(Dialog* dialog, QWidget* parent) : QDialog(parent), dialog_(dialog) {}
  // QDialog calls this for Escape. The base version is not called, so a procedure that handles
  // Close can keep the dialog open.
  void reject() override { Send(dialog_, DialogEventKind::Close, 0, ControlNotification::Clicked); }

 protected:
  void closeEvent(QCloseEvent* event) override {
    // Accepting the event would hide the window before the procedure has answered.
    event->ignore();
    Send(dialog_, DialogEventKind::Close, 0, ControlNotification::Clicked);
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_F1) {
      Send(dialog_, DialogEventKind::Help, 0, ControlNotification::Clicked);
      return;
    }
    QDialog::keyPressEvent(event);
  }
  // RunDialog installs this on the controls it makes. Returning true withholds the event from the
  // widget: that is done for a custom paint and for Enter in a folder field, while a focus loss is
  // reported and then passed on.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      QVariant id = watched->property("controlId");
      auto it = id.isValid() ? dialog_->painters.find(id.toInt()) : dialog_->painters.end();
      // An empty painter falls through to the widget's normal painting, so setting one takes a
      // custom painter off again.
      if (it != dialog_->painters.end() && it->second && !dialog_->ended) {
        auto* pane = static_cast<QWidget*>(watched);
        // Qt allows painting on a widget only during its paint event, so painter and canvas are
        // made here and last for this one call.
        QPainter painter(pane);
        Canvas canvas;
        InitCanvas(&canvas, &painter);
        it->second(dialog_, id.toInt(), &canvas, pane->width(), pane->height());
        return true;
      }
    }
    if (event->type() == QEvent::KeyPress && TakesEnterAsText(watched, static_cast<QKeyEvent*>(event))) {
      // Moving the focus raises FocusOut on the field, which in turn sends FocusLost to the
      // procedure.
      focusNextChild();
      return true;
    }
    if (event->type() == QEvent::FocusOut) {
      QVariant id = watched->property("controlId");
      if (id.isValid()) Send(dialog_, DialogEventKind::Command, id.toInt(), ControlNotification::FocusLost);
    }
    return QDialog::eventFilter(watched, event);
  }

 private:
  // Enter in a folder field: the folder typed is kept and the focus moves on;
  // the default button is not pressed.
  bool TakesEnterAsText(QObject* watched, const QKeyEvent* key) const {
    // Key_Return is the main key, Key_Enter the one on the keypad.
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    QVariant id = watched->property("controlId");
    if (!id.isValid() || !qobject_cast<QLineEdit*>(watched)) return false;
    auto it = dialog_->templates.find(id.toInt());
    return it != dialog_->templates.end() && (it->second->styles & kControlFolder);
  }

  Dialog* dialog_;
};

namespace {

bool HasItems(ControlKind kind) {
  return kind == ControlKind::ComboBox || kind == ControlKind::DropDownList || kind == ControlKind::ListBox;
}

// A static label shows "&x" as a mnemonic only with a buddy; without one the
// text is shown as written, with "&&" as one "&".
QString WithoutMnemonic(QString text) {
  QString out;
  for (int i = 0; i < text.size(); ++i) {
    // The character after "&" is taken as it is, so "Save && &Exit&" becomes "Save & Exit&"; an
    // "&" at the very end has no follower and stays.
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

QString FromCore(const char* text, ControlKind kind) {
  QString out = QtText(text);
  if (kind == ControlKind::MultiLineEdit) out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return out;
}

std::string ToCore(const QString& text, ControlKind kind) {
  QString out = text;
  // A multi-line text reads back with CR LF line ends, as an edit control gives it.
  if (kind == ControlKind::MultiLineEdit) out.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return CoreText(out).toStdString();
}

// The result is the length of the whole text in UTF-8 bytes, whatever the buffer's size. With a
// null buffer or a size of 0 the call only measures.
int CopyOut(const std::string& text, char* dest, int destSize) {
  if (dest && destSize > 0) CopyText(dest, static_cast<size_t>(destSize), text.c_str());
  return static_cast<int>(text.size());
}

// Columns of text line up only when every character advances by the same amount;
// the font's own fixed-pitch flag says nothing of that (several monospaced
// families leave it unset, and some proportional ones set it).
bool AdvancesEqually(const QFont& font) {
  QFontMetrics metrics(font);
  int advance = metrics.horizontalAdvance(QLatin1Char('i'));
  // A narrow "i" is compared with a wide "W", a digit and the space; a font that gives "i" no
  // width fails as well.
  for (char c : {'W', '0', ' '})
    if (metrics.horizontalAdvance(QLatin1Char(c)) != advance) return false;
  return advance > 0;
}

// The desktop's fixed-width font when it really is one, else the first installed
// family that is; measured once, as the font list does not change while we run.
QFont FixedWidthFont() {
  static const QFont chosen = [] {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(10);
    if (AdvancesEqually(font)) return font;
    for (const QString& family : QFontDatabase::families()) {
      QFont candidate(family, 10);
      // Qt silently substitutes a font it cannot supply; the family comparison rejects a candidate
      // that would really be drawn in another family.
      if (QFontInfo(candidate).family() == family && AdvancesEqually(candidate)) return candidate;
    }
    return font;
  }();
  return chosen;
}

// Makes the widget and connects its user actions to Send. The line edit's textEdited, the buttons'
// clicked and the combo box's activated fire only for the user, but textChanged and
// itemSelectionChanged also fire when code changes the control, so the setters need Quiet. The id
// is captured by value, and the dialog outlives the window that owns the widgets.
QWidget* MakeControl(Dialog* dialog, const ControlTemplate& t, QWidget* parent) {
  QWidget* w = nullptr;
  QString label = QtText(t.label);
  switch (t.kind) {
    case ControlKind::Static:
      w = new QLabel(label, parent);
      break;
    case ControlKind::Edit: {
      auto* edit = new QLineEdit(label, parent);
      edit->setReadOnly(t.styles & kControlReadOnly);
      // The validator limits typing to digits, and the field may be left empty. Text set by code
      // is not held back by it.
      if (t.styles & kControlNumber)
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
      QObject::connect(edit, &QLineEdit::textEdited, edit,
                       [dialog, id = t.id] { Send(dialog, DialogEventKind::Command, id, ControlNotification::TextChanged); });
      w = edit;
      break;
    }
    case ControlKind::MultiLineEdit: {
      auto* edit = new QPlainTextEdit(FromCore(t.label, t.kind), parent);
      edit->setReadOnly(t.styles & kControlReadOnly);
      edit->setVerticalScrollBarPolicy((t.styles & kControlVScroll) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
      if (t.styles & kControlNoWrap) edit->setLineWrapMode(QPlainTextEdit::NoWrap);
      QObject::connect(edit, &QPlainTextEdit::textChanged, edit,
                       [dialog, id = t.id] { Send(dialog, DialogEventKind::Command, id, ControlNotification::TextChanged); });
      w = edit;
      break;
    }
    case ControlKind::Button:
    case ControlKind::DefaultButton: {
      auto* button = new QPushButton(label, parent);
      // In a QDialog, a button with autoDefault takes over Enter when it has the focus; turned
      // off, Enter stays with the template's default button.
      button->setAutoDefault(false);
      button->setDefault(t.kind == ControlKind::DefaultButton);
      QObject::connect(button, &QPushButton::clicked, button,
                       [dialog, id = t.id] { Send(dialog, DialogEventKind::Command, id, ControlNotification::Clicked); });
      w = button;
      break;
    }
    case ControlKind::CheckBox: {
      auto* box = new QCheckBox(label, parent);
      QObject::connect(box, &QCheckBox::clicked, box,
                       [dialog, id = t.id] { Send(dialog, DialogEventKind::Command, id, ControlNotification::Clicked); });
      w = box;
      break;
    }
    case ControlKind::RadioButton: {
      auto* radio = new QRadioButton(label, parent);
      QObject::connect(radio, &QRadioButton::clicked, radio,
                       [dialog, id = t.id] { Send(dialog, DialogEventKind::Command, id, ControlNotification::Clicked); });
      w = radio;
      break;
    }
    case ControlKind::GroupBox:
      w = new QGroupBox(label, parent);
      break;
    case ControlKind::ComboBox:
    case ControlKind::DropDownList: {
      auto* combo = new QComboBox(parent);
      combo->setEditable(t.kind == ControlKind::ComboBox);
      // Without this, Enter in the edit field would add the typed text to the list.
      combo->setInsertPolicy(QComboBox::NoInsert);
      // Only an editable combo box has a line edit to connect to.
      if (combo->isEditable()) {
        combo->setEditText(label);
        QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, combo, [dialog, id = t.id] {
          Send(dialog, DialogEventKind::Command, id, ControlNotification::TextChanged);
        });
      }
      // This fires even when the user picks the item that was already current.
      QObject::connect(combo, &QComboBox::activated, combo, [dialog, id = t.id] {
        Send(dialog, DialogEventKind::Command, id, ControlNotification::SelectionChanged);
      });
      w = combo;
      break;
    }
    case ControlKind::ListBox: {
      auto* list = new QListWidget(parent);
      list->setSelectionMode((t.styles & kControlMultiSelect) ? QAbstractItemView::MultiSelection
                                                               : QAbstractItemView::SingleSelection);
      list->setVerticalScrollBarPolicy((t.styles & kControlVScroll) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
      QObject::connect(list, &QListWidget::itemSelectionChanged, list, [dialog, id = t.id] {
        Send(dialog, DialogEventKind::Command, id, ControlNotification::SelectionChanged);
      });
      QObject::connect(list, &QListWidget::itemDoubleClicked, list, [dialog, id = t.id] {
        Send(dialog, DialogEventKind::Command, id, ControlNotification::DoubleClicked);
      });
      w = list;
      break;
    }
  }
  // The event filter receives only the widget and reads the id back from this property.
  w->setProperty("controlId", t.id);
  w->setEnabled(!(t.styles & kControlDisabled));
  // An explicit hide is kept when the window is shown; children not hidden this way appear
  // together with it.
  if (t.styles & kControlHidden) w->setVisible(false);
  return w;
}

// Gives null for a null dialog or an unknown id. A qobject_cast of null is null again, so callers
// can cast the result without testing it first.
QWidget* Find(Dialog* dialog, int id) {
  if (!dialog) return nullptr;
  auto it = dialog->controls.find(id);
  return it == dialog->controls.end() ? nullptr : it->second;
}

// The id must already have been found with Find: indexing an unknown one would add a null entry
// and dereference it. Sorted has the same condition.
ControlKind KindOf(Dialog* dialog, int id) { return dialog->templates[id]->kind; }

bool Sorted(Dialog* dialog, int id) { return dialog->templates[id]->styles & kControlSorted; }

}  // namespace

// Both the Dialog and its window are local, and the window, declared later, is destroyed first,
// while the Dialog its widgets refer to still exists.
int RunDialog(const DialogTemplate& dialogTemplate, DialogProcedure procedure, void* context) {
  Dialog dialog;
  dialog.dialogTemplate = &dialogTemplate;
  dialog.procedure = procedure;
  dialog.context = context;
  // A dialog opened from another dialog gets that one as its parent, and so stays above it.
  TemplateDialog window(&dialog, QApplication::activeWindow() ? QApplication::activeWindow() : MainWindowWidget());
  dialog.window = &window;
  window.setObjectName(QtText(dialogTemplate.resourceName));
  window.setWindowTitle(QtText(dialogTemplate.caption));

  QFontMetrics metrics(window.font());
  const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  // The average width of the 52 letters, rounded: 364 pixels give 364 / 26 = 14, and (14 + 1) / 2
  // = 7. With that base, 50 horizontal units become (350 + 2) / 4 = 88 pixels; the + 2 and + 4
  // below round to the nearest pixel.
  int baseX = (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
  int baseY = metrics.height();
  dialog.baseX = baseX;
  dialog.baseY = baseY;
  auto X = [&](int du) { return (du * baseX + 2) / 4; };
  auto Y = [&](int du) { return (du * baseY + 4) / 8; };
  window.setFixedSize(X(dialogTemplate.width), Y(dialogTemplate.height));

  QLabel* pendingLabel = nullptr;
  for (int i = 0; i < dialogTemplate.controlCount; ++i) {
    const ControlTemplate& t = dialogTemplate.controls[i];
    QWidget* w = MakeControl(&dialog, t, &window);
    // For a combo box the template's height is not used: the closed field gets 12 units, or more
    // if the style's own size hint asks for it.
    w->setGeometry(X(t.x), Y(t.y), X(t.width), t.kind == ControlKind::ComboBox || t.kind == ControlKind::DropDownList
                                                   ? qMax(Y(12), w->sizeHint().height())
                                                   : Y(t.height));
    // Siblings made later lie on top, so a group box would otherwise cover the controls made
    // before it.
    if (t.kind == ControlKind::GroupBox) w->lower();
    w->installEventFilter(&window);
    // Several controls may share -1, so none of them can be addressed. Should another id occur
    // twice, the later control takes its place in the maps.
    if (t.id != -1) {
      dialog.controls[t.id] = w;
      dialog.templates[t.id] = &t;
      dialog.rects[t.id] = {t.x, t.y, t.width, t.height};
    }
    if (t.styles & kControlFixedFont) w->setFont(FixedWidthFont());
    // A label's mnemonic moves the focus to the control after it.
    if (pendingLabel && t.kind != ControlKind::Static && t.kind != ControlKind::GroupBox) {
      pendingLabel->setBuddy(w);
      pendingLabel = nullptr;
    }
    // When a second label follows before any control, the first one stays without a buddy and
    // loses its mnemonic. Group boxes are passed over, so a label keeps waiting across them.
    if (auto* label = qobject_cast<QLabel*>(w)) {
      if (pendingLabel) pendingLabel->setText(WithoutMnemonic(pendingLabel->text()));
      pendingLabel = label;
    }
  }
  if (pendingLabel) pendingLabel->setText(WithoutMnemonic(pendingLabel->text()));

  // Open goes out before the window is shown, so the procedure can fill the controls unseen. If it
  // already ends the dialog, exec() must not start, as the earlier done() would not stop it.
  Send(&dialog, DialogEventKind::Open, 0, ControlNotification::Clicked);
  if (!dialog.ended) window.exec();
  dialog.window = nullptr;
  return dialog.result;
}

// The first call decides the result and later ones do nothing. The flag is set before done(), so
// focus changes caused by hiding the window no longer reach the procedure. The Dialog itself stays
// usable until RunDialog returns.
void EndDialog(Dialog* dialog, int result) {
  if (!dialog || dialog->ended) return;
  dialog->ended = true;
  dialog->result = result;
  if (dialog->window) dialog->window->done(result);
}

void* DialogContext(Dialog* dialog) { return dialog ? dialog->context : nullptr; }
const DialogTemplate& DialogTemplateOf(Dialog* dialog) { return *dialog->dialogTemplate; }
void SetDialogCaption(Dialog* dialog, const char* caption) {
  if (dialog && dialog->window) dialog->window->setWindowTitle(QtText(caption));
}

void SetControlText(Dialog* dialog, int id, const char* text) {
  QWidget* w = Find(dialog, id);
  if (!w) return;
  // setPlainText raises textChanged, which would otherwise come back to the procedure as if the
  // user had typed.
  Quiet quiet(dialog);
  QString value = FromCore(text, KindOf(dialog, id));
  if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(value);
  else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) p->setPlainText(value);
  else if (auto* c = qobject_cast<QComboBox*>(w)) {
    // A drop-down list shows only its items, so text set on it is ignored; a list box ignores it
    // too.
    if (c->isEditable()) c->setEditText(value);
  } else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(l->buddy() ? value : WithoutMnemonic(value));
  else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(value);
  else if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(value);
}

// A missing control reads as empty text with length 0. A list box gives its current item only
// while that is selected, and labels and buttons return their text with any "&" still in it. For a
// multi-line field the length counts the CR LF form, so two one-letter lines measure 4.
int GetControlText(Dialog* dialog, int id, char* dest, int destSize) {
  QWidget* w = Find(dialog, id);
  if (!w) return CopyOut(std::string(), dest, destSize);
  QString value;
  if (auto* e = qobject_cast<QLineEdit*>(w)) value = e->text();
  else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) value = p->toPlainText();
  else if (auto* c = qobject_cast<QComboBox*>(w)) value = c->isEditable() || c->currentIndex() >= 0 ? c->currentText() : QString();
  else if (auto* list = qobject_cast<QListWidget*>(w)) value = list->currentItem() && list->currentItem()->isSelected() ? list->currentItem()->text() : QString();
  else if (auto* l = qobject_cast<QLabel*>(w)) value = l->text();
  else if (auto* b = qobject_cast<QAbstractButton*>(w)) value = b->text();
  else if (auto* g = qobject_cast<QGroupBox*>(w)) value = g->title();
  return CopyOut(ToCore(value, KindOf(dialog, id)), dest, destSize);
}

void SetControlChecked(Dialog* dialog, int id, bool checked) {
  Quiet quiet(dialog);
  if (auto* b = qobject_cast<QAbstractButton*>(Find(dialog, id))) b->setChecked(checked);
}
bool IsControlChecked(Dialog* dialog, int id) {
  auto* b = qobject_cast<QAbstractButton*>(Find(dialog, id));
  return b && b->isChecked();
}
void EnableControl(Dialog* dialog, int id, bool enabled) {
  if (QWidget* w = Find(dialog, id)) w->setEnabled(enabled);
}
bool IsControlEnabled(Dialog* dialog, int id) {
  QWidget* w = Find(dialog, id);
  return w && w->isEnabled();
}
void ShowControl(Dialog* dialog, int id, bool visible) {
  if (QWidget* w = Find(dialog, id)) w->setVisible(visible);
}
bool IsControlVisible(Dialog* dialog, int id) {
  QWidget* w = Find(dialog, id);
  // isVisible() would be false for all controls while Open is handled, as the window is not shown
  // yet; isHidden() tells only whether this control was hidden itself.
  return w && !w->isHidden();
}
void FocusControl(Dialog* dialog, int id) {
  if (QWidget* w = Find(dialog, id)) w->setFocus(Qt::OtherFocusReason);
}

int InsertControlItem(Dialog* dialog, int id, int index, const char* text) {
  QWidget* w = Find(dialog, id);
  if (!w || !HasItems(KindOf(dialog, id))) return -1;
  Quiet quiet(dialog);
  int count = ControlItemCount(dialog, id);
  // An index out of range appends. The position is taken as given even for a sorted control; only
  // AddControlItem looks for the sorted place.
  if (index < 0 || index > count) index = count;
  if (auto* c = qobject_cast<QComboBox*>(w)) {
    // Inserting the first item makes a combo box select it and overwrite its edit field, so the
    // typed text is saved and put back.
    QString edit = c->currentText();
    c->insertItem(index, QtText(text), QVariant::fromValue<qlonglong>(0));
    if (c->isEditable()) c->setEditText(edit);
  } else if (auto* list = qobject_cast<QListWidget*>(w)) {
    // The list takes ownership of the item.
    auto* item = new QListWidgetItem(QtText(text));
    item->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(0));
    list->insertItem(index, item);
  }
  return index;
}

int AddControlItem(Dialog* dialog, int id, const char* text) {
  QWidget* w = Find(dialog, id);
  if (!w || !HasItems(KindOf(dialog, id))) return -1;
  int index = ControlItemCount(dialog, id);
  // The new item goes before the first one that is greater, ignoring case, so equal texts keep
  // their order of arrival. Adding "Beta" to "Alpha", "beta", "Delta" passes the first two and
  // returns 2. This relies on the items present being in order already.
  if (Sorted(dialog, id)) {
    char existing[kTextSize];
    index = 0;
    while (index < ControlItemCount(dialog, id)) {
      GetControlItemText(dialog, id, index, existing, sizeof existing);
      if (strcasecmp(existing, text ? text : "") > 0) break;
      ++index;
    }
  }
  return InsertControlItem(dialog, id, index, text);
}

void DeleteControlItem(Dialog* dialog, int id, int index) {
  QWidget* w = Find(dialog, id);
  if (!w || index < 0 || index >= ControlItemCount(dialog, id)) return;
  Quiet quiet(dialog);
  if (auto* c = qobject_cast<QComboBox*>(w)) c->removeItem(index);
  else if (auto* list = qobject_cast<QListWidget*>(w)) delete list->takeItem(index);
}

void ClearControlItems(Dialog* dialog, int id) {
  QWidget* w = Find(dialog, id);
  Quiet quiet(dialog);
  if (auto* c = qobject_cast<QComboBox*>(w)) {
    // clear() also empties the edit field; what the user typed is kept.
    QString edit = c->currentText();
    c->clear();
    if (c->isEditable()) c->setEditText(edit);
  } else if (auto* list = qobject_cast<QListWidget*>(w)) {
    list->clear();
  }
}

// Controls without items count as 0, so the range checks and loops built on this reject them
// without asking for the kind.
int ControlItemCount(Dialog* dialog, int id) {
  QWidget* w = Find(dialog, id);
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->count();
  if (auto* list = qobject_cast<QListWidget*>(w)) return list->count();
  return 0;
}

// Returns -1 for a missing item, which sets it apart from an item with empty text, whose length is
// 0. The buffer is set to empty text in both cases.
int GetControlItemText(Dialog* dialog, int id, int index, char* dest, int destSize) {
  QWidget* w = Find(dialog, id);
  QString value;
  bool found = false;
  if (auto* c = qobject_cast<QComboBox*>(w); c && index >= 0 && index < c->count()) {
    value = c->itemText(index);
    found = true;
  } else if (auto* list = qobject_cast<QListWidget*>(w); list && index >= 0 && index < list->count()) {
    value = list->item(index)->text();
    found = true;
  }
  if (!found) {
    CopyOut(std::string(), dest, destSize);
    return -1;
  }
  return CopyOut(CoreText(value).toStdString(), dest, destSize);
}

// Compares whole texts without regard to case and returns the first match; a null text looks for
// an empty item.
int FindControlItem(Dialog* dialog, int id, const char* text) {
  char item[kTextSize];
  for (int i = 0; i < ControlItemCount(dialog, id); ++i) {
    GetControlItemText(dialog, id, i, item, sizeof item);
    if (EqualsIgnoreCase(item, text ? text : "")) return i;
  }
  return -1;
}

// Values are stored as 64-bit integers, wide enough for a pointer, under the role
// GetControlItemData reads. A bad index is ignored.
void SetControlItemData(Dialog* dialog, int id, int index, intptr_t data) {
  QWidget* w = Find(dialog, id);
  if (auto* c = qobject_cast<QComboBox*>(w); c && index >= 0 && index < c->count())
    c->setItemData(index, QVariant::fromValue<qlonglong>(data));
  else if (auto* list = qobject_cast<QListWidget*>(w); list && index >= 0 && index < list->count())
    list->item(index)->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(data));
}

// The 0 for a missing item is also the value a new item starts with, so the two cannot be told
// apart here.
intptr_t GetControlItemData(Dialog* dialog, int id, int index) {
  QWidget* w = Find(dialog, id);
  if (auto* c = qobject_cast<QComboBox*>(w); c && index >= 0 && index < c->count())
    return static_cast<intptr_t>(c->itemData(index).toLongLong());
  if (auto* list = qobject_cast<QListWidget*>(w); list && index >= 0 && index < list->count())
    return static_cast<intptr_t>(list->item(index)->data(Qt::UserRole).toLongLong());
  return 0;
}

void SetControlSelection(Dialog* dialog, int id, int index) {
  QWidget* w = Find(dialog, id);
  Quiet quiet(dialog);
  int count = ControlItemCount(dialog, id);
  // An index out of range clears the selection. In an editable combo box that would also wipe the
  // edit field, so its text is put back.
  if (index < 0 || index >= count) index = -1;
  if (auto* c = qobject_cast<QComboBox*>(w)) {
    QString edit = c->currentText();
    c->setCurrentIndex(index);
    if (c->isEditable() && index < 0) c->setEditText(edit);
  } else if (auto* list = qobject_cast<QListWidget*>(w)) {
    if (index < 0) {
      list->clearSelection();
      list->setCurrentRow(-1);
    } else {
      // In a multi-selection list only the current row moves and the selected items stay as they
      // are; SetControlItemSelected changes those. Elsewhere the row also becomes the selection.
      list->setCurrentRow(index, list->selectionMode() == QAbstractItemView::MultiSelection
                                     ? QItemSelectionModel::NoUpdate
                                     : QItemSelectionModel::ClearAndSelect);
    }
  }
}

// For a multi-selection list this is the current row, selected or not. A single-selection list can
// have a current row that is not selected, and that counts as -1.
int GetControlSelection(Dialog* dialog, int id) {
  QWidget* w = Find(dialog, id);
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentIndex();
  if (auto* list = qobject_cast<QListWidget*>(w)) {
    if (list->selectionMode() == QAbstractItemView::MultiSelection) return list->currentRow();
    return list->currentItem() && list->currentItem()->isSelected() ? list->currentRow() : -1;
  }
  return -1;
}

void SetControlItemSelected(Dialog* dialog, int id, int index, bool selected) {
  auto* list = qobject_cast<QListWidget*>(Find(dialog, id));
  if (!list || index < 0 || index >= list->count()) return;
  Quiet quiet(dialog);
  list->item(index)->setSelected(selected);
}

bool IsControlItemSelected(Dialog* dialog, int id, int index) {
  auto* list = qobject_cast<QListWidget*>(Find(dialog, id));
  if (!list || index < 0 || index >= list->count()) return false;
  // A single-selection list answers through GetControlSelection, so both functions agree on what
  // is selected.
  if (list->selectionMode() != QAbstractItemView::MultiSelection) return GetControlSelection(dialog, id) == index;
  return list->item(index)->isSelected();
}

ControlRect GetControlRect(Dialog* dialog, int id) {
  if (!dialog) return {0, 0, 0, 0};
  auto it = dialog->rects.find(id);
  return it == dialog->rects.end() ? ControlRect{0, 0, 0, 0} : it->second;
}

// Rounds as RunDialog does, so a rectangle read with GetControlRect and set again gives the same
// pixels. The dialog units are stored, not the pixels, so repeated moves add up no rounding error.
// The height is taken as given, for a combo box as well.
void MoveControl(Dialog* dialog, int id, ControlRect rect) {
  QWidget* w = Find(dialog, id);
  if (!w) return;
  dialog->rects[id] = rect;
  auto X = [&](int du) { return (du * dialog->baseX + 2) / 4; };
  auto Y = [&](int du) { return (du * dialog->baseY + 4) / 8; };
  w->setGeometry(X(rect.x), Y(rect.y), X(rect.width), Y(rect.height));
}

// update() only schedules a repaint; the painter runs later, from the event filter. Setting it
// again for the same id replaces the earlier one.
void SetControlPainter(Dialog* dialog, int id, ControlPainter painter) {
  if (!Find(dialog, id)) return;
  dialog->painters[id] = painter;
  Find(dialog, id)->update();
}

void RepaintControl(Dialog* dialog, int id) {
  if (QWidget* w = Find(dialog, id)) w->update();
}

// Converted like a horizontal distance: with a base of 7, 32 units give (224 + 2) / 4 = 56 pixels.
// Only multi-line fields have tab stops; other controls ignore the call.
void SetControlTabStops(Dialog* dialog, int id, int dialogUnits) {
  if (auto* edit = qobject_cast<QPlainTextEdit*>(Find(dialog, id)))
    edit->setTabStopDistance((dialogUnits * dialog->baseX + 2) / 4);
}

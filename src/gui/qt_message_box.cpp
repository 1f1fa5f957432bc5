// Message boxes with the core's caption, text, icon and buttons. Boxes without an
// owner are application-modal, as the task-modal boxes of the original.
#include <QMessageBox>

#include "gui/qt_backend.h"
#include "platform/message_box.h"

// Shows a blocking message box and returns the user's answer. The icon and button enums are
// translated to Qt's values, exec() runs the box, and the pressed button is translated back. A
// call from another thread is forwarded and waits for the result.
MessageResult ShowMessageBox(const char* text, const char* caption, MessageButtons buttons, MessageIcon icon,
                             MessageOwner owner) {
  if (MessageResult result; ForwardToUiThread([&] { result = ShowMessageBox(text, caption, buttons, icon, owner); })) return result;
  QWidget* parent = owner == MessageOwner::MainWindow ? MainWindowWidget() : nullptr;
  QMessageBox box(parent);
  box.setWindowTitle(QtText(caption));
  box.setText(QtText(text));
  // Keeps Qt from detecting rich text, so markup characters in a message appear literally.
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  switch (icon) {
    case MessageIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MessageIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case MessageIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MessageIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MessageIcon::Question: box.setIcon(QMessageBox::Question); break;
  }
  switch (buttons) {
    case MessageButtons::Ok:
      box.setStandardButtons(QMessageBox::Ok);
      break;
    case MessageButtons::OkCancel:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      // Escape and the window's close button then answer Cancel.
      box.setEscapeButton(QMessageBox::Cancel);
      break;
    case MessageButtons::YesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      break;
    case MessageButtons::YesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      box.setEscapeButton(QMessageBox::Cancel);
      break;
  }
  switch (box.exec()) {
    case QMessageBox::Cancel: return MessageResult::Cancel;
    case QMessageBox::Yes: return MessageResult::Yes;
    case QMessageBox::No: return MessageResult::No;
    // Reached by Ok, or by a result that matches no case above. A YesNo box has no Ok to report,
    // so such a result counts as No and never as consent.
    default: return buttons == MessageButtons::YesNo ? MessageResult::No : MessageResult::Ok;
  }
}

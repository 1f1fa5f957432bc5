// The system clipboard through Qt. The core's texts end their lines with CR LF
// (as the files do); the desktop's clipboard holds LF line ends.
#include <QClipboard>
#include <QGuiApplication>

#include "gui/qt_backend.h"
#include "platform/clipboard.h"

void SetClipboardText(const char* text) {
  QString value = QtText(text);
  value.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QGuiApplication::clipboard()->setText(value);
}

std::string GetClipboardText() { return CoreText(QGuiApplication::clipboard()->text()).toStdString(); }

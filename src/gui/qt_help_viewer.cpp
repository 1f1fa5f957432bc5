// The help viewer: a window with a page browser that opens "path::/Topic.htm"
// references. The pages come from the folder named by the help file path when it
// holds the page, otherwise from the pages built into the program. Nothing is
// reported when a page cannot be found.
//
// Help asked for from a modal dialog must be usable while the dialog waits: a
// modal window blocks every window but those that belong to it, so the help
// window is made to belong to the dialog (as a transient, not a child: it stays
// open when the dialog closes, and nothing of the dialog is blocked by it).
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>

#include "gui/qt_backend.h"
#include "platform/help_viewer.h"

namespace {

class HelpWindow : public QWidget {
 public:
  HelpWindow() : QWidget(nullptr, Qt::Window) {
    setWindowTitle(QStringLiteral("Velmora Help"));
    setObjectName(QStringLiteral("HelpWindow"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* tools = new QToolBar(this);
    browser = new QTextBrowser(this);
    browser->setOpenExternalLinks(true);
    browser->document()->setDocumentMargin(14);
    tools->addAction(QStringLiteral("Contents"), this, [this] { browser->setSource(home); });
    tools->addAction(QStringLiteral("Back"), browser, &QTextBrowser::backward);
    tools->addAction(QStringLiteral("Forward"), browser, &QTextBrowser::forward);
    // Closes it from inside: the window manager's button is not the only way out.
    QAction* close = tools->addAction(QStringLiteral("Close"), this, &QWidget::close);
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    layout->addWidget(tools);
    layout->addWidget(browser);
    resize(720, 560);
  }
  QTextBrowser* browser;
  QUrl home;
};

QPointer<HelpWindow> window;

// The help window follows the innermost modal window, or stands alone when
// there is none, so it is never blocked by the dialog that asked for it.
void AttachToModalWindow(HelpWindow* help) {
  QWindow* handle = help->windowHandle();
  if (!handle) return;
  QWidget* modal = QApplication::activeModalWidget();
  QWindow* owner = modal && modal != help ? modal->windowHandle() : nullptr;
  if (handle->transientParent() != owner) handle->setTransientParent(owner);
}

}  // namespace

int ShowHelpReference(const char* reference, HelpCommand command) {
  QString text = QtText(reference);
  int split = text.indexOf(QStringLiteral("::/"));
  if (split < 0) return 0;
  QString file = text.left(split);
  QString page = text.mid(split + 3);
  if (page.isEmpty() || page.contains(QLatin1Char('/'))) return 0;

  // A folder of pages named by the help file path; else the built-in pages.
  QUrl url, home;
  QFileInfo folder(file);
  if (!file.isEmpty() && folder.isDir() && QFileInfo::exists(folder.filePath() + QLatin1Char('/') + page)) {
    url = QUrl::fromLocalFile(folder.absoluteFilePath() + QLatin1Char('/') + page);
    home = QUrl::fromLocalFile(folder.absoluteFilePath() + QStringLiteral("/Main_menu.htm"));
  } else if (QFileInfo::exists(QStringLiteral(":/help/") + page)) {
    url = QUrl(QStringLiteral("qrc:/help/") + page);
    home = QUrl(QStringLiteral("qrc:/help/Main_menu.htm"));
  } else {
    return 0;
  }
  if (!window) window = new HelpWindow;
  window->home = home;
  window->browser->setSource(command == HelpCommand::DisplayToc ? home : url);
  window->show();
  AttachToModalWindow(window);
  window->raise();
  window->activateWindow();
  return 1;
}

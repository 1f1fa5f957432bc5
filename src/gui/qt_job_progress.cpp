// Jobs on a worker thread behind a modal progress dialog. The dialog polls the
// job's latest report on a timer (the worker never waits for the screen), Cancel
// and the close box only ask the job to stop, and the dialog stays until the
// worker has returned, so the job always ends before its caller goes on.
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>
#include <thread>

#include "gui/qt_backend.h"
#include "platform/job_progress.h"

namespace {

// How often the dialog shows the latest report.
constexpr int kRefreshMilliseconds = 100;

class JobProgressDialog : public QDialog {
 public:
  explicit JobProgressDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("JobProgressDialog"));
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("JobProgressText"));
    text_->setMinimumWidth(360);
    // A run's size can be a long line of grouped digits: it wraps, and the
    // dialog grows to show it whole.
    text_->setWordWrap(true);
    text_->setMinimumHeight(2 * text_->fontMetrics().lineSpacing());
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("JobProgressBar"));
    timeLeft_ = new QLabel(this);
    timeLeft_->setObjectName(QStringLiteral("JobProgressTimeLeft"));
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("JobProgressCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel_);
    layout->addWidget(text_);
    layout->addWidget(bar_);
    layout->addWidget(timeLeft_);
    layout->addLayout(buttons);
    QObject::connect(cancel_, &QPushButton::clicked, this, [this] { AskToStop(); });
  }

  void Refresh() {
    JobProgressSnapshot p = CurrentJobProgress();
    text_->setText(QtText(p.text.c_str()));
    if (p.total > 0 && p.done >= 0 && p.done <= p.total) {
      // The bar counts in ints: large totals are shown in thousandths.
      bar_->setRange(0, 1000);
      bar_->setValue(static_cast<int>(1000.0 * static_cast<double>(p.done) / static_cast<double>(p.total)));
    } else {
      bar_->setRange(0, 0);
    }
    if (stopping_) {
      timeLeft_->setText(QStringLiteral("Stopping..."));
    } else if (p.showTimeLeft) {
      timeLeft_->setText(QtText(FormatTimeLeft(p.elapsed, p.done, p.total).c_str()));
    }
  }

  void reject() override { AskToStop(); }

 protected:
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    AskToStop();
  }

 private:
  void AskToStop() {
    RequestJobCancel();
    stopping_ = true;
    cancel_->setEnabled(false);
    Refresh();
  }

  QLabel* text_;
  QProgressBar* bar_;
  QLabel* timeLeft_;
  QPushButton* cancel_;
  bool stopping_ = false;
};

}  // namespace

bool ForwardToUiThread(const std::function<void()>& call) {
  if (!qApp || QThread::currentThread() == qApp->thread()) return false;
  QMetaObject::invokeMethod(qApp, [&call] { call(); }, Qt::BlockingQueuedConnection);
  return true;
}

void JobProgressReported() {}

JobOutcome RunJobWithProgress(const char* caption, const std::function<void()>& job) {
  BeginJobRun(caption);
  QWidget* owner = QApplication::activeWindow() ? QApplication::activeWindow() : MainWindowWidget();
  JobProgressDialog dialog(owner);
  dialog.setWindowTitle(QtText(caption));
  dialog.Refresh();
  std::atomic<bool> finished{false};
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, &dialog, [&] {
    if (finished.load()) {
      dialog.done(0);
      return;
    }
    dialog.Refresh();
  });
  timer.start(kRefreshMilliseconds);
  std::thread worker([&] {
    job();
    finished.store(true);
  });
  dialog.exec();
  // exec can only end through the timer once the job has finished.
  worker.join();
  timer.stop();
  JobOutcome outcome = JobCancelRequested() ? JobOutcome::Cancelled : JobOutcome::Finished;
  EndJobRun();
  return outcome;
}

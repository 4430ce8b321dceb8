/*
 * Implements the host services on Qt: time, waits that keep processing events, message boxes, file
 * dialogs, clipboard, beep, the busy cursor and random numbers. Delay and every dialog check
 * Terminating first, so nothing waits or opens over a closing window. Filters arrive as
 * "caption|patterns" pairs and are converted to Qt's ";;" form. The chosen filter is reported back
 * as a 1-based index.
 */
#include "ui/QtHost.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <chrono>

#include "ui/LongMessage.h"

namespace meridot::ui {

// Seeded from the wall clock in milliseconds, so each run gets a different sequence. The stopwatch
// counts from construction.
QtHost::QtHost() : random_(static_cast<uint32_t>(QDateTime::currentMSecsSinceEpoch())) { stopwatch_.start(); }

// Milliseconds of the steady clock truncated to 32 bits wrap after about 49.7 days.
uint32_t QtHost::TickCount() {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  return static_cast<uint32_t>(ms.count());
}

// Nanoseconds divided by 1e6 give milliseconds with a fractional part.
double QtHost::StopwatchMs() { return static_cast<double>(stopwatch_.nsecsElapsed()) / 1.0e6; }

void QtHost::Sleep(uint32_t ms) { QThread::msleep(ms); }

bool QtHost::Terminating() const { return terminating_ || QCoreApplication::closingDown(); }

void QtHost::ProcessEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void QtHost::Delay(uint32_t ms) {
  const uint32_t start = TickCount();
  // A timer armed for the rest of the wait wakes the dispatcher, so the loop
  // sleeps while nothing happens instead of spinning. It is re-armed on every
  // pass: a timer may fire a little early, and nothing else may be pending.
  QTimer wake;
  wake.setSingleShot(true);
  wake.setTimerType(Qt::PreciseTimer);
  while (!Terminating()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Unsigned subtraction gives the right elapsed time even when the tick count wraps between
    // start and now.
    const uint32_t elapsed = TickCount() - start;
    if (elapsed >= ms || Terminating()) return;
    wake.start(static_cast<int>(ms - elapsed));
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
}

void QtHost::ShowMessage(MessageKind kind, const std::string& text) {
  if (Terminating()) return;  // no box over a window that is going away
  const QString t = QString::fromStdString(text);
  const QString title = QCoreApplication::applicationName();
  const QMessageBox::Icon icon = kind == MessageKind::Error     ? QMessageBox::Critical
                                 : kind == MessageKind::Warning ? QMessageBox::Warning
                                                                : QMessageBox::Information;
  // When ShowLongMessage reports that it showed the text, the standard boxes below are skipped.
  if (ShowLongMessage(window_, icon, title, t)) return;
  switch (kind) {
    case MessageKind::Information: QMessageBox::information(window_, title, t); break;
    case MessageKind::Warning: QMessageBox::warning(window_, title, t); break;
    case MessageKind::Error: QMessageBox::critical(window_, title, t); break;
  }
}

bool QtHost::ShowLoopMessage(MessageKind kind, const std::string& text) {
  if (Terminating()) return true;  // nothing to show over a closing window, nothing to log either
  // loopBox_ is a QPointer, so it turns null once the box deletes itself on close. The next loop
  // message is then accepted.
  if (loopBox_ && loopBox_->isVisible()) return false;
  const QMessageBox::Icon icon = kind == MessageKind::Error     ? QMessageBox::Critical
                                 : kind == MessageKind::Warning ? QMessageBox::Warning
                                                                : QMessageBox::Information;
  auto* box = new QMessageBox(icon, QCoreApplication::applicationName(), QString::fromStdString(text),
                              QMessageBox::Ok, window_);
  box->setWindowModality(Qt::NonModal);
  box->setAttribute(Qt::WA_DeleteOnClose);
  loopBox_ = box;
  box->show();
  return true;
}

bool QtHost::Confirm(const std::string& text) {
  if (Terminating()) return false;
  return QMessageBox::question(window_, QCoreApplication::applicationName(), QString::fromStdString(text),
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

QString QtFilterFromPairs(const std::string& filter) {
  const QStringList parts = QString::fromStdString(filter).split('|');
  QStringList out;
  // Elements are read in pairs, and a trailing odd element is dropped. Semicolons between patterns
  // become spaces, so "Text|*.txt;*.log" becomes "Text (*.txt *.log)".
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(';', ' ');
    out << parts[i] + " (" + patterns + ")";
  }
  return out.join(";;");
}

namespace {
int FilterIndexOf(const QString& filters, const QString& chosen) {
  const QStringList list = filters.split(";;");
  const int i = list.indexOf(chosen);
  // Indexes are 1-based. A filter name that is not in the list, including an empty one, counts as
  // the first filter.
  return i < 0 ? 1 : i + 1;
}
}  // namespace

std::optional<FileDialogResult> QtHost::OpenFileDialog(const std::string& title, const std::string& filter) {
  const QString filters = QtFilterFromPairs(filter);
  QString chosen;
  const QString path =
      QFileDialog::getOpenFileName(window_, QString::fromStdString(title), QString(), filters, &chosen);
  if (path.isEmpty()) return std::nullopt;
  return FileDialogResult{path.toStdString(), FilterIndexOf(filters, chosen)};
}

std::optional<FileDialogResult> QtHost::SaveFileDialog(const std::string& title, const std::string& filter,
                                                       const std::string& fileName, int filterIndex) {
  const QString filters = QtFilterFromPairs(filter);
  const QStringList list = filters.split(";;");
  // An index outside 1..count leaves chosen empty, so the dialog starts on its default filter.
  QString chosen = (filterIndex >= 1 && filterIndex <= list.size()) ? list[filterIndex - 1] : QString();
  const QString path = QFileDialog::getSaveFileName(window_, QString::fromStdString(title),
                                                    QString::fromStdString(fileName), filters, &chosen);
  if (path.isEmpty()) return std::nullopt;
  return FileDialogResult{path.toStdString(), FilterIndexOf(filters, chosen)};
}

void QtHost::SetClipboardText(const std::string& text) {
  QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

void QtHost::Beep() { QApplication::beep(); }

void QtHost::SetBusyCursor(bool busy) {
  // The guard keeps exactly one override cursor pushed. Repeated busy calls would otherwise stack
  // cursors that a single restore could not undo.
  if (busy == busy_) return;
  busy_ = busy;
  if (busy)
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QGuiApplication::restoreOverrideCursor();
}

uint32_t QtHost::Random(uint32_t range) {
  // Without this check, range - 1 would wrap to the largest uint32_t and the draw would span the
  // whole 32-bit range.
  if (range == 0) return 0;
  return std::uniform_int_distribution<uint32_t>(0, range - 1)(random_);
}

}  // namespace meridot::ui

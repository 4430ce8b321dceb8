#pragma once
// The platform services of the window, on Qt: the tick count, the stopwatch,
// waits that keep the window alive, message boxes, file dialogs, clipboard,
// beep, busy cursor and a clock-seeded random generator.

#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <random>

#include "tools/Host.h"

namespace meridot::ui {

class QtHost : public Host {
 public:
  QtHost();

  uint32_t TickCount() override;
  double StopwatchMs() override;
  void Sleep(uint32_t ms) override;
  // Processes events until ms have passed; returns at once when the
  // application is terminating (or starts terminating meanwhile).
  void Delay(uint32_t ms) override;
  void ProcessEvents() override;
  bool Terminating() const override;

  void ShowMessage(MessageKind kind, const std::string& text) override;
  // A box that is not modal: the call returns at once and the loop goes on.
  // While that box is open, further loop messages are refused (false).
  bool ShowLoopMessage(MessageKind kind, const std::string& text) override;
  bool Confirm(const std::string& text) override;
  std::optional<FileDialogResult> OpenFileDialog(const std::string& title, const std::string& filter) override;
  std::optional<FileDialogResult> SaveFileDialog(const std::string& title, const std::string& filter,
                                                 const std::string& fileName, int filterIndex) override;
  void SetClipboardText(const std::string& text) override;
  void Beep() override;
  void SetBusyCursor(bool busy) override;
  uint32_t Random(uint32_t range) override;

  // Parent of message boxes and dialogs.
  void SetWindow(QWidget* window) { window_ = window; }
  // Set when the main window closes: waits in progress return at once.
  void SetTerminating() { terminating_ = true; }
  // The loop message box on screen, or null.
  QMessageBox* LoopMessageBox() const { return loopBox_; }

 private:
  QElapsedTimer stopwatch_;
  QPointer<QWidget> window_;
  QPointer<QMessageBox> loopBox_;  // deletes itself when closed
  bool terminating_ = false;
  bool busy_ = false;
  std::mt19937 random_;
};

// "Text files|*.txt|All|*.*" -> "Text files (*.txt);;All (*.*)".
QString QtFilterFromPairs(const std::string& filter);

}  // namespace meridot::ui

#pragma once
// Host for programs without a window: real clock, blocking waits, messages on
// standard error, no dialogs.

#include <chrono>
#include <random>

#include "tools/Host.h"

namespace meridot {

class StdHost : public Host {
 public:
  StdHost();
  uint32_t TickCount() override;
  double StopwatchMs() override;
  void Sleep(uint32_t ms) override;
  void Delay(uint32_t ms) override { Sleep(ms); }
  void ShowMessage(MessageKind kind, const std::string& text) override;
  // Nothing waits for an answer here: every loop message is written out.
  bool ShowLoopMessage(MessageKind kind, const std::string& text) override;
  bool Confirm(const std::string& text) override;
  std::optional<FileDialogResult> OpenFileDialog(const std::string&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<FileDialogResult> SaveFileDialog(const std::string&, const std::string&,
                                                 const std::string&, int) override {
    return std::nullopt;
  }
  void SetClipboardText(const std::string&) override {}
  void Beep() override {}
  void SetBusyCursor(bool) override {}
  uint32_t Random(uint32_t range) override;

  // Answer given to Confirm (the command-line tool has no one to ask).
  bool confirmAnswer = true;

 private:
  std::chrono::steady_clock::time_point origin_;
  std::mt19937 random_;
};

}  // namespace meridot

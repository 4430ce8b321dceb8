#pragma once
// A Host whose clock is virtual: Sleep and Delay move it on, nothing waits.
// Messages, dialogs and the clipboard are recorded or scripted.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "tools/Host.h"

namespace meridot::testing {

class FakeHost : public Host {
 public:
  uint32_t TickCount() override { return tick; }
  // Each reading moves the stopwatch on by stopwatchStep (a busy loop that
  // times itself then ends on the virtual clock too).
  double StopwatchMs() override { return stopwatch += stopwatchStep; }
  void Sleep(uint32_t ms) override { Advance(ms); }
  void Delay(uint32_t ms) override {
    ++delays;
    Advance(ms);
    if (onDelay) onDelay(ms);
  }
  void ShowMessage(MessageKind kind, const std::string& text) override { messages.push_back({kind, text}); }
  // Loop messages behave as the window's: the first one stays open until the
  // test sets loopMessageOpen back to false; while it is open, the next ones
  // are refused (the caller logs them).
  bool ShowLoopMessage(MessageKind kind, const std::string& text) override {
    if (loopMessageOpen) {
      refusedLoopMessages.push_back({kind, text});
      return false;
    }
    loopMessages.push_back({kind, text});
    loopMessageOpen = true;
    return true;
  }
  bool Confirm(const std::string& text) override {
    confirmations.push_back(text);
    if (confirmAnswers.empty()) return true;
    bool a = confirmAnswers.front();
    confirmAnswers.pop_front();
    return a;
  }
  std::optional<FileDialogResult> OpenFileDialog(const std::string& title, const std::string& filter) override {
    dialogTitles.push_back(title);
    return Next(openAnswers);
  }
  std::optional<FileDialogResult> SaveFileDialog(const std::string& title, const std::string& filter,
                                                 const std::string& fileName, int filterIndex) override {
    dialogTitles.push_back(title);
    lastSaveName = fileName;
    lastSaveFilter = filter;
    lastSaveFilterIndex = filterIndex;
    return Next(saveAnswers);
  }
  void SetClipboardText(const std::string& text) override { clipboard = text; }
  void Beep() override { ++beeps; }
  void ProcessEvents() override {
    ++eventRounds;
    if (onProcessEvents) onProcessEvents();
  }
  bool Terminating() const override { return terminating; }
  void SetBusyCursor(bool busy) override { this->busy = busy; }
  uint32_t Random(uint32_t range) override { return range == 0 ? 0 : (randomState = randomState * 1103515245u + 12345u) % range; }

  // Moves the virtual clock; the tick wraps like the real one.
  void Advance(uint32_t ms) {
    tick += ms;
    stopwatch += ms;
    slept += ms;
  }

  struct Message {
    MessageKind kind;
    std::string text;
  };

  uint32_t tick = 1000;
  double stopwatch = 0;
  double stopwatchStep = 0;
  uint64_t slept = 0;
  int delays = 0;
  int beeps = 0;
  int eventRounds = 0;  // ProcessEvents calls
  bool busy = false;
  uint32_t randomState = 1;
  std::string clipboard;
  std::vector<Message> messages;
  std::vector<Message> loopMessages;         // shown without waiting
  std::vector<Message> refusedLoopMessages;  // not shown: one was open
  bool loopMessageOpen = false;
  std::vector<std::string> confirmations;
  std::deque<bool> confirmAnswers;
  std::vector<std::string> dialogTitles;
  std::deque<std::optional<FileDialogResult>> openAnswers, saveAnswers;
  std::string lastSaveName, lastSaveFilter;
  int lastSaveFilterIndex = 0;
  std::function<void(uint32_t)> onDelay;
  std::function<void()> onProcessEvents;
  bool terminating = false;

 private:
  static std::optional<FileDialogResult> Next(std::deque<std::optional<FileDialogResult>>& q) {
    if (q.empty()) return std::nullopt;
    auto a = q.front();
    q.pop_front();
    return a;
  }
};

}  // namespace meridot::testing

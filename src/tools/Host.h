#pragma once
// Platform services the core relies on. The window implements them with Qt,
// the command-line tool with the standard library, the tests with a fake
// whose clock is virtual.

#include <cstdint>
#include <optional>
#include <string>

namespace meridot {

enum class MessageKind { Information, Warning, Error };

struct FileDialogResult {
  std::string path;      // full path as chosen or typed
  int filterIndex = 1;   // 1-based index of the filter chosen in the dialog
};

class Host {
 public:
  virtual ~Host() = default;

  // Millisecond tick count; 32 bits, wraps after about 49.7 days.
  virtual uint32_t TickCount() = 0;
  // High-resolution stopwatch in fractional milliseconds from an arbitrary origin.
  virtual double StopwatchMs() = 0;
  // Blocks the caller.
  virtual void Sleep(uint32_t ms) = 0;
  // Lets the window process its events until at least ms have passed (unsigned
  // tick arithmetic); returns at once when the application is terminating.
  virtual void Delay(uint32_t ms) = 0;
  // Processes pending window events once.
  virtual void ProcessEvents() {}
  virtual bool Terminating() const { return false; }

  // A message of an operation a person started: waits for the answer.
  virtual void ShowMessage(MessageKind kind, const std::string& text) = 0;
  // A message raised inside a loop tick (an automatic re-identification, a
  // page step): shown without waiting, so the loop goes on. Only one such
  // message is shown at a time: while it is still open, the text is not
  // shown and the result is false; the caller then puts the text into the
  // diagnostic log. Hosts whose ShowMessage does not wait keep this default.
  virtual bool ShowLoopMessage(MessageKind kind, const std::string& text) {
    ShowMessage(kind, text);
    return true;
  }
  // Yes/No confirmation; true for Yes.
  virtual bool Confirm(const std::string& text) = 0;
  // filter: "Description|*.ext|Description|*.ext" pairs.
  virtual std::optional<FileDialogResult> OpenFileDialog(const std::string& title,
                                                         const std::string& filter) = 0;
  virtual std::optional<FileDialogResult> SaveFileDialog(const std::string& title,
                                                         const std::string& filter,
                                                         const std::string& fileName,
                                                         int filterIndex) = 0;
  // An empty text clears the clipboard.
  virtual void SetClipboardText(const std::string& text) = 0;
  virtual void Beep() = 0;
  virtual void SetBusyCursor(bool busy) = 0;
  // Uniform integer in [0, range); range 0 gives 0. Seeded from the clock.
  virtual uint32_t Random(uint32_t range) = 0;
};

}  // namespace meridot

#pragma once
// What the fuzz targets share: a host whose clock moves a millisecond each
// time it is read, a port that hands out the fuzzer's bytes in pieces, and
// a reader that takes numbers and texts off the front of the input.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "link/SerialPort.h"
#include "tools/Host.h"

namespace meridot::fuzz {

// Stops the run with a report when a property does not hold.
#define FUZZ_CHECK(condition)                                                              \
  do {                                                                                     \
    if (!(condition)) {                                                                    \
      __builtin_printf("%s:%d: property failed: %s\n", __FILE__, __LINE__, #condition);    \
      std::abort();                                                                        \
    }                                                                                      \
  } while (0)

class Input {
 public:
  Input(const uint8_t* data, std::size_t size) : rest_(reinterpret_cast<const char*>(data), size) {}
  uint8_t Byte() {
    if (rest_.empty()) return 0;
    const uint8_t b = static_cast<uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return b;
  }
  // Up to n bytes.
  std::string_view Take(std::size_t n) {
    const std::string_view piece = rest_.substr(0, n);
    rest_.remove_prefix(piece.size());
    return piece;
  }
  std::string_view Rest() {
    const std::string_view all = rest_;
    rest_ = {};
    return all;
  }
  bool Empty() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

class ClockHost : public Host {
 public:
  uint32_t TickCount() override { return ++tick; }
  double StopwatchMs() override { return tick; }
  void Sleep(uint32_t ms) override { tick += ms; }
  void Delay(uint32_t ms) override { tick += ms; }
  void ShowMessage(MessageKind, const std::string&) override {}
  bool Confirm(const std::string&) override { return false; }
  std::optional<FileDialogResult> OpenFileDialog(const std::string&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<FileDialogResult> SaveFileDialog(const std::string&, const std::string&, const std::string&,
                                                 int) override {
    return std::nullopt;
  }
  void SetClipboardText(const std::string&) override {}
  void Beep() override {}
  void SetBusyCursor(bool) override {}
  uint32_t Random(uint32_t range) override { return range ? tick % range : 0; }

  uint32_t tick = 0xFFFFFF00u;  // close to the wrap of the counter
};

// Each wait for input releases the next piece of the script: a length byte,
// then that many bytes (0 means nothing arrived this time).
class PiecePort : public SerialPort {
 public:
  explicit PiecePort(Input& script) : script_(script) {}
  int Write(std::string_view) override { return failWrite; }
  std::size_t Queued() override { return queue_.size(); }
  std::string Read(std::size_t count) override {
    std::string out = queue_.substr(0, count);
    queue_.erase(0, out.size());
    return out;
  }
  bool PurgeInput() override {
    queue_.clear();
    return true;
  }
  void WaitReadable(uint32_t) override {
    if (!queue_.empty() || script_.Empty()) return;
    const uint8_t n = script_.Byte();
    queue_ += script_.Take(n % 40);
  }
  bool Close() override { return true; }
  std::string Name() const override { return "fuzz"; }

  int failWrite = 0;

 private:
  Input& script_;
  std::string queue_;
};

}  // namespace meridot::fuzz

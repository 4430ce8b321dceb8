/*
 * FrameReply turns a FrameSpec into the hex text that the "4" command returns. LoopFixture builds
 * host, link, port, access layer, monitor and window in that order, and routes every written
 * command to Answer, which replies from the fixture's fields. Tests change frame, positionTimeout,
 * profile or replies between Tick calls. The window hands the monitor its TickInput and counts
 * read-button clicks, running callbacks that can change layer or input mid-tick.
 */
#pragma once
// A box on a scripted port, the access layer on it, and a window fake, for
// driving ticks of the monitoring loop.

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "FakeHost.h"
#include "FakePort.h"
#include "biss/AccessLayer.h"
#include "biss/Crc6.h"
#include "monitor/Monitor.h"
#include "monitor/PageNames.h"

namespace meridot::testing {

// Defaults give a clean frame at 0, 0 with a valid CRC.
struct FrameSpec {
  int32_t mt = 0;
  uint32_t st = 0;
  bool error = false;
  bool warning = false;
  bool badCrc = false;
};

// The reply of "4" for a frame of mtLength + stLength bits.
inline std::string FrameReply(unsigned mtLength, unsigned stLength, const FrameSpec& f) {
  const unsigned l = mtLength + stLength;
  // Negative multiturn values are masked as two's complement, so mt -1 with 16 bits becomes
  // 0xFFFF.
  const uint64_t mtBits = mtLength ? (static_cast<uint64_t>(static_cast<uint32_t>(f.mt)) & ((1ull << mtLength) - 1)) : 0;
  const uint64_t stBits = stLength ? (f.st & ((1ull << stLength) - 1)) : 0;
  const uint64_t data = (mtBits << stLength) | stBits;
  // Status bits are active low: a clean frame sends 3, an error clears bit 1 and a warning clears
  // bit 0.
  const uint64_t status = (f.error ? 0 : 2) | (f.warning ? 0 : 1);
  const uint64_t crcInput = data * 4 + status;
  // The first argument is (l + 2) / 6 rounded up, so 28 data bits plus 2 status bits give 5. The
  // result is inverted and kept to 6 bits.
  uint64_t crc = ~Crc6((l + 2 + 5) / 6, crcInput) & 0x3F;
  if (f.badCrc) crc ^= 0x01;
  // Data, status and CRC take l + 8 bits, so shifting by 56 - l puts the top bit at bit 63 and
  // left-aligns the frame in the 16 hex digits.
  const uint64_t frame = ((crcInput << 6) | crc) << (56 - l);
  char text[32];
  std::snprintf(text, sizeof text, "%016llX\r", static_cast<unsigned long long>(frame));
  return text;
}

class FakeLoopWindow : public LoopWindow {
 public:
  // The monitor receives a copy, so a callback that changes input shows up at the next call.
  TickInput CurrentInput() override { return input; }
  void btnReadDirectClick() override {
    ++directReads;
    if (onReadDirect) onReadDirect();
  }
  void btnReadEDSClick() override {
    ++edsReads;
    if (onReadEds) onReadEds();
  }

  TickInput input;
  int directReads = 0;
  int edsReads = 0;
  std::function<void()> onReadDirect;
  std::function<void()> onReadEds;
};

struct LoopFixture {
  LoopFixture() {
    // Every unanswered command waits this long, which shows up in host.slept.
    link.transport.ReplyTimeout = 500;
    auto p = std::make_unique<FakePort>(host);
    // The raw pointer is kept before ownership moves into the link, so tests can feed and inspect
    // the port that the link uses.
    port = p.get();
    link.port = std::move(p);
    port->responder = [this](const std::string& cmd) { Answer(cmd); };
    window.input.ActivePage = pages::kPosition;
    window.input.Unit = "deg";
    SetLengths(16, 12);
    layer.Position.Resolution_unit = 1.0;
  }

  void SetLengths(uint8_t mt, uint8_t st) {
    layer.MtLength = mt;
    layer.StLength = st;
    // Lengths 16 and 12 give 65536 multiturn and 4096 singleturn counts.
    layer.Position.MTmaxCount = 1u << mt;
    layer.Position.STmaxCount = 1ull << st;
  }

  // The box: fixed replies by command; "4" answers the current frame;
  // a command without a reply is not answered (time-out).
  void Answer(const std::string& cmd) {
    if (cmd == "4") {
      if (positionTimeout) {
        port->feed("TIMEOUT\r");
      } else {
        port->feed(FrameReply(layer.MtLength, layer.StLength, frame));
      }
      return;
    }
    if (cmd == "R01:066") {
      char text[16];
      // The profile goes out as two hex digits, so 0x62 gives 0:00:62.
      std::snprintf(text, sizeof text, "0:00:%02X\r", profile);
      port->feed(text);
      return;
    }
    if (auto it = replies.find(cmd); it != replies.end()) port->feed(it->second);
  }

  // A connected encoder of the given type.
  void Connected(uint8_t type) {
    layer.EncoderType = type;
    monitor.EncoderConnected = true;
  }

  TickResult Tick() { return monitor.LoopTimerTimer(window); }

  // Declaration order is build order: link needs host, layer needs link, and monitor needs layer
  // and format.
  FakeHost host;
  Link link{host};
  FakePort* port = nullptr;
  AccessLayer layer{link};
  FormatSettings format;
  Monitor monitor{layer, format};
  FakeLoopWindow window;

  FrameSpec frame;
  bool positionTimeout = false;
  // Tests leave this 0 when no encoder should be found and set 0x62 when one should.
  uint8_t profile = 0;
  std::map<std::string, std::string> replies{
      {"v", "T554-3D v1.05\r"}, {"r", "SN 000123\r"}, {"e", "E:01\r"}, {"i", "84:20:00\r"},
      {"m", "m 1\r"},           {"b", "b 2\r"},       {"t", "t 3\r"},  {"s", "s 4\r"},
  };
};

}  // namespace meridot::testing

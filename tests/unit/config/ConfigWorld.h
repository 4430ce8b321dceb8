#pragma once
// A configuration session on a recorded port: either the emulator with one
// encoder profile, or a scripted device on which a test sets type and
// firmware build itself.

#include <memory>
#include <string>
#include <vector>

#include "RecordingDevice.h"
#include "config/ConfigSession.h"
#include "sim/Box.h"
#include "sim/Profiles.h"

namespace meridot::testing {

struct ConfigWorld {
  RecordedAccess rec;
  std::unique_ptr<sim::Box> box;
  ConfigView view;
  ConfigSession session{rec.access, rec.host, view};
  std::vector<std::string> log;
  int lost = 0;

  // profile empty: the scripted device. An emulated encoder stands still
  // without noise and is identified as the window does it.
  explicit ConfigWorld(const std::string& profile = {}) {
    if (!profile.empty()) {
      box = sim::MakeBox(profile, rec.host, 7);
      box->SetNoise(0);
      rec.device.SetInner(box.get());
      rec.access.IdentifyEncoder();
      rec.access.ReadEds();
      rec.device.Clear();
    }
    session.log = [this](const std::string& line) { log.push_back(line); };
    session.encoderLost = [this] { ++lost; };
  }

  AccessLayer& access() { return rec.access; }
  FakeHost& host() { return rec.host; }
  std::vector<std::string>& sent() { return rec.device.sent; }
  ConfigSession& s() { return session; }
  sim::Encoder& encoder() { return *box->encoder(); }
  // Number of times cmd was sent.
  int Count(const std::string& cmd) const {
    int n = 0;
    for (const auto& c : rec.device.sent) n += c == cmd;
    return n;
  }
  bool Sent(const std::string& cmd) const { return Count(cmd) > 0; }
  // The commands from the first cmd on (empty when cmd was never sent).
  std::vector<std::string> From(const std::string& cmd) const {
    const auto& v = rec.device.sent;
    for (std::size_t i = 0; i < v.size(); ++i)
      if (v[i] == cmd) return {v.begin() + static_cast<long>(i), v.end()};
    return {};
  }
};

}  // namespace meridot::testing

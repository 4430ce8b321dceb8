#pragma once
// The error map and user memory operations against the emulated encoder on
// the virtual clock, identified as the window identifies it, with the
// register traffic logged and a folder for files.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "FakeHost.h"
#include "biss/DirectRead.h"
#include "config/MemoryFileHeader.h"
#include "link/ClockPower.h"
#include "link/InProcessPort.h"
#include "sim/Profiles.h"

namespace meridot::testing {

class MemoryFixture : public ::testing::Test {
 protected:
  // userFirst/userLast >= 0 give the encoder that range of user banks.
  void Start(const std::string& profile, int userFirst = -1, int userLast = -1) {
    auto p = sim::FindProfile(profile);
    ASSERT_TRUE(p) << profile;
    if (userFirst >= 0) {
      p->userFirst = static_cast<uint8_t>(userFirst);
      p->userLast = static_cast<uint8_t>(userLast);
    }
    box = std::make_unique<sim::Box>(host, std::make_unique<sim::Encoder>(*p, host, 7), 7);
    link.port = std::make_unique<InProcessPort>(*box, host);
    link.transport.ReplyTimeout = 500;
    const DirectReadResult r = ReadDirectRegisters(access);
    ASSERT_TRUE(r.ok) << access.BissErrorText;
    panels = {r.panels.pnl0x78, r.panels.pnl0x7E};
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  sim::Encoder& encoder() { return *box->encoder(); }

  // The commands sent since the last call, one a line ("Ws012:064").
  std::string Sent() {
    std::string commands;
    std::istringstream log(link.transport.CommsLogBuffer);
    link.transport.CommsLogBuffer.clear();
    for (std::string line; std::getline(log, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.rfind("TX:", 0) == 0) commands += line.substr(3) + "\n";
    }
    return commands;
  }
  void LogTraffic() {
    link.transport.CommsLogEnabled = true;
    link.transport.CommsLogBuffer.clear();
  }

  std::string Path(const std::string& name) const { return (dir / name).string(); }
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  std::vector<std::string> MessageTexts() const {
    std::vector<std::string> texts;
    for (const auto& m : host.messages) texts.push_back(m.text);
    return texts;
  }

  // A register written in a bank through the box, as another program would.
  void Poke(int bank, int address, int value) {
    ASSERT_TRUE(access.WriteRegister(0x40, static_cast<uint8_t>(bank)));
    ASSERT_TRUE(access.WriteRegister(static_cast<uint8_t>(address), static_cast<uint8_t>(value)));
  }
  void Store(uint8_t command) { ASSERT_TRUE(access.SaveToFlash(command)); }
  void PowerCycle() {
    SwitchEncoderPower(link, false);
    host.Advance(1200);
    SwitchEncoderPower(link, true);
    host.Advance(200);
  }

  FakeHost host;
  Link link{host};
  AccessLayer access{link};
  std::unique_ptr<sim::Box> box;
  IdentificationPanels panels;
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("meridot-memory-" + std::to_string(::getpid()));
};

}  // namespace meridot::testing

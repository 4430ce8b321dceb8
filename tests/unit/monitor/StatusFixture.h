#pragma once
// The loop fixture with an encoder whose status registers answer as scripted,
// and the family status steps registered as the pages register them.

#include <cstdio>
#include <string>

#include "LoopFixture.h"
#include "monitor/StatusSteps.h"

namespace meridot::testing {

struct StatusFixture : LoopFixture {
  // The reply of a read of count registers from address: hex digits.
  void Registers(uint8_t address, uint8_t count, const std::string& hex) {
    char cmd[16];
    std::snprintf(cmd, sizeof cmd, "R%02u:%03u", count, address);
    replies[cmd] = "0:00:" + hex + "\r";
  }
  void NoReply(uint8_t address, uint8_t count) {
    char cmd[16];
    std::snprintf(cmd, sizeof cmd, "R%02u:%03u", count, address);
    replies.erase(cmd);
  }
  // Register writes that succeed.
  void Writable(uint8_t address, uint8_t value) {
    char cmd[16];
    std::snprintf(cmd, sizeof cmd, "Ws%03u:%03u", value, address);
    replies[cmd] = "0:00\r";
  }

  // Registers every family step; the persistent boxes as the members say.
  void RegisterSteps() {
    monitor.Hooks.KyrinStatus = [this](TickContext& ctx) {
      return OutcomeOf(KyrinStatusStep(ctx, persistent, drawing ? &chart : nullptr));
    };
    monitor.Hooks.HalgoStatus = [this](TickContext& ctx) { return OutcomeOf(HalgoStatusStep(ctx, persistent)); };
    monitor.Hooks.SorelStatus = [this](TickContext& ctx) { return OutcomeOf(SorelStatusStep(ctx, persistent)); };
  }

  // Commands sent since the last call.
  std::vector<std::string> Sent() {
    std::vector<std::string> out(port->written().begin() + static_cast<long>(seen), port->written().end());
    seen = port->written().size();
    return out;
  }

  bool persistent = false;
  bool drawing = false;
  InstallationChart chart;
  std::size_t seen = 0;
};

}  // namespace meridot::testing

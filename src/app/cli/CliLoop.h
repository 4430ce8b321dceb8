#pragma once
// The monitoring loop without a window: the commands that follow the encoder
// tick by tick (recordings, noise analysis, power cycling) run the same
// Monitor as the window. Identification runs the way the window's buttons
// run it; what a tick would show is kept by control name.

#include <map>
#include <optional>
#include <string>

#include "app/cli/Cli.h"
#include "biss/AccessLayer.h"
#include "biss/DirectRead.h"
#include "monitor/Monitor.h"
#include "tools/NumberFormat.h"
#include "window/TukeyWindow.h"

namespace meridot::cli {

class CliLoop : public LoopWindow {
 public:
  explicit CliLoop(Context& context);

  // One tick; its log lines go to standard error (or to log, when set).
  TickResult Tick();
  // Ticks until an encoder is identified (at most tries ticks); false after
  // printing why not.
  bool Identify(int tries = 5);

  TickInput CurrentInput() override { return input; }
  void btnReadDirectClick() override;
  void btnReadEDSClick() override;

  // The text a control would show now (the last a tick set), empty if none.
  std::string Shown(const std::string& control) const;

  Context& context;
  FormatSettings format;
  AccessLayer layer;
  Monitor monitor;
  TickInput input;
  std::optional<DirectReadResult> identification;
  std::function<void(const std::string&)> log;

 private:
  std::map<std::string, std::string> shown_;
  window::TukeyTable tukey_{};
};

}  // namespace meridot::cli

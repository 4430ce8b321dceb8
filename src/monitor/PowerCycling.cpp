/*
 * Runs the power cycling test as timer steps on the window's controls. The click handler arms the
 * test, takes a reference position and switches the supply on. Each timerOnOffTimer call then does
 * one half-cycle: with the supply on it ticks, checks the position and switches off; with it off
 * it switches on and counts a cycle down. PowerCycling keeps the learned direction between steps.
 * The caller keeps positionUnitOld and applies the returned timer settings.
 */
#include "monitor/PowerCycling.h"

#include <functional>

#include "tools/Host.h"

namespace meridot {

namespace {
constexpr double kStillLimit = 2.0;
constexpr double kTurnLimit = 45.0;
constexpr uint32_t kStartSettleMs = 200;
}  // namespace

uint32_t HalfCycleDelay(Host& host, int delayMin, int delayMax) {
  if (delayMax <= delayMin) return static_cast<uint32_t>(delayMin);
  // Crossed or equal bounds return delayMin before the subtraction, so the range passed to Random
  // is always positive.
  return static_cast<uint32_t>(delayMin) + host.Random(static_cast<uint32_t>(delayMax - delayMin));
}

PowerCycleDelayBounds seIzklopDelayMinChange(int delayMin, int delayMax) {
  // Each spin edit is bounded by the other's value, and the timer interval follows the minimum.
  return {static_cast<uint32_t>(delayMin), delayMax, delayMin};
}

std::vector<std::string> PowerCycling::Check(double oldPos, double newPos, bool stationary,
                                             const std::string& cycles, const FormatSettings& f) {
  std::vector<std::string> lines;
  std::string detail(1, '(');
  detail += FormatNumber(oldPos, 15, 4, f);
  detail += " -> ";
  detail += FormatNumber(newPos, 15, 4, f);
  detail += ") [";
  detail += cycles;
  detail += ']';
  if (stationary) {
    // The two stationary tests exclude each other, so at most one line is logged per reading.
    if (newPos < oldPos - kStillLimit) lines.push_back("Position jump < 2\u00B0! " + detail);
    if (newPos > oldPos + kStillLimit) lines.push_back("Position jump > 2\u00B0! " + detail);
    return lines;
  }
  if (CikliranjeSmerInit) {
    // The first turning reading fixes the direction: a rise gives +1 and anything else gives -1.
    CikliranjeSmer = newPos > oldPos ? 1.0 : -1.0;
    CikliranjeSmerInit = false;
  }
  // Multiplying by the direction makes one test serve both senses. Example: with direction +1, old
  // 10 and new 5 is a reverse, and new 60 exceeds 10 + 45.
  if (oldPos * CikliranjeSmer > newPos * CikliranjeSmer) lines.push_back("Position jump reverse! " + detail);
  if (newPos * CikliranjeSmer > oldPos * CikliranjeSmer + kTurnLimit)
    lines.push_back("Position jump > 45\u00B0! " + detail);
  return lines;
}

PowerCycleTimers PowerCycling::cbCiklirajIzklopeClick(bool checked, PowerCycleControls& c, Host& host,
                                                      double& positionUnitOld, const std::function<void()>& clearLog) {
  if (checked) {
    CikliranjeSmerInit = true;
    // The 200 ms pause comes before the reference tick.
    host.Delay(kStartSettleMs);
    positionUnitOld = c.Tick();
    if (clearLog) clearLog();
    c.AddLine("Cikliranje start " + std::to_string(c.Cycles()) + "x");
  }
  // Runs on uncheck too, so a test stopped mid-cycle leaves the supply on.
  c.SelectSupply(true);
  PowerCycleTimers t;
  t.interval = static_cast<uint32_t>(c.DelayMin());
  t.timerOnOff = checked;
  // The normal loop timer runs only while the test is off.
  t.loopTimer = !checked;
  return t;
}

PowerCycleTimers PowerCycling::timerOnOffTimer(PowerCycleControls& c, Host& host, double& positionUnitOld,
                                               const FormatSettings& format) {
  PowerCycleTimers t;
  if (c.Cycles() == 0) {
    c.AddLine("Cikliranje stop");
    // The box's click handler runs from here and also sets the supply on.
    c.StopByUncheck();
    t.interval = static_cast<uint32_t>(c.DelayMin());
    t.timerOnOff = false;
    t.loopTimer = true;
    return t;
  }
  // A new random delay is drawn for every half-cycle.
  t.interval = HalfCycleDelay(host, c.DelayMin(), c.DelayMax());
  if (c.SupplyOn()) {
    const double now = c.Tick();
    for (const std::string& line : Check(positionUnitOld, now, c.Stationary(), std::to_string(c.Cycles()), format))
      c.AddLine(line);
    positionUnitOld = now;
    c.SelectSupply(false);
  } else {
    c.SelectSupply(true);
    // A cycle is counted only on power-up, so the off half of the last cycle still gets its check.
    c.SetCycles(c.Cycles() - 1);
  }
  host.ProcessEvents();
  // The user may have unchecked "Start" while the events ran: the test has
  // stopped then, and the timer stays off.
  t.timerOnOff = c.Running();
  return t;
}

}  // namespace meridot

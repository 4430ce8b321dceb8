#pragma once
// The power cycling test: the encoder's supply switched off and on with a
// random delay per half-cycle, the position read after every power-up and
// compared with the one before (standing still: within 2 units; turning: on
// in the learned direction by at most 45 units).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/NumberFormat.h"

namespace meridot {

class Host;

// What the test reads and changes on its page and in the window.
class PowerCycleControls {
 public:
  virtual ~PowerCycleControls() = default;
  virtual int Cycles() = 0;                // seSteviloIzklopov
  virtual void SetCycles(int cycles) = 0;
  virtual int DelayMin() = 0;              // seIzklopDelayMin
  virtual int DelayMax() = 0;              // seIzklopDelayMax
  virtual bool Stationary() = 0;           // cbCiklirajStacionarno
  virtual bool Running() = 0;              // cbCiklirajIzklope is checked
  virtual void StopByUncheck() = 0;        // uncheck cbCiklirajIzklope (its click handler runs)
  virtual bool SupplyOn() = 0;             // rbEncoderPowerOn is selected
  virtual void SelectSupply(bool on) = 0;  // select rbEncoderPowerOn / Off (switches the supply)
  // One monitoring tick; the position in user units afterwards.
  virtual double Tick() = 0;
  virtual void AddLine(const std::string& line) = 0;  // Memo1
};

// What the window does with its two timers after a step.
struct PowerCycleTimers {
  bool timerOnOff = false;
  uint32_t interval = 100;  // timerOnOff, ms
  bool loopTimer = false;
};

// A random whole number of milliseconds from min up to but not including
// max; min itself when the bounds are equal (or crossed).
uint32_t HalfCycleDelay(Host& host, int delayMin, int delayMax);

// seIzklopDelayMinChange: the timer interval and the spin edits' bounds.
struct PowerCycleDelayBounds {
  uint32_t interval;  // timerOnOff
  int minAllowedMax;  // the largest value seIzklopDelayMin accepts
  int maxAllowedMin;  // the smallest value seIzklopDelayMax accepts
};
PowerCycleDelayBounds seIzklopDelayMinChange(int delayMin, int delayMax);

class PowerCycling {
 public:
  // The check of one reading against the previous one; the log lines it
  // gives (none for a plausible reading). Learns the direction on the
  // first turning check.
  std::vector<std::string> Check(double oldPosition, double newPosition, bool stationary,
                                 const std::string& cyclesText, const FormatSettings& format);

  // cbCiklirajIzklopeClick. Checked: learn the direction anew, Delay 200 ms,
  // one tick for the reference position (positionUnitOld), clear the log
  // (clearLog) and log "Cikliranje start Nx". Either way the supply is
  // switched on; the timers follow the box.
  PowerCycleTimers cbCiklirajIzklopeClick(bool checked, PowerCycleControls& c, Host& host, double& positionUnitOld,
                                          const std::function<void()>& clearLog);

  // timerOnOffTimer: one half-cycle. positionUnitOld is the position the
  // next reading is compared with.
  PowerCycleTimers timerOnOffTimer(PowerCycleControls& c, Host& host, double& positionUnitOld,
                                   const FormatSettings& format);

  bool CikliranjeSmerInit = true;
  double CikliranjeSmer = 1.0;
};

}  // namespace meridot

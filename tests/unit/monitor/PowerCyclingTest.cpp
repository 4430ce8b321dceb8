/*
 * Drives PowerCycling through a scripted PowerCycleControls and a FakeHost. Start checks the box
 * and calls cbCiklirajIzklopeClick, and each Step then calls timerOnOffTimer once, as one timer
 * tick would. The PowerCycleTimers returned by either call tell which of the two timers should run
 * and the interval until the next tick. FakeControls logs every tick, supply switch and uncheck in
 * events, so the tests can assert the exact order of side effects and the Memo1 lines. Check is
 * also tested on its own for its stationary and rotating jump rules.
 */
#include <gtest/gtest.h>

#include <deque>

#include "FakeHost.h"
#include "monitor/PowerCycling.h"

namespace meridot {
namespace {

using testing::FakeHost;

// The page and window as the test sees them: the spin edits, boxes, supply
// radio buttons and Memo1, and a scripted position per tick.
class FakeControls : public PowerCycleControls {
 public:
  int Cycles() override { return cycles; }
  void SetCycles(int c) override { cycles = c; }
  int DelayMin() override { return delayMin; }
  int DelayMax() override { return delayMax; }
  bool Stationary() override { return stationary; }
  bool Running() override { return running; }
  void StopByUncheck() override {
    running = false;
    events.push_back("uncheck");
  }
  bool SupplyOn() override { return supplyOn; }
  void SelectSupply(bool on) override {
    supplyOn = on;
    events.push_back(on ? "on" : "off");
  }
  // Hands out the scripted positions one per call and then keeps returning the last one, so long
  // runs need no full script.
  double Tick() override {
    events.push_back("tick");
    if (!positions.empty()) {
      last = positions.front();
      positions.pop_front();
    }
    return last;
  }
  void AddLine(const std::string& line) override { memo.push_back(line); }

  // Defaults are one cycle, half-cycles of 150 to 400, supply on and not running.
  int cycles = 1, delayMin = 150, delayMax = 400;
  bool stationary = false, running = false, supplyOn = true;
  std::deque<double> positions;
  double last = 0;
  std::vector<std::string> events, memo;
};

class PowerCyclingTest : public ::testing::Test {
 protected:
  // running is set before the checked click, as the real box would be. The callback empties the
  // memo, which is why "older log line" is gone after Start.
  PowerCycleTimers Start() {
    c.running = true;
    return test.cbCiklirajIzklopeClick(true, c, host, old, [this] { c.memo.clear(); });
  }
  // old is written by both calls as the last position read; after Start it holds the first
  // scripted reading.
  PowerCycleTimers Step() { return test.timerOnOffTimer(c, host, old, format); }

  FakeHost host;
  FakeControls c;
  PowerCycling test;
  FormatSettings format;
  double old = 0;
};

// Trace with positions {100, 100}: Start ticks and switches the supply on; step 1 ticks and
// switches off; step 2 switches on and counts down to 0; step 3 logs the stop and unchecks.
TEST_F(PowerCyclingTest, CountOneRunsOneCycleThenStops) {
  c.memo.push_back("older log line");
  c.positions = {100, 100};
  const uint32_t before = host.tick;
  auto t = Start();
  EXPECT_EQ(host.tick - before, 200u);  // the settling Delay
  EXPECT_EQ(old, 100);
  EXPECT_EQ(c.memo, std::vector<std::string>{"Cikliranje start 1x"});
  EXPECT_TRUE(t.timerOnOff);
  EXPECT_FALSE(t.loopTimer);
  EXPECT_EQ(t.interval, 150u);

  t = Step();  // on-step: read, check, off
  EXPECT_TRUE(t.timerOnOff);
  t = Step();  // off-step: on, count 0
  EXPECT_EQ(c.cycles, 0);
  EXPECT_TRUE(t.timerOnOff);
  t = Step();  // logs the stop
  EXPECT_FALSE(t.timerOnOff);
  EXPECT_TRUE(t.loopTimer);
  EXPECT_EQ(c.events, (std::vector<std::string>{"tick", "on", "tick", "off", "on", "uncheck"}));
  EXPECT_EQ(c.memo, (std::vector<std::string>{"Cikliranje start 1x", "Cikliranje stop"}));
  // The run ends with the supply left on.
  EXPECT_TRUE(c.supplyOn);
}

// Over 2000 steps the intervals reach 150 but never 400, so the range is min inclusive and max
// exclusive; equal bounds give that one value.
TEST_F(PowerCyclingTest, HalfCyclesLastFromMinUpToButNotIncludingMax) {
  c.cycles = 100000;
  Start();
  uint32_t lo = 100000, hi = 0;
  for (int i = 0; i < 2000; ++i) {
    const auto t = Step();
    lo = std::min(lo, t.interval);
    hi = std::max(hi, t.interval);
  }
  EXPECT_EQ(lo, 150u);
  EXPECT_EQ(hi, 399u);
  EXPECT_EQ(HalfCycleDelay(host, 200, 200), 200u);
}

TEST_F(PowerCyclingTest, StationaryChecks) {
  struct Case {
    double now;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {97.5, {"Position jump < 2\u00B0! (100.0000 -> 97.5000) [7]"}},
      {98.5, {}},
      {102.0, {}},
      {102.5, {"Position jump > 2\u00B0! (100.0000 -> 102.5000) [7]"}},
  };
  // An empty result means no jump was found.
  for (const Case& k : cases) EXPECT_EQ(test.Check(100, k.now, true, "7", format), k.lines) << k.now;
  // Positions in the message go through the same grouped, four-decimal formatting.
  EXPECT_EQ(test.Check(1234.5, 1000, true, "5000", format)[0],
            "Position jump < 2\u00B0! (1,234.5000 -> 1,000.0000) [5000]");
}

// The first reading sets the direction: 20 above 10 gives CikliranjeSmer 1. After that, 20 to 15
// is logged as reverse, and 15 to 65 (50 degrees) exceeds 45. 65 to 110 is exactly 45 and passes.
TEST_F(PowerCyclingTest, RotatingDirectionAndJumps) {
  // The first reading above the reference: turning forwards.
  EXPECT_TRUE(test.Check(10, 20, false, "9", format).empty());
  EXPECT_EQ(test.CikliranjeSmer, 1.0);
  EXPECT_EQ(test.Check(20, 15, false, "8", format),
            std::vector<std::string>{"Position jump reverse! (20.0000 -> 15.0000) [8]"});
  EXPECT_EQ(test.Check(15, 65, false, "7", format),
            std::vector<std::string>{"Position jump > 45\u00B0! (15.0000 -> 65.0000) [7]"});
  EXPECT_TRUE(test.Check(65, 110, false, "6", format).empty());

  // The first reading equal to the reference: backwards.
  PowerCycling other;
  // An unchanged first reading is taken as backwards (-1), so the rise to 11 is then reported.
  EXPECT_TRUE(other.Check(10, 10, false, "1", format).empty());
  EXPECT_EQ(other.CikliranjeSmer, -1.0);
  EXPECT_EQ(other.Check(10, 11, false, "1", format).size(), 1u);
}

// After a stop, a new Start sets CikliranjeSmerInit again even though CikliranjeSmer was left at
// 1, so the direction is learned afresh.
TEST_F(PowerCyclingTest, StartLearnsTheDirectionAnew) {
  c.cycles = 3;
  c.positions = {0, 10, 10, 5};
  Start();
  Step();  // 0 -> 10: forwards
  Step();  // off-step
  test.CikliranjeSmer = 1;
  c.running = false;
  // The unchecked click gets an empty callback and must leave the supply switched on.
  test.cbCiklirajIzklopeClick(false, c, host, old, {});
  EXPECT_TRUE(c.supplyOn);
  Start();
  EXPECT_TRUE(test.CikliranjeSmerInit);
}

// The outer Step has to notice the uncheck made inside it and return stopped, with the supply on,
// instead of going on cycling.
TEST_F(PowerCyclingTest, UncheckingDuringAStepStopsTheCycling) {
  c.cycles = 5000;
  Start();
  // onProcessEvents runs while the step lets host events through, which is where the nested click
  // happens.
  host.onProcessEvents = [this] {
    // The user unchecks "Start" while the step lets events through.
    c.running = false;
    const auto t = test.cbCiklirajIzklopeClick(false, c, host, old, {});
    EXPECT_FALSE(t.timerOnOff);
    EXPECT_TRUE(t.loopTimer);
  };
  const auto t = Step();
  EXPECT_FALSE(t.timerOnOff);
  EXPECT_TRUE(c.supplyOn);
}

// With 150 and 200 the result carries 200 as minAllowedMax and 150 as maxAllowedMin, and the
// interval follows the 150.
TEST(PowerCycleDelayBounds, MaximumBoundsTheMinimum) {
  const auto b = seIzklopDelayMinChange(150, 200);
  EXPECT_EQ(b.minAllowedMax, 200);
  EXPECT_EQ(b.maxAllowedMin, 150);
  EXPECT_EQ(b.interval, 150u);
}

}  // namespace
}  // namespace meridot

// meridot-cli calibrate against meridot-sim on a pty: the real clock, the
// encoder silent while it calibrates, then its verdict; a second process
// sees the counter moved on.

#include <gtest/gtest.h>

#include "RunProgram.h"
#include "SimOnPty.h"

namespace meridot {
namespace {

using testing::ProgramResult;
using testing::RunProgram;
using testing::SimOnPty;

ProgramResult Calibrate(const SimOnPty& sim, std::vector<std::string> args = {}) {
  args.insert(args.begin(), {"--port", sim.path(), "calibrate"});
  return RunProgram("meridot-cli", args, 90);
}

TEST(CalibrateOnPty, SuccessThenAFailedRunWithAShortTimeout) {
  SimOnPty sim{{"--encoder", "kyrin2", "--noise", "0"}};
  ASSERT_FALSE(sim.path().empty());

  const ProgramResult ok = Calibrate(sim);
  EXPECT_EQ(ok.exitCode, 0) << ok.err;
  EXPECT_NE(ok.out.find("Self-cal status: 0x00000001\nProcedure finished\nCalibration successful\nCounter: 1\n"
                        "Ring eccentricity: 12 µm\n"),
            std::string::npos)
      << ok.out;
  EXPECT_NE(ok.err.find("Calibrating: 2 s elapsed, deadline 10.5 s\n"), std::string::npos) << ok.err;

  // The encoder kept its counter: the next start records 1 and waits for 2.
  const ProgramResult failed = Calibrate(sim, {"--timeout", "2"});
  EXPECT_EQ(failed.exitCode, 1) << failed.err;
  EXPECT_NE(failed.out.find("Self-cal status: 0x00000006\nProcedure finished\nTimeout - 2 seconds expired\n"
                            "Counter: 2\n"),
            std::string::npos)
      << failed.out;
}

TEST(CalibrateOnPty, Kyrin4Verdict) {
  SimOnPty sim{{"--encoder", "kyrin4", "--noise", "0"}};
  ASSERT_FALSE(sim.path().empty());
  const ProgramResult r = Calibrate(sim, {"--arc", "270", "--timeout", "12"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("Procedure finished\nCalibration successful\nCalibration is saved and active\nCounter: 1\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.err.find("deadline 12.6 s"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace meridot

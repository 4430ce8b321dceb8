// meridot-cli calibrate on the in-process emulator with a virtual clock:
// the verdict text, the exit code, the progress lines and the refusals.

#include <gtest/gtest.h>

#include <sstream>

#include "FakeHost.h"
#include "app/cli/Cli.h"
#include "link/PosixSerialPort.h"

namespace meridot {
namespace {

// Every run goes through cli::Run with in-memory output and error streams and the fake host's
// virtual clock.
struct CalibrateCli : ::testing::Test {
  testing::FakeHost host;
  PosixPortOpener opener;  // never used: every run simulates
  std::ostringstream out, err;

  // Both streams are cleared so each call is checked on its own output. The prepended "--simulate
  // <profile> calibrate" means args hold only the calibrate options.
  int Run(const std::string& profile, std::vector<std::string> args) {
    out.str("");
    err.str("");
    args.insert(args.begin(), {"--simulate", profile, "calibrate"});
    return cli::Run(args, out, err, host, opener);
  }
};

// Which lines follow the verdict depends on the family: some add the counter and geometry, some
// the accuracy estimates, some nothing.
TEST_F(CalibrateCli, SuccessfulCalibrationOfEachFamily) {
  struct Case {
    const char* profile;
    std::string out;
  };
  const std::vector<Case> cases = {
      {"kyrin2",
       "Part number: QD049AFB19BLA10\nFW version: 2.9.12.9860\nSerial number: K2A04711\n"
       "Self-cal status: 0x00000001\nProcedure finished\nCalibration successful\nCounter: 1\n"
       "Ring eccentricity: 12 µm\nEccentricity angle: 139 deg\nReadhead radial shift: -8 µm\n"
       "Est. accuracy before calib.: ±0.040°\nEst. accuracy after calib.: ±0.008°\n"},
      {"kyrin4",
       "Part number: QH115DCB18AA01\nFW version: 4.3.2.12345.5A17C0DE\nSerial number: K4A0000000052001\n"
       "Self-cal status: 0x00100011\nProcedure finished\nCalibration successful\nCalibration is saved and active\n"
       "Counter: 1\nRing eccentricity: 12 µm\nEccentricity angle: 139 deg\nReadhead radial shift: -8 µm\n"
       "Est. accuracy before calib.: ±0.014°\nEst. accuracy after calib.: ±0.002°\n"},
      {"halgo-bbm4",
       "Part number: VT080DB19Y12BA4\nFW version: 4.2.3.7001.1B0BB4A4\nSerial number: H4A0000000009001\n"
       "Self-cal status: 0x00100011\nProcedure finished\nCalibration successful\nCalibration is saved and active\n"},
      {"sorel-rotary",
       "Part number: GNP050AB18A\nFW version: 4.2.1.3000.50E1A001\nSerial number: S0R0000000002001\n"
       "Self-cal status: 0x00100011\nProcedure finished\nCalibration successful\nCalibration is saved and active\n"
       "Counter: 1\nRing eccentricity: 12 µm\nEccentricity angle: 139 deg\nReadhead radial shift: -8 µm\n"},
      {"halgo",
       "Part number: VT080DB19Y12AA\nFW version: 2.4.9.5000\nSerial number: H1A00815\n"
       "Self-cal status: 0x00000001\nProcedure finished\nCalibration successful\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.profile, {}), 0) << c.profile << "\n" << err.str();
    EXPECT_EQ(out.str(), c.out) << c.profile;
    // The emulator is busy for 3 s: a line for each second on standard error.
    EXPECT_NE(err.str().find("Calibrating: 0 s elapsed, deadline 10.5 s\n"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("Calibrating: 2 s elapsed, deadline 10.5 s\n"), std::string::npos) << err.str();
  }
}

TEST_F(CalibrateCli, FailedCalibrationExitsOneWithTheVerdict) {
  // A 2 s timeout gives a 2.1 s deadline, shorter than the emulator's 3 s busy time. The status
  // then carries the timeout, no success line is printed and the exit code is 1.
  EXPECT_EQ(Run("kyrin2", {"--timeout", "2", "--arc", "270"}), 1);
  EXPECT_NE(out.str().find("Self-cal status: 0x00000005\nProcedure finished\nTimeout - 2 seconds expired\nCounter: 1\n"),
            std::string::npos)
      << out.str();
  EXPECT_EQ(out.str().find("Calibration successful"), std::string::npos);
  EXPECT_NE(err.str().find("deadline 2.1 s"), std::string::npos) << err.str();

  // Here the status shows both the failure and the timeout, in that order.
  EXPECT_EQ(Run("kyrin4", {"--timeout", "1"}), 1);
  EXPECT_NE(out.str().find("Self-cal status: 0x00000141\nProcedure finished\nSelf-cal FAILED\n"
                           "Timeout - 1 seconds expired\n"),
            std::string::npos)
      << out.str();
}

TEST_F(CalibrateCli, SorelLinearGivesNoVerdict) {
  // The encoder calibrates, but its status is not decoded: nothing says it succeeded.
  EXPECT_EQ(Run("sorel-linear", {}), 1);
  // No verdict line follows the status, and the missing verdict gives exit code 1.
  EXPECT_TRUE(out.str().ends_with("\nSelf-cal status: 0x00000000\n")) << out.str();
  EXPECT_NE(err.str().find("Note: Sorel Linear encoders report no calibration verdict\n"), std::string::npos);
}

// The timeout is written as one byte, so 300 keeps 300-256 = 44, and the deadline is 44 × 1.05 =
// 46.2 s.
TEST_F(CalibrateCli, TheDeadlineFollowsTheByteWritten) {
  EXPECT_EQ(Run("kyrin4", {"--timeout", "300"}), 0) << err.str();
  EXPECT_NE(err.str().find("Calibrating: 0 s elapsed, deadline 46.2 s\n"), std::string::npos) << err.str();
}

// A type that takes neither parameter still calibrates and exits 0, with a note on standard error
// for each option it ignored.
TEST_F(CalibrateCli, ParametersATypeDoesNotTakeAreNamed) {
  EXPECT_EQ(Run("sorel-rotary", {"--timeout", "5", "--arc", "200"}), 0) << err.str();
  EXPECT_NE(err.str().find("Note: this encoder takes no calibration arc; --arc is not written\n"), std::string::npos);
  EXPECT_NE(err.str().find("Note: this encoder takes no calibration timeout; --timeout is not written\n"),
            std::string::npos);
}

// Types without self-calibration exit 1 and argument errors exit 2. An empty expected message
// always matches, since find("") returns 0, so those cases check only the exit code and the empty
// standard output.
TEST_F(CalibrateCli, Refusals) {
  struct Case {
    const char* profile;
    std::vector<std::string> args;
    int exit;
    const char* err;
  };
  const std::vector<Case> cases = {
      {"tavo", {}, 1, "Error: Tavo encoders have no self-calibration\n"},
      {"kyrin2-old", {}, 1, "Error: Kyrin-2 OLD encoders have no self-calibration\n"},
      {"kyrin2", {"--timeout", "-1"}, 2, "Calibration timeout cannot be negative\n"},
      {"kyrin2", {"--arc", "x"}, 2, "'x' is not a valid integer value\n"},
      {"kyrin2", {"--arc"}, 2, ""},
      {"kyrin2", {"extra"}, 2, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.profile, c.args), c.exit) << c.profile;
    EXPECT_NE(err.str().find(c.err), std::string::npos) << err.str();
    // No refusal prints anything to standard output.
    EXPECT_EQ(out.str(), "");
  }
}

}  // namespace
}  // namespace meridot

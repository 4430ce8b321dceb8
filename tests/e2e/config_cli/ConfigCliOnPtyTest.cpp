// meridot-cli's configuration commands against meridot-sim on a pty: a
// written page survives store and power cycle, reset to factory brings the
// delivered values back, and a locked encoder refuses writes.

#include <gtest/gtest.h>

#include "RunProgram.h"
#include "SimOnPty.h"

namespace meridot {
namespace {

using testing::ProgramResult;
using testing::RunProgram;
using testing::SimOnPty;

// One family per instance: the simulator profile, the key=value assignments passed to config, and
// lines the written page must then show.
struct Case {
  const char* profile;
  std::vector<std::string> assignments;
  std::vector<std::string> shown;  // lines the page shows afterwards
};

class ConfigOnPty : public ::testing::TestWithParam<Case> {
 protected:
  // Prepends the simulator's pty as --port; each call is a separate meridot-cli process.
  ProgramResult Cli(const SimOnPty& sim, std::vector<std::string> args) {
    args.insert(args.begin(), {"--port", sim.path()});
    return RunProgram("meridot-cli", args, 60);
  }
};

TEST_P(ConfigOnPty, WriteSurvivesThePowerCycleAndFactoryResetRestores) {
  const Case& c = GetParam();
  SimOnPty sim{{"--encoder", c.profile, "--noise", "0"}};
  ASSERT_FALSE(sim.path().empty());

  // The delivered page, used as the baseline that factory reset must bring back.
  const ProgramResult delivered = Cli(sim, {"config"});
  ASSERT_EQ(delivered.exitCode, 0) << delivered.err;

  std::vector<std::string> args = {"config"};
  args.insert(args.end(), c.assignments.begin(), c.assignments.end());
  const ProgramResult written = Cli(sim, args);
  ASSERT_EQ(written.exitCode, 0) << written.err;
  // Each expected line must appear whole, with its newline, so a prefix of a longer value does not
  // match.
  for (const std::string& line : c.shown) EXPECT_NE(written.out.find(line + "\n"), std::string::npos) << line;

  // A new process reads what the encoder stored, after its restart.
  const ProgramResult again = Cli(sim, {"config"});
  ASSERT_EQ(again.exitCode, 0) << again.err;
  // A new process reading the page must see exactly the written page, and it must differ from the
  // delivered one.
  EXPECT_EQ(again.out, written.out);
  EXPECT_NE(again.out, delivered.out);

  const ProgramResult reset = Cli(sim, {"factory-reset", "--yes"});
  ASSERT_EQ(reset.exitCode, 0) << reset.err;
  // Reset requires --yes; it prints "..." on standard output and its confirmation on standard
  // error.
  EXPECT_EQ(reset.out, "...\n");
  EXPECT_NE(reset.err.find("Reset to factory settings is complete."), std::string::npos);
  const ProgramResult restored = Cli(sim, {"config"});
  EXPECT_EQ(restored.out, delivered.out);
}

INSTANTIATE_TEST_SUITE_P(
    Families, ConfigOnPty,
    ::testing::Values(
        Case{"kyrin2", {"zero-offset=1000", "position-filter=12", "mt-arc=32"},
             {"zero-offset: 1000", "position-filter: 12", "mt-arc: 32", "write-protect: 0xA6"}},
        Case{"kyrin4", {"zero-offset=1000", "velocity-filter=4294967295"},
             {"zero-offset: 1000", "velocity-filter: 4294967295"}},
        Case{"halgo", {"zero-offset=1000"}, {"zero-offset: 1000", "write-protect: 0xA6"}},
        Case{"halgo-bbm4", {"zero-offset=1000", "max-acceleration=0"}, {"zero-offset: 1000", "max-acceleration: 0"}},
        Case{"sorel-rotary", {"invert-direction=1", "led-off-temp=200", "led-on-temp=-10"},
             {"invert-direction: 1", "led-off-temp: -56", "led-on-temp: -10"}}),
    [](const auto& info) {
      // gtest instance names may hold only letters, digits and underscores, so each hyphen in the
      // profile becomes an underscore.
      std::string n = info.param.profile;
      for (char& ch : n)
        if (ch == '-') ch = '_';
      return n;
    });

TEST(ConfigOnPtyLock, LockedEncoderRefusesWritesAndTheToolSaysSo) {
  // sorel-linear starts write-protected; no --noise option is given here.
  SimOnPty sim{{"--encoder", "sorel-linear"}};
  ASSERT_FALSE(sim.path().empty());
  auto cli = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"--port", sim.path()});
    return RunProgram("meridot-cli", args, 60);
  };
  ProgramResult r = cli({"config", "write-protect=0", "--yes"});
  // Without --lock-encoder the write is refused and the message names that flag.
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("--lock-encoder"), std::string::npos);

  r = cli({"config", "write-protect=0", "--yes", "--lock-encoder"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("write-protect: 0x0\n"), std::string::npos) << r.out;

  // With write-protect now 0 a zero-offset write is still refused with a non-writable address
  // error, and the next read shows zero-offset unchanged at 0.
  r = cli({"config", "zero-offset=5", "--yes", "--lock-encoder"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("Error (Non-writable address"), std::string::npos) << r.err;
  r = cli({"config"});
  EXPECT_NE(r.out.find("zero-offset: 0\n"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace meridot

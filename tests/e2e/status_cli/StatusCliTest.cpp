// meridot-cli status against meridot-sim on a pty, with status words forced
// through the emulator's control line.
#include <gtest/gtest.h>

#include <sstream>

#include "RunProgram.h"
#include "SimOnPty.h"

namespace meridot {
namespace {

using testing::ProgramResult;
using testing::RunProgram;
using testing::SimOnPty;

// Splits on '\n'; any '\r' stays on the line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Puts "--port <pty> status" in front of the extra arguments, so those arguments become options of
// the status command.
ProgramResult Status(SimOnPty& sim, std::vector<std::string> args) {
  args.insert(args.begin(), {"--port", sim.path(), "status"});
  return RunProgram("meridot-cli", args);
}

// One forced status word per case. profile is the emulated encoder and status is the hex word sent
// after "status " on the control line. labels are the prefixes of the value lines in order, and
// tail is the exact lines after them.
struct Case {
  const char* profile;
  const char* status;
  std::vector<std::string> labels;  // the value lines, up to their colon
  std::vector<std::string> tail;    // the lines after the value displays
};

TEST(StatusCli, ForcedStatusWordsOfEveryFamily) {
  // Label sets per family: halgo adds BBM status, halgo-bbm4 adds Battery on top of that, and
  // sorel shows only three lines.
  const std::vector<std::string> kyrin = {"Status: ", "Temperature: ", "Signal level: ", "Velocity: ",
                                          "Air gap: "};
  const std::vector<std::string> halgo = {"Status: ",   "Temperature: ", "Signal level: ",
                                          "Velocity: ", "Air gap: ",     "BBM status: "};
  std::vector<std::string> bbm4 = halgo;
  bbm4.push_back("Battery: ");
  const std::vector<std::string> sorel = {"Status: ", "Temperature: ", "Velocity: "};
  const std::vector<Case> cases = {
      {"kyrin2", "4001", kyrin,
       {"Ext Magn Field: red", "Acc err/ Speed: red", "E: Clipping", "E: Acceleration error"}},
      // The emulated frame carries the warning bit: the Kyrin-4 warning panel follows it.
      {"kyrin4", "00000C00", kyrin,
       {"Acc err/ Speed: orange", "Wrong Reading: orange", "Error: grey", "Warning: orange", "W: High Speed",
        "W: Mag Pattern"}},
      {"kyrin4", "00000580", kyrin,
       {"Acc err/ Speed: red", "Wrong Reading: red", "Error: red", "Warning: orange", "W: High Speed",
        "E: Acceleration", "E: Mag Pattern"}},
      {"halgo", "0280", halgo, {"Error: red", "Signal High: red"}},
      {"halgo", "0180", halgo, {"Warning: orange", "Signal High: orange"}},
      {"halgo-bbm4", "00008A00", bbm4,
       {"Multiturn: red", "Error: red", "Warning: orange", "W: Multiturn b15", "W: Multiturn b11", "E: Multiturn"}},
      {"sorel-rotary", "00004002", sorel,
       {"Temperature: orange", "Position Not Init.: red", "W: Temperature", "E: Position Uninitialized"}},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh simulator with seed 5.
    SimOnPty sim{{"--encoder", c.profile, "--seed", "5"}};
    ASSERT_FALSE(sim.path().empty()) << c.profile;
    ASSERT_TRUE(sim.Control(std::string("status ") + c.status));
    const ProgramResult r = Status(sim, {});
    ASSERT_EQ(r.exitCode, 0) << c.profile << ": " << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_GE(lines.size(), c.labels.size()) << r.out;
    for (std::size_t i = 0; i < c.labels.size(); ++i)
      EXPECT_EQ(lines[i].rfind(c.labels[i], 0), 0u) << c.profile << " line " << i << ": " << lines[i];
    // The status line echoes the forced word in hex with its leading zeros; e.g. status 00000C00
    // prints "Status: 0x00000C00".
    EXPECT_EQ(lines[0], std::string("Status: 0x") + c.status);
    // Everything after the value lines is compared as a whole, so an extra or missing panel line
    // fails the case.
    std::vector<std::string> tail(lines.begin() + static_cast<long>(c.labels.size()), lines.end());
    std::vector<std::string> expected = c.tail;
    // Cases may list "Error: grey", but it is never printed, so it is dropped from the expected
    // lines.
    std::erase(expected, "Error: grey");  // a grey panel is not printed
    EXPECT_EQ(tail, expected) << c.profile << " " << c.status;
  }
}

TEST(StatusCli, PersistentCopyReadFromBankZeroAndCleared) {
  // One status read latches the forced word 0010. The live word is then set to 0, so only the
  // persistent copy still holds it.
  SimOnPty sim{{"--encoder", "kyrin2", "--seed", "5"}};
  ASSERT_FALSE(sim.path().empty());
  ASSERT_TRUE(sim.Control("status 0010"));
  ASSERT_EQ(Status(sim, {}).exitCode, 0);
  ASSERT_TRUE(sim.Control("status 0"));

  // Another bank left selected (the data sheet's profile bank) does not
  // change what the persistent status reads.
  ASSERT_EQ(RunProgram("meridot-cli", {"--port", sim.path(), "read", "0", "1", "--bank", "33"}).exitCode, 0);
  ProgramResult r = Status(sim, {"--persistent"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> lines = Lines(r.out);
  // Seven lines: five value lines, then a panel line and a warning line for the latched bit.
  ASSERT_EQ(lines.size(), 7u) << r.out;
  EXPECT_EQ(lines[0], "Status: 0x0010");
  EXPECT_EQ(lines[5], "Temerature: orange");
  EXPECT_EQ(lines[6], "W: Temperature");

  // The latched bit is printed once more, then cleared.
  r = Status(sim, {"--persistent", "--clear"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  lines = Lines(r.out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "Status: 0x0010");
  r = Status(sim, {"--persistent"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  lines = Lines(r.out);
  // After clearing, only the five value lines remain and the word reads zero.
  ASSERT_EQ(lines.size(), 5u) << r.out;  // the value displays only
  EXPECT_EQ(lines[0], "Status: 0x0000");
}

TEST(StatusCli, TypesWithoutAStatusPageAndBadArguments) {
  for (const char* profile : {"tavo", "brenna", "fw4"}) {
    // --simulate runs without a serial port. These three types must fail with status 1, print
    // nothing on standard output and print a message on standard error.
    const ProgramResult r = RunProgram("meridot-cli", {"--simulate", profile, "status"});
    EXPECT_EQ(r.exitCode, 1) << profile;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("no status page"), std::string::npos) << r.err;
  }
  // --persist is not an accepted option of status, so the run exits with status 2 and prints the
  // usage text.
  const ProgramResult bad = RunProgram("meridot-cli", {"--simulate", "kyrin2", "status", "--persist"});
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.err.find("status [--persistent] [--clear]"), std::string::npos);
}

TEST(StatusCli, SameLinesInProcess) {
  // sorel-linear status prints three lines: a zero 32-bit word, a temperature and a velocity in
  // mm/s.
  const ProgramResult r = RunProgram("meridot-cli", {"--simulate", "sorel-linear", "status"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 3u) << r.out;
  EXPECT_EQ(lines[0], "Status: 0x00000000");
  EXPECT_EQ(lines[1].rfind("Temperature: ", 0), 0u);
  EXPECT_EQ(lines[2].substr(lines[2].size() - 5), " mm/s");
}

}  // namespace
}  // namespace meridot

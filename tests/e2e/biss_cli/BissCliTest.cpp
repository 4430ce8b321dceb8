// meridot-cli's encoder commands against the emulator: in process
// (--simulate) and as meridot-sim on a pty.

#include <gtest/gtest.h>

#include <sstream>

#include "RunProgram.h"
#include "SimOnPty.h"

namespace meridot {
namespace {

using testing::ProgramResult;
using testing::RunProgram;
using testing::SimOnPty;

// The exact stdout expected from identify on the kyrin2 profile. Both the in-process test and the
// pty test compare against it, which shows the two paths print the same text.
const char* const kKyrin2Identification =
    "Encoder type: Kyrin-2\nPart number: QD049AFB19BLA10\nSerial number: K2A04711\n"
    "Ext. serial: 2611K2A047110001\nBiSS device ID: 0x004B32000209\nBiSS Serial: 0x0004711F\n"
    "FW version: 2.9.12.9860\nManufacturer: Norva\n";

// getline splits on '\n' and drops it, so a '\r' before it stays at the end of its line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Every line of a position run: header, then count frames without errors.
void ExpectCleanFrames(const ProgramResult& r, std::size_t count) {
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  // The output must be exactly one header line plus one line per requested frame, with no trailing
  // extra line.
  ASSERT_EQ(lines.size(), count + 1);
  EXPECT_EQ(lines[0], "Time(ms);RX;MT;ST;Error;");
  double last = -1;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::istringstream fields(lines[i]);
    std::string time, rx, mt, st, error, rest;
    std::getline(fields, time, ';');
    std::getline(fields, rx, ';');
    std::getline(fields, mt, ';');
    std::getline(fields, st, ';');
    std::getline(fields, error, ';');
    // The raw field must be "0x" followed by 16 more characters.
    ASSERT_EQ(rx.size(), 18u) << lines[i];
    EXPECT_EQ(rx.substr(0, 2), "0x");
    // An empty error field is what this run counts as a clean frame.
    EXPECT_EQ(error, "") << lines[i];
    // Reading the error field consumes the last ';'. Any text after it means the line has an extra
    // field.
    EXPECT_FALSE(std::getline(fields, rest)) << lines[i];
    // Times must never decrease. last starts at -1, so a first frame at time 0 passes.
    EXPECT_GE(std::stod(time), last);
    last = std::stod(time);
  }
}

TEST(BissCliSimulated, IdentifyPrintsTheIdentificationItems) {
  const ProgramResult r = RunProgram("meridot-cli", {"--simulate", "kyrin2", "identify"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, kKyrin2Identification);
}

TEST(BissCliSimulated, EdsPrintsBothBanksWithVerdicts) {
  const ProgramResult r = RunProgram("meridot-cli", {"--simulate", "kyrin2", "eds"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out.rfind("EDS ver: ", 0), 0u);
  // The expected text mixes "\r\n" and "\n", so these finds pin the exact line endings the command
  // prints.
  EXPECT_NE(r.out.find("\r\nBC_OFF: 0\nChecksum: "), std::string::npos);
  EXPECT_NE(r.out.find(" (match)\nBP3 ver: "), std::string::npos);
  EXPECT_NE(r.out.find("Multiturn data length: 16 bits\r\n"), std::string::npos);
  EXPECT_EQ(r.out.find("mismatch"), std::string::npos);
  // The output must end with the nine characters " (match)\n".
  EXPECT_EQ(r.out.substr(r.out.size() - 9), " (match)\n");
}

TEST(BissCliSimulated, ThousandFramesBackToBack) {
  ExpectCleanFrames(RunProgram("meridot-cli", {"--simulate", "kyrin2", "position", "--count", "1000"}), 1000);
}

TEST(BissCliSimulated, EveryProfileIdentifies) {
  for (const char* profile : {"kyrin2-old", "kyrin2", "kyrin4", "halgo", "halgo-bbm4", "tavo", "brenna", "fw4",
                              "sorel-rotary", "sorel-linear", "foreign"}) {
    const ProgramResult r = RunProgram("meridot-cli", {"--simulate", profile, "identify"});
    EXPECT_EQ(r.exitCode, 0) << profile << ": " << r.err;
    EXPECT_EQ(r.out.rfind("Encoder type: ", 0), 0u) << profile;
  }
}

TEST(BissCliSimulated, NoEncoderFailsWithTheRegisterText) {
  const ProgramResult r = RunProgram("meridot-cli", {"--simulate", "none", "identify"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  // rfind(text, 0) == 0 checks that stderr begins with the timeout text.
  EXPECT_EQ(r.err.rfind("Error: BiSS Timeout\r\nCMD: R64:064 RCV: 3", 0), 0u) << r.err;
}

TEST(BissCliSimulated, UnknownProfileIsADeviceError) {
  const ProgramResult r = RunProgram("meridot-cli", {"--simulate", "nosuch", "identify"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("nosuch"), std::string::npos);
}

class BissCliOnPty : public ::testing::Test {
 protected:
  // Each test gets its own emulator on a pty running the kyrin2 profile. An empty path means the
  // emulator did not start, and each test asserts on that first.
  SimOnPty sim{{"--encoder", "kyrin2"}};
  ProgramResult Cli(std::vector<std::string> args) {
    // --port and the pty path are put before the command, so every call in a test talks to the
    // same emulator.
    args.insert(args.begin(), {"--port", sim.path()});
    return RunProgram("meridot-cli", args);
  }
};

TEST_F(BissCliOnPty, SameIdentificationAsInProcess) {
  ASSERT_FALSE(sim.path().empty());
  const ProgramResult r = Cli({"identify"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, kKyrin2Identification);
  const ProgramResult eds = Cli({"eds"});
  EXPECT_EQ(eds.exitCode, 0) << eds.err;
  // The pty output must match an in-process run byte for byte.
  EXPECT_EQ(eds.out, RunProgram("meridot-cli", {"--simulate", "kyrin2", "eds"}).out);
}

TEST_F(BissCliOnPty, ThousandFrames) {
  ASSERT_FALSE(sim.path().empty());
  ExpectCleanFrames(Cli({"position", "--count", "1000"}), 1000);
}

TEST_F(BissCliOnPty, WriteThenReadBack) {
  ASSERT_FALSE(sim.path().empty());
  // A user-memory bank of the emulated encoder.
  ProgramResult w = Cli({"write", "0x05", "0xA7", "--bank", "34"});
  ASSERT_EQ(w.exitCode, 0) << w.err;
  ProgramResult r = Cli({"read", "4", "3", "--bank", "34"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Three bytes printed as two digits each, separated by spaces and ended by a newline, make 9
  // characters. The byte at address 5 starts at offset 3.
  EXPECT_EQ(r.out.substr(3, 3), "A7 ");
  EXPECT_EQ(r.out.size(), 9u);
}

TEST_F(BissCliOnPty, RefusedValueSendsNothing) {
  ASSERT_FALSE(sim.path().empty());
  // 261 cut to a byte would select bank 5.
  const ProgramResult r = Cli({"write", "0x40", "261"});
  // Exit code 2 refuses the value. The read-back of 0x40 still being "00\n" shows that nothing
  // reached the encoder.
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(Cli({"read", "0x40", "1"}).out, "00\n");
}

TEST_F(BissCliOnPty, EncoderSwitchedOffFailsWithTheRegisterText) {
  ASSERT_FALSE(sim.path().empty());
  // The supply is switched off through the same CLI. After that, each encoder command must fail
  // with the same timeout text that the no-encoder profile gives.
  ASSERT_EQ(Cli({"power", "off"}).exitCode, 0);
  for (const char* command : {"identify", "eds", "position"}) {
    const ProgramResult r = Cli({command});
    EXPECT_EQ(r.exitCode, 1) << command;
    EXPECT_EQ(r.out, "") << command;
    EXPECT_EQ(r.err.rfind("Error: BiSS Timeout\r\nCMD: R64:064 RCV: 3", 0), 0u) << command << ": " << r.err;
  }
}

}  // namespace
}  // namespace meridot

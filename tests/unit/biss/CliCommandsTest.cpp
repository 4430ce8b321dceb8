// The encoder commands of meridot-cli on a scripted box: argument checks,
// output shapes and failures.

#include <gtest/gtest.h>

#include <sstream>

#include "FakeHost.h"
#include "FakePort.h"
#include "ScriptedEncoder.h"
#include "app/cli/Cli.h"
#include "link/Discovery.h"

namespace meridot {
namespace {

// Hands out a FakePort for any path and answers every written command with encoder.Answer. `last`
// stays null until Open runs, so a test can tell whether the CLI got as far as opening a port.
struct ScriptedOpener : PortOpener {
  testing::FakeHost& host;
  ScriptedEncoder& encoder;
  testing::FakePort* last = nullptr;
  ScriptedOpener(testing::FakeHost& h, ScriptedEncoder& e) : host(h), encoder(e) {}
  std::unique_ptr<SerialPort> Open(const std::string&) override {
    auto port = std::make_unique<testing::FakePort>(host);
    last = port.get();
    // The raw pointer is captured because the unique_ptr is moved out to the caller on return, and
    // the lambda must still reach the same port object afterwards.
    port->responder = [this, p = port.get()](const std::string& command) { p->feed(encoder.Answer(command)); };
    return port;
  }
};

struct Cli : ::testing::Test {
  testing::FakeHost host;
  ScriptedEncoder encoder;
  ScriptedOpener opener{host, encoder};
  std::ostringstream out, err;

  // Both streams are cleared first, so a test that calls Run twice compares only the second call's
  // output. The port option is prepended so each test lists only the command and its arguments.
  // The exit codes these tests expect are 0 for success, 1 for an encoder failure and 2 for a
  // usage error.
  int Run(std::vector<std::string> args) {
    out.str("");
    err.str("");
    args.insert(args.begin(), {"--port", "/dev/fake"});
    return cli::Run(args, out, err, host, opener);
  }
};

// Three bytes read from 0x41 upward come out as two-digit uppercase hex separated by spaces, so
// 0x0A prints as "0A" and not "A".
TEST_F(Cli, ReadPrintsTwoDigitHexBytes) {
  encoder.SetDirect(0x41, 0x03);
  encoder.SetDirect(0x42, 0x62);
  encoder.SetDirect(0x43, 0x0A);
  EXPECT_EQ(Run({"read", "0x41", "3"}), 0) << err.str();
  EXPECT_EQ(out.str(), "03 62 0A\n");
}

TEST_F(Cli, ReadFromABank) {
  // Byte 2 of bank 5 is what "read 2 1 --bank 5" must return, so a bank option that goes unused
  // would read some other value.
  encoder.banks[5][2] = 0xC4;
  EXPECT_EQ(Run({"read", "2", "1", "--bank", "5"}), 0) << err.str();
  EXPECT_EQ(out.str(), "C4\n");
}

TEST_F(Cli, WriteSelectsTheBankAndWrites) {
  // The address is given in hex, the value in decimal and the bank in hex, and all three forms
  // must parse to the same numbers that land in banks[7][0x10].
  EXPECT_EQ(Run({"write", "0x10", "200", "--bank", "0x07"}), 0) << err.str();
  EXPECT_EQ(encoder.banks[7][0x10], 200);
}

// The cases include a value of 256 for a byte, counts of 0 and 65, a bank of 300, a negative
// number, a non-number and wrong argument counts. Every case must fail as a usage error before any
// port is opened.
TEST_F(Cli, RefusedValuesAreUsageErrorsAndNothingIsSent) {
  const std::vector<std::vector<std::string>> cases = {
      {"write", "0x10", "256"}, {"write", "128", "1"},  {"write", "12", "-1"},    {"read", "0", "65"},
      {"read", "200", "1"},     {"read", "0", "0"},     {"write", "1", "abc"},    {"write", "1", "2", "--bank", "300"},
      {"read", "1"},            {"write", "1", "2", "3"}, {"position", "--count", "0"}, {"identify", "x"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c), 2) << c[0] << " " << c[1];
    // The fixture and opener live for the whole loop, so one case that opens a port leaves `last`
    // set and makes every later case fail here as well.
    EXPECT_EQ(opener.last, nullptr) << "a port was opened for " << c[0] << " " << c[1];
    EXPECT_NE(err.str().find("usage: meridot-cli"), std::string::npos);
  }
}

TEST_F(Cli, RegisterFailureGivesTheErrorText) {
  // With answers switched off, each reply times out. The error text quotes the command sent:
  // reading 0x40 with a count of 1 appears as R01:064, because 0x40 is 64 in decimal.
  // Identification starts with a 64-register read from the same address, R64:064.
  encoder.answers = false;
  EXPECT_EQ(Run({"read", "0x40", "1"}), 1);
  EXPECT_EQ(err.str(), "Error: BiSS Timeout\r\nCMD: R01:064 RCV: 3:\n");
  EXPECT_EQ(Run({"identify"}), 1);
  EXPECT_EQ(err.str(), "Error: BiSS Timeout\r\nCMD: R64:064 RCV: 3:\n");
  EXPECT_EQ(out.str(), "");
}

// The manufacturer bytes at 0x7E and 0x7F are not recognised, so the text items stay empty and the
// manufacturer is "unknown". The device ID still shows 0xAB as the first of its six bytes, and the
// serial shows 0x01 as the first of its four bytes.
TEST_F(Cli, IdentifyForeignEncoderPrintsTheEmptyItems) {
  encoder.SetDirect(0x7E, 0x12);
  encoder.SetDirect(0x7F, 0x34);
  encoder.SetDirect(0x78, 0xAB);
  encoder.SetDirect(0x44, 0x01);
  EXPECT_EQ(Run({"identify"}), 0) << err.str();
  EXPECT_EQ(out.str(),
            "Encoder type: \nPart number: \nSerial number: \nExt. serial: \nBiSS device ID: 0xAB0000000000\n"
            "BiSS Serial: 0x01000000\nFW version: \nManufacturer: unknown\n");
}

// 0x41 = 3 points the data sheet at bank 3, and profile 0x10 is not BP3, so the profile part
// becomes a note. A clock byte of 10 gives 100.00 MHz. The printed checksum of 11 is the byte sum
// 1 + 10, and "(match)" shows that Seal leaves byte 63 agreeing with it.
TEST_F(Cli, EdsOfAForeignEncoderWithoutProfileBP3) {
  encoder.SetDirect(0x41, 3);
  encoder.SetDirect(0x42, 0x10);
  TBiSS_bank common{};
  common[0] = 1;
  common[4] = 10;
  ScriptedEncoder::Seal(common);
  encoder.banks[3] = common;
  EXPECT_EQ(Run({"eds"}), 0) << err.str();
  const std::string text = out.str();
  // rfind with a start position of 0 returns 0 only when the text begins with the given line.
  EXPECT_EQ(text.rfind("EDS ver: 1\r\n", 0), 0u);
  EXPECT_NE(text.find("Max CLK freq: 100.00 MHz\r\n"), std::string::npos);
  EXPECT_NE(text.find("BC_OFF: 0\nChecksum: 11 (match)\nBiSS Profile is not in PB3 format\n"), std::string::npos);
}

}  // namespace
}  // namespace meridot

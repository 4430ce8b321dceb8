// The Kyrin debug readout, the hard-fault dump and their meridot-cli
// commands against the emulated encoders; and the banked reads of other
// operations after the readout left the debug bank selected.

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "FakeHost.h"
#include "app/cli/Cli.h"
#include "biss/AccessLayer.h"
#include "biss/DirectRead.h"
#include "biss/EdsDisplay.h"
#include "biss/RegisterPage.h"
#include "diag/KyrinDebugReadout.h"
#include "link/InProcessPort.h"
#include "monitor/Monitor.h"
#include "sim/Profiles.h"
#include "window/TukeyWindow.h"

namespace meridot {
namespace {

// Members are built in declaration order: link on host, layer on link, and monitor on layer and
// format. Start must run before any read.
struct Emulated : ::testing::Test {
  testing::FakeHost host;
  Link link{host};
  AccessLayer layer{link};
  FormatSettings format;
  Monitor monitor{layer, format};
  window::TukeyTable tukey{};
  std::unique_ptr<sim::Box> box;

  void Start(const std::string& profile) {
    box = sim::MakeBox(profile, host, 11);
    ASSERT_TRUE(box);
    link.port = std::make_unique<InProcessPort>(*box, host);
    link.transport.ReplyTimeout = 500;
    // The direct-register read fills in the code length and clock; each is copied into monitor
    // only when present, and the Tukey table is then sized to that code length.
    const DirectReadResult id = ReadDirectRegisters(layer);
    ASSERT_TRUE(id.ok) << layer.BissErrorText;
    if (id.EncDolzinaKode) monitor.EncDolzinaKode = *id.EncDolzinaKode;
    if (id.EncClockMhz) monitor.EncClockMhz = *id.EncClockMhz;
    window::FillTukeyWindow(monitor.EncDolzinaKode, tukey);
  }

  KyrinDebugView Read() { return KyrinDebugRead(layer, monitor, tukey, true); }
};

// sensors is the expected sensor count, decodingPrefix the start of the decoding label and
// codeLength the expected code-word length.
struct ProfileCase {
  const char* profile;
  int sensors;
  const char* decodingPrefix;
  int32_t codeLength;
};

class TurningShaft : public Emulated, public ::testing::WithParamInterface<ProfileCase> {};

TEST_P(TurningShaft, LiveCodeWordsAndAGrowingEnvelope) {
  const ProfileCase c = GetParam();
  Start(c.profile);
  EXPECT_EQ(monitor.EncDolzinaKode, c.codeLength);
  box->SetRpm(30);
  ASSERT_TRUE(KyrinDebugUnlock(layer).ok) << layer.BissErrorText;
  std::set<std::string> words;
  int previousWidth = -1;
  // 15 readouts 53 ticks apart at 30 rpm. The summed max-minus-min envelope over all sensors may
  // never shrink, more than three distinct code words must appear, and by the end the envelope
  // must exceed 50 per sensor.
  for (int i = 0; i < 15; ++i) {
    host.tick += 53;
    const KyrinDebugView v = Read();
    ASSERT_EQ(v.outcome, KyrinDebugView::Outcome::Shown) << i;
    const TKyrinDebug& f = monitor.KyrinDebug;
    EXPECT_EQ(f.MisSensors, c.sensors);
    EXPECT_EQ(f.Kyrindbg_k1.size(), static_cast<std::size_t>(c.codeLength));
    EXPECT_TRUE(f.lblKyrindbg_dekod.starts_with(c.decodingPrefix)) << f.lblKyrindbg_dekod;
    words.insert(f.Kyrindbg_k1);
    int width = 0;
    for (int s = 0; s < c.sensors; ++s) width += monitor.MISovojnicaMax[s] - monitor.MISovojnicaMin[s];
    EXPECT_GE(width, previousWidth);
    previousWidth = width;
    // Nothing marked outside the reading.
    for (const ChartPoint& p : v.decoding) {
      // Chart x positions are sensor numbers, so they must lie in 1..sensors.
      EXPECT_GE(p.x, 1);
      EXPECT_LE(p.x, c.sensors);
    }
  }
  EXPECT_GT(words.size(), 3u);
  EXPECT_GT(previousWidth, 50 * c.sensors);  // the signal swings about +-90
}

INSTANTIATE_TEST_SUITE_P(Kyrin, TurningShaft,
                         ::testing::Values(ProfileCase{"kyrin2", 53, "Decoding: ", 7},
                                           ProfileCase{"kyrin4", 56, "Decoding: ", 9},
                                           ProfileCase{"kyrin2-old", 53, "Speed: ", 8}),
                         [](const auto& info) {
                           // Replaces '-' in the profile name because gtest parameter names allow
                           // only letters, digits and underscores.
                           std::string name = info.param.profile;
                           for (char& ch : name)
                             if (ch == '-') ch = '_';
                           return name;
                         });

TEST_F(Emulated, WithoutTheUnlockThePageIsLocked) {
  Start("kyrin2");
  EXPECT_EQ(Read().outcome, KyrinDebugView::Outcome::Locked);
  // A locked page leaves the sensor count at 0.
  EXPECT_EQ(monitor.KyrinDebug.MisSensors, 0);
}

TEST_F(Emulated, BankedReadsAfterTheDebugReadoutReadTheirOwnBanks) {
  // The readout leaves bank 0xDF selected (the next tick relies on it);
  // every other operation that reads banked registers selects its bank.
  Start("kyrin2");
  const TEncoderSignature before = layer.Signature;
  const BankReadOutcome bank0 = ReadBankGrid(layer, 0);
  ASSERT_TRUE(bank0.ok);
  ASSERT_TRUE(KyrinDebugUnlock(layer).ok);
  ASSERT_EQ(Read().outcome, KyrinDebugView::Outcome::Shown);
  // Reading register 0x40 shows the readout left bank 0xDF selected.
  ASSERT_TRUE(layer.ReadRegisters(0x40, 1));
  ASSERT_EQ(layer.RegisterBuffer[0], 0xDF);

  const DirectReadResult again = ReadDirectRegisters(layer);  // bank 0 firmware, bank 1 extended serial
  ASSERT_TRUE(again.ok) << layer.BissErrorText;
  // Firmware version and extended serial match the first read, so the bank 0 and bank 1 reads did
  // not read the debug bank.
  EXPECT_EQ(layer.Signature.FWverStr, before.FWverStr);
  EXPECT_EQ(layer.Signature.ExtendedSerial, before.ExtendedSerial);
  ASSERT_EQ(Read().outcome, KyrinDebugView::Outcome::Shown);
  const EdsDisplay eds = ReadEdsDisplay(layer);  // data-sheet banks
  EXPECT_TRUE(eds.lblEDS2.has_value());
  ASSERT_TRUE(eds.lblEDS1checksum);
  EXPECT_TRUE(eds.lblEDS1checksum->match);
  ASSERT_EQ(Read().outcome, KyrinDebugView::Outcome::Shown);
  const BankReadOutcome after = ReadBankGrid(layer, 0);  // the registers page
  ASSERT_TRUE(after.ok);
  // The bank 0 grid read after the readout equals the one read before it.
  EXPECT_EQ(after.grid, bank0.grid);
}

TEST_F(Emulated, HardFaultRecordOfAKyrin) {
  Start("kyrin4");
  const HardFaultOutcome o = ReadHardFault(layer, monitor);
  ASSERT_EQ(o.outcome, HardFaultOutcome::Outcome::Dumped);
  // Page 224 holds five fault words followed by 11 erased words, 16 in all. Page 225 holds 16
  // erased words.
  std::string expected = "Page 224\r\n08003A5C\r\n08003A11\r\n61000000\r\n00000400\r\n00000003\r\n";
  for (int i = 0; i < 11; ++i) expected += "FFFFFFFF\r\n";
  expected += "Page 225\r\n";
  for (int i = 0; i < 16; ++i) expected += "FFFFFFFF\r\n";
  EXPECT_EQ(o.text, expected);
}

TEST_F(Emulated, HardFaultPageRefusedStopsSilently) {
  Start("kyrin2");
  // The box refuses the selection of bank 225 only, so the dump stops at the second page with
  // outcome Locked and lockedBank 225. EncoderConnected stays true.
  box->SetFault("bankrefuse", 225);
  monitor.EncoderConnected = true;
  const HardFaultOutcome o = ReadHardFault(layer, monitor);
  EXPECT_EQ(o.outcome, HardFaultOutcome::Outcome::Locked);
  EXPECT_EQ(o.lockedBank, 225);
  EXPECT_TRUE(monitor.EncoderConnected);
}

// meridot-cli on the in-process emulator.
struct CliOnEmulator : ::testing::Test {
  testing::FakeHost host;
  std::ostringstream out, err;
  // Any real port open fails with "no ports here", so these runs work only with --simulate.
  struct NoPorts : PortOpener {
    std::unique_ptr<SerialPort> Open(const std::string&) override { return nullptr; }
    std::string LastError() const override { return "no ports here"; }
  } opener;

  int Run(std::vector<std::string> args) {
    // Clears both streams so that each run's output is checked on its own.
    out.str("");
    err.str("");
    return cli::Run(args, out, err, host, opener);
  }

  static std::vector<std::string> Split(const std::string& text, char at) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, at)) parts.push_back(part);
    // getline drops a trailing empty field; adding it back makes "a;" split into two parts, while
    // empty text still gives none.
    if (!text.empty() && text.back() == at) parts.emplace_back();
    return parts;
  }
};

TEST_F(CliOnEmulator, DebugPrintsOneLinePerReadout) {
  ASSERT_EQ(Run({"--simulate", "kyrin2", "debug", "--count", "3"}), 0) << err.str();
  const auto lines = Split(out.str(), '\n');
  ASSERT_EQ(lines.size(), 4u);  // three lines and the empty rest after the last line end
  EXPECT_EQ(lines[3], "");
  for (int i = 0; i < 3; ++i) {
    const auto fields = Split(lines[i], ';');
    // Nine fixed fields, then one value for each of kyrin2's 53 sensors.
    ASSERT_EQ(fields.size(), 9u + 53u) << lines[i];
    EXPECT_TRUE(fields[0].starts_with("Decoding: ")) << fields[0];
    EXPECT_EQ(fields[1].size(), 7u);  // code length 7
    EXPECT_EQ(fields[1].find_first_not_of("01"), std::string::npos);
    EXPECT_EQ(fields[2].size(), 7u);
    EXPECT_TRUE(fields[3].starts_with("Encoder cycle time: ")) << fields[3];
    EXPECT_NE(fields[3].find(" µs  = "), std::string::npos) << fields[3];
    EXPECT_TRUE(fields[3].ends_with(" kHz"));
    EXPECT_EQ(fields[4], "0");  // no power cycles yet
    // Fields 5..7 must be non-empty runs of decimal digits.
    for (int h = 5; h <= 7; ++h) EXPECT_EQ(fields[h].find_first_not_of("0123456789"), std::string::npos);
    EXPECT_TRUE(fields[8].starts_with("Sensor tilt = "));
    EXPECT_NO_THROW((void)std::stoi(fields[9]));
  }
}

TEST_F(CliOnEmulator, DebugOfAKyrinFourAndAnOldKyrinTwo) {
  ASSERT_EQ(Run({"--simulate", "kyrin4", "debug"}), 0) << err.str();
  // Drops the final newline so that the last field carries no line end.
  auto fields = Split(out.str().substr(0, out.str().size() - 1), ';');
  ASSERT_EQ(fields.size(), 9u + 56u);
  EXPECT_EQ(fields[3], "");  // a Kyrin-4 page carries no cycle time
  ASSERT_EQ(Run({"--simulate", "kyrin2-old", "debug"}), 0) << err.str();
  fields = Split(out.str().substr(0, out.str().size() - 1), ';');
  ASSERT_EQ(fields.size(), 9u + 53u);
  EXPECT_EQ(fields[0], "Speed: 0");
}

TEST_F(CliOnEmulator, DebugRefusesOtherEncodersAndBadCounts) {
  // Exit code 1 for an encoder that is not a Kyrin. Exit code 2 for usage errors: count 0, a
  // missing count value or an extra argument.
  EXPECT_EQ(Run({"--simulate", "halgo", "debug"}), 1);
  EXPECT_NE(err.str().find("Kyrin"), std::string::npos) << err.str();
  EXPECT_TRUE(out.str().empty());
  EXPECT_EQ(Run({"--simulate", "kyrin2", "debug", "--count", "0"}), 2);
  EXPECT_EQ(Run({"--simulate", "kyrin2", "debug", "--count"}), 2);
  EXPECT_EQ(Run({"--simulate", "kyrin2", "debug", "extra"}), 2);
}

// An emulator with a fault switched on, behind --port.
struct BoxOpener : PortOpener {
  sim::Box& box;
  Host& host;
  BoxOpener(sim::Box& b, Host& h) : box(b), host(h) {}
  // Every open, whatever the port name, returns an InProcessPort on the same box.
  std::unique_ptr<SerialPort> Open(const std::string&) override { return std::make_unique<InProcessPort>(box, host); }
  std::string LastError() const override { return {}; }
};

TEST_F(CliOnEmulator, LockedDebugPageIsAClearFailure) {
  auto box = sim::MakeBox("kyrin2", host, 5);
  // With bank 0xDF refused, the CLI exits with 1, prints nothing on out and names the locked page
  // on err.
  box->SetFault("bankrefuse", 0xDF);  // the unlock's bank selection does not take
  BoxOpener boxOpener(*box, host);
  const int rc = cli::Run({"--port", "emulated", "debug"}, out, err, host, boxOpener);
  EXPECT_EQ(rc, 1);
  EXPECT_TRUE(out.str().empty());
  EXPECT_NE(err.str().find("Error: the debug page is locked"), std::string::npos) << err.str();
}

TEST_F(CliOnEmulator, HardFaultPrintsTheDumpText) {
  ASSERT_EQ(Run({"--simulate", "kyrin2", "hardfault"}), 0) << err.str();
  const std::string text = out.str();
  EXPECT_TRUE(text.starts_with("Page 224\r\n08003A5C\r\n")) << text;
  EXPECT_NE(text.find("\r\nPage 225\r\nFFFFFFFF\r\n"), std::string::npos);
  // 10 characters for each title such as "Page 224\r\n", and 10 for each of the 32 eight-digit
  // words: 340 in all.
  EXPECT_EQ(text.size(), 2 * 10u + 32 * 10u);  // two titles and 32 lines of 8 digits, each with CR LF
  EXPECT_EQ(Run({"--simulate", "kyrin2", "hardfault", "x"}), 2);
}

}  // namespace
}  // namespace meridot

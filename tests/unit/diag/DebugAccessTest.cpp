// The debug unlock, the readout and the hard-fault dump on a scripted
// register map: the register traffic, locked pages, failures, and what a
// reading leaves in the monitor.

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "../biss/ScriptedEncoder.h"
#include "biss/RegisterReplies.h"
#include "diag/KyrinDebugReadout.h"
#include "monitor/Monitor.h"
#include "monitor/PageNames.h"
#include "window/TukeyWindow.h"

namespace meridot {
namespace {

// Each test starts from the fixture's layer and port, with the port's responder answering from the
// scripted encoder unless a test has marked a command as a time-out or a bank as locked.
struct DebugAccess : BissFixture {
  ScriptedEncoder encoder;
  FormatSettings format;
  Monitor monitor{layer, format};
  window::TukeyTable tukey{};
  // Bank selections that do not take effect (a locked page) and commands
  // the encoder answers with a BiSS time-out.
  std::set<int> lockedBanks;
  std::set<std::string> timeouts;

  DebugAccess() {
    port->responder = [this](const std::string& command) {
      // A read that times out is answered "3:", and a write that times out is answered "3".
      if (timeouts.count(command)) return port->feed(command[0] == 'R' ? "3:\r" : "3\r");
      unsigned value = 0, address = 0;
      // Register 0x40 (64) is the bank select. A locked bank gets a bare "0" reply and is not
      // passed on to the encoder, so its selected bank does not change.
      if (std::sscanf(command.c_str(), "Ws%3u:%3u", &value, &address) == 2 && address == 0x40 &&
          lockedBanks.count(static_cast<int>(value)))
        return port->feed("0\r");
      port->feed(encoder.Answer(command));
    };
    // The defaults are a Kyrin-2 with communication firmware 12, which is new enough for the page
    // layout that carries the cycle time.
    layer.EncoderType = kTypeKyrin2;
    layer.Signature.FWverComm = 12;
  }

  // The trace returns every command written to the port, in order.
  const std::vector<std::string>& Trace() { return port->written(); }
};

TEST_F(DebugAccess, UnlockWritesTwoKeysCommandAndBank) {
  // The unlock sends two keys to register 72, one command to register 73, and then selects bank
  // 223 (0xDF), which the encoder keeps as its current bank.
  const DebugUnlockOutcome o = KyrinDebugUnlock(layer);
  EXPECT_TRUE(o.ok);
  EXPECT_EQ(Trace(), (std::vector<std::string>{"Ws180:072", "Ws217:072", "Ws071:073", "Ws223:064"}));
  EXPECT_EQ(encoder.direct[0], 0xDF);
}

TEST_F(DebugAccess, KyrinFourUnlocksWithOneKey) {
  layer.EncoderType = kTypeKyrin4;
  EXPECT_TRUE(KyrinDebugUnlock(layer).ok);
  // Kyrin-4 skips the second key.
  EXPECT_EQ(Trace(), (std::vector<std::string>{"Ws180:072", "Ws071:073", "Ws223:064"}));
}

TEST_F(DebugAccess, UnlockStopsAtTheFirstFailure) {
  timeouts.insert("Ws217:072");
  const DebugUnlockOutcome o = KyrinDebugUnlock(layer);
  EXPECT_FALSE(o.ok);
  // No command follows the one that failed, and the error line wraps BissErrorText.
  EXPECT_EQ(Trace(), (std::vector<std::string>{"Ws180:072", "Ws217:072"}));
  EXPECT_EQ(o.errorLine, "Error (" + layer.BissErrorText + ")");
  EXPECT_FALSE(layer.BissErrorText.empty());
}

TEST_F(DebugAccess, BankSelectOnlyWhenThePageChangeDidNotDoIt) {
  // Only the debug page combined with false needs no bank select; every other combination shown
  // needs one.
  EXPECT_FALSE(DebugBankSelectNeeded(pages::kKyrinDebug, false));
  EXPECT_TRUE(DebugBankSelectNeeded(pages::kKyrinDebug, true));
  EXPECT_TRUE(DebugBankSelectNeeded(pages::kTest, false));  // a debug recording elsewhere
  EXPECT_TRUE(DebugBankSelectNeeded(pages::kKyrinStatus, true));
}

TEST_F(DebugAccess, ReadoutTraceWithAndWithoutBankSelect) {
  encoder.direct[0] = 0xDF;
  EXPECT_EQ(KyrinDebugRead(layer, monitor, tukey, false).outcome, KyrinDebugView::Outcome::Shown);
  // Without a select the readout reads the bank register (R01:064) and then 64 bytes from address
  // 0.
  EXPECT_EQ(Trace(), (std::vector<std::string>{"R01:064", "R64:000"}));
  EXPECT_EQ(KyrinDebugRead(layer, monitor, tukey, true).outcome, KyrinDebugView::Outcome::Shown);
  // With a select, Ws223:064 comes first.
  EXPECT_EQ(Trace(), (std::vector<std::string>{"R01:064", "R64:000", "Ws223:064", "R01:064", "R64:000"}));
}

TEST_F(DebugAccess, LockedPageChangesNothing) {
  lockedBanks.insert(0xDF);
  monitor.KyrinDebug.lblKyrindbg_cycle = "before";
  const auto envelope = monitor.MISovojnicaMax;
  const KyrinDebugView v = KyrinDebugRead(layer, monitor, tukey, true);
  EXPECT_EQ(v.outcome, KyrinDebugView::Outcome::Locked);
  EXPECT_TRUE(v.errorLine.empty());
  // The bank read back is not 0xDF, so the readout stops after R01:064 and leaves the monitor, the
  // envelopes and the cycle history as they were.
  EXPECT_EQ(Trace(), (std::vector<std::string>{"Ws223:064", "R01:064"}));
  EXPECT_EQ(monitor.KyrinDebug.MisSensors, 0);
  EXPECT_EQ(monitor.KyrinDebug.lblKyrindbg_cycle, "before");
  EXPECT_EQ(monitor.MISovojnicaMax, envelope);
  EXPECT_EQ(monitor.EncCycSample[0], 0xFFFF);  // the history did not move
}

TEST_F(DebugAccess, FailedReadEndsWithTheErrorLine) {
  encoder.direct[0] = 0xDF;
  timeouts.insert("R64:000");
  const KyrinDebugView v = KyrinDebugRead(layer, monitor, tukey, false);
  EXPECT_EQ(v.outcome, KyrinDebugView::Outcome::Failed);
  EXPECT_EQ(v.errorLine, "Error (" + layer.BissErrorText + ")");
  EXPECT_FALSE(layer.BissErrorText.empty());
  // A failed page read leaves the sensor count at 0.
  EXPECT_EQ(monitor.KyrinDebug.MisSensors, 0);
}

// A Kyrin-2 page (firmware 8 or later): MIS i = 2 i - 50, phase 3, code words
// 0xA5 and 0x4B, cycle time 990, reset counter 7.
TBiSS_bank KyrinTwoPage() {
  TBiSS_bank page{};
  // Negative values wrap when cast to a byte. For example, i = 0 gives -50, which is stored as
  // 206.
  for (int i = 0; i < 53; ++i) page[i] = static_cast<uint8_t>(2 * i - 50);
  page[53] = 3;
  page[55] = 0xA5;
  page[57] = 0x4B;
  page[58] = 0x03;
  // Bytes 58 and 59 are read high byte first: 0x03 * 256 + 0xDE = 990.
  page[59] = 0xDE;
  page[60] = 7;
  return page;
}

TEST_F(DebugAccess, ReadingFillsTheMonitorAndTheView) {
  encoder.direct[0] = 0xDF;
  encoder.banks[0xDF] = KyrinTwoPage();
  monitor.EncDolzinaKode = 8;
  monitor.EncClockMhz = 64;
  window::FillTukeyWindow(8, tukey);
  const KyrinDebugView v = KyrinDebugRead(layer, monitor, tukey, false);
  ASSERT_EQ(v.outcome, KyrinDebugView::Outcome::Shown);
  const TKyrinDebug& f = monitor.KyrinDebug;
  EXPECT_EQ(f.MisSensors, 53);
  // The MIS values match 2i - 50, so sensor 52 gives 54.
  EXPECT_EQ(f.Kyrindbg_MIS[52], 54);
  EXPECT_EQ(f.lblKyrindbg_dekod, "Decoding: 3");
  // Each code word is shown as 8 bits, most significant first.
  EXPECT_EQ(f.Kyrindbg_k1, "10100101");
  EXPECT_EQ(f.Kyrindbg_k2, "01001011");
  EXPECT_EQ(f.lblKodaNaGrafu, "1       0       1       0       0       1       0       1       \r\n"
                              "0       1       0       0       1       0       1       1       ");
  // At 64 MHz, 990 clocks take 990 / 64 = 15.47 µs, which is shown as 15, and 64 / 990 MHz gives
  // 64.6 kHz.
  EXPECT_EQ(f.lblKyrindbg_cycle, "Encoder cycle time:\r\n990\r\n = 15 µs\r\n = 64.6 kHz");
  EXPECT_EQ(f.lblSensorResetCounter, "Sensor reset counter: 7");
  // After the start-up clear both envelopes are the values themselves.
  for (int i = 0; i < 53; ++i) {
    EXPECT_EQ(monitor.MISovojnicaMax[i], f.Kyrindbg_MIS[i]);
    EXPECT_EQ(monitor.MISovojnicaMin[i], f.Kyrindbg_MIS[i]);
  }
  ASSERT_TRUE(v.decodingShown);
  std::vector<double> sensors;
  for (const ChartPoint& p : v.decoding) sensors.push_back(p.x);
  // With phase 3 and a code length of 8, the marks fall every 6 sensors starting at 3, giving
  // eight marks.
  EXPECT_EQ(sensors, (std::vector<double>{3, 9, 15, 21, 27, 33, 39, 45}));
  EXPECT_EQ(v.comparison.size(), 6u);
  // A straight rising envelope: both fits have slope 2, no tilt.
  EXPECT_NEAR(v.tilt.upper.slope, 2, 1e-12);
  EXPECT_EQ(f.lblKyrindbg_NaklonSenzorja, "Sensor tilt = 0.0");
  // The bars returned in the view are the same values stored as harmonics in the monitor.
  EXPECT_EQ(v.bars, f.Harmonics);
  EXPECT_EQ(monitor.EncCycSample[0], 990);
}

TEST_F(DebugAccess, OldPageShowsSpeedAndKeepsTheDecodingMarks) {
  layer.Signature.FWverComm = 5;
  encoder.direct[0] = 0xDF;
  TBiSS_bank page{};
  page[58] = 0xFF;
  // On firmware 5, bytes 58 and 59 form a signed 16-bit speed, 0xFFF6 = -10, and bytes 60 and 61
  // form the cycle, 0x03E8 = 1000.
  page[59] = 0xF6;  // speed -10
  page[60] = 0x03;
  page[61] = 0xE8;  // cycle 1000
  encoder.banks[0xDF] = page;
  const KyrinDebugView v = KyrinDebugRead(layer, monitor, tukey, false);
  EXPECT_EQ(monitor.KyrinDebug.lblKyrindbg_dekod, "Speed: -10");
  // An old page neither draws nor clears the decoding marks.
  EXPECT_FALSE(v.decodingShown);
  EXPECT_FALSE(v.decodingCleared);
  EXPECT_EQ(monitor.KyrinDebug.Kyrindbg_CycleTime, 1000);
}

TEST_F(DebugAccess, CodeLengthOutsideTheTableShowsNoDecoding) {
  // Length 10 has no levels: no phase is scaled by "levels - 1" and no
  // sensors are marked; the rest of the reading still shows.
  layer.EncoderType = kTypeKyrin4;
  encoder.direct[0] = 0xDF;
  TBiSS_bank page{};
  page[62] = 31;
  encoder.banks[0xDF] = page;
  monitor.EncDolzinaKode = 10;
  monitor.KyrinDebug.lblKyrindbg_dekod = "Decoding: 6";
  const KyrinDebugView v = KyrinDebugRead(layer, monitor, tukey, false);
  ASSERT_EQ(v.outcome, KyrinDebugView::Outcome::Shown);
  EXPECT_FALSE(v.decodingShown);
  EXPECT_TRUE(v.decodingCleared);
  EXPECT_TRUE(v.decoding.empty());
  EXPECT_EQ(monitor.KyrinDebug.lblKyrindbg_dekod, "");
  // The code words are padded to the code length of 10 bits.
  EXPECT_EQ(monitor.KyrinDebug.Kyrindbg_k1, "0000000000");
  // A Kyrin-4 page reports 56 sensors.
  EXPECT_EQ(monitor.KyrinDebug.MisSensors, 56);
}

TEST_F(DebugAccess, EmptyCycleHistoryKeepsTheCycleText) {
  // A Kyrin-4 carries no cycle time: the field stays 0 and so does the
  // smallest of the history.
  layer.EncoderType = kTypeKyrin4;
  encoder.direct[0] = 0xDF;
  monitor.KyrinDebug.lblKyrindbg_cycle = "Cycle";
  KyrinDebugRead(layer, monitor, tukey, false);
  EXPECT_EQ(monitor.KyrinDebug.lblKyrindbg_cycle, "Cycle");
  // The reset counter text is still refreshed.
  EXPECT_EQ(monitor.KyrinDebug.lblSensorResetCounter, "Sensor reset counter: 0");
}

TEST_F(DebugAccess, HardFaultDumpsBothPages) {
  TBiSS_bank a{}, b{};
  for (int i = 0; i < 64; ++i) {
    a[i] = static_cast<uint8_t>(i);
    b[i] = static_cast<uint8_t>(0xF0 + (i % 16));
  }
  encoder.banks[224] = a;
  encoder.banks[225] = b;
  // Each of the two pages is selected, its bank register is checked, and then 64 bytes are read.
  const HardFaultOutcome o = ReadHardFault(layer, monitor);
  ASSERT_EQ(o.outcome, HardFaultOutcome::Outcome::Dumped);
  EXPECT_EQ(Trace(), (std::vector<std::string>{"Ws224:064", "R01:064", "R64:000", "Ws225:064", "R01:064", "R64:000"}));
  std::string expected = "Page 224\r\n";
  for (int line = 0; line < 16; ++line) {
    char hex[12];
    // Each line holds four bytes in two-digit hex, and 16 lines cover the 64 bytes.
    std::snprintf(hex, sizeof hex, "%02X%02X%02X%02X\r\n", line * 4, line * 4 + 1, line * 4 + 2, line * 4 + 3);
    expected += hex;
  }
  expected += "Page 225\r\n";
  for (int line = 0; line < 4; ++line) expected += "F0F1F2F3\r\nF4F5F6F7\r\nF8F9FAFB\r\nFCFDFEFF\r\n";
  EXPECT_EQ(o.text, expected);
  EXPECT_EQ(HardFaultPageText(224, a).substr(0, 20), "Page 224\r\n00010203\r\n");
}

TEST_F(DebugAccess, HardFaultPageThatDoesNotSelectStopsSilently) {
  lockedBanks.insert(225);
  monitor.EncoderConnected = true;
  const HardFaultOutcome o = ReadHardFault(layer, monitor);
  // A page that does not select stops the dump and reports its bank. It produces no text and no
  // error, and the monitor stays connected.
  EXPECT_EQ(o.outcome, HardFaultOutcome::Outcome::Locked);
  EXPECT_EQ(o.lockedBank, 225);
  EXPECT_TRUE(o.text.empty());
  EXPECT_TRUE(o.errorLine.empty());
  EXPECT_TRUE(monitor.EncoderConnected);
  // Nothing is read after the failed bank check.
  EXPECT_EQ(Trace().back(), "R01:064");
}

TEST_F(DebugAccess, HardFaultFailureDisconnects) {
  timeouts.insert("R64:000");
  monitor.EncoderConnected = true;
  const HardFaultOutcome o = ReadHardFault(layer, monitor);
  EXPECT_EQ(o.outcome, HardFaultOutcome::Outcome::Failed);
  EXPECT_EQ(o.errorLine, "Error (" + layer.BissErrorText + ")");
  EXPECT_TRUE(o.text.empty());
  // A failed read clears the monitor's connected flag, returns the wrapped error line, and
  // produces no dump text.
  EXPECT_FALSE(monitor.EncoderConnected);
}

}  // namespace
}  // namespace meridot

// Zero preset, multiturn preset and reset to factory, on the scripted box
// and through the emulator.

#include <gtest/gtest.h>

#include "ConfigWorld.h"
#include "config/FactoryReset.h"
#include "config/HalgoConfig.h"
#include "config/KyrinConfig.h"
#include "config/SorelConfig.h"
#include "config/ZeroPreset.h"

namespace meridot {
namespace {

using testing::ConfigWorld;
using Strings = std::vector<std::string>;

// The cases expect NewZeroOffset to return the first value plus the second minus 2, reduced into
// the singleturn range and kept non-negative. For example, 4000 + 100 - 2 = 4098 becomes 2 at 12
// bits, and -5000 - 2 = -5002 becomes -5002 + 8192 = 3190. The 32-bit cases show the same wrap
// with no overflow: 0 + 1 - 2 becomes 4294967295.
TEST(NewZero, TwoCountsBeforeThePositionWithinTheTurn) {
  // The third field only feeds SingleturnRange; the fourth is the expected offset.
  struct Case {
    int64_t z, p;
    unsigned st;
    int64_t n;
  };
  for (const Case& c : {Case{0, 0, 12, 4094}, Case{4000, 100, 12, 2}, Case{1, 1, 12, 0}, Case{2, 0, 12, 0},
                        Case{-5000, 0, 12, 3190}, Case{4294967295, 4294967295, 32, 4294967292},
                        Case{0, 1, 32, 4294967295}, Case{9000000000, 0, 12, (9000000000 - 2) % 4096}})
    EXPECT_EQ(NewZeroOffset(c.z, c.p, SingleturnRange(c.st)), c.n) << c.z << " " << c.p;
}

// A world whose data-sheet display leaves both checksums good, unless told.
void GoodEds(ConfigWorld& w, bool common = true, bool profile = true) {
  // The hook captures the world by reference, so it must not outlive it. Each data-sheet display
  // overwrites both checksum flags, so they hold whatever was set here when the zero preset checks
  // them.
  w.s().edsDisplay = [&w, common, profile] {
    w.access().EdsSummary.CommonChecksumOk = common;
    w.access().EdsSummary.ProfileChecksumOk = profile;
  };
}

// A frame time-out plus a bad profile checksum must refuse the preset after the position frame "4"
// alone, with no register write at all.
TEST(ZeroPreset, FrameAndDataSheetErrorsStopBeforeAnyWrite) {
  ConfigWorld w("kyrin2");
  GoodEds(w, true, false);
  w.box->SetFaultOnce("timeout");
  EXPECT_EQ(SetZeroKyrinHalgo(w.s(), ConfigPage::Kyrin), ConfigOutcome::Refused);
  ASSERT_EQ(w.host().messages.size(), 1u);
  EXPECT_EQ(w.host().messages[0].text,
            "Unable to set zero position. Errors encountered: Timeout, EDS Profile checksum, ");
  EXPECT_EQ(w.sent(), (Strings{"4"}));
  // The status label is set back to "..." and the busy flag is cleared even on refusal.
  EXPECT_EQ(w.view.lblKyrinZeroStatus, "...");
  EXPECT_FALSE(w.host().busy);
}

TEST(ZeroPreset, ErrorListOrder) {
  testing::RecordedAccess r;
  AccessLayer& a = r.access;
  // ErrComm is an integer flag, and -1 still counts as a communication error.
  a.Position.ErrTimeout = a.Position.ErrBit = a.Position.ErrCRC = true;
  a.Position.ErrComm = -1;
  a.EdsSummary.CommonChecksumOk = a.EdsSummary.ProfileChecksumOk = false;
  // The order is fixed: Timeout, Error bit, CRC, Comm, then the common and profile checksums.
  // Every entry ends with ", ".
  EXPECT_EQ(ZeroPresetErrors(a),
            "Unable to set zero position. Errors encountered: Timeout, Error bit, CRC, Comm, EDS common checksum, "
            "EDS Profile checksum, ");
  a.Position.ErrTimeout = a.Position.ErrBit = a.Position.ErrCRC = false;
  a.Position.ErrComm = 0;
  a.EdsSummary.CommonChecksumOk = a.EdsSummary.ProfileChecksumOk = true;
  // With every flag clear the result is the empty string, not the header alone.
  EXPECT_EQ(ZeroPresetErrors(a), "");
}

TEST(ZeroPreset, KyrinOnTheEmulatorPutsThePositionAtTwo) {
  for (const char* profile : {"kyrin2", "kyrin4"}) {
    ConfigWorld w(profile);
    GoodEds(w);
    w.access().ReadPosition();
    const uint32_t before = w.access().Position.ST_value;
    ASSERT_EQ(SetZeroKyrinHalgo(w.s(), ConfigPage::Kyrin), ConfigOutcome::Done) << profile;
    // The current zero is 0, so this is (position - 2) mod 2^StLength. The range is added first so
    // a position of 0 or 1 still wraps to a positive value, for example 1 - 2 + 4096 = 4095 at 12
    // bits.
    const int64_t n = (before + 0 - 2 + (int64_t{1} << w.access().StLength)) % (int64_t{1} << w.access().StLength);
    EXPECT_EQ(w.view.lblKyrinZeroStatus, "Current zero pos: 0\r\nEncoder pos: " + std::to_string(before) +
                                             "\r\nNew zero pos: " + std::to_string(n) + "\r\nMultiturn preset: 0")
        << profile;
    // The Kyrin and Halgo status labels are filled with the same text.
    EXPECT_EQ(w.view.lblHalgoZeroStatus, w.view.lblKyrinZeroStatus);
    EXPECT_EQ(w.view.edKC_ZeroOffset, std::to_string(n));
    EXPECT_EQ(w.view.edKC_multiturn, "0");
    // The encoder now stands at 2 counts in turn 0.
    w.access().ReadPosition();
    EXPECT_EQ(w.access().Position.ST_value, 2u) << profile;
    EXPECT_EQ(w.access().Position.MT_value, 0u) << profile;
    // Multiturn preset (0x6D) before and after the configuration write.
    EXPECT_EQ(w.Count("Ws109:073"), 2) << profile;
    EXPECT_EQ(w.Count("Ws099:073"), 1) << profile;
  }
}

// A failing counter command makes the whole preset Failed. Both counter writes are still attempted
// and each one reports its own error.
TEST(ZeroPreset, AFailedMultiturnPresetIsReportedAndTheZeroIsNotDone) {
  ConfigWorld w("kyrin2");
  GoodEds(w);
  w.rec.device.replies["Ws109:073"] = "3:00";  // the counter's command times out
  EXPECT_EQ(SetZeroKyrinHalgo(w.s(), ConfigPage::Kyrin), ConfigOutcome::Failed);
  EXPECT_EQ(w.Count("Ws109:073"), 2);
  EXPECT_EQ(w.Count("Ws099:073"), 1);  // the new zero itself was stored
  Strings shown;
  for (const auto& m : w.host().messages) shown.push_back(m.text);
  ASSERT_EQ(shown.size(), 2u);
  for (const auto& text : shown)
    EXPECT_TRUE(text.starts_with("Error writing new multiturn counter. Errors encountered: ")) << text;
  // Even on failure the status still shows the new zero and the multiturn line.
  EXPECT_TRUE(w.view.lblKyrinZeroStatus.ends_with("\r\nMultiturn preset: 0"));
  EXPECT_NE(w.view.lblKyrinZeroStatus.find("New zero pos: "), std::string::npos);
}

TEST(ZeroPreset, HalgoAndSorelOnTheEmulator) {
  {
    ConfigWorld w("halgo");
    GoodEds(w);
    ASSERT_EQ(SetZeroKyrinHalgo(w.s(), ConfigPage::Halgo), ConfigOutcome::Done);
    // For Halgo the status ends with the same multiturn line as Kyrin.
    EXPECT_TRUE(w.view.lblHalgoZeroStatus.ends_with("\r\nMultiturn preset: 0"));
    w.access().ReadPosition();
    EXPECT_EQ(w.access().Position.ST_value, 2u);
    // Halgo's counter lives in bank 0 from register 4.
    EXPECT_TRUE(w.Sent("Ws000:004") && w.Sent("Ws000:007"));
  }
  {
    ConfigWorld w("sorel-linear");
    GoodEds(w);
    // Sorel has no multiturn step. Its status stops after the new zero with no trailing line
    // break, and the counter register is never written.
    ASSERT_EQ(SetZeroSorel(w.s()), ConfigOutcome::Done);
    EXPECT_TRUE(w.view.lblSorelZeroStatus.starts_with("Current zero pos: 0\r\nEncoder pos: "));
    EXPECT_TRUE(w.view.lblSorelZeroStatus.find("\r\nNew zero pos: ") != std::string::npos);
    EXPECT_FALSE(w.view.lblSorelZeroStatus.ends_with("\r\n"));
    EXPECT_FALSE(w.Sent("Ws109:073"));
    w.access().ReadPosition();
    EXPECT_EQ(w.access().Position.ST_value, 2u);
  }
}

TEST(ZeroPreset, WithoutMultiturnBitsNoCounterIsWrittenYetTheStatusSaysSo) {
  // A scripted Kyrin-2 whose frames are those of a singleturn-only encoder.
  ConfigWorld frames("tavo");
  // The frame is taken from a world built on another profile and replayed through the script
  // below.
  std::string frame = frames.box->Exchange("4");
  frame.pop_back();  // the CR
  ConfigWorld w;
  // Scripted replies get a CR appended by RecordingDevice, so the stored frame must be kept
  // without one.
  w.rec.device.replies["4"] = frame;
  w.rec.device.replies["R01:046"] = "0:00:A6";
  w.access().EncoderType = kTypeKyrin2;
  w.access().Signature.FWverSVN = 9000;
  // With no multiturn bits the counter write is skipped, yet the status still reports a multiturn
  // preset of 0.
  w.access().MtLength = 0;
  w.access().StLength = 24;
  GoodEds(w);
  ASSERT_EQ(SetZeroKyrinHalgo(w.s(), ConfigPage::Kyrin), ConfigOutcome::Done);
  EXPECT_FALSE(w.Sent("Ws109:073"));
  EXPECT_TRUE(w.Sent("Ws099:073"));
  EXPECT_TRUE(w.view.lblKyrinZeroStatus.ends_with("\r\nMultiturn preset: 0"));
  EXPECT_NE(w.view.lblKyrinZeroStatus.find("\r\nNew zero pos: "), std::string::npos);
}

TEST(ZeroPreset, RefusedConfigurationWriteIsNotReportedAsANewZero) {
  ConfigWorld w("kyrin2-fw2.5");
  GoodEds(w);
  // The page shows a locked encoder and the question is answered No.
  w.host().confirmAnswers = {false};
  w.rec.device.replies["R01:046"] = "0:00:00";
  EXPECT_EQ(SetZeroKyrinHalgo(w.s(), ConfigPage::Kyrin), ConfigOutcome::Declined);
  EXPECT_EQ(w.host().messages.front().text, "Kyrin Encoder is write protected.");
  // Nothing is written to the zero register, no write error is reported, and the status says the
  // zero was not written in place of a new position.
  EXPECT_FALSE(w.Sent("Ws099:073"));
  EXPECT_EQ(w.view.lblKyrinZeroStatus.find("New zero pos"), std::string::npos);
  EXPECT_TRUE(w.view.lblKyrinZeroStatus.ends_with("\r\nZero position not written\r\nMultiturn preset: 0"));
  for (const auto& m : w.host().messages) EXPECT_EQ(m.text.find("Error writing new zero"), std::string::npos);
}

// Both the zero preset and the multiturn apply are refused before any command is sent. Each call
// adds one message, which gives two messages in all, and the status label stays empty.
TEST(ZeroPreset, TypesWithoutConfigurationRegistersAreRefused) {
  for (const char* profile : {"kyrin2-old", "tavo"}) {
    ConfigWorld w(profile);
    GoodEds(w);
    EXPECT_EQ(SetZeroKyrinHalgo(w.s(), ConfigPage::Kyrin), ConfigOutcome::Refused) << profile;
    w.view.edKC_multiturn = "5";
    EXPECT_EQ(ApplyMultiturn(w.s(), ConfigPage::Kyrin), ConfigOutcome::Refused) << profile;
    EXPECT_TRUE(w.sent().empty()) << profile;
    ASSERT_EQ(w.host().messages.size(), 2u);
    EXPECT_EQ(w.host().messages[0].text, "This encoder type has no configuration registers.");
    EXPECT_EQ(w.view.lblKyrinZeroStatus, "");
  }
}

TEST(Multiturn, NegativeValueWrapsAtTheMultiturnRange) {
  struct Case {
    uint8_t type;
    ConfigPage page;
    Strings sent;
  };
  // -1 wrapped at 16 bits is 65535, which is 0x0000FFFF. It is written high byte first as 0, 0,
  // 255, 255 to four consecutive registers, followed by the two commit commands.
  const Strings bytesAt20 = {"Ws000:020", "Ws000:021", "Ws255:022", "Ws255:023", "Ws180:072", "Ws109:073"};
  for (const Case& c :
       {Case{kTypeKyrin2, ConfigPage::Kyrin, bytesAt20},
        Case{kTypeHalgo, ConfigPage::Halgo,
             {"Ws000:004", "Ws000:005", "Ws255:006", "Ws255:007", "Ws180:072", "Ws109:073"}},
        Case{kTypeHalgoBbm4, ConfigPage::Halgo, bytesAt20}}) {
    ConfigWorld w;
    w.access().EncoderType = c.type;
    w.access().Signature.FWverSVN = 1500;  // Kyrin-2 of this build: no read first
    w.access().MtLength = 16;
    w.view.edKC_multiturn = w.view.edHC_multiturn = "-1";
    ASSERT_EQ(ApplyMultiturn(w.s(), c.page), ConfigOutcome::Done);
    // These are the last six commands sent, which hold the four counter bytes and the two commit
    // writes.
    const Strings tail(w.sent().end() - 6, w.sent().end());
    EXPECT_EQ(tail, c.sent);
    // Bank select right before the counter.
    EXPECT_EQ(*(w.sent().end() - 7), c.type == kTypeHalgo || c.type == kTypeKyrin2 ? "Ws000:064" : "Ws003:064");
    // An empty log means no command reported an error.
    EXPECT_TRUE(w.log.empty());
  }
}

TEST(Multiturn, ReadFirstNoticeAndFailure) {
  ConfigWorld w;
  w.access().EncoderType = kTypeKyrin4;
  w.access().MtLength = 16;
  w.view.edKC_multiturn = "300";
  // 300 is 0x0000012C, so register 22 receives the byte 1. That write is scripted to return an
  // error reply.
  w.rec.device.replies["Ws001:022"] = "1:00";
  EXPECT_EQ(ApplyMultiturn(w.s(), ConfigPage::Kyrin), ConfigOutcome::Failed);
  // The Kyrin read came first (bank 4, then bank 3) and its write protect
  // (0x0 from the zero bank) gave the notice.
  EXPECT_EQ(w.sent()[0], "Ws004:064");
  ASSERT_EQ(w.host().messages.size(), 1u);
  EXPECT_EQ(w.host().messages[0].text, "Kyrin Encoder is write protected.");
  // The failure stops the sequence before the commit command is sent.
  EXPECT_FALSE(w.Sent("Ws180:072"));
  // The log line wraps BissErrorText in "Error (...)", and that text names the command and the raw
  // reply.
  EXPECT_EQ(w.log, (Strings{"Error (Non-writable address\r\nCMD: Ws001:022 RCV: 1:00)"}));
  EXPECT_EQ(w.access().BissErrorText, "Non-writable address\r\nCMD: Ws001:022 RCV: 1:00");
}

TEST(Multiturn, EmulatorTakesTheNewTurn) {
  ConfigWorld w("kyrin4");
  w.view.edKC_multiturn = "1234";
  ASSERT_EQ(ApplyMultiturn(w.s(), ConfigPage::Kyrin), ConfigOutcome::Done);
  w.access().ReadPosition();
  // The emulator reads back the written counter as the multiturn value.
  EXPECT_EQ(w.access().Position.MT_value, 1234u);
}

// --- reset to factory ----------------------------------------------------------

TEST(FactoryReset, NoSendsNothing) {
  ConfigWorld w("kyrin2");
  w.host().confirmAnswers = {false};
  // A No answer returns Declined, sends nothing, and clears the busy flag. The confirmation is
  // asked exactly once.
  EXPECT_EQ(ResetToFactory(w.s(), ConfigPage::Kyrin), ConfigOutcome::Declined);
  EXPECT_TRUE(w.sent().empty());
  EXPECT_FALSE(w.host().busy);
  ASSERT_EQ(w.host().confirmations.size(), 1u);
  EXPECT_EQ(w.host().confirmations[0],
            "Reset the complete encoder to factory settings?\r\n"
            "Filters, zero position, error map, auto-calibration will be reset!\r\nAre you sure?");
}

TEST(FactoryReset, RestoresTheFactoryValuesOnTheEmulator) {
  ConfigWorld w("halgo-bbm4");
  ASSERT_TRUE(ReadHalgoConfig(w.s()));
  w.view.edHC_ZeroOffset = "999";
  w.view.edHC_PosFiltVal = "55";
  ASSERT_EQ(WriteHalgoConfig(w.s()), ConfigOutcome::Done);
  ASSERT_EQ(w.view.edHC_ZeroOffset, "999");
  w.view.lblHalgoZeroStatus = "old";
  // The recording is cleared so that From sees only the reset traffic.
  w.rec.device.Clear();
  ASSERT_EQ(ResetToFactory(w.s(), ConfigPage::Halgo), ConfigOutcome::Done);
  const Strings tail = w.From("Ws180:072");
  ASSERT_GE(tail.size(), 4u);
  // The reset command is followed by a supply off/on cycle ("F" then "N").
  EXPECT_EQ(Strings(tail.begin(), tail.begin() + 4), (Strings{"Ws180:072", "Ws114:073", "F", "N"}));
  // After the restart the page shows the factory zero of 0 and the factory filter value of 8 in
  // place of the edited values.
  EXPECT_EQ(w.view.edHC_ZeroOffset, "0");
  EXPECT_EQ(w.view.edHC_PosFiltVal, "8");
  ASSERT_EQ(w.host().messages.size(), 1u);
  EXPECT_EQ(w.host().messages[0].text, "Reset to factory settings is complete.");
  // All three zero-status labels are reset, not just the label on the page that was used.
  EXPECT_EQ(w.view.lblKyrinZeroStatus, "...");
  EXPECT_EQ(w.view.lblHalgoZeroStatus, "...");
  EXPECT_EQ(w.view.lblSorelZeroStatus, "...");
  EXPECT_FALSE(w.host().busy);
}

TEST(FactoryReset, WriteProtectedEncoderIsToldAndResetAllTheSame) {
  ConfigWorld w;
  // With no wrapped device every read answers zeros. The lock check then reports write protection,
  // yet the reset command is still sent and completes.
  w.access().EncoderType = kTypeSorelRotary;
  EXPECT_EQ(ResetToFactory(w.s(), ConfigPage::Sorel), ConfigOutcome::Done);
  ASSERT_EQ(w.host().messages.size(), 2u);
  EXPECT_EQ(w.host().messages[0].text, "Sorel Encoder is write protected.");
  EXPECT_EQ(w.host().messages[1].text, "Reset to factory settings is complete.");
  EXPECT_TRUE(w.Sent("Ws114:073"));
}

TEST(FactoryReset, FailedCommandSkipsTheRestart) {
  ConfigWorld w;
  w.access().EncoderType = kTypeHalgo;
  w.rec.device.replies["Ws114:073"] = "3:00";
  w.view.lblHalgoZeroStatus = "kept";
  EXPECT_EQ(ResetToFactory(w.s(), ConfigPage::Halgo), ConfigOutcome::Failed);
  // A failed reset command skips the power cycle, leaves the status label untouched, and is
  // recorded in the log rather than shown as a completion message.
  EXPECT_FALSE(w.Sent("F"));
  EXPECT_EQ(w.log, (Strings{"Error (BiSS Timeout\r\nCMD: Ws114:073 RCV: 3:00)"}));
  EXPECT_EQ(w.view.lblHalgoZeroStatus, "kept");
  EXPECT_EQ(w.host().messages.back().text, "Halgo Encoder is write protected.");
}

}  // namespace
}  // namespace meridot

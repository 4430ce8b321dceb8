// The Halgo and Sorel pages: what their reads show, what their writes send,
// and round trips through the emulator.

#include <gtest/gtest.h>

#include "ConfigWorld.h"
#include "config/HalgoConfig.h"
#include "config/SorelConfig.h"

namespace meridot {
namespace {

using testing::ConfigWorld;
using Strings = std::vector<std::string>;

// Sets the access layer up as identification would, with no device traffic. It sets the type,
// firmware build 7000, the singleturn length (18 unless given) and a multiturn length of 16. Reads
// the test does not script answer zeros.
void Scripted(ConfigWorld& w, uint8_t type, unsigned st = 18) {
  w.access().EncoderType = type;
  w.access().Signature.FWverSVN = 7000;
  w.access().StLength = static_cast<uint8_t>(st);
  w.access().MtLength = 16;
}

// A 64-register read reply with the given bytes set.
std::string BankReply(std::initializer_list<std::pair<int, uint8_t>> bytes) {
  // Builds "0:00:" followed by 128 uppercase hex digits, two per byte from byte 0 to byte 63. The
  // pair {0x3E, 0xA6} puts "A6" at hex digits 124 and 125.
  TBiSS_bank b{};
  for (auto [i, v] : bytes) b[static_cast<std::size_t>(i)] = v;
  std::string hex = "0:00:";
  const char* digits = "0123456789ABCDEF";
  for (uint8_t v : b) {
    hex += digits[v >> 4];
    hex += digits[v & 15];
  }
  return hex;
}

// --- Halgo -------------------------------------------------------------------

TEST(HalgoRead, HalgoBank0) {
  ConfigWorld w("halgo");
  w.view.halgoFiltersEnabled = true;
  w.view.edCAL_arc = "360";
  ASSERT_TRUE(ReadHalgoConfig(w.s()));
  // Bank 0 is selected by writing 0 to register 64. The zero offset and the write-protect byte are
  // read on their own, then bank 0 is selected again before the full 64-byte read.
  EXPECT_EQ(w.sent(), (Strings{"Ws000:064", "R04:000", "R01:046", "Ws000:064", "R64:000"}));
  EXPECT_EQ(w.view.edHC_ZeroOffset, "0");
  EXPECT_EQ(w.view.edHC_WriteProtect, "0xA6");
  EXPECT_EQ(w.view.lblHC_WriteProtect, "Write allowed");
  // Halgo has no filters, so the read turns them off and blanks their edits. It also clears the
  // arc edit, which held "360" before.
  EXPECT_FALSE(w.view.halgoFiltersEnabled);
  EXPECT_EQ(w.view.edHC_PosFiltVal, "");
  EXPECT_EQ(w.view.edCAL_arc, "");
  EXPECT_EQ(w.view.lblCkecksumConfigHalgo.colour, (Rgb{174, 255, 215}));
}

TEST(HalgoRead, Bbm4Banks4And3WithTheAccelerationCode) {
  ConfigWorld w("halgo-bbm4");
  ASSERT_TRUE(ReadHalgoConfig(w.s()));
  // BBM4 reads one byte at register 12 in bank 4, then the whole of bank 3. Unlike Halgo, its
  // filters stay enabled.
  EXPECT_EQ(w.sent(), (Strings{"Ws004:064", "R01:012", "Ws003:064", "R64:000"}));
  EXPECT_TRUE(w.view.halgoFiltersEnabled);
  EXPECT_EQ(w.view.edHC_PosFiltVal, "8");
  EXPECT_EQ(w.view.edHC_PosFiltSpeed, "1000");
  EXPECT_EQ(w.view.edHC_VelFiltVal, "16");
  EXPECT_EQ(w.view.ddBBM4maxAcceleration, 1);
  EXPECT_EQ(w.view.edCAL_timeout, "10");
  EXPECT_EQ(w.view.edCAL_arc, "");
  EXPECT_EQ(w.view.lblCkecksumConfigHalgo.colour, (Rgb{174, 255, 215}));
}

TEST(HalgoWrite, Bbm4AccelerationAboveTwoShowsNoneAndStoresZero) {
  ConfigWorld w;
  Scripted(w, kTypeHalgoBbm4);
  w.rec.device.replies["R01:012"] = "0:00:0A";
  // Byte 0x10 of bank 3 holds the acceleration code. A value of 3 lies outside the 0 to 2 the list
  // shows, so the list shows -1 and the write sends 0 to register 16.
  w.rec.device.replies["R64:000"] = BankReply({{0x10, 3}, {0x3E, 0xA6}});
  ASSERT_TRUE(ReadHalgoConfig(w.s()));
  EXPECT_EQ(w.view.ddBBM4maxAcceleration, -1);
  w.rec.device.Clear();
  w.view.edHC_ZeroOffset = "1";
  ASSERT_EQ(WriteHalgoConfig(w.s()), ConfigOutcome::Done);
  // The expected order is bank 3, then zero offset 1 across registers 0 to 3, then registers 4 to
  // 16 (three 32-bit filter fields from an empty bank, plus the acceleration code). The
  // write-protect byte follows at 62 as read, then the store and power-cycle commands. Only this
  // prefix is compared, not the reread after it.
  const Strings expected = {"Ws003:064", "Ws000:000", "Ws000:001", "Ws000:002", "Ws001:003", "Ws000:004",
                            "Ws000:005", "Ws000:006", "Ws000:007", "Ws000:008", "Ws000:009", "Ws000:010",
                            "Ws000:011", "Ws000:012", "Ws000:013", "Ws000:014", "Ws000:015", "Ws000:016",
                            "Ws166:062", "Ws180:072", "Ws099:073", "F",         "N"};
  EXPECT_EQ(Strings(w.sent().begin(), w.sent().begin() + static_cast<long>(expected.size())), expected);
}

TEST(HalgoWrite, HalgoStoresWriteProtectWithoutAskingAndLeavesTheFiltersAlone) {
  ConfigWorld w;
  Scripted(w, kTypeHalgo, 17);
  w.view.edHC_ZeroOffset = "2";
  w.view.edHC_PosFiltVal = "5";  // disabled for Halgo; never written
  w.view.edHC_WriteProtect = "0x0";
  ASSERT_EQ(WriteHalgoConfig(w.s()), ConfigOutcome::Done);
  // Halgo writes "0x0" without the warning or the question that BBM4 asks.
  EXPECT_TRUE(w.host().confirmations.empty());
  EXPECT_TRUE(w.host().messages.empty());
  // Halgo keeps write protect at register 46, not 62, and writes no filter registers after the
  // zero offset.
  const Strings expected = {"Ws000:064", "Ws000:000", "Ws000:001", "Ws000:002", "Ws002:003",
                            "Ws000:046", "Ws180:072", "Ws099:073", "F",         "N"};
  EXPECT_EQ(Strings(w.sent().begin(), w.sent().begin() + static_cast<long>(expected.size())), expected);
}

TEST(HalgoWrite, Bbm4GuardAsksAndNoSendsNothing) {
  ConfigWorld w;
  Scripted(w, kTypeHalgoBbm4);
  w.view.edHC_WriteProtect = "0x5";
  // The scripted host answers its one confirmation with no.
  w.host().confirmAnswers = {false};
  EXPECT_EQ(WriteHalgoConfig(w.s()), ConfigOutcome::Declined);
  // Declining sends nothing, not even the bank select.
  EXPECT_TRUE(w.sent().empty());
  ASSERT_EQ(w.host().messages.size(), 1u);
  EXPECT_EQ(w.host().messages[0].text, "Encoder is write protected.");
  EXPECT_EQ(w.host().confirmations.size(), 1u);
}

TEST(HalgoWrite, FailureMarksTheEncoderLostAndStoresNothing) {
  ConfigWorld w;
  Scripted(w, kTypeHalgo, 17);
  w.view.edHC_ZeroOffset = "2";
  // "3:00" refuses the last zero-offset byte, so the store commands are never reached.
  w.rec.device.replies["Ws002:003"] = "3:00";
  EXPECT_EQ(WriteHalgoConfig(w.s()), ConfigOutcome::Failed);
  // A failed Halgo write reports the encoder lost once; the Sorel failure test below shows Sorel
  // does not.
  EXPECT_EQ(w.lost, 1);
  EXPECT_FALSE(w.Sent("Ws180:072"));
  EXPECT_EQ(w.log.size(), 1u);
}

TEST(HalgoEmulator, WriteStoreRestartReread) {
  ConfigWorld w("halgo-bbm4");
  ASSERT_TRUE(ReadHalgoConfig(w.s()));
  w.view.edHC_ZeroOffset = "100";
  // 3000000000 is above the signed 32-bit range and must come back unchanged after store, restart
  // and reread.
  w.view.edHC_VelFiltVal = "3000000000";
  w.view.ddBBM4maxAcceleration = 2;
  ASSERT_EQ(WriteHalgoConfig(w.s()), ConfigOutcome::Done);
  EXPECT_EQ(w.view.edHC_ZeroOffset, "100");
  EXPECT_EQ(w.view.edHC_VelFiltVal, "3000000000");
  EXPECT_EQ(w.view.ddBBM4maxAcceleration, 2);
  // The emulator's stored bank, not only the view, must hold the new acceleration code.
  EXPECT_EQ(w.encoder().StoredBank(3)[0x10], 2);
  EXPECT_EQ(w.view.lblCkecksumConfigHalgo.colour, (Rgb{174, 255, 215}));
  EXPECT_EQ(w.lost, 0);
}

// --- Sorel -------------------------------------------------------------------

TEST(SorelRead, DirectionAndSignedTemperatures) {
  ConfigWorld w;
  Scripted(w, kTypeSorelRotary);
  // Byte 0x19 holds the count direction; 0x1A and 0x1B hold the LED off and on temperatures as
  // signed bytes, so 0x80 reads -128 and 0x7F reads 127. A direction byte of 2 shows as checked.
  w.rec.device.replies["R64:000"] = BankReply({{0x19, 2}, {0x1A, 0x80}, {0x1B, 0x7F}, {0x3E, 0xA6}});
  w.view.edCAL_arc = "360";
  ASSERT_TRUE(ReadSorelConfig(w.s()));
  // Sorel reads the same way as BBM4: one byte in bank 4, then all of bank 3.
  EXPECT_EQ(w.sent(), (Strings{"Ws004:064", "R01:012", "Ws003:064", "R64:000"}));
  EXPECT_TRUE(w.view.cbSorelCountDir);
  EXPECT_EQ(w.view.edSorelLedOffTemp, "-128");
  EXPECT_EQ(w.view.edSorelLedOnTemp, "127");
  EXPECT_EQ(w.view.edSorelWriteProt, "0xA6");
  EXPECT_EQ(w.view.lblSorelWriteProt, "Write allowed");
  // The Calibration page's arc edit is not the Sorel read's business.
  EXPECT_EQ(w.view.edCAL_arc, "360");

  // Writing the page back stores the direction as 1.
  w.rec.device.Clear();
  ASSERT_EQ(WriteSorelConfig(w.s()), ConfigOutcome::Done);
  // The expected order is bank 3, zero across 0 to 3, a 32-bit field across 12 to 15, then -128
  // sent as 128 to register 26 and 127 to 27. The direction follows at 25, after the temperatures,
  // then write protect at 62 and the store sequence.
  const Strings expected = {"Ws003:064", "Ws000:000", "Ws000:001", "Ws000:002", "Ws000:003", "Ws000:012",
                            "Ws000:013", "Ws000:014", "Ws000:015", "Ws128:026", "Ws127:027", "Ws001:025",
                            "Ws166:062", "Ws180:072", "Ws099:073", "F",         "N"};
  EXPECT_EQ(Strings(w.sent().begin(), w.sent().begin() + static_cast<long>(expected.size())), expected);
}

TEST(SorelEmulator, TemperatureOf200ComesBackAsMinus56) {
  ConfigWorld w("sorel-rotary");
  ASSERT_TRUE(ReadSorelConfig(w.s()));
  EXPECT_EQ(w.view.edSorelLedOffTemp, "85");
  EXPECT_EQ(w.view.edSorelLedOnTemp, "75");
  w.view.edSorelLedOffTemp = "200";
  w.view.edSorelLedOnTemp = "-10";
  w.view.cbSorelCountDir = true;
  w.view.edSorelZero = "262143";
  ASSERT_EQ(WriteSorelConfig(w.s()), ConfigOutcome::Done);
  // 200 fits one byte unchanged, but the reread takes it as signed: 200 - 256 = -56.
  EXPECT_TRUE(w.Sent("Ws200:026"));
  EXPECT_EQ(w.view.edSorelLedOffTemp, "-56");
  EXPECT_EQ(w.view.edSorelLedOnTemp, "-10");
  // -10 is stored as 256 - 10 = 246, which is 0xF6.
  EXPECT_EQ(w.encoder().StoredBank(3)[0x1B], 0xF6);
  EXPECT_TRUE(w.view.cbSorelCountDir);
  EXPECT_EQ(w.view.edSorelZero, "262143");
  EXPECT_EQ(w.view.lblSorelChecksum.colour, (Rgb{174, 255, 215}));
}

TEST(SorelWrite, GuardAndRangeStopBeforeAnyRegister) {
  ConfigWorld w;
  Scripted(w, kTypeSorelLinear, 26);
  w.view.edSorelWriteProt = "";
  // 2^26 is one past the largest zero a 26-bit singleturn allows.
  w.view.edSorelZero = "67108864";  // 2^26
  EXPECT_EQ(WriteSorelConfig(w.s()), ConfigOutcome::Refused);
  // Both problems are reported, in this order; an empty write-protect edit only informs and asks
  // nothing.
  ASSERT_EQ(w.host().messages.size(), 2u);
  EXPECT_EQ(w.host().messages[0].text, "Encoder is write protected.");
  EXPECT_EQ(w.host().messages[1].text, "Zero position is out of range");
  EXPECT_TRUE(w.host().confirmations.empty());
  EXPECT_TRUE(w.sent().empty());
  // The host is not left busy, even though no register was written.
  EXPECT_FALSE(w.host().busy);
}

TEST(SorelWrite, FailureDoesNotMarkTheEncoderLost) {
  ConfigWorld w;
  Scripted(w, kTypeSorelRotary);
  w.view.edSorelWriteProt = "0xA6";
  // The unchecked default direction sends 0 to register 25, and reply "1:00" refuses it.
  w.rec.device.replies["Ws000:025"] = "1:00";
  EXPECT_EQ(WriteSorelConfig(w.s()), ConfigOutcome::Failed);
  EXPECT_EQ(w.lost, 0);
  EXPECT_FALSE(w.Sent("Ws180:072"));
  // The log line wraps the access layer's error text in "Error (" and ")".
  EXPECT_EQ(w.log, (Strings{"Error (Non-writable address\r\nCMD: Ws000:025 RCV: 1:00)"}));
}

}  // namespace
}  // namespace meridot

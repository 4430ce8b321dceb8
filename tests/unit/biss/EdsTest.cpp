/*
 * Checks how the two data-sheet banks of an encoder, the common bank and the profile bank, are
 * turned into display text, how the bank checksum is judged, and what ReadEdsDisplay and ReadEds
 * derive from the banks through the BissFixture. CommonBank and ProfileBank build sealed banks
 * whose expected texts are kCommonText and kProfileText. The EdsRead fixture puts those banks into
 * banks 3 and 4 of a ScriptedEncoder. Each test then changes single bytes, the layer state or the
 * port responder, and checks the labels, log lines, frame lengths and BissErrorText that follow.
 */
#include <gtest/gtest.h>

#include "BissFixture.h"
#include "ScriptedEncoder.h"
#include "biss/EdsDisplay.h"
#include "biss/EdsFields.h"

namespace meridot {
namespace {

// Writes the low `bytes` bytes of v with the most significant byte first. For example, PutBE(b,
// 44, 6000, 2) puts 0x17 at 44 and 0x70 at 45.
void PutBE(TBiSS_bank& b, int at, uint64_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i, v >>= 8) b[at + i] = static_cast<uint8_t>(v);
}

// The bytes give the values in kCommonText. A clock byte of 3 shows 333.30 MHz, bytes 14 and 15
// (0x01, 0x02) show 258 ms, and bytes 2 and 3 give the user bank range 10 to 20. Bytes 7 and 9 are
// zero, which leaves out their optional lines. Byte 52 holds BC_OFF.
TBiSS_bank CommonBank() {
  TBiSS_bank b{};
  const uint8_t head[] = {1, 2, 10, 20, 3, 40, 80, 0, 4, 0, 7, 8, 1, 5, 0x01, 0x02, 1, 1, 0, 0, 4, 34, 0, 0x21};
  std::copy(std::begin(head), std::end(head), b.begin());
  b[52] = 12;
  ScriptedEncoder::Seal(b);
  return b;
}

// Bytes 10, 12 and 14 hold the multiturn, coarse and fine lengths (16, 2, 17). Bytes 16, 20 and 24
// hold the 32-bit revolutions, periods and interpolation counts. Temperatures are shown as the
// stored value minus 273, so 0 at 48 prints -273 and 373 at 50 prints 100.
TBiSS_bank ProfileBank() {
  TBiSS_bank b{};
  const uint8_t head[] = {1, 1, 0x12, 0xAB, 1, 0, 20, 0, 1, 0, 16, 0, 2, 0, 17, 0};
  std::copy(std::begin(head), std::end(head), b.begin());
  PutBE(b, 16, 65536, 4);
  PutBE(b, 20, 1, 4);
  PutBE(b, 24, 131072, 4);
  PutBE(b, 28, 0x80000021, 4);
  PutBE(b, 36, 7, 2);
  PutBE(b, 38, 16, 2);
  PutBE(b, 40, 1, 2);
  PutBE(b, 42, 3, 2);
  PutBE(b, 44, 6000, 2);
  PutBE(b, 46, 100, 2);
  PutBE(b, 48, 0, 2);
  PutBE(b, 50, 373, 2);
  PutBE(b, 52, 4500, 2);
  PutBE(b, 54, 5500, 2);
  PutBE(b, 56, 150, 2);
  ScriptedEncoder::Seal(b);
  return b;
}

// Lines are separated by CRLF and the last line has none. Min Timeout S and TCLK_MIN are absent
// because their bytes are zero in CommonBank.
const char* const kCommonText =
    "EDS ver: 1\r\nEDS length: 2 banks\r\nBank user start: 10\r\nBank user end: 20\r\n"
    "Max CLK freq: 333.30 MHz\r\nMin Timeout: 10.00 \xC2\xB5s\r\nMax Timeout: 20.00 \xC2\xB5s\r\n"
    "Max Timeout S: 0.10 \xC2\xB5s\r\nTCLK_MAX: 7\r\nMin cycle time: 2.00 \xC2\xB5s\r\n"
    "Max proces time SCD: 0.25 \xC2\xB5s\r\nMax proces time #clk: 5\r\nMax On Delay: 258 ms\r\n"
    "Data channels: 1\r\nEDS slaves validity: 1\r\nEDS slave ID: 0\r\nCh 1 EDS bank addr: 4\r\n"
    "Ch 1 data length: 34 bits\r\nCh 1 data format: 0\r\nCh 1 CRC poly: 0x43\r\nBC_OFF: 12";

// Unlike kCommonText, this text ends with a CRLF after its last line.
const char* const kProfileText =
    "BP3 ver: 1\r\nProfile length: 1 banks\r\nProfile identification: 0x12AB\r\nSCD nError bit: 1\r\n"
    "SCD nWarning bit: 0\r\nMax power-on delay: 20 ms\r\nEncoder type: 1\r\nPosition value: 0\r\n"
    "Multiturn data length: 16 bits\r\nMultiturn data format: 0\r\nCoarse data length: 2 bits\r\n"
    "Coarse data format: 0\r\nFine data length: 17 bits\r\nFine data format: 0\r\n"
    "Num of dist revolutions: 65536\r\nNum signal periods / rev: 1 PPR\r\nInterpolation counts: 131072 \r\n"
    "CRC poly: 0x43\r\nCRC start value: 0\r\nAbs accuracy: 3 counts\r\nRel accuracy: 8 counts\r\n"
    "Speed accuracy: 0 counts\r\nHysteresis: 1 counts\r\nMax speed: 6000 RPM\r\nMax acceleration: 100 RPM2\r\n"
    "Min temperature: -273 \xC2\xB0" "C\r\nMax temperature: 100 \xC2\xB0" "C\r\nMin voltage: 4500 mV\r\n"
    "Max voltage: 5500 mV\r\nMax current: 150 mA\r\n";

TEST(EdsText, CommonBankLinesOmittedZerosAndRealNumbers) { EXPECT_EQ(EdsCommonText(CommonBank()), kCommonText); }

TEST(EdsText, ProfileBankLines) { EXPECT_EQ(EdsProfileText(ProfileBank()), kProfileText); }

// A clock byte of 0 shows UNKNOWN. Other values show 1000 divided by the byte, with a thousands
// separator, so 1 gives "1,000.00".
TEST(EdsText, ClockByteVariants) {
  const std::pair<uint8_t, const char*> cases[] = {
      {0, "Max CLK freq: UNKNOWN\r\n"}, {1, "Max CLK freq: 1,000.00 MHz\r\n"}, {10, "Max CLK freq: 100.00 MHz\r\n"}};
  for (const auto& [clock, line] : cases) {
    TBiSS_bank b = CommonBank();
    b[4] = clock;
    EXPECT_NE(EdsCommonText(b).find(line), std::string::npos) << int(clock);
  }
}

// Byte 7 set to 2 shows 0.05 µs, half the 0.10 that byte 8 set to 4 shows. Each optional line
// appears directly before its partner.
TEST(EdsText, AllFourOptionalLinesAppearWhenSet) {
  TBiSS_bank b = CommonBank();
  b[7] = 2;
  b[9] = 3;
  const std::string t = EdsCommonText(b);
  EXPECT_NE(t.find("Min Timeout S: 0.05 \xC2\xB5s\r\nMax Timeout S: 0.10 \xC2\xB5s\r\nTCLK_MIN: 3\r\nTCLK_MAX: 7\r\n"),
            std::string::npos);
}

// The first string becomes the decimal mark and the second the thousands separator, as "1.000,00"
// shows.
TEST(EdsText, RealNumbersFollowTheNumberFormat) {
  TBiSS_bank b = CommonBank();
  b[4] = 1;
  const std::string t = EdsCommonText(b, FormatSettings{",", "."});
  EXPECT_NE(t.find("Max CLK freq: 1.000,00 MHz\r\nMin Timeout: 10,00 \xC2\xB5s"), std::string::npos);
}

// The low eight bits of the sum of the other bytes must equal byte 63. Here 0xFF + 0xFF + 0x01 =
// 0x1FF, so 255 matches and 254 does not. An all-zero bank passes because its sum and byte 63 are
// both 0.
TEST(EdsChecksum, OnlyTheLowEightBitsCount) {
  TBiSS_bank zeros{};
  EXPECT_TRUE(BankChecksumOk(zeros));
  TBiSS_bank b{};
  b[0] = 0xFF;
  b[1] = 0xFF;
  b[2] = 0x01;  // sum 0x1FF
  b[63] = 255;
  EXPECT_TRUE(BankChecksumOk(b));
  b[63] = 254;
  EXPECT_FALSE(BankChecksumOk(b));
}

// EdsBank 3 sends the read to the common bank, and ProfileId 0x62 marks a BP3 profile. The profile
// bank number 4 is not set here: it comes from byte 20 of the common bank.
struct EdsRead : BissFixture {
  ScriptedEncoder enc;
  EdsRead() {
    enc.Attach(*this);
    enc.banks[3] = CommonBank();
    enc.banks[4] = ProfileBank();
    layer.DirectRegisterSummary.EdsBank = 3;
    layer.DirectRegisterSummary.ProfileId = 0x62;
  }
};

// ST length 19 is coarse 2 plus fine 17, so STmaxCount becomes 2^19. The user bank control takes
// its range 10 to 20 from the common bank and starts at the minimum. A matching checksum gets the
// light green colour.
TEST_F(EdsRead, DisplayShowsBothBanksAndSetsTheFrame) {
  layer.EdsSummary.SignalPeriods = 1;
  layer.EdsSummary.InterpolationCounts = 131072;
  const EdsDisplay d = ReadEdsDisplay(layer);
  EXPECT_EQ(d.lblEDS1, kCommonText);
  EXPECT_EQ(d.lblEDS2, kProfileText);
  ASSERT_TRUE(d.lblEDS1checksum && d.lblEDS2checksum);
  EXPECT_EQ(d.lblEDS1checksum->text, "Checksum: " + std::to_string(CommonBank()[63]));
  EXPECT_EQ(d.lblEDS1checksum->colour, (Rgb{174, 255, 215}));
  EXPECT_TRUE(d.lblEDS2checksum->match);
  ASSERT_TRUE(d.userMemoryBanks);
  EXPECT_EQ(d.userMemoryBanks->minimum, 10);
  EXPECT_EQ(d.userMemoryBanks->maximum, 20);
  EXPECT_EQ(d.userMemoryBanks->value, 10);
  EXPECT_EQ(layer.EdsSummary.ProfileBank, 4);
  EXPECT_EQ(layer.EdsSummary.Ch1DataLength, 34);
  EXPECT_EQ(layer.MtLength, 16);
  EXPECT_EQ(layer.StLength, 19);
  EXPECT_EQ(layer.Settings.MtBits, 16);
  EXPECT_EQ(layer.Position.STmaxCount, 1u << 19);
  EXPECT_TRUE(d.positionSettingsChanged);
  EXPECT_TRUE(d.logLines.empty());
}

// Flipping bit 0 of byte 63 breaks only the common checksum. The read still goes on to the profile
// bank and the frame lengths, and it marks the failure in colour and in CommonChecksumOk.
TEST_F(EdsRead, ChecksumMismatchColoursRedAndGoesOn) {
  enc.banks[3][63] ^= 0x01;
  const EdsDisplay d = ReadEdsDisplay(layer);
  EXPECT_FALSE(d.lblEDS1checksum->match);
  EXPECT_EQ(d.lblEDS1checksum->colour, (Rgb{255, 91, 91}));
  EXPECT_FALSE(layer.EdsSummary.CommonChecksumOk);
  EXPECT_EQ(d.lblEDS2, kProfileText);
  EXPECT_EQ(layer.MtLength, 16);
}

// The earlier MtLength of 5 must be cleared to 0, so lengths from a previous encoder do not
// survive a non-BP3 profile.
TEST_F(EdsRead, NotProfileBP3StopsAfterTheCommonPart) {
  layer.DirectRegisterSummary.ProfileId = 0x10;
  layer.MtLength = 5;
  const EdsDisplay d = ReadEdsDisplay(layer);
  EXPECT_EQ(d.lblEDS1, kCommonText);
  EXPECT_EQ(d.lblEDS2, "BiSS Profile is not in PB3 format");
  EXPECT_FALSE(d.lblEDS2checksum);
  EXPECT_EQ(layer.MtLength, 0);
  EXPECT_EQ(layer.StLength, 0);
}

// With no known bank, nothing is sent to the port and no label is filled. The stale lengths and
// user bank start are still reset.
TEST_F(EdsRead, BeforeIdentificationNothingIsShownButLengthsAndBanksClear) {
  layer.DirectRegisterSummary.EdsBank = kUnknownBank;
  layer.MtLength = 12;
  layer.EdsSummary.UserBankFirst = 3;
  const EdsDisplay d = ReadEdsDisplay(layer);
  EXPECT_FALSE(d.lblEDS1 || d.lblEDS2 || d.lblEDS1checksum || d.userMemoryBanks);
  EXPECT_TRUE(d.logLines.empty());
  EXPECT_TRUE(port->written().empty());
  EXPECT_EQ(layer.MtLength, 0);
  EXPECT_EQ(layer.EdsSummary.UserBankFirst, kUnknownBank);
}

// Byte 20 of the common bank names the profile bank, so 200 makes the read send the select command
// for bank 200. The reply "1" to that command is reported as a non-writable address.
TEST_F(EdsRead, ProfileBankFailureKeepsTheCommonPart) {
  enc.banks[3][20] = 200;  // a profile bank the encoder refuses to select
  port->responder = [this](const std::string& command) {
    if (command == "Ws200:064") port->feed("1\r");
    else port->feed(enc.Answer(command));
  };
  // Resealing after changing byte 20 keeps the common checksum valid, so the refused select is the
  // only failure.
  ScriptedEncoder::Seal(enc.banks[3]);
  const EdsDisplay d = ReadEdsDisplay(layer);
  EXPECT_TRUE(d.lblEDS1.has_value());
  EXPECT_FALSE(d.lblEDS2.has_value());
  EXPECT_EQ(d.logLines, std::vector<std::string>{"Error (Non-writable address\r\nCMD: Ws200:064 RCV: 1)"});
}

// The bank gives MT 40 and ST 200 + 100 = 300 bits, which do not fit the frame. The read uses MT
// 24 and ST 32 and notes this once in the log. The later ReadEds must reach the same cut lengths.
TEST_F(EdsRead, LengthsAboveTheFrameAreCutAndNoted) {
  TBiSS_bank& p = enc.banks[4];
  p[10] = 40;
  p[12] = 200;
  p[14] = 100;  // coarse + fine above 255
  ScriptedEncoder::Seal(p);
  const EdsDisplay d = ReadEdsDisplay(layer);
  EXPECT_EQ(layer.MtLength, 24);
  EXPECT_EQ(layer.StLength, 32);
  EXPECT_EQ(d.logLines, std::vector<std::string>{
                            "EDS frame lengths (MT 40, ST 300 bits) do not fit the position frame; using MT 24, ST 32 bits"});
  ASSERT_TRUE(layer.ReadEds());
  EXPECT_EQ(layer.MtLength, 24);
  EXPECT_EQ(layer.StLength, 32);
}

// A period count of 2^31 is stored as 0, while 0x7FFFFFFF is kept. The profile text still prints
// the raw 2147483648. The same read also fills the temperature, current and user bank values from
// the banks.
TEST_F(EdsRead, SilentReadKeepsPeriodsBelowTwoToTheThirtyOne) {
  TBiSS_bank& p = enc.banks[4];
  PutBE(p, 20, 0x80000000u, 4);
  PutBE(p, 24, 0x7FFFFFFFu, 4);
  ScriptedEncoder::Seal(p);
  ASSERT_TRUE(layer.ReadEds());
  EXPECT_EQ(layer.EdsSummary.SignalPeriods, 0u);
  EXPECT_EQ(layer.EdsSummary.InterpolationCounts, 0x7FFFFFFFu);
  EXPECT_EQ(layer.EdsSummary.MinTemperature, -273);
  EXPECT_EQ(layer.EdsSummary.MaxTemperature, 100);
  EXPECT_EQ(layer.EdsSummary.MaxCurrent, 150u);
  EXPECT_EQ(layer.EdsSummary.UserBankLast, 20);
  EXPECT_NE(EdsProfileText(p).find("Num signal periods / rev: 2147483648 PPR"), std::string::npos);
}

struct EdsFailure {
  const char* name;
  int breakWhat;  // 0 unknown bank, 1 common checksum, 2 profile checksum, 3 common select refused
  const char* text;
};

// Lets gtest print a parameter by its name instead of as raw bytes.
void PrintTo(const EdsFailure& c, std::ostream* os) { *os << c.name; }

class EdsReadFailures : public EdsRead, public ::testing::WithParamInterface<EdsFailure> {};

// Each case breaks exactly one thing. ReadEds must return false and leave the matching text in
// BissErrorText.
TEST_P(EdsReadFailures, Texts) {
  const EdsFailure& c = GetParam();
  if (c.breakWhat == 0) layer.DirectRegisterSummary.EdsBank = kUnknownBank;
  if (c.breakWhat == 1) enc.banks[3][63] ^= 1;
  if (c.breakWhat == 2) enc.banks[4][63] ^= 1;
  if (c.breakWhat == 3)
    port->responder = [this](const std::string& command) {
      // Ws003:064 is the select of common bank 3. Answering it with "3" makes the error text end
      // with that reply.
      port->feed(command == "Ws003:064" ? "3\r" : enc.Answer(command));
    };
  EXPECT_FALSE(layer.ReadEds());
  EXPECT_EQ(layer.BissErrorText, c.text);
}

// The two checksum texts begin with "; " as given, and the other two do not.
INSTANTIATE_TEST_SUITE_P(
    Texts, EdsReadFailures,
    ::testing::Values(EdsFailure{"UnknownBank", 0, "EDS common unknown bank"},
                      EdsFailure{"CommonChecksum", 1, "; EDS common Checksum failed"},
                      EdsFailure{"ProfileChecksum", 2, "; EDS Profile Checksum failed"},
                      EdsFailure{"CommonSelect", 3, "Error writing bank select register to EDS Common: 3"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace meridot

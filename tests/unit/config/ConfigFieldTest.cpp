// The field writer, the integer rules of the configuration edits, the
// checksum line and the write-protect text.

#include <gtest/gtest.h>

#include "RecordingDevice.h"
#include "config/ConfigField.h"

namespace meridot {
namespace {

using testing::RecordedAccess;
using Strings = std::vector<std::string>;

// One parameterised case: the edit text, the first register address, how many bytes to write, and
// the exact commands expected in order. An empty list means nothing may be sent.
struct FieldCase {
  const char* text;
  int first;
  int count;
  Strings sent;
};

class FieldWrites : public ::testing::TestWithParam<FieldCase> {};

// Each command is "Ws", then the byte value, a colon and the register address, both as three
// decimal digits. The most significant kept byte goes to the first register: "0x12345678" from
// 0x04 sends 0x12=18 to 4, 0x34=52 to 5, 0x56=86 to 6 and 0x78=120 to 7.
TEST_P(FieldWrites, SendsTheLowBytesMostSignificantFirst) {
  const FieldCase& c = GetParam();
  RecordedAccess r;
  auto result = WriteConfigField(r.access, c.text, static_cast<uint8_t>(c.first), c.count);
  EXPECT_TRUE(result.ok()) << result.message;
  EXPECT_EQ(r.device.sent, c.sent);
}

// More worked values: "360" over two bytes is 0x0168, so 1 then 104. "-10" in one byte is 246.
// "3000000000" is 0xB2D05E00, so 178, 208, 94 and 0. "0xFFFFFFFF" in one byte keeps only 255.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldWrites,
    ::testing::Values(
        // An empty edit leaves its registers alone.
        FieldCase{"", 0x00, 4, {}},
        // Bits above the byte count are dropped: 300 = 0x12C.
        FieldCase{"300", 0x18, 1, {"Ws044:024"}},
        FieldCase{"-1", 0x00, 4, {"Ws255:000", "Ws255:001", "Ws255:002", "Ws255:003"}},
        FieldCase{"  0x12345678 ", 0x04, 4, {"Ws018:004", "Ws052:005", "Ws086:006", "Ws120:007"}},
        FieldCase{"0xA6", 0x2E, 1, {"Ws166:046"}},
        FieldCase{"-10", 0x1A, 1, {"Ws246:026"}},
        FieldCase{"360", 0x19, 2, {"Ws001:025", "Ws104:026"}},
        // The 32-bit fields are shown unsigned; their highest values go back
        // as they were read.
        FieldCase{"4294967295", 0x00, 4, {"Ws255:000", "Ws255:001", "Ws255:002", "Ws255:003"}},
        FieldCase{"3000000000", 0x08, 4, {"Ws178:008", "Ws208:009", "Ws094:010", "Ws000:011"}},
        FieldCase{"-2147483648", 0x00, 4, {"Ws128:000", "Ws000:001", "Ws000:002", "Ws000:003"}},
        FieldCase{"0xFFFFFFFF", 0x3E, 1, {"Ws255:062"}}));

// These cases bound the accepted range at -2147483648 to 4294967295. Text outside it, blanks, a
// bare "0x" and decimals all give the same quoted message.
TEST(FieldWrite, TextThatIsNoIntegerEndsTheWriteWithItsMessage) {
  struct Case {
    const char* text;
    const char* message;
  };
  for (const Case& c : {Case{"abc", "'abc' is not a valid integer value"},
                        Case{"   ", "'   ' is not a valid integer value"},
                        Case{"12.5", "'12.5' is not a valid integer value"},
                        Case{"0x", "'0x' is not a valid integer value"},
                        Case{"4294967296", "'4294967296' is not a valid integer value"},
                        Case{"-2147483649", "'-2147483649' is not a valid integer value"},
                        Case{"0x100000000", "'0x100000000' is not a valid integer value"}}) {
    RecordedAccess r;
    // A marker value shows whether the parse failure overwrote the access layer's error text.
    r.access.BissErrorText = "earlier";
    auto result = WriteConfigField(r.access, c.text, 0, 4);
    EXPECT_EQ(result.status, FieldWriteStatus::NotAnInteger) << c.text;
    EXPECT_EQ(result.message, c.message);
    // Parsing comes before any register write, so a bad edit sends nothing at all.
    EXPECT_TRUE(r.device.sent.empty()) << c.text;
    // Not a register failure: the access layer's text is not touched.
    EXPECT_EQ(r.access.BissErrorText, "earlier");
  }
}

TEST(FieldWrite, ByteCountAboveFourWritesNothing) {
  RecordedAccess r;
  // The byte count is checked even when the text is valid, and before any command goes out.
  EXPECT_EQ(WriteConfigField(r.access, "1", 0, 5).status, FieldWriteStatus::TooManyBytes);
  EXPECT_TRUE(r.device.sent.empty());
}

TEST(FieldWrite, FirstRefusedRegisterEndsTheField) {
  RecordedAccess r;
  // Reply "1:00" refuses the second byte. Unrefused, 0x01020304 would send 1, 2, 3 and 4 to
  // registers 0 to 3.
  r.device.replies["Ws002:001"] = "1:00";
  auto result = WriteConfigField(r.access, "0x01020304", 0, 4);
  EXPECT_EQ(result.status, FieldWriteStatus::RegisterFailed);
  // Once a register fails, the third and fourth bytes are never sent.
  EXPECT_EQ(r.device.sent, (Strings{"Ws001:000", "Ws002:001"}));
  // The access layer's error text joins the reason, the command and the raw reply, split by CRLF.
  EXPECT_EQ(r.access.BissErrorText, "Non-writable address\r\nCMD: Ws002:001 RCV: 1:00");
}

// The parser accepts more than a field holds. 4294967296 parses here, yet the field writer refuses
// it, so the range check is the writer's. Exponents and values beyond 64 bits give no number.
TEST(ConfigNumber, ParsesWhatTheEditsHold) {
  EXPECT_EQ(ParseConfigNumber("4095"), 4095);
  EXPECT_EQ(ParseConfigNumber(" -1 "), -1);
  EXPECT_EQ(ParseConfigNumber("0x1F"), 31);
  EXPECT_EQ(ParseConfigNumber("4294967296"), 4294967296LL);
  EXPECT_EQ(ParseConfigNumber(""), std::nullopt);
  EXPECT_EQ(ParseConfigNumber("1e3"), std::nullopt);
  EXPECT_EQ(ParseConfigNumber("99999999999999999999999"), std::nullopt);
}

// The sum is taken mod 256 over the bytes before byte 63: 200 + 243 = 443, and 443 - 256 = 187.
// Byte 63 is not summed, since setting it to 0 below leaves the sum at 187.
TEST(ConfigChecksumLine, ComparesTheSumWithByte63) {
  TBiSS_bank bank{};
  bank[0] = 200;
  bank[62] = 243;  // 443 -> 187
  bank[63] = 187;
  auto good = ConfigChecksum(bank);
  EXPECT_EQ(good.text, "Checksum: 187 / 187");
  EXPECT_TRUE(good.match);
  EXPECT_EQ(good.colour, (Rgb{174, 255, 215}));

  bank[63] = 0;
  auto bad = ConfigChecksum(bank);
  EXPECT_EQ(bad.text, "Checksum: 187 / 0");
  EXPECT_FALSE(bad.match);
  EXPECT_EQ(bad.colour, (Rgb{255, 91, 91}));
}

// The value is shown in uppercase hex without zero padding, so 0x0A reads "0xA". The state
// compares text exactly: only "0xA6" allows writing, and lowercase or empty text reads as read
// only.
TEST(WriteProtect, TextAndState) {
  EXPECT_EQ(WriteProtectText(0xA6), "0xA6");
  EXPECT_EQ(WriteProtectText(0x0A), "0xA");
  EXPECT_EQ(WriteProtectText(0), "0x0");
  EXPECT_EQ(WriteProtectText(0xF), "0xF");
  EXPECT_EQ(WriteProtectStateText("0xA6"), "Write allowed");
  EXPECT_EQ(WriteProtectStateText("0xa6"), "Read Only");
  EXPECT_EQ(WriteProtectStateText(""), "Read Only");
}

}  // namespace
}  // namespace meridot

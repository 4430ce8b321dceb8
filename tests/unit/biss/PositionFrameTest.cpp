/*
 * Checks the position-frame path of the BiSS layer: the table-driven Crc6 against a bit-by-bit
 * reference and against known frames, the binary text helper, and ReadPosition end to end through
 * the fixture's scripted port. FrameReply builds each reply the way the box sends it. A test sets
 * lengths with SetFrameLengths, scripts the reply, calls ReadPosition and then inspects
 * layer.Position and BissErrorText. Failing replies run after a frame with every flag set, to show
 * which fields survive. The last tests cover clamping in SetFrameLengths and NominatorChange, and
 * a random sweep over ApplyPositionReply.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "BissFixture.h"
#include "biss/BitText.h"
#include "biss/Crc6.h"
#include "biss/FrameLengths.h"
#include "biss/PositionFrame.h"

namespace meridot {
namespace {

// CRC6 bit by bit (polynomial x^6 + x + 1), independent of the table.
uint8_t BitwiseCrc6(unsigned bits, uint64_t value) {
  // Starts at 0 with no final inversion; the register stays six bits wide because of the 0x3F mask
  // after each shift.
  unsigned crc = 0;
  // Feeds bits from bits-1 down to 0, most significant first; the post-decrement test stops after
  // bit 0 and does not loop at all when bits is 0.
  for (unsigned i = bits; i-- > 0;) {
    const unsigned in = static_cast<unsigned>((value >> i) & 1);
    const unsigned top = (crc >> 5) & 1;
    crc = (crc << 1) & 0x3F;
    // When the bit shifted out differs from the input bit, the x + 1 terms (0x03) are folded in;
    // the x^6 term is the bit the mask drops.
    if (top ^ in) crc ^= 0x03;
  }
  return static_cast<uint8_t>(crc);
}

TEST(Crc6, AgreesWithABitwiseCrcOverRandomData) {
  // A fixed seed makes every run draw the same 2000 cases.
  std::mt19937_64 random(7);
  for (int n = 0; n < 2000; ++n) {
    // 1 to 10 chunks of six bits, so the value spans 6 to 60 bits.
    const unsigned chunks = 1 + random() % 10;
    // Keeps only the low chunks*6 bits, e.g. 3 chunks gives the mask (1 << 18) - 1; the all-ones
    // branch avoids a shift by 64 or more, which C++ leaves undefined.
    const uint64_t value = random() & (chunks * 6 >= 64 ? ~uint64_t{0} : (uint64_t{1} << (chunks * 6)) - 1);
    ASSERT_EQ(Crc6(chunks, value), BitwiseCrc6(chunks * 6, value)) << chunks << " " << value;
  }
}

struct PublishedFrame {
  unsigned dataBits;
  uint64_t data;
  uint8_t sentCrc;  // as sent, inverted
};

TEST(Crc6, MatchesFramesOfOtherImplementations) {
  const PublishedFrame frames[] = {
      {24, 0xA5AFA5, 0x19},      // 12-bit multiturn 0xA5A, 12-bit singleturn 0xFA5
      {24, 0xA5AFA6, 0x0D},      // the same with singleturn 0xFA6
      {22, 0x067405, 0x1E},      // 22-bit position
      {32, 0x000001CA, 0x2E},    // 32-bit data
  };
  for (const auto& f : frames) {
    const unsigned bits = f.dataBits + 2;  // both status bits 1
    // The CRC covers the data followed by the two status bits, both 1 here.
    const uint64_t input = (f.data << 2) | 3;
    // (bits + 5) / 6 rounds up to whole chunks, e.g. 26 bits become 5 chunks of 30 bits; the extra
    // top bits are zero, and a CRC that starts at 0 stays 0 over leading zeros. The frame carries
    // the CRC inverted, hence the ~ and the six-bit mask.
    EXPECT_EQ(~Crc6((bits + 5) / 6, input) & 0x3F, f.sentCrc) << std::hex << f.data;
  }
}

TEST(IntToBinStr, FixedLengthMostSignificantFirst) {
  EXPECT_EQ(IntToBinStr(4, 0b1011), "1011");
  EXPECT_EQ(IntToBinStr(8, 5), "00000101");
  EXPECT_EQ(IntToBinStr(3, 0xFF), "111");  // higher bits are not shown
  EXPECT_EQ(IntToBinStr(0, 5), "");
  // Width 64 must show the top bit without overflowing the shift.
  EXPECT_EQ(IntToBinStr(64, uint64_t{1} << 63), "1" + std::string(63, '0'));
}

// The 16 hexadecimal digits of a frame as the box returns them.
std::string FrameReply(unsigned mtLen, unsigned stLen, uint64_t mt, uint64_t st, bool error, bool warning,
                       bool goodCrc = true) {
  // Precondition: mtLen + stLen is at most 56, since the 8 bits of status and CRC must fit beside
  // the data in 64 bits.
  const unsigned length = mtLen + stLen;
  const uint64_t data = (mt << stLen) | st;
  // Bit 1 set means no error and bit 0 set means no warning, so error=false and warning=false give
  // 3.
  const unsigned status = (error ? 0 : 2) | (warning ? 0 : 1);  // inverted on the wire
  const uint64_t crcInput = (data << 2) | status;
  unsigned crc = (~BitwiseCrc6(length + 2, crcInput)) & 0x3F;
  // Flipping the lowest bit makes the CRC check fail while the data stays intact.
  if (!goodCrc) crc ^= 1;
  // Left-aligns the length + 8 bits in 64, e.g. 16 + 18 = 34 data bits give 42 bits shifted left
  // by 22.
  const uint64_t frame = ((((data << 2) | status) << 6) | crc) << (56 - length);
  char buf[20];
  // Sixteen upper-case hex digits plus a carriage return: the 17 characters the parser demands.
  std::snprintf(buf, sizeof buf, "%016llX\r", static_cast<unsigned long long>(frame));
  return buf;
}

struct PositionRead : BissFixture {
  void Lengths(int mt, int st) { SetFrameLengths(layer, mt, st); }
  // Scripts the fixture port's answer to command "4", the request ReadPosition makes.
  void Answer(const std::string& reply) { replies["4"] = reply; }
};

TEST_F(PositionRead, SixteenAndEighteenBitsWithMinusOneTurn) {
  Lengths(16, 18);
  Answer(FrameReply(16, 18, 0xFFFF, 0x2ABCD, false, false));
  layer.ReadPosition();
  const auto& p = layer.Position;
  EXPECT_EQ(p.ErrComm, 0);
  EXPECT_FALSE(p.ErrCRC);
  EXPECT_FALSE(p.ErrBit);
  EXPECT_FALSE(p.WarnBit);
  // All 16 multiturn bits set read as -1, so the multiturn field is taken as signed.
  EXPECT_EQ(p.MT_value, -1);
  EXPECT_EQ(p.ST_value, 0x2ABCDu);
  // The combined value is not sign-extended: (0xFFFF << 18) | 0x2ABCD stays positive in 34 bits.
  EXPECT_EQ(p.MTST_value, static_cast<int64_t>((uint64_t{0xFFFF} << 18) | 0x2ABCD));
  EXPECT_EQ(p.RxData, FrameReply(16, 18, 0xFFFF, 0x2ABCD, false, false).substr(0, 16));
  EXPECT_EQ(p.RxBinDebug.size(), 64u);
  // The multiturn field comes first in the frame, so the top 16 binary digits are its ones.
  EXPECT_EQ(p.RxBinDebug.substr(0, 16), std::string(16, '1'));
  EXPECT_EQ(layer.BissErrorText, "");
}

TEST_F(PositionRead, NoMultiturnKeepsTheOldMultiturnValue) {
  Lengths(0, 20);
  // A value set beforehand shows that a zero-length multiturn field leaves MT_value as it was.
  layer.Position.MT_value = 1234;
  // Error and warning both true clear both status bits, which ReadPosition reports as ErrBit and
  // WarnBit set.
  Answer(FrameReply(0, 20, 0, 0xFEDCB, true, true));
  layer.ReadPosition();
  EXPECT_EQ(layer.Position.MT_value, 1234);
  EXPECT_EQ(layer.Position.ST_value, 0xFEDCBu);
  EXPECT_FALSE(layer.Position.ErrCRC);
  EXPECT_TRUE(layer.Position.ErrBit);
  EXPECT_TRUE(layer.Position.WarnBit);
}

TEST_F(PositionRead, ThirtyTwoBitSingleturnKeepsAllBits) {
  Lengths(24, 32);
  EXPECT_EQ(layer.Position.STmaxCount, uint64_t{1} << 32);
  // 24 + 32 = 56 data bits fill the frame exactly, so FrameReply shifts by 0 and all 32 singleturn
  // bits must survive the split.
  Answer(FrameReply(24, 32, 0x000005, 0xFFFFFFFE, false, true));
  layer.ReadPosition();
  EXPECT_FALSE(layer.Position.ErrCRC);
  EXPECT_EQ(layer.Position.ST_value, 0xFFFFFFFEu);
  EXPECT_EQ(layer.Position.MT_value, 5);
  EXPECT_TRUE(layer.Position.WarnBit);
  EXPECT_FALSE(layer.Position.ErrBit);
}

TEST_F(PositionRead, DamagedCrcIsFlaggedAndFieldsStillSplit) {
  Lengths(12, 12);
  Answer(FrameReply(12, 12, 0xA5A, 0xFA5, false, false, false));
  layer.ReadPosition();
  // A bad CRC is not a communication error, and the fields are still decoded from the frame.
  EXPECT_TRUE(layer.Position.ErrCRC);
  EXPECT_EQ(layer.Position.ErrComm, 0);
  EXPECT_EQ(layer.Position.ST_value, 0xFA5u);
}

TEST_F(PositionRead, AllOnesFrameWithoutLengthsFailsItsCrc) {
  Answer("FFFFFFFFFFFFFFFF\r");
  layer.ReadPosition();
  EXPECT_EQ(layer.Position.ErrComm, 0);
  // In an all-ones frame both status bits are 1, meaning no error and no warning, yet its CRC
  // digits fail the check.
  EXPECT_TRUE(layer.Position.ErrCRC);
  EXPECT_FALSE(layer.Position.ErrBit);
  EXPECT_FALSE(layer.Position.WarnBit);
}

struct BadReply {
  const char* name;
  std::string reply;  // empty: no reply at all
  int32_t errComm;
  std::string text;
  // Expected RxData; the table shows it upper-cased and without the carriage return only when the
  // reply has 17 characters.
  std::string rxData;
  bool timeout;
};

// Lets gtest print each case by its name.
void PrintTo(const BadReply& c, std::ostream* os) { *os << c.name; }

class PositionReplyTable : public PositionRead, public ::testing::WithParamInterface<BadReply> {};

TEST_P(PositionReplyTable, LeavesFlagsAndValuesAndAppendsText) {
  const BadReply& c = GetParam();
  Lengths(12, 12);
  // Leaves ErrBit, WarnBit and ErrCRC set with MT 7 and ST 9, so the second read can be seen to
  // leave each of them alone.
  Answer(FrameReply(12, 12, 7, 9, true, true, false));
  layer.ReadPosition();  // a frame with all flags set first
  // With no replies scripted, the NoReply case gets no answer at all.
  replies.clear();
  if (!c.reply.empty()) Answer(c.reply);
  // The marker in front shows that the text is appended, not replaced.
  layer.BissErrorText = "X";
  layer.ReadPosition();
  const auto& p = layer.Position;
  EXPECT_EQ(p.ErrComm, c.errComm);
  EXPECT_EQ(layer.BissErrorText, "X" + c.text);
  EXPECT_EQ(p.RxData, c.rxData);
  EXPECT_EQ(p.ErrTimeout, c.timeout);
  EXPECT_TRUE(p.ErrCRC && p.ErrBit && p.WarnBit);
  EXPECT_EQ(p.MT_value, 7);
  EXPECT_EQ(p.ST_value, 9u);
}

// Per the table, TimeOut in any letter case sets ErrTimeout with ErrComm 0. A reply without a
// carriage return, or no reply, is a transport failure (-1). Otherwise 99 is a wrong length, 98 a
// bad first character and 97 a colon.
INSTANTIATE_TEST_SUITE_P(
    Replies, PositionReplyTable,
    ::testing::Values(
        BadReply{"BoxTimeoutAnyCase", "TimeOut\r", 0, "; Timeout! ", "TimeOut\r", true},
        BadReply{"NoCarriageReturn", "0123456789ABCDEF", -1, "; Error -1 requesting position data! ",
                 "0123456789ABCDEF", false},
        BadReply{"NoReply", "", -1, "; Error -1 requesting position data! ", "", false},
        BadReply{"Short", "0123\r", 99, "; Received data is not 17 chars long! ", "0123\r", false},
        BadReply{"FirstNotHex", "G123456789ABCDEF\r", 98, "; Received data contains unexpected characters! ",
                 "G123456789ABCDEF", false},
        BadReply{"Colon", "0:00:56789abcdef\r", 97, "; Received data contains unexpected character \":\"! ",
                 "0:00:56789ABCDEF", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PositionRead, FailedWriteLeavesTheLastReplyAndPilesUpTexts) {
  Lengths(12, 12);
  Answer(FrameReply(12, 12, 1, 2, false, false));
  layer.ReadPosition();
  const std::string last = layer.Position.RxData;
  // Makes the next port write fail with this code, so ReadPosition gets no reply to parse.
  port->failNextWrite(-1005);
  layer.ReadPosition();
  port->failNextWrite(-1005);
  layer.ReadPosition();
  // ErrComm carries the write's result code, RxData keeps the last good reply, and each failure
  // appends its own text.
  EXPECT_EQ(layer.Position.ErrComm, -1005);
  EXPECT_EQ(layer.Position.RxData, last);
  EXPECT_EQ(layer.BissErrorText,
            "; Error -1005 requesting position data! ; Error -1005 requesting position data! ");
}

TEST_F(PositionRead, OtherNonHexCharactersReadAsZeroAndFailTheCrc) {
  Lengths(12, 12);
  // The X is neither a hex digit nor a colon, and it is not the first character.
  Answer("0123456789ABCDEX\r");
  layer.ReadPosition();
  EXPECT_EQ(layer.Position.ErrComm, 0);
  // The whole frame comes out as zero, not only the last digit.
  EXPECT_EQ(layer.Position.RxBinDebug, std::string(64, '0'));
  EXPECT_TRUE(layer.Position.ErrCRC);
}

TEST(DecodeFrame, LengthsBeyondTheFrameAreCutDown) {
  // A 0/0 frame of ones is also what 40/40 would read if it were not cut down.
  const FrameFields f = DecodeFrame(~uint64_t{0}, 40, 40);
  EXPECT_EQ(f.st, 0xFFFFFFFFu);
  EXPECT_EQ(f.data, (uint64_t{1} << 56) - 1);
}

// --- length, nominator and denominator handlers ------------------------------

using LengthHandlers = BissFixture;

TEST_F(LengthHandlers, LengthsSetCountsAndTheDenominatorFromTheDataSheet) {
  layer.EdsSummary.SignalPeriods = 1;
  layer.EdsSummary.InterpolationCounts = 1u << 19;
  // With 1 signal period and 2^19 interpolation counts, the denominator becomes 524288 and the
  // resolution 360 / 524288.
  EXPECT_TRUE(SetFrameLengths(layer, 16, 19));
  EXPECT_EQ(layer.MtLength, 16);
  EXPECT_EQ(layer.StLength, 19);
  // Max counts are 2^length: 2^16 and 2^19.
  EXPECT_EQ(layer.Position.MTmaxCount, 65536u);
  EXPECT_EQ(layer.Position.STmaxCount, 524288u);
  EXPECT_EQ(layer.Settings.Denominator, 524288);
  EXPECT_DOUBLE_EQ(layer.Position.Resolution_unit, 360.0 / 524288.0);
}

TEST_F(LengthHandlers, LengthsBeyondTheFrameAreCutToTheirLimits) {
  // Out-of-range lengths are clamped, the call returns false, and Settings mirror the clamped
  // values.
  EXPECT_FALSE(SetFrameLengths(layer, 40, 300));
  EXPECT_EQ(layer.MtLength, 24);
  EXPECT_EQ(layer.StLength, 32);
  EXPECT_EQ(layer.Settings.MtBits, 24);
  EXPECT_EQ(layer.Settings.StBits, 32);
  EXPECT_FALSE(SetFrameLengths(layer, -3, 5));
  EXPECT_EQ(layer.MtLength, 0);
  // A negative length becomes 0, and 2^0 gives one multiturn count.
  EXPECT_EQ(layer.Position.MTmaxCount, 1u);
}

TEST_F(LengthHandlers, DenominatorStaysWithinItsRange) {
  layer.EdsSummary.SignalPeriods = 0;
  layer.EdsSummary.InterpolationCounts = 4096;
  // Zero signal periods would give a zero denominator; it is raised to 1.
  SetFrameLengths(layer, 0, 12);
  EXPECT_EQ(layer.Settings.Denominator, 1);
  layer.EdsSummary.SignalPeriods = 0x7FFFFFFF;
  layer.EdsSummary.InterpolationCounts = 0x7FFFFFFF;
  SetFrameLengths(layer, 0, 12);
  // Huge data-sheet values are clamped to 10000000.
  EXPECT_EQ(layer.Settings.Denominator, 10000000);
  layer.Settings.Nominator = -20000000;
  NominatorChange(layer);
  // NominatorChange clamps to -10000000, and -10000000 / 10000000 gives the resolution of -1.
  EXPECT_EQ(layer.Settings.Nominator, -10000000);
  EXPECT_DOUBLE_EQ(layer.Position.Resolution_unit, -1.0);
}

}  // namespace
}  // namespace meridot

namespace meridot {
namespace {

// Any reply at all: a result code from the documented set, never a crash.
TEST(PositionReply, RandomRepliesGiveADocumentedResult) {
  std::mt19937 random(13);
  // Hex digits in both cases, the letters of TimeOut, a colon, blanks, line ends and two
  // non-printing bytes.
  const std::string alphabet = "0123456789ABCDEFabcdefTIMEOUTtimeout: \r\n\x01\xff";
  TEncoderPosition p;
  std::string errors;
  for (int n = 0; n < 20000; ++n) {
    p.RxData.clear();
    // Two thirds of the replies have the expected 17 characters; the rest are 0 to 39 long.
    const std::size_t length = random() % 3 ? 17 : random() % 40;
    for (std::size_t i = 0; i < length; ++i) p.RxData += alphabet[random() % alphabet.size()];
    // Lengths of up to 29 and 39 include values past the frame limits.
    ApplyPositionReply(0, random() % 30, random() % 40, p, errors);
    // Only 0 or the parser's codes 97 to 99 may come out.
    ASSERT_TRUE(p.ErrComm == 0 || p.ErrComm == 97 || p.ErrComm == 98 || p.ErrComm == 99) << p.ErrComm;
    errors.clear();
  }
}

}  // namespace
}  // namespace meridot

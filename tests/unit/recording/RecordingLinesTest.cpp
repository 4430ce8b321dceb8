/*
 * Tests the text builders behind recording files: the header for each mode and encoder type, the
 * loop-line fields after the five common ones, the fast line with its error text and millisecond
 * format, and the parts of a recording file's name. Fields splits a line at ';', so the trailing
 * ';' of every line adds no empty field.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "biss/EncoderType.h"
#include "record/RecordingFileName.h"
#include "record/RecordingLines.h"

namespace meridot {
namespace {

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> out;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, ';')) out.push_back(field);
  return out;
}

TEST(RecordingLines, HeadersByModeAndEncoder) {
  EXPECT_EQ(LoopHeader(RecordingMode::Position, kTypeKyrin2), "Time(ms);RX;MT;ST;Error;");
  EXPECT_EQ(PositionHeader(), "Time(ms);RX;MT;ST;Error;");
  EXPECT_EQ(LoopHeader(RecordingMode::Detail, kTypeHalgo), "Time(ms);RX;MT;ST;Error;DetailedStatus;SignalLevel;");

  const std::string k4 = LoopHeader(RecordingMode::Debug, kTypeKyrin4);
  EXPECT_TRUE(k4.starts_with("Time(ms);RX;MT;ST;Error;Status;Supply;Signal;Temperature;CodeA;CodeB;"
                             "DecodeTreshold;DecodeWarning;DecodSelect;MIS1;MIS2;"));
  EXPECT_TRUE(k4.ends_with(";MIS55;MIS56;"));
  // 14 fixed fields plus MIS1 to MIS56.
  EXPECT_EQ(Fields(k4).size(), 14u + 56u);

  const std::string k2 = LoopHeader(RecordingMode::Debug, kTypeKyrin2);
  EXPECT_TRUE(k2.starts_with("Time(ms);RX;MT;ST;Error;Status;Supply;Signal;Temperature;CodeA;CodeB;"
                             "ResetCnt;CycleTime(clks);DecodSelect;MIS1;"));
  EXPECT_TRUE(k2.ends_with(";MIS53;"));
  EXPECT_EQ(Fields(k2).size(), 14u + 53u);
  // Any encoder that is not a Kyrin-4 gets the Kyrin-2 header.
  EXPECT_EQ(LoopHeader(RecordingMode::Debug, kTypeHalgo), k2);
  EXPECT_EQ(MisSensorsFor(kTypeKyrin4), 56);
  EXPECT_EQ(MisSensorsFor(kTypeHalgoBbm4), 53);
}

TEST(RecordingLines, FieldsAfterErrorByModeAndKind) {
  const LoopLineCommon c{1234, "0123456789ABCDEF", "-3", "4095", "Warning bit "};
  StatusDisplayTexts s;
  s.pnlKyrinstatus = "0x0000";
  s.pnlKyrinsignalLvl = "512";
  s.pnlKyrintemp = "31 \xC2\xB0" "C";
  s.pnlHalgoStatus = "0x0100";
  s.pnlHalgoSignalLvl = "900";
  s.pnlHalgoTemp = "25.0 \xC2\xB0" "C";
  s.pnlSorelStatus = "0x00000000";
  s.lblRXe = "Supply ON 5.02V 84mA";
  DebugRecordFields d;
  d.k1 = "A1";
  d.k2 = "B2";
  d.ResetCnt = 7;
  d.CycleTime = 1000;
  d.IzbranDekod = 3;
  d.komparacijski_nivo = -5;
  d.komp_warning = 1;
  // Even indices keep their value and odd indices are negated: MIS1 = 0, MIS2 = -1, index 52 gives
  // 52, and index 55 gives -55.
  for (std::size_t i = 0; i < d.MIS.size(); ++i) d.MIS[i] = static_cast<int8_t>(i % 2 ? -int(i) : int(i));

  const std::string common = "1234;0123456789ABCDEF;-3;4095;Warning bit ;";
  struct Case {
    RecordingMode mode;
    uint8_t type;
    std::string after;  // the text after the common fields, MIS values left out
    std::size_t mis;
  };
  // Some kinds add nothing after the error field, in detail mode, debug mode or both, depending on
  // the case.
  const Case cases[] = {
      {RecordingMode::Position, kTypeKyrin2, "", 0},
      {RecordingMode::Detail, kTypeKyrin2, "0x0000;512;", 0},
      {RecordingMode::Detail, kTypeKyrin4, "0x0000;512;", 0},
      {RecordingMode::Detail, kTypeHalgoBbm4, "0x0100;900;", 0},
      {RecordingMode::Detail, kTypeSorelLinear, "0x00000000;", 0},
      {RecordingMode::Detail, kTypeKyrin2Old, "", 0},
      {RecordingMode::Detail, kTypeTavo, "", 0},
      {RecordingMode::Debug, kTypeKyrin4, "0x0000;Supply ON 5.02V 84mA;512;31 \xC2\xB0" "C;A1;B2;-5;1;3;", 56},
      {RecordingMode::Debug, kTypeKyrin2, "0x0000;Supply ON 5.02V 84mA;512;31 \xC2\xB0" "C;A1;B2;7;1000;3;", 53},
      {RecordingMode::Debug, kTypeHalgo, "0x0100;Supply ON 5.02V 84mA;900;25.0 \xC2\xB0" "C;", 0},
      {RecordingMode::Debug, kTypeKyrin2Old, "", 0},
      {RecordingMode::Debug, kTypeSorelRotary, "", 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << int(k.mode) << " type " << int(k.type));
    const std::string line = LoopLine(k.mode, k.type, c, s, d, MisSensorsFor(k.type));
    ASSERT_TRUE(line.starts_with(common + k.after)) << line;
    const auto fields = Fields(line);
    EXPECT_EQ(fields.size(), Fields(common + k.after).size() + k.mis);
    if (k.mis) {
      // Fields 14 and 15 are MIS1 and MIS2.
      EXPECT_EQ(fields[14], "0");
      EXPECT_EQ(fields[15], "-1");
      // The last MIS field is index 55 (-55) for a Kyrin-4 and index 52 (52) for 53 sensors.
      EXPECT_EQ(fields.back(), std::to_string(k.mis - 1 == 55 ? -55 : 52));
    }
    EXPECT_TRUE(line.ends_with(";"));
  }
  // A Halgo debug line has nine fields.
  EXPECT_EQ(Fields(LoopLine(RecordingMode::Debug, kTypeHalgoBbm4, c, s, d, 53)).size(), 9u);
}

TEST(RecordingLines, BoxTextsCannotSplitAField) {
  const LoopLineCommon c{0, "0", "", "1", ""};
  StatusDisplayTexts s;
  s.lblRXe = "\"odd;reply";
  const std::string line = LoopLine(RecordingMode::Debug, kTypeHalgo, c, s, {}, 53);
  // '"' and ';' in a text become ',', so a text cannot end a field early. The Halgo debug line
  // keeps its nine fields.
  EXPECT_EQ(line, "0;0;;1;;;,odd,reply;;;");
}

TEST(RecordingLines, SuperFastLine) {
  TEncoderPosition p;
  p.RxData = "00012345678A5C00";
  p.MT_value = -1;
  p.ST_value = 4000000000u;
  // RX gets a "0x" prefix, ST is printed without sign, and the error field is empty.
  EXPECT_EQ(FastLine(12.5, p), "12.5;0x00012345678A5C00;-1;4000000000;;");
  p.ErrBit = p.WarnBit = p.ErrCRC = true;
  // Each flag adds its words and a space. A time-out replaces all of these, and a communication
  // error code replaces even the time-out.
  EXPECT_EQ(FastErrorText(p), "Error bit Warning bit CRC error ");
  p.ErrTimeout = true;
  EXPECT_EQ(FastErrorText(p), "ENCODER TIMEOUT ERROR");
  p.ErrComm = -5;
  EXPECT_EQ(FastErrorText(p), "COMMUNICATION ERROR (-5)");

  // Up to 15 significant digits, with trailing zeros dropped and no exponent, even for 0.00002.
  EXPECT_EQ(FastMilliseconds(0.123456789012345678), "0.123456789012346");
  EXPECT_EQ(FastMilliseconds(20000.25), "20000.25");
  EXPECT_EQ(FastMilliseconds(0), "0");
  EXPECT_EQ(FastMilliseconds(0.00002), "0.00002");
}

TEST(RecordingFileName, PrefixNumbersAndTimeStamp) {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 0;
  t.tm_mday = 5;
  t.tm_hour = 7;
  t.tm_min = 3;
  t.tm_sec = 9;
  // Year, month, day, hour, minute and second, with zero padding.
  EXPECT_EQ(RecordingTimeStamp(t), "20260105070309");
  // Folder, then the mode prefix, then the two given texts and the time stamp joined by '_', with
  // ".csv" at the end.
  EXPECT_EQ(RecordingFileName("/data/", RecordingPrefix(RecordingMode::Detail), "QD049AFB19BLA10", "123456", t),
            "/data/POSITION_D_QD049AFB19BLA10_123456_20260105070309.csv");
  EXPECT_EQ(RecordingPrefix(RecordingMode::Position), "POSITION_");
  EXPECT_EQ(RecordingPrefix(RecordingMode::Debug), "TEST_");
}

}  // namespace
}  // namespace meridot

// The Halgo and Sorel status steps on a scripted encoder, the air-gap curves
// and the signal bar.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

#include "StatusFixture.h"

namespace meridot {
namespace {

using C = IndicatorColour;

// Puts the monitor on the Halgo status page with error logging on, so each tick runs the Halgo
// step and may log. The 12 mm magnet picks the curve that the air-gap label is checked against
// with HalgoAirGap(…, 12).
struct HalgoStatus : ::testing::Test, testing::StatusFixture {
  HalgoStatus() {
    RegisterSteps();
    window.input.ActivePage = pages::kHalgoStatus;
    window.input.LogEncoderErrors = true;
    layer.Signature.RingMagnetSize = 12;
    layer.Signature.NominalInstallationDistance = 4;
  }
  // Halgo: 23.4 °C, 12.5 Hz, signal 1000, battery module byte bbm.
  void Halgo(const std::string& status, const std::string& bbm = "00") {
    Connected(kTypeHalgo);
    // The hex register addresses show up in decimal in the sent commands (0x4A is 74, 0x4C is 76,
    // 0x51 is 81). The value words give the figures above: 0x00EA = 234 is shown as 23.4 °C,
    // 0x007D = 125 as 12.5 Hz and 0x03E8 as 1000.
    Registers(0x4A, 2, status);
    Registers(0x4C, 2, "00EA");
    Registers(0x4E, 2, "007D");
    Registers(0x51, 2, "03E8");
    Registers(0x53, 1, bbm);
  }
  // BBM 4: 31 °C, signal level given, -150.6 rpm, battery 3100 mV.
  void Bbm4(const std::string& status, const std::string& signal = "0001E240", const std::string& bbm = "00") {
    Connected(kTypeHalgoBbm4);
    // Three block reads: the status at 74, a 10-byte value block at 78 and 3 bytes at 93. In the
    // value block "001F" is 31 °C, then the 4-byte signal level, then "FFFFFA1E" = -1506, shown as
    // -150.6 rpm. The last block is the module byte, then 0x0C1C = 3100 mV.
    Registers(0x4A, 4, status);
    Registers(0x4E, 10, "001F" + signal + "FFFFFA1E");
    Registers(0x5D, 3, bbm + "0C1C");
  }
};

TEST_F(HalgoStatus, HalgoValuesAndRegisters) {
  Halgo("0000", "45");
  TickResult r = Tick();
  EXPECT_FALSE(r.errorExit);
  // The position frame ("4") is read before any status register, and the registers are read one
  // block per value, in address order.
  EXPECT_EQ(Sent(), (std::vector<std::string>{"4", "R02:074", "R02:076", "R02:078", "R02:081", "R01:083"}));
  EXPECT_EQ(r.TextOf("pnlHalgoStatus"), "0x0000");
  EXPECT_EQ(r.TextOf("pnlHalgoTemp"), "23.4 °C");
  EXPECT_EQ(r.TextOf("pnlHalgoVelocity"), "12.5 Hz");
  EXPECT_EQ(r.TextOf("pnlHalgoSignalLvl"), "1000");
  EXPECT_EQ(r.TextOf("pnlHalgoBBMstatus"), "0x45");
  EXPECT_NEAR(monitor.LiveStatus.AirGap, HalgoAirGap(1000, 12), 1e-12);
  // The label text is built from the same curve and FormatNumber call, so a change to either shows
  // here.
  EXPECT_EQ(r.TextOf("lblHalgoAirGap"),
            "Air gap: " + FormatNumber(HalgoAirGap(1000, 12), 5, 1, format) + " ±0.2 mm with magnet 12 mm");
  EXPECT_EQ(monitor.LiveStatus.Velocity, 12.5);
  // Battery module byte 0x45: bits 6, 2 and 0.
  EXPECT_EQ(r.ColourOf("pnlHbbmCOMM_WNG"), C::Orange);
  EXPECT_EQ(r.ColourOf("pnlHbbmBAT_ERR"), C::Red);
  EXPECT_EQ(r.ColourOf("pnlHbbmCOMM_ERR"), C::Red);
  EXPECT_EQ(r.ColourOf("pnlHbbmPOS_ERR"), C::Grey);
  EXPECT_TRUE(r.Lines().empty());  // a Halgo writes no log lines
}

TEST_F(HalgoStatus, HalgoPanelsLatchUntilTheAccumulatedWordClears) {
  Halgo("0280");
  TickResult r = Tick();
  // Status 0x0280 sets bits 9 and 7, which light the error panel and the signal-high panel red.
  EXPECT_EQ(r.ColourOf("pnlHSignalHigh"), C::Red);
  EXPECT_EQ(r.ColourOf("pnlHError"), C::Red);

  Halgo("0000");
  // latched counts each tick that still showed red, including the first. The bound of 30 stops the
  // test if the panels never clear.
  int latched = 1;
  for (;; ++latched) {
    r = Tick();
    // The status text always shows the word just read, even while the panels still show the
    // accumulated one.
    EXPECT_EQ(r.TextOf("pnlHalgoStatus"), "0x0000");
    if (r.ColourOf("pnlHError") == C::Grey) break;
    ASSERT_EQ(r.ColourOf("pnlHSignalHigh"), C::Red);
    ASSERT_LT(latched, 30);
  }
  EXPECT_EQ(r.ColourOf("pnlHSignalHigh"), C::Grey);
  // The first tick and 20 more showed it; the loop cleared the word after
  // its 21st good tick.
  EXPECT_EQ(latched, 21);
}

TEST_F(HalgoStatus, HalgoRedWinsOverOrange) {
  struct Case {
    const char* status;
    std::map<std::string, C> lit;
  };
  // Each case lists only the panels expected to light, and every other Halgo panel must be grey.
  // For example 0x0380 (bits 9, 8, 7) turns signal-high red rather than orange, because the error
  // bit is set.
  const std::vector<Case> cases = {
      {"0180", {{"pnlHSignalHigh", C::Orange}, {"pnlHWarning", C::Orange}}},
      {"0380", {{"pnlHSignalHigh", C::Red}, {"pnlHWarning", C::Orange}, {"pnlHError", C::Red}}},
      {"0148", {{"pnlHSignalLow", C::Orange}, {"pnlHmultiturn", C::Orange}, {"pnlHWarning", C::Orange}}},
      {"3030", {{"pnlHAcceleration", C::Red}, {"pnlHSafety", C::Red}, {"pnlHTemperature", C::Orange},
                {"pnlHSpeed", C::Orange}}},
      // Signal and multiturn bits without error or warning bit light nothing.
      {"00C8", {}},
  };
  for (const Case& c : cases) {
    // Zeroed before each case so that panels lit by the previous case's word are not still latched
    // when this case's colours are checked.
    monitor.Encoder_Status_delay = 0;
    Halgo(c.status);
    TickResult r = Tick();
    for (const StatusPanel& p : HalgoStatusPanels()) {
      // These two panels get no colour at all from a plain Halgo; only the BBM 4 step sets them.
      if (std::string_view(p.name) == "pnlHSystem" || std::string_view(p.name) == "pnlHinternalComm") {
        EXPECT_FALSE(r.ColourOf(p.name).has_value());
        continue;
      }
      auto it = c.lit.find(p.name);
      EXPECT_EQ(r.ColourOf(p.name), it == c.lit.end() ? C::Grey : it->second) << c.status << " " << p.name;
    }
  }
}

TEST_F(HalgoStatus, Bbm4MultiturnColumnsAndLogOrder) {
  struct Case {
    const char* status;
    C multiturn;
  };
  // Bit 11 alone gives yellow, bits 15 and 11 give orange, and bit 9 added on top gives red. The
  // log lines further down name the same three bits.
  for (const Case& c : {Case{"00008A00", C::Red}, Case{"00008800", C::Orange}, Case{"00000800", C::Yellow},
                        Case{"00000000", C::Grey}}) {
    Bbm4(c.status);
    TickResult r = Tick();
    EXPECT_EQ(r.ColourOf("pnlHmultiturn"), c.multiturn) << c.status;
  }
  Bbm4("0000FF72");
  // The error panel follows the frame's error flag. The warning panel stays grey, because the
  // frame carries no warning, even though the word has warning bits.
  frame.error = true;
  TickResult r = Tick();
  const std::map<std::string, C> expected = {
      {"pnlHmultiturn", C::Red},    {"pnlHTemperature", C::Orange}, {"pnlHSignalLow", C::Red},
      {"pnlHSignalHigh", C::Red},   {"pnlHSpeed", C::Orange},       {"pnlHAcceleration", C::Red},
      {"pnlHSystem", C::Red},       {"pnlHinternalComm", C::Red},   {"pnlHError", C::Red},
      {"pnlHWarning", C::Grey},
  };
  for (auto& [panel, colour] : expected) EXPECT_EQ(r.ColourOf(panel), colour) << panel;
  // A BBM 4 leaves the safety panel untouched.
  EXPECT_FALSE(r.ColourOf("pnlHSafety").has_value());
  std::vector<std::string> lines = r.Lines();
  std::erase_if(lines, [](const std::string& l) { return l.find(" (") != std::string::npos; });  // frame flags
  // All warnings are logged before any error, each group in its table order.
  EXPECT_EQ(lines, (std::vector<std::string>{"W: Multiturn b15", "W: Temperature", "W: Signal Low", "W: Signal High",
                                             "W: Multiturn b11", "W: High speed", "E: Multiturn", "E: Acceleration",
                                             "E: Signal Lost", "E: Signal High", "E: System", "E: Internal comm"}));
}

TEST_F(HalgoStatus, Bbm4ValuesSignalRoundingAndBattery) {
  Bbm4("00000000", "0001E240", "9B");  // signal 123456
  TickResult r = Tick();
  // With no persistent copy the status comes from 74. The BBM 4 reads its values in one 10-byte
  // block instead of the Halgo's separate reads.
  EXPECT_EQ(Sent(), (std::vector<std::string>{"4", "R04:074", "R10:078", "R03:093"}));
  EXPECT_EQ(r.TextOf("pnlHalgoStatus"), "0x00000000");
  EXPECT_EQ(r.TextOf("pnlHalgoTemp"), "31 °C");
  EXPECT_EQ(monitor.LiveStatus.Temperature, 31);
  EXPECT_EQ(r.TextOf("pnlHalgoVelocity"), "-150.6 rpm");
  EXPECT_EQ(r.TextOf("pnlHalgoSignalLvl"), "123,000");
  EXPECT_EQ(monitor.LiveStatus.SignalLevel, 30);  // 123456 >> 12
  // The air gap is computed from the shifted level (30), not from the raw 123456.
  EXPECT_NEAR(monitor.LiveStatus.AirGap, HalgoAirGap(30, 12), 1e-12);
  EXPECT_EQ(r.TextOf("pnlHalgoBBMstatus"), "0x9B");
  EXPECT_EQ(r.TextOf("lblHalgoBattVolt"), "Battery: 3100 mV");
  // 0x9B: bits 7, 4, 3, 1, 0.
  for (const char* p : {"pnlHBBM4battErr", "pnlHBBM4systemMTerr", "pnlHBBM4mtInvalid", "pnlHBBM4overspeed"})
    EXPECT_EQ(r.ColourOf(p), C::Red) << p;
  EXPECT_EQ(r.ColourOf("pnlHBBM4battLow"), C::Orange);

  Bbm4("00000000", "0000FFFF", "00");
  persistent = true;
  Registers(0x58, 4, "00000000");
  // Clears the command log, so the next Sent() holds only this tick's commands.
  Sent();
  r = Tick();
  // With the persistent copy on, the status word is read from 0x58 = 88 instead of 74. The empty
  // module byte then greys the battery-low panel.
  EXPECT_EQ(Sent()[1], "R04:088");
  EXPECT_EQ(r.ColourOf("pnlHBBM4battLow"), C::Grey);
}

TEST(HalgoSignalLevelText, KeepsAboutTwoDigits) {
  FormatSettings f;
  struct Case {
    uint32_t level;
    const char* shown;
  };
  // Both halves, 150 and 250, show as 200. The largest 32-bit value still formats, and 0 stays
  // "0".
  for (const Case& c : {Case{123456, "123,000"}, Case{5000, "5,000"}, Case{0, "0"}, Case{150, "200"},
                        Case{250, "200"}, Case{99999, "100,000"}, Case{4294967295u, "4,300,000,000"}})
    EXPECT_EQ(Bbm4SignalLevelText(c.level, f), c.shown) << c.level;
}

TEST(HalgoAirGapCurves, ByMagnetSize) {
  EXPECT_EQ(HalgoAirGap(0, 12), 14.499253758576048);
  // A 7 mm magnet has no curve here and gives a gap of 0.
  EXPECT_EQ(HalgoAirGap(1000, 7), 0);
  // The 16 mm curve is a cubic in x = √(level·4096), not in the level itself.
  const double x = std::sqrt(1000.0 * 4096);
  EXPECT_NEAR(HalgoAirGap(1000, 16),
              -3.73436843455305e-11 * x * x * x + 6.334736113575181e-7 * x * x - 0.004080080421252 * x +
                  13.493650604761813,
              1e-12);
  EXPECT_NEAR(HalgoAirGap(1000, 22), -2.345 * std::log(1000.0) + 25.06, 1e-12);
  // The 30 mm curve has three pieces. Levels above 7400 use one, levels from 651 to 7400 use
  // another, and levels of 650 and below use the third; each pair of lines pins one boundary.
  EXPECT_NEAR(HalgoAirGap(7401, 30), -1.752 * std::log(7401.0) + 18.137, 1e-12);
  EXPECT_NEAR(HalgoAirGap(7400, 30), -1.739 * std::log(7400.0) + 17.624, 1e-12);
  EXPECT_NEAR(HalgoAirGap(651, 30), -1.739 * std::log(651.0) + 17.624, 1e-12);
  EXPECT_NEAR(HalgoAirGap(650, 30), -2.782 * std::log(650.0) + 24.45, 1e-12);
  // No logarithm of 0: the gap of level 1, finite, and a finite bar.
  EXPECT_EQ(HalgoAirGap(0, 22), 25.06);
  EXPECT_EQ(HalgoAirGap(0, 30), 24.45);
  // Level 0 puts the gap far above the nominal 4, so the bar height comes out negative but finite.
  EXPECT_EQ(HalgoSignalBar(4, HalgoAirGap(0, 30), 0, 100).height, RoundHalfEven((4 - 24.45) * 70 + 50));
}

TEST(HalgoSignalBarGeometry, GrowsFromTheBottomNominalAtHalfHeight) {
  struct Case {
    double nominal, airGap;
    int top, height;
    int64_t barTop, barHeight;
  };
  for (const Case& c : {Case{4, 4, 10, 100, 60, 50}, Case{4, 3.5, 10, 100, 25, 85}, Case{4, 4.5, 10, 100, 95, 15},
                        Case{4, 4, 0, 101, 51, 50},  // 50.5 rounds to the even 50
                        Case{4, 4, 0, 103, 51, 52}}) {
    // Bar height is RoundHalfEven((nominal − airGap)·70 + height/2), and the bar's top is top +
    // height − barHeight. For example a gap of 3.5 in a 100-high box at 10 gives 0.5·70 + 50 = 85,
    // with the top at 10 + 100 − 85 = 25.
    const SignalBar bar = HalgoSignalBar(c.nominal, c.airGap, c.top, c.height);
    EXPECT_EQ(bar.height, c.barHeight) << c.airGap << " " << c.height;
    EXPECT_EQ(bar.top, c.barTop) << c.airGap << " " << c.height;
  }
}

TEST_F(HalgoStatus, FailedReadKeepsWhatWasShownAndTakesTheErrorExit) {
  Halgo("0200");
  // The signal-level read (address 81) fails after the temperature and velocity reads have already
  // succeeded.
  NoReply(0x51, 2);
  TickResult r = Tick();
  EXPECT_TRUE(r.errorExit);
  // Values read before the failure are still shown. The signal text and the panels are never
  // written, so the status word 0x0200 lights nothing.
  EXPECT_EQ(r.TextOf("pnlHalgoVelocity"), "12.5 Hz");
  EXPECT_FALSE(r.TextOf("pnlHalgoSignalLvl").has_value());
  EXPECT_FALSE(r.ColourOf("pnlHError").has_value());
  EXPECT_EQ(monitor.Encoder_Status_delay, 0);  // the word of a failed read is not taken
}

// Status is read from 0x4A, temperature from 0x4E and velocity from 0x54 (74, 78, 84). "FFF6" is
// −10 °C and the default velocity "FFFFFB2E" is −1234.
struct SorelStatus : ::testing::Test, testing::StatusFixture {
  SorelStatus() {
    RegisterSteps();
    window.input.ActivePage = pages::kSorelStatus;
    window.input.LogEncoderErrors = true;
  }
  void Sorel(const std::string& status, const std::string& partNumber, const std::string& velocity = "FFFFFB2E") {
    Connected(kTypeSorelRotary);
    layer.Signature.PartNumber = partNumber;
    Registers(0x4A, 4, status);
    Registers(0x4E, 2, "FFF6");
    Registers(0x54, 4, velocity);
  }
};

TEST_F(SorelStatus, VelocityByTheThirdCharacter) {
  struct Case {
    const char* partNumber;
    const char* velocity;  // nullptr: left as it was
  };
  // The third character of the part number picks the unit and scale of the same raw −1234. "T"
  // gives mm/s with no scale, "P" gives rpm ÷10 and "S" gives rpm ÷100. "F", or a part number
  // shorter than three characters, shows nothing.
  const std::vector<Case> cases = {
      {"GNT000AB26A", "-1,234 mm/s"}, {"GLP050AB18A", "-123.4 rpm"}, {"GNS050AB18A", "-12.34 rpm"},
      {"GNF050AB18A", nullptr},       {"GN", nullptr},
  };
  for (const Case& c : cases) {
    // A marker value, so the test can tell that Velocity is left untouched when no unit applies.
    monitor.LiveStatus.Velocity = 7;
    Sorel("00000000", c.partNumber);
    TickResult r = Tick();
    EXPECT_FALSE(r.errorExit) << c.partNumber;
    EXPECT_EQ(monitor.LiveStatus.VelocityRaw, -1234);
    if (c.velocity) {
      EXPECT_EQ(r.TextOf("pnlSorelVelocity"), c.velocity) << c.partNumber;
    } else {
      EXPECT_FALSE(r.TextOf("pnlSorelVelocity").has_value()) << c.partNumber;
      EXPECT_EQ(monitor.LiveStatus.Velocity, 7);
    }
  }
}

TEST_F(SorelStatus, ValuesPanelsAndLogOrder) {
  // A non-zero start value shows that the Sorel step overwrites the signal level with 0.
  monitor.LiveStatus.SignalLevel = 55;
  Sorel("00006BD2", "GNP050AB18A");
  TickResult r = Tick();
  EXPECT_EQ(Sent(), (std::vector<std::string>{"4", "R04:074", "R02:078", "R04:084"}));
  EXPECT_EQ(r.TextOf("pnlSorelStatus"), "0x00006BD2");
  EXPECT_EQ(r.TextOf("pnlSorelTemperature"), "-10 °C");
  EXPECT_EQ(monitor.LiveStatus.Temperature, -10);
  EXPECT_EQ(monitor.LiveStatus.SignalLevel, 0);
  // Status 0x6BD2 lights every Sorel panel, each in some colour other than grey.
  for (const StatusPanel& p : SorelStatusPanels()) EXPECT_NE(r.ColourOf(p.name), C::Grey) << p.name;
  EXPECT_EQ(r.ColourOf("pnlSorelTemp"), C::Orange);
  EXPECT_EQ(r.ColourOf("pnlSorelSysErr"), C::Red);
  std::vector<std::string> lines = r.Lines();
  std::erase_if(lines, [](const std::string& l) { return l.find(" (") != std::string::npos; });  // frame flags
  EXPECT_EQ(lines, (std::vector<std::string>{"W: Temperature", "W: Signals Distorted", "W: Abs Signal Low",
                                             "E: Sensors Mismatch", "E: Abs Signal Low", "E: Signals Distorted",
                                             "E: System", "E: Position Uninitialized"}));

  persistent = true;
  Registers(0x58, 4, "00000000");
  r = Tick();
  EXPECT_EQ(Sent()[1], "R04:088");
  // An all-zero persistent copy, read from 88, greys every panel that the previous tick lit.
  for (const StatusPanel& p : SorelStatusPanels()) EXPECT_EQ(r.ColourOf(p.name), C::Grey) << p.name;
}

}  // namespace
}  // namespace meridot

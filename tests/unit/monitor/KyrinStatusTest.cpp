// The Kyrin status step on a scripted encoder: registers read, texts, panel
// colours, log lines, the persistent copy and failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "StatusFixture.h"

namespace meridot {
namespace {

using C = IndicatorColour;

struct KyrinStatus : ::testing::Test, testing::StatusFixture {
  KyrinStatus() {
    RegisterSteps();
    window.input.ActivePage = pages::kKyrinStatus;
    window.input.LogEncoderErrors = true;
    monitor.AirGapK = -100;
    monitor.AirGapN = 1000;
    Writable(0x40, 0);
  }
  // Kyrin-2: temperature 25, signal 200, velocity -10.
  void Kyrin2(const std::string& statusHex) {
    Connected(kTypeKyrin2);
    Registers(0x4A, 2, statusHex);
    Registers(0x4C, 7, "001900C8FFF600");
  }
  // Kyrin-4: temperature -5, signal 200, velocity 1234.
  void Kyrin4(const std::string& statusHex) {
    Connected(kTypeKyrin4);
    Registers(0x4A, 4, statusHex);
    Registers(0x4E, 10, "FFFB000000C8000004D2");
  }
  // The colours the tick gave the Kyrin panels.
  std::map<std::string, C> Panels(const TickResult& r) {
    std::map<std::string, C> out;
    for (const StatusPanel& p : KyrinStatusPanels())
      if (auto c = r.ColourOf(p.name)) out[p.name] = *c;
    return out;
  }
  std::map<std::string, C> AllGreyBut(std::map<std::string, C> lit) {
    std::map<std::string, C> out;
    for (const StatusPanel& p : KyrinStatusPanels()) out[p.name] = C::Grey;
    for (auto& [name, c] : lit) out[name] = c;
    return out;
  }
};

TEST_F(KyrinStatus, Kyrin2Status4001) {
  Kyrin2("4001");
  TickResult r = Tick();
  EXPECT_FALSE(r.errorExit);
  EXPECT_EQ(Sent(), (std::vector<std::string>{"4", "R02:074", "R07:076"}));
  EXPECT_EQ(r.TextOf("pnlKyrinstatus"), "0x4001");
  EXPECT_EQ(r.TextOf("pnlKyrintemp"), "25");
  EXPECT_EQ(r.TextOf("pnlKyrinsignalLvl"), "200");
  EXPECT_EQ(r.TextOf("pnlKyrinvelocity"), "-10");
  EXPECT_EQ(r.TextOf("lblKyrinairGap"), "Air gap: 470 µm (±20 µm)");
  EXPECT_EQ(Panels(r), AllGreyBut({{"pnlClipADC", C::Red}, {"pnlSkokPozicije", C::Red}}));
  EXPECT_EQ(r.Lines(), (std::vector<std::string>{"E: Clipping", "E: Acceleration error"}));
  // Cleared and filled in one read: the window gets the value once.
  EXPECT_EQ(std::count_if(r.texts.begin(), r.texts.end(), [](const auto& t) { return t.control == "pnlKyrinstatus"; }),
            1);

  const TLiveStatus& live = monitor.LiveStatus;
  EXPECT_EQ(live.StatusWord, 0x4001);
  EXPECT_EQ(live.SignalLevel, 200);
  EXPECT_EQ(live.VelocityRaw, -10);
  EXPECT_EQ(live.Velocity, -10);
  EXPECT_NEAR(live.AirGap, std::log(200.0) * -100 + 1000, 1e-3);

  // Without "Log Encoder Errors" the panels light but nothing is logged.
  window.input.LogEncoderErrors = false;
  r = Tick();
  EXPECT_TRUE(r.Lines().empty());
  EXPECT_EQ(r.ColourOf("pnlClipADC"), C::Red);
}

TEST_F(KyrinStatus, Kyrin2EveryBitColoursItsPanelAndLogsInTableOrder) {
  Kyrin2("FFFF");
  TickResult r = Tick();
  EXPECT_EQ(Panels(r), (std::map<std::string, C>{
                           {"pnlMultiturnErr", C::LightRed}, {"pnlClipADC", C::Red},
                           {"pnlAmplitudaHi", C::Orange},    {"pnlAsicReset", C::Red},
                           {"pnlSyncErr", C::Red},           {"pnlNoOffsetTable", C::Red},
                           {"pnlKError", C::Red},            {"pnlKWarning", C::Orange},
                           {"pnlAmplitudaWarn", C::Orange},  {"pnlAmplitudaErr", C::Red},
                           {"pnlTemperaturaAsic", C::Orange}, {"pnlVref_out_of_range", C::Red},
                           {"pnlInvalidPNcode", C::Red},     {"pnlSkokPozicije", C::Red},
                       }));
  EXPECT_EQ(r.Lines(), (std::vector<std::string>{"E: Clipping", "W: Signal High", "E: Sensor Reset", "E: Sync error",
                                                 "W: Signal low", "E: Signal lost", "W: Temperature",
                                                 "E: Vref out of range", "E: Invalid decoding",
                                                 "E: Acceleration error"}));
  // Bits 7 and 2 have no panel and no line.
  Kyrin2("0084");
  r = Tick();
  EXPECT_EQ(Panels(r), AllGreyBut({}));
  EXPECT_TRUE(r.Lines().empty());
}

TEST_F(KyrinStatus, Kyrin4SharedPanelsErrorWinsOverWarning) {
  struct Case {
    const char* status;
    bool frameError, frameWarning;
    std::map<std::string, C> lit;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"00000C00", false, false, {{"pnlSkokPozicije", C::Orange}, {"pnlInvalidPNcode", C::Orange}},
       {"W: High Speed", "W: Mag Pattern"}},
      {"00000580", false, false, {{"pnlSkokPozicije", C::Red}, {"pnlInvalidPNcode", C::Red}},
       {"W: High Speed", "E: Acceleration", "E: Mag Pattern"}},
      {"00007E7C", false, false,
       {{"pnlTemperaturaAsic", C::Orange}, {"pnlAmplitudaWarn", C::Orange}, {"pnlAmplitudaHi", C::Orange},
        {"pnlSkokPozicije", C::Orange}, {"pnlInvalidPNcode", C::Orange}, {"pnlMultiturnErr", C::LightRed},
        {"pnlAmplitudaErr", C::Red}, {"pnlClipADC", C::Red}, {"pnlSyncErr", C::Red},
        {"pnlVref_out_of_range", C::Red}, {"pnlNoOffsetTable", C::Red}},
       {"W: High Speed", "W: Temperature", "W: Signal Low", "W: Signal High", "W: Mag Pattern", "E: Multiturn",
        "E: Signal Lost", "E: Clipping", "E: System", "E: Power Supply", "E: FactoryData"}},
      // The error and warning panels follow the frame, not bits 9 and 8.
      {"00000000", true, true, {{"pnlKError", C::Red}, {"pnlKWarning", C::Orange}}, {}},
  };
  for (const Case& c : cases) {
    Kyrin4(c.status);
    frame.error = c.frameError;
    frame.warning = c.frameWarning;
    TickResult r = Tick();
    std::map<std::string, C> expected = AllGreyBut(c.lit);
    expected.erase("pnlAsicReset");  // a Kyrin-4 leaves it alone
    EXPECT_EQ(Panels(r), expected) << c.status;
    // Bit 9 of a Kyrin-4 word is not the error panel.
    EXPECT_EQ(r.TextOf("pnlKyrinstatus"), std::string("0x") + c.status);
    std::vector<std::string> lines = r.Lines();
    std::erase_if(lines, [](const std::string& l) { return l.find(" (") != std::string::npos; });  // frame flags
    EXPECT_EQ(lines, c.lines) << c.status;
  }
}

TEST_F(KyrinStatus, Kyrin4ValuesAndTheWholeSignalRange) {
  Kyrin4("00000000");
  TickResult r = Tick();
  EXPECT_EQ(Sent(), (std::vector<std::string>{"4", "R04:074", "R10:078"}));
  EXPECT_EQ(r.TextOf("pnlKyrintemp"), "-5");
  EXPECT_EQ(r.TextOf("pnlKyrinvelocity"), "1,234");
  EXPECT_EQ(r.TextOf("pnlKyrinstatus"), "0x00000000");

  // A level beyond the signed range is shown as read and still gives an air
  // gap; the live record holds the largest level it can.
  Registers(0x4E, 10, "001990000000000004D2");
  r = Tick();
  EXPECT_FALSE(r.errorExit);
  EXPECT_EQ(r.TextOf("pnlKyrinsignalLvl"), "2415919104");
  EXPECT_EQ(monitor.LiveStatus.SignalLevel, 0x7FFFFFFF);
  EXPECT_NEAR(monitor.LiveStatus.AirGap, std::log(2415919104.0) * -100 + 1000, 1e-3);
}

TEST_F(KyrinStatus, SignalLevelZeroGivesTheAirGapOfOne) {
  Kyrin2("0000");
  Registers(0x4C, 7, "00190000000000");
  TickResult r = Tick();
  EXPECT_EQ(r.TextOf("pnlKyrinsignalLvl"), "0");
  EXPECT_EQ(monitor.LiveStatus.SignalLevel, 1);
  EXPECT_EQ(monitor.LiveStatus.AirGap, 1000.0);
  EXPECT_EQ(r.TextOf("lblKyrinairGap"), "Air gap: 1,000 µm (±20 µm)");
}

TEST_F(KyrinStatus, PersistentCopyAddresses) {
  struct Case {
    uint8_t type;
    bool persistent;
    std::vector<std::string> sent;
  };
  const std::vector<Case> cases = {
      {kTypeKyrin2, false, {"4", "R02:074", "R07:076"}},
      // The Kyrin-2 copy is banked: bank 0 first, whatever was selected before.
      {kTypeKyrin2, true, {"4", "Ws000:064", "R02:044", "R07:076"}},
      {kTypeKyrin2Old, true, {"4", "Ws000:064", "R02:044", "R07:076"}},
      {kTypeKyrin4, false, {"4", "R04:074", "R10:078"}},
      {kTypeKyrin4, true, {"4", "R04:088", "R10:078"}},
  };
  Registers(0x2C, 2, "0040");
  Registers(0x58, 4, "00000040");
  for (const Case& c : cases) {
    Kyrin2("0000");
    Kyrin4("00000000");
    Connected(c.type);
    persistent = c.persistent;
    Sent();
    TickResult r = Tick();
    EXPECT_EQ(Sent(), c.sent) << int(c.type) << c.persistent;
    EXPECT_FALSE(r.errorExit);
    if (c.persistent) {
      // Bit 6 of the persistent copy.
      EXPECT_EQ(r.ColourOf(c.type == kTypeKyrin4 ? "pnlAmplitudaErr" : "pnlAmplitudaWarn"),
                c.type == kTypeKyrin4 ? C::Red : C::Orange);
    }
  }
}

TEST_F(KyrinStatus, FailedReadsTakeTheErrorExit) {
  Kyrin2("4001");
  Tick();  // panels lit

  // The value block does not answer: the status is shown, the other texts
  // stay cleared, the panels keep their colours, the encoder is lost.
  Registers(0x4A, 2, "0000");
  NoReply(0x4C, 7);
  TickResult r = Tick();
  EXPECT_TRUE(r.errorExit);
  EXPECT_EQ(r.TextOf("pnlKyrinstatus"), "0x0000");
  EXPECT_EQ(r.TextOf("pnlKyrintemp"), "");
  EXPECT_EQ(r.TextOf("pnlKyrinsignalLvl"), "");
  EXPECT_EQ(r.TextOf("pnlKyrinvelocity"), "");
  EXPECT_FALSE(r.ColourOf("pnlClipADC").has_value());
  EXPECT_FALSE(monitor.EncoderConnected);
  EXPECT_EQ(r.Lines().back().rfind("Error (", 0), 0u);

  // A refused bank selection before the persistent copy ends the tick too.
  Kyrin2("0000");
  persistent = true;
  replies["Ws000:064"] = "1:00\r";
  r = Tick();
  EXPECT_TRUE(r.errorExit);
  EXPECT_EQ(r.TextOf("pnlKyrinstatus"), "");
}

TEST_F(KyrinStatus, FeedsTheInstallationChartWhileDrawing) {
  Kyrin2("0000");
  drawing = true;
  layer.Position.Resolution_unit = 360.0 / 4096;
  frame = {.mt = 0, .st = 100};
  monitor.TestStOld = 100;
  Tick();
  EXPECT_TRUE(chart.serSignal.empty());  // standing still
  frame = {.mt = 1, .st = 111, .warning = true};
  Tick();
  ASSERT_EQ(chart.serSignal.size(), 1u);
  EXPECT_NEAR(chart.serSignal[0].x, (4096 + 111) * 360.0 / 4096 - 360, 1e-9);
  EXPECT_NEAR(chart.serSignal[0].y, monitor.LiveStatus.AirGap, 1e-9);
  EXPECT_EQ(chart.serSignal[0].rgb, kAirGapWarnColour);
  drawing = false;
  frame = {.mt = 1, .st = 500};
  Tick();
  EXPECT_EQ(chart.serSignal.size(), 1u);
}

}  // namespace
}  // namespace meridot

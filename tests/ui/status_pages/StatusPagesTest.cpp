// The Kyrin, Halgo and Sorel status pages in the real window against the
// emulator: live values, forced status words lighting panels and writing log
// lines, the persistent status, the signal bar, and the installation chart
// drawn over a whole turn.
#include <QChartView>
#include <QLineSeries>
#include <QScatterSeries>
#include <QTest>
#include <QValueAxis>
#include <filesystem>

#include "EmulatedWindow.h"
#include "TempFolder.h"
#include "monitor/HalgoStatus.h"
#include "monitor/KyrinStatus.h"
#include "monitor/SorelStatus.h"
#include "sim/Encoder.h"
#include "ui/HalgoStatusPage.h"
#include "ui/IdentificationPage.h"
#include "ui/KyrinStatusPage.h"
#include "ui/SorelStatusPage.h"
#include "ui/StatusPages.h"
#include "ui/SystemConfigPage.h"
#include "ui/Widgets.h"

namespace meridot::ui {
namespace {



// Colours the panel checks compare against; grey is every panel's starting colour.
const QColor kGrey(0x80, 0x80, 0x80), kRed(0xFF, 0, 0), kOrange(0xFF, 0xAA, 0);

struct StatusPagesWindow : testing::EmulatedWindow {
  // Starts the window on the emulated encoder and lets it identify.
  void Identified(const std::string& profile) {
    Start(profile);
    Tick();
    // An ASSERT in a void helper returns only from the helper, so the calling test goes on even
    // after a failed identification.
    ASSERT_TRUE(w->monitor().EncoderConnected);
  }
  QColor Colour(const char* panel) {
    QWidget* p = w->Control(panel);
    // A missing panel is recorded as a failure and an invalid QColor is returned. That colour
    // never equals the expected ones, so the test continues and reports one clear message.
    if (!p) ADD_FAILURE() << "no panel " << panel;
    return p ? ColourOf(p) : QColor();
  }
  // Returns the diagnostic log memo on the system config page, where encoder error lines appear.
  QString Log() { return w->systemConfig->Memo1->toPlainText(); }
  // Ticks with the virtual clock moving on between them.
  void Ticks(int count, uint32_t ms) {
    // Moving host.tick forward before each Tick lets time-based behaviour, such as latched panels
    // going dark, progress without real waiting.
    for (int i = 0; i < count; ++i) {
      host.tick += ms;
      Tick();
    }
  }
};

TEST_F(StatusPagesWindow, EveryNamedControlIsOnItsPage) {
  Start("kyrin2");
  // Pairs each panel table with the page that must hold its labels; the Halgo page holds three of
  // the tables.
  std::vector<std::pair<const char*, std::span<const StatusPanel>>> tables = {
      {"TabKyrinStatus", KyrinStatusPanels()},   {"TabHalgoStatus", HalgoStatusPanels()},
      {"TabHalgoStatus", HalgoBbmPanels()},      {"TabHalgoStatus", HalgoBbm4Panels()},
      {"TabSorelStatus", SorelStatusPanels()},
  };
  for (auto& [page, panels] : tables)
    for (const StatusPanel& p : panels) {
      // The search runs only under the named page, so a panel placed on another page fails here.
      auto* panel = w->PageByName(page)->findChild<QLabel*>(p.name);
      ASSERT_NE(panel, nullptr) << p.name;
      EXPECT_EQ(panel->text(), QString::fromUtf8(p.caption));
      EXPECT_EQ(panel->toolTip(), QString::fromUtf8(p.hint));
      // Every panel is grey before any status word arrives.
      EXPECT_EQ(ColourOf(panel), kGrey);
    }
  // These controls must exist somewhere in the window; the page that holds them is not checked.
  for (const char* name :
       {"pnlKyrinstatus", "pnlKyrintemp", "pnlKyrinsignalLvl", "pnlKyrinvelocity", "lblKyrinairGap",
        "cbKyrinShowPersistentStatus", "btnKyrinClearPersistentStatus", "chartKinstall", "cbKinstallDraw",
        "btnKinstallClear", "btnKCopyClipboard", "pnlHalgoStatus", "pnlHalgoTemp", "pnlHalgoVelocity",
        "pnlHalgoSignalLvl", "pnlHalgoBBMstatus", "lblHalgoAirGap", "lblHalgoBattVolt", "shHBgSignal",
        "shHSignalLevel", "grpHalgo1BBM", "grpHalgo4BBM", "cbHalgo4ShowPersistentStatus", "btnHalgo4ClearPersistent",
        "pnlSorelStatus", "pnlSorelTemperature", "pnlSorelVelocity", "cbSorelPersistentStatus",
        "btnSorecSlearStatus", "lblKyrinSerial", "lblHalgoSerial", "lblSorelSerial"})
    EXPECT_NE(w->Control(name), nullptr) << name;
  auto* k = w->statusPages->kyrin;
  EXPECT_EQ(k->lblKyrinairGap->toolTip(), "Double-click to set zero (on touch)");
  EXPECT_EQ(w->statusPages->halgo->lblHalgoAirGap->toolTip(), "Valid for 12 mm magnet");
  EXPECT_EQ(k->chartKinstall->toolTip(), QString::fromUtf8("Air gap in µm over rotation angle.\nDouble-click to save chart to a file."));
  EXPECT_EQ(k->btnKCopyClipboard->toolTip(), "Copy Min, Max, Avg from the chart to Clipboard");
  EXPECT_EQ(k->axisAngle->titleText(), "Position (deg)");
  EXPECT_EQ(k->axisGap->titleText(), QString::fromUtf8("Air gap (µm)"));
  EXPECT_EQ(k->axisGap->max(), 550);
  EXPECT_EQ(k->axisAngle->max(), 360);
  // The Kyrin clear button stays disabled until persistent display is switched on, while the Sorel
  // one starts enabled.
  EXPECT_FALSE(k->btnKyrinClearPersistentStatus->isEnabled());
  EXPECT_TRUE(w->statusPages->sorel->btnSorecSlearStatus->isEnabled());
}

TEST_F(StatusPagesWindow, KyrinStatusFollowsTheEmulatorAndLogs) {
  Identified("kyrin2");
  // Identification switches to the status page that matches the identified encoder.
  EXPECT_EQ(w->ActivePageName(), "TabKyrinStatus");
  Tick();
  auto* k = w->statusPages->kyrin;
  EXPECT_EQ(k->pnlKyrinstatus->text(), "0x0000");
  EXPECT_FALSE(k->pnlKyrinsignalLvl->text().isEmpty());
  EXPECT_TRUE(k->lblKyrinairGap->text().startsWith("Air gap: "));
  EXPECT_TRUE(k->lblKyrinairGap->text().endsWith(QString::fromUtf8(" µm (±20 µm)")));

  w->systemConfig->cbLogEncoderErrors->setChecked(true);
  // With error logging on, 0x4001 must light exactly the two panels checked red, leave
  // pnlAmplitudaHi grey and log two E: lines in this order.
  box->ForceStatus(0x4001);
  Tick();
  EXPECT_EQ(k->pnlKyrinstatus->text(), "0x4001");
  EXPECT_EQ(Colour("pnlClipADC"), kRed);
  EXPECT_EQ(Colour("pnlSkokPozicije"), kRed);
  EXPECT_EQ(Colour("pnlAmplitudaHi"), kGrey);
  EXPECT_TRUE(Log().contains("E: Clipping\nE: Acceleration error")) << Log().toStdString();

  // Clearing the forced word turns the panels grey on the next tick, and LiveStatus holds the raw
  // word, now 0.
  box->ForceStatus(0);
  Tick();
  EXPECT_EQ(Colour("pnlClipADC"), kGrey);
  EXPECT_EQ(w->monitor().LiveStatus.StatusWord, 0);

  // The signal halved: the air gap grows.
  const double gap = w->monitor().LiveStatus.AirGap;
  // Scale 0.3 weakens the signal: the computed gap must rise by more than 50 and the signal-low
  // panel must turn orange.
  box->encoder()->SetSignalScale(0.3);
  Tick();
  EXPECT_GT(w->monitor().LiveStatus.AirGap, gap + 50);
  EXPECT_EQ(Colour("pnlAmplitudaWarn"), kOrange);  // the emulator's "signal low"
}

TEST_F(StatusPagesWindow, PersistentStatusShownAndCleared) {
  Identified("kyrin2");
  auto* k = w->statusPages->kyrin;
  // The bit is set for one tick only and cleared before persistent display is switched on. The
  // 0x0010 shown later must therefore come from the accumulated persistent status, not from the
  // live word.
  box->ForceStatus(0x0010);
  Tick();
  box->ForceStatus(0);
  k->cbKyrinShowPersistentStatus->click();
  EXPECT_TRUE(k->btnKyrinClearPersistentStatus->isEnabled());
  Tick();
  EXPECT_EQ(k->pnlKyrinstatus->text(), "0x0010");
  EXPECT_EQ(Colour("pnlTemperaturaAsic"), kOrange);
  // Clearing empties the persistent word, so the next tick shows 0x0000 and the panel goes back to
  // grey.
  k->btnKyrinClearPersistentStatus->click();
  Tick();
  EXPECT_EQ(k->pnlKyrinstatus->text(), "0x0000");
  EXPECT_EQ(Colour("pnlTemperaturaAsic"), kGrey);
  k->cbKyrinShowPersistentStatus->click();
  EXPECT_FALSE(k->btnKyrinClearPersistentStatus->isEnabled());
}

TEST_F(StatusPagesWindow, TurningDrawsTheAirGapOfAWholeTurn) {
  Identified("kyrin2");
  auto* k = w->statusPages->kyrin;
  // Fixed K and N values make the reference levels predictable. The warning line at 470.2 and the
  // gap axis maximum at 625.2 are the results expected for them.
  w->monitor().AirGapK = -100;
  w->monitor().AirGapN = 1000;
  k->cbKinstallDraw->click();  // reference levels and axes
  // Each reference series is a level line made of two points.
  EXPECT_EQ(k->serAmplMax->count(), 2);
  EXPECT_NEAR(k->serAmplWarning->at(0).y(), 470.2, 0.05);
  EXPECT_NEAR(k->axisGap->max(), 625.2, 0.05);

  // At 60 rpm with 20 ms per tick, 60 ticks span 1.2 s, more than one turn, so the angles must
  // reach below 15 and above 345 degrees.
  box->SetRpm(60);  // one turn a second
  Ticks(60, 20);
  const QList<QPointF> points = k->serSignal->points();
  ASSERT_GE(points.size(), 50);
  double low = 360, high = 0;
  for (const QPointF& p : points) {
    low = std::min(low, p.x());
    high = std::max(high, p.x());
    EXPECT_GE(p.x(), 0);
    EXPECT_LE(p.x(), 360);
  }
  EXPECT_LT(low, 15);
  EXPECT_GT(high, 345);
  // The widget series and the chart data held by statusPages must stay the same length.
  EXPECT_EQ(static_cast<std::size_t>(points.size()), w->statusPages->chart().serSignal.size());

  // The clipboard text separates its lines with CR LF and includes the Min and Avg lines.
  k->btnKCopyClipboard->click();
  EXPECT_NE(host.clipboard.find("\r\nMin: "), std::string::npos) << host.clipboard;
  EXPECT_NE(host.clipboard.find("\r\nAvg: "), std::string::npos);

  // Standing still adds nothing; "Clear chart" leaves the reference levels only.
  box->SetRpm(0);
  // Two ticks first let the stop take effect; after that the point count must not change.
  Ticks(2, 20);
  const int before = k->serSignal->count();
  Ticks(5, 20);
  EXPECT_EQ(k->serSignal->count(), before);
  // Clear removes the measured points but keeps the reference lines, so serAmplError still has its
  // two points.
  k->btnKinstallClear->click();
  EXPECT_EQ(k->serSignal->count(), 0);
  EXPECT_EQ(k->serAmplError->count(), 2);
}

TEST_F(StatusPagesWindow, AirGapZeroAndChartExport) {
  Identified("kyrin2");
  Tick();
  auto* k = w->statusPages->kyrin;
  const float n = w->monitor().AirGapN;
  const double gap = w->monitor().LiveStatus.AirGap;
  // A double-click zeroes the gap: N becomes N minus the current gap, so N 1000 with a gap of 320
  // gives 680. The identification page then shows the new coefficient text.
  QTest::mouseDClick(k->lblKyrinairGap, Qt::LeftButton);
  EXPECT_FLOAT_EQ(w->monitor().AirGapN, static_cast<float>(n - gap));
  EXPECT_TRUE(w->identification->lblInstallCoeff->text().startsWith("K = "));
  Tick();
  // The 30 tolerance allows for the emulator's small movement between ticks.
  EXPECT_NEAR(w->monitor().LiveStatus.AirGap, 0, 30);  // the encoder barely moved

  meridot::testing::TempFolder folder;
  // The dialog answer gives gap without an extension; the export adds .png.
  host.saveAnswers.push_back(FileDialogResult{folder / "gap", 1});
  // The double-click goes to the viewport because a QChartView, a scroll area, receives mouse
  // input there.
  QTest::mouseDClick(k->chartKinstall->viewport(), Qt::LeftButton);
  EXPECT_TRUE(std::filesystem::exists(folder / "gap.png"));
}

TEST_F(StatusPagesWindow, HalgoLatchesAndDrawsTheSignalBar) {
  Identified("halgo");
  EXPECT_EQ(w->ActivePageName(), "TabHalgoStatus");
  auto* h = w->statusPages->halgo;
  Tick();
  EXPECT_EQ(h->pnlHalgoStatus->text(), "0x0000");
  EXPECT_TRUE(h->lblHalgoAirGap->text().endsWith(" mm with magnet 12 mm"));
  // The bar is bottom-aligned inside its background. Its height must match HalgoSignalBar,
  // computed from the nominal distance, the live gap and the background's top and height.
  const QRect bar = h->shHSignalLevel->geometry();
  const QRect bg = h->shHBgSignal->geometry();
  EXPECT_EQ(bar.bottom(), bg.bottom());
  const SignalBar expected = HalgoSignalBar(w->access().Signature.NominalInstallationDistance,
                                            w->monitor().LiveStatus.AirGap, bg.top(), bg.height());
  EXPECT_EQ(bar.height(), expected.height);

  // 0x0280 lights both panels. After the word returns to 0, the status text clears but the panels
  // stay red, so they are latched.
  box->ForceStatus(0x0280);
  Tick();
  box->ForceStatus(0);
  Tick();
  EXPECT_EQ(h->pnlHalgoStatus->text(), "0x0000");
  EXPECT_EQ(Colour("pnlHSignalHigh"), kRed);
  EXPECT_EQ(Colour("pnlHError"), kRed);
  // 25 more ticks of 20 ms (500 ms of virtual time) release the latch on pnlHSignalHigh.
  Ticks(25, 20);
  EXPECT_EQ(Colour("pnlHSignalHigh"), kGrey);

  // A weaker signal: a larger gap, a lower bar.
  box->encoder()->SetSignalScale(0.6);
  Tick();
  EXPECT_LT(h->shHSignalLevel->height(), bar.height());
}

TEST_F(StatusPagesWindow, HalgoBbm4AndSorel) {
  Identified("halgo-bbm4");
  auto* h = w->statusPages->halgo;
  // This profile shows the status in eight hex digits, where the kyrin and halgo pages show four.
  box->ForceStatus(0x00008800);
  Tick();
  EXPECT_EQ(h->pnlHalgoStatus->text(), "0x00008800");
  EXPECT_EQ(Colour("pnlHmultiturn"), kOrange);
  EXPECT_EQ(h->lblHalgoBattVolt->text(), "Battery: 3100 mV");
  EXPECT_TRUE(h->pnlHalgoSignalLvl->text().endsWith(",000"));

  // Identified can run again within one test to restart the window on another profile.
  Identified("sorel-rotary");
  auto* s = w->statusPages->sorel;
  EXPECT_EQ(w->ActivePageName(), "TabSorelStatus");
  // Log lines use W: for the orange panel and E: for the red one, in that order for 0x00004002.
  w->systemConfig->cbLogEncoderErrors->setChecked(true);
  box->ForceStatus(0x00004002);
  Tick();
  EXPECT_EQ(s->pnlSorelStatus->text(), "0x00004002");
  EXPECT_EQ(Colour("pnlSorelTemp"), kOrange);
  EXPECT_EQ(Colour("pnlSorelNonInit"), kRed);
  EXPECT_TRUE(s->pnlSorelVelocity->text().endsWith(" rpm"));
  EXPECT_TRUE(Log().contains("W: Temperature\nE: Position Uninitialized")) << Log().toStdString();
}

}  // namespace
}  // namespace meridot::ui

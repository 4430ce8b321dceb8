// The Calibration page on the real window against the emulator: the start
// with its wait, the panels the loop fills afterwards, "Copy results", and
// closing the window during the wait. With MERIDOT_SCREENSHOT_DIR set, the
// page after a successful and after a failed calibration is saved there.
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTabBar>
#include <QTimer>

#include "../window_sim/EmulatedWindow.h"
#include "monitor/SelfCalPanels.h"
#include "ui/CalibrationPage.h"
#include "ui/QtHost.h"
#include "ui/SystemConfigPage.h"
#include "ui/Widgets.h"
#include "window/Pages.h"

namespace meridot::ui {
namespace {

// Unwraps what RgbOf returns without a check, so only indicator colours that RgbOf maps give a
// usable QColor here.
QColor Rgb(IndicatorColour c) { return QColor::fromRgb(*RgbOf(c)); }

// Connect must run before anything else because it sets page. ClickStart then records the window
// once per host delay while the page waits.
class Calibration : public testing::EmulatedWindow {
 protected:
  // Connects the encoder and brings the Calibration page to the front.
  void Connect(const std::string& profile) {
    // Start builds the window on the emulated box and Tick runs one loop round, which finds and
    // identifies the encoder; the failure message prints the System Config log.
    Start(profile);
    Tick();
    ASSERT_TRUE(w->monitor().EncoderConnected) << w->systemConfig->LogText();
    page = w->calibration;
    // The tab is made current so that Round.otherTabsEnabled, which skips the current index,
    // measures only the other tabs.
    w->ActivatePage(*window::PageIndex("TabCalibration"));
    ASSERT_EQ(w->ActivePageName(), "TabCalibration");
  }

  // What the window looked like in each round of the wait.
  struct Round {
    // One snapshot per host delay taken during the wait; progress is the progress bar value at
    // that moment.
    bool loopActive, otherTabsEnabled, startEnabled, copyEnabled, editsEnabled;
    int progress;
  };
  // click() returns only after the wait ends, because the page waits through host delays that call
  // onDelay. The hook is cleared afterwards so later delays are not recorded and the lambda's
  // reference to the local rounds vector is never used after return.
  std::vector<Round> ClickStart(const char* arc, const char* timeout) {
    page->edCAL_arc->setText(arc);
    page->edCAL_timeout->setText(timeout);
    std::vector<Round> rounds;
    host.onDelay = [&](uint32_t) {
      // Delays outside the wait, such as those around the start's register writes, are skipped so
      // only wait rounds count.
      if (!page->waiting()) return;
      bool others = false;
      // others becomes true if any tab except the current one is still enabled.
      for (int i = 0; i < w->Page->count(); ++i)
        if (i != w->Page->currentIndex() && w->Page->isTabEnabled(i)) others = true;
      rounds.push_back({w->LoopTimer.isActive(), others, page->btnKC_StartCal->isEnabled(),
                        page->btnCopySelfCalResults->isEnabled(), page->edCAL_arc->isEnabled(),
                        page->progBarCal->value()});
    };
    // Records the host clock before the click so tests can bound how long the start took.
    startTick = host.tick;
    page->btnKC_StartCal->click();
    host.onDelay = nullptr;
    return rounds;
  }

  // resultPanels is indexed by the SelfCalPanel enum value.
  QColor PanelColour(SelfCalPanel p) { return ColourOf(page->resultPanels[static_cast<std::size_t>(p)]); }

  // Does nothing unless MERIDOT_SCREENSHOT_DIR is set. mkpath creates missing parent folders, and
  // the image format follows the extension of name.
  void Screenshot(const char* name) {
    const QByteArray dir = qgetenv("MERIDOT_SCREENSHOT_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(QString::fromUtf8(dir));
    w->show();
    w->grab().save(QString::fromUtf8(dir) + "/" + name);
  }

  CalibrationPage* page = nullptr;
  uint32_t startTick = 0;
};

// Only Start, no Tick: the controls exist before any encoder is found, and every result panel
// starts grey with its caption.
TEST_F(Calibration, EveryNamedControlIsOnThePage) {
  Start("kyrin2");
  for (const char* name : {"TabCalibration", "edCAL_arc", "edCAL_timeout", "btnKC_StartCal", "progBarCal",
                           "lblSelfCalResult", "lblSelfCalResultNote", "btnCopySelfCalResults"})
    EXPECT_NE(w->Control(name), nullptr) << name;
  for (const SelfCalPanelInfo& p : kSelfCalPanels) {
    auto* panel = qobject_cast<QLabel*>(w->Control(p.name));
    ASSERT_NE(panel, nullptr) << p.name;
    EXPECT_EQ(panel->text(), QString::fromUtf8(p.caption));
    EXPECT_EQ(ColourOf(panel), QColor(0x80, 0x80, 0x80));
  }
  EXPECT_EQ(w->calibration->btnKC_StartCal->text(), "Start calibration");
  EXPECT_EQ(w->calibration->btnCopySelfCalResults->toolTip(), "Copy Self-calibration results to Clipboard");
  EXPECT_EQ(w->calibration->edCAL_arc->toolTip(), "Valid range: 180 to 360");
  EXPECT_EQ(w->calibration->edCAL_timeout->toolTip(), "Valid range: 1 to 40");
}

// With timeout 10 the bar's maximum is 100, ten steps per second, so about 30 rounds in 3 s end
// near 29. During the wait only Start is disabled; Copy and the edits stay usable.
TEST_F(Calibration, Kyrin2SucceedsAndTheLoopShowsTheVerdict) {
  Connect("kyrin2");
  const auto rounds = ClickStart("360", "10");
  // The emulator is busy for 3 s: about thirty rounds, the window locked to
  // the page but alive, the loop stopped.
  ASSERT_GE(rounds.size(), 25u);
  ASSERT_LE(rounds.size(), 35u);
  for (const Round& r : rounds) {
    EXPECT_FALSE(r.loopActive);
    EXPECT_FALSE(r.otherTabsEnabled);
    EXPECT_FALSE(r.startEnabled);
    EXPECT_TRUE(r.copyEnabled);
    EXPECT_TRUE(r.editsEnabled);
  }
  EXPECT_EQ(rounds.front().progress, 0);
  // Progress reaches at least 28 by the last round.
  EXPECT_GE(rounds.back().progress, 28);
  EXPECT_EQ(page->progBarCal->maximum(), 100);
  // The whole start finished in under 3500 host ticks.
  EXPECT_LT(host.tick - startTick, 3500u);

  // After the wait the loop runs again, Start is enabled and every tab is usable again.
  EXPECT_TRUE(w->LoopTimer.isActive());
  EXPECT_TRUE(page->btnKC_StartCal->isEnabled());
  for (int i = 0; i < w->Page->count(); ++i) EXPECT_TRUE(w->Page->isTabEnabled(i));
  EXPECT_EQ(w->monitor().SelfCalCounterStart, 0);

  // The panels are painted by the next loop round, not by the wait, so colours are checked only
  // after Tick. A success sets the bar to 100.
  Tick();
  EXPECT_EQ(PanelColour(SelfCalPanel::Finished), Rgb(IndicatorColour::Green));
  EXPECT_EQ(PanelColour(SelfCalPanel::Successful), Rgb(IndicatorColour::Lime));
  EXPECT_EQ(PanelColour(SelfCalPanel::Timeout), QColor(0x80, 0x80, 0x80));
  EXPECT_EQ(page->progBarCal->value(), 100);
  const QString result = page->lblSelfCalResult->text();
  // The label separates lines with \n, while the clipboard text below uses \r\n.
  EXPECT_TRUE(result.startsWith("Counter: 1\nRing eccentricity: 12 µm\nEccentricity angle: ")) << result.toStdString();
  EXPECT_TRUE(result.contains("Readhead radial shift: -8 µm\nEst. accuracy before calib.: ±")) << result.toStdString();
  EXPECT_TRUE(page->lblSelfCalResultNote->text().startsWith("NOTE: All values above"));

  page->btnCopySelfCalResults->click();
  const auto& sig = w->access().Signature;
  // The clipboard starts with the part, firmware and serial lines from the encoder's signature,
  // then the status word and the verdict lines.
  EXPECT_TRUE(host.clipboard.starts_with("Part number: " + sig.PartNumber + "\r\nFW version: " + sig.FWverStr +
                                         "\r\nSerial number: " + sig.SerialNumber +
                                         "\r\nSelf-cal status: 0x00000001\r\nProcedure finished\r\n"
                                         "Calibration successful\r\nCounter: 1\r\nRing eccentricity: 12 µm\r\n"))
      << host.clipboard;
  // The copied text ends with the degree sign.
  EXPECT_TRUE(host.clipboard.ends_with("°")) << host.clipboard;
  Screenshot("calibration-success.png");
}

// Clearing the zero offset edit first shows that the edit is filled again by a configuration read
// made after the wait, not left as typed.
TEST_F(Calibration, ShortTimeoutFailsWithTheEncodersVerdict) {
  Connect("kyrin2");
  auto* zero = qobject_cast<QLineEdit*>(w->Control("edKC_ZeroOffset"));
  ASSERT_NE(zero, nullptr);
  zero->clear();
  ClickStart("270", "2");
  // The configuration read after the wait shows what the encoder holds.
  EXPECT_EQ(zero->text(), "0");
  EXPECT_EQ(page->edCAL_arc->text(), "270");
  EXPECT_EQ(page->edCAL_timeout->text(), "2");
  // Timeout 2 gives maximum 20, the same ten steps per second as 10 giving 100.
  EXPECT_EQ(page->progBarCal->maximum(), 20);
  EXPECT_EQ(page->resultPanels[static_cast<std::size_t>(SelfCalPanel::Timeout)]->text(),
            "Timeout - 2 seconds expired");
  // The red Timeout panel with a grey Successful panel is a failed verdict, and the bar is reset
  // to 0.
  Tick();
  EXPECT_EQ(PanelColour(SelfCalPanel::Finished), Rgb(IndicatorColour::Green));
  EXPECT_EQ(PanelColour(SelfCalPanel::Timeout), Rgb(IndicatorColour::Red));
  EXPECT_EQ(PanelColour(SelfCalPanel::Successful), QColor(0x80, 0x80, 0x80));
  EXPECT_EQ(page->progBarCal->value(), 0);
  page->btnCopySelfCalResults->click();
  EXPECT_NE(host.clipboard.find("Self-cal status: 0x00000005\r\nProcedure finished\r\nTimeout - 2 seconds expired\r\n"),
            std::string::npos)
      << host.clipboard;
  Screenshot("calibration-failed.png");
}

// profile names the emulated encoder. An empty timeout string leaves the edit empty. successful
// and timeoutPanel are the expected panel colours after the next loop round. resultText tells
// whether the result label shows the eccentricity lines.
struct FamilyCase {
  const char* profile;
  const char* timeout;
  IndicatorColour successful;
  IndicatorColour timeoutPanel;
  bool resultText;
};

class CalibrationFamilies : public Calibration, public ::testing::WithParamInterface<FamilyCase> {};

TEST_P(CalibrationFamilies, StartWaitAndVerdict) {
  const FamilyCase& c = GetParam();
  Connect(c.profile);
  // The arc field is left empty for every family.
  const auto rounds = ClickStart("", c.timeout);
  EXPECT_GE(rounds.size(), 10u);
  for (const Round& r : rounds) EXPECT_FALSE(r.loopActive || r.otherTabsEnabled || r.startEnabled);
  EXPECT_TRUE(w->LoopTimer.isActive());
  Tick();
  EXPECT_EQ(PanelColour(SelfCalPanel::Finished), Rgb(IndicatorColour::Green)) << c.profile;
  EXPECT_EQ(PanelColour(SelfCalPanel::Successful), Rgb(c.successful)) << c.profile;
  EXPECT_EQ(PanelColour(SelfCalPanel::Timeout), Rgb(c.timeoutPanel)) << c.profile;
  EXPECT_EQ(page->lblSelfCalResult->text().contains("Ring eccentricity: "), c.resultText) << c.profile;
  page->btnCopySelfCalResults->click();
  // The expected verdict line is chosen from the expected Successful colour: Lime looks for
  // "Calibration successful", any other colour for "Self-cal FAILED".
  EXPECT_NE(host.clipboard.find(c.successful == IndicatorColour::Lime ? "\r\nCalibration successful\r\n"
                                                                      : "\r\nSelf-cal FAILED\r\n"),
            std::string::npos)
      << host.clipboard;
}

// kyrin4 appears twice, with timeouts 10 and 1; the short timeout turns both the Successful and
// Timeout panels red.
INSTANTIATE_TEST_SUITE_P(
    Emulator, CalibrationFamilies,
    ::testing::Values(FamilyCase{"kyrin4", "10", IndicatorColour::Lime, IndicatorColour::Grey, true},
                      FamilyCase{"kyrin4", "1", IndicatorColour::Red, IndicatorColour::Red, true},
                      FamilyCase{"halgo-bbm4", "10", IndicatorColour::Lime, IndicatorColour::Grey, false},
                      FamilyCase{"sorel-rotary", "", IndicatorColour::Lime, IndicatorColour::Grey, true}),
    [](const auto& info) {
      // gtest test names allow only letters, digits and underscores, so hyphens are replaced and
      // an empty timeout becomes "none". For example, sorel-rotary with "" becomes
      // sorel_rotary_timeout_none, and kyrin4 with "1" becomes kyrin4_timeout_1.
      return std::string(info.param.profile == std::string("halgo-bbm4") ? "halgo_bbm4"
                         : info.param.profile == std::string("sorel-rotary") ? "sorel_rotary"
                                                                              : info.param.profile) +
             "_timeout_" + (info.param.timeout[0] ? info.param.timeout : "none");
    });

TEST_F(Calibration, ClosingTheWindowDuringTheWaitEndsItAtOnce) {
  Connect("kyrin2");
  // The host learns of the close through the closing signal; host.terminating is what the wait
  // checks.
  QObject::connect(w.get(), &MainWindow::closing, [this] { host.terminating = true; });
  int rounds = 0;
  host.onDelay = [&](uint32_t) {
    // The window is closed from inside the fifth wait round.
    if (page->waiting() && ++rounds == 5) w->close();
  };
  page->edCAL_timeout->setText("40");
  const uint32_t start = host.tick;
  page->btnKC_StartCal->click();
  EXPECT_EQ(rounds, 5);
  EXPECT_LT(host.tick - start, 1000u);  // not the 42 s deadline
  // A closed window does not restart the loop and leaves the page out of its waiting state.
  EXPECT_FALSE(w->LoopTimer.isActive());
  EXPECT_FALSE(page->waiting());
}

TEST_F(Calibration, FailedWriteLogsAndMarksTheEncoderLost) {
  Connect("kyrin2");
  // The failing write makes the start give up at once: the encoder is marked lost, an "Error ("
  // line is logged, and Start becomes usable again.
  box->SetFaultOnce("timeout", 1);  // the first register write of the start
  ClickStart("360", "10");
  EXPECT_FALSE(w->monitor().EncoderConnected);
  EXPECT_NE(w->systemConfig->LogText().find("Error ("), std::string::npos) << w->systemConfig->LogText();
  EXPECT_TRUE(page->btnKC_StartCal->isEnabled());
  // The emulated encoder never began calibrating, since the start never reached the encoder.
  EXPECT_FALSE(box->encoder()->Calibrating());
  EXPECT_LT(host.tick - startTick, 1000u);
}

TEST_F(Calibration, TextThatIsNoNumberIsRefusedWithAMessage) {
  Connect("kyrin2");
  // Each ClickStart on bad text adds exactly one host message. The negative timeout is refused
  // first; then the arc "3x0" is refused, quoted in the message.
  ClickStart("360", "-3");
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "Calibration timeout cannot be negative");
  ClickStart("3x0", "10");
  ASSERT_EQ(host.messages.size(), 2u);
  EXPECT_EQ(host.messages[1].text, "'3x0' is not a valid integer value");
  // Refused input touches nothing: the encoder stays connected, not calibrating, and the loop
  // keeps running.
  EXPECT_TRUE(w->monitor().EncoderConnected);
  EXPECT_FALSE(box->encoder()->Calibrating());
  EXPECT_TRUE(w->LoopTimer.isActive());
}

}  // namespace
}  // namespace meridot::ui

namespace meridot::ui {
namespace {

// The real clock and the Qt host: an encoder that stops answering keeps the
// wait going until its 42 s deadline, unless the window closes.
TEST(CalibrationOnTheRealClock, ClosingTheWindowEndsTheWait) {
  // Uses the real QtHost and the real clock instead of the test host's ticks.
  QtHost host;
  auto box = sim::MakeBox("kyrin2", host, 7);
  DeviceOpener opener(*box, host);
  MainWindow w(host, opener, [] { return std::vector<std::string>{"sim"}; });
  QObject::connect(&w, &MainWindow::closing, [&host] { host.SetTerminating(); });
  w.show();
  // Calls the startup handler and one loop round directly instead of waiting for their timers, so
  // the encoder is connected before the page is used.
  w.initTimerTimer();
  w.LoopTimerTimer();
  ASSERT_TRUE(w.monitor().EncoderConnected);
  w.ActivatePage(*window::PageIndex("TabCalibration"));
  w.calibration->edCAL_timeout->setText("40");

  // These timers can fire only while the wait inside click() processes Qt events: at 200 ms the
  // encoder stops replying to every request, and at 600 ms the window closes.
  QTimer::singleShot(200, &w, [&] { box->SetFault("noreply", 1.0); });
  QTimer::singleShot(600, &w, [&] { w.close(); });
  QElapsedTimer clock;
  clock.start();
  w.calibration->btnKC_StartCal->click();
  EXPECT_FALSE(w.calibration->waiting());
  // Terminating is set through the closing connection, proving that the close reached the host
  // during the wait.
  EXPECT_TRUE(host.Terminating());
  EXPECT_LT(clock.elapsed(), 20000);  // far from the 42 s deadline
  EXPECT_FALSE(w.LoopTimer.isActive());
}

}  // namespace
}  // namespace meridot::ui

// Shortcuts, tab lookup, page change and the large display on real widgets.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>

#include "FakeHost.h"
#include "ScriptedBox.h"
#include "ui/DeviceOpener.h"
#include "ui/LogoWidget.h"
#include "ui/KyrinDebugPage.h"
#include "ui/MainWindow.h"
#include "ui/PositionPanel.h"
#include "ui/SystemConfigPage.h"
#include "window/Pages.h"

namespace meridot::ui {
namespace {

// Fixture driving a real MainWindow over the fake host and scripted box. Members are built in
// declaration order, so host and box exist before opener takes them, and opener exists before the
// window takes it.
class Window : public ::testing::Test {
 protected:
  void SetUp() override {
    // The page control is hidden when the window is created, before any interface is found.
    // Showing it here lets the tab tests run without a search.
    w.Page->setVisible(true);
    w.show();
    // Clicks on the tab bar need laid-out, exposed widgets, so the test stops here if the window
    // never appears.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  }

  // A key released with exactly these modifiers, at the focused control.
  void Release(Qt::Key key, Qt::KeyboardModifiers mods, bool autoRepeat = false) {
    // Falls back to the window when nothing has focus, so the release always has a receiver.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &w;
    // The modifier set is passed exactly as given. The tests below rely on an extra Alt, Ctrl or
    // Keypad flag, or on autoRepeat, to make the same key a different shortcut or none.
    QKeyEvent e(QEvent::KeyRelease, key, mods, QString(), autoRepeat);
    // sendEvent delivers synchronously, so whatever the handler changes is visible as soon as this
    // returns.
    QApplication::sendEvent(target, &e);
  }

  // Builds the object names of the visible pages in tab order, so a whole list can be compared at
  // once.
  std::vector<std::string> VisibleTabs() const {
    std::vector<std::string> names;
    for (int i = 0; i < w.Page->count(); ++i)
      if (w.Page->isTabVisible(i)) names.push_back(w.Page->widget(i)->objectName().toStdString());
    return names;
  }

  // Starts at 1, so tab 0, the System Config page, is the only tab left visible. This is the
  // baseline for the shortcut tests.
  void HideAllButFirst() {
    for (int i = 1; i < w.Page->count(); ++i) w.Page->setTabVisible(i, false);
  }

  testing::FakeHost host;
  testing::ScriptedBox box;
  DeviceOpener opener{box, host};
  MainWindow w{host, opener, [] { return std::vector<std::string>{}; }};
};

// The second argument of ShowTabByName sets visibility and the third asks for activation. The
// System Config name is handled like an unknown name: it is logged as not found and tab 0 is left
// alone.
TEST_F(Window, ShowTabByNameLeavesSystemConfigAloneAndLogsUnknownNames) {
  HideAllButFirst();
  w.ShowTabByName("TabSystemConfig", false, false);
  EXPECT_TRUE(w.Page->isTabVisible(0));
  EXPECT_EQ(w.systemConfig->LogText(), "Page not found \"TabSystemConfig\"");

  // Clearing the log first makes the next comparison exact rather than an append.
  w.systemConfig->ClearLog();
  w.ShowTabByName("TabNowhere", true, true);
  EXPECT_EQ(w.systemConfig->LogText(), "Page not found \"TabNowhere\"");

  // Shown but not activated: the tab appears and the active page does not move.
  w.ShowTabByName("TabPosition", true, false);
  EXPECT_TRUE(w.TabVisible("TabPosition"));
  EXPECT_EQ(w.ActivePageName(), "TabSystemConfig");
  w.ShowTabByName("TabBissRegisters", false, true);  // hidden and activate: no activation
  EXPECT_EQ(w.ActivePageName(), "TabSystemConfig");
  // Of the combinations tried here, only visible together with activate changes the page.
  w.ShowTabByName("TabPosition", true, true);
  EXPECT_EQ(w.ActivePageName(), "TabPosition");
}

TEST_F(Window, PageChangeRunsForTheUserNotForTheProgram) {
  w.initTimer.stop();  // as after a successful search
  // 1 ms is the value that a user's page change replaces with 50. If it is still 1 after the coded
  // change, that change ran no user page-change handling.
  w.systemConfig->seFrekvencaBranja->setValue(1);
  w.ShowTabByName("TabPosition", true, true);  // a change made in code
  EXPECT_EQ(w.systemConfig->seFrekvencaBranja->value(), 1);
  EXPECT_FALSE(w.LoopTimer.isActive());

  // The user picks a tab: the delay of 1 ms goes back to 50 and the loop runs.
  RowTabBar* bar = w.Page->rowTabBar();
  // Clicks the centre of tab 0's rectangle on the row tab bar, which is the path a real user click
  // takes.
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->RowRect(0).center());
  EXPECT_EQ(w.ActivePageName(), "TabSystemConfig");
  // The delay spin box drives LoopTimer's interval, so the reset to 50 shows up in both places.
  EXPECT_EQ(w.systemConfig->seFrekvencaBranja->value(), 50);
  EXPECT_EQ(w.LoopTimer.interval(), 50);
  EXPECT_TRUE(w.LoopTimer.isActive());
}

TEST_F(Window, PageChangeKeepsTheLoopOffWhileSearching) {
  // With the search timer running, even a user's click must leave the loop stopped.
  w.initTimer.start();
  RowTabBar* bar = w.Page->rowTabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->RowRect(2).center());
  EXPECT_EQ(w.ActivePageName(), "TabPosition");
  EXPECT_FALSE(w.LoopTimer.isActive());
  w.initTimer.stop();
}

// PageChange is called directly, and zeroing the table first proves the values come from this
// call. For EncDolzinaKode 7, entry 0 is about 0.0049, entry 24 is exactly 1 and entry 48 is above
// zero.
TEST_F(Window, PageChangeRefillsTheTukeyTable) {
  w.TukeyWindowData.fill(0.0f);
  w.monitor().EncDolzinaKode = 7;
  w.PageChange();
  EXPECT_NEAR(w.TukeyWindowData[0], 0.0049, 0.0001);
  EXPECT_FLOAT_EQ(w.TukeyWindowData[24], 1.0f);
  EXPECT_GT(w.TukeyWindowData[48], 0.0f);
}

TEST_F(Window, LoopDelaySetsTheTimerInterval) {
  // The spin box value goes straight into the interval in ms: 250 becomes a 250 ms interval.
  w.systemConfig->seFrekvencaBranja->setValue(250);
  EXPECT_EQ(w.LoopTimer.interval(), 250);
}

TEST_F(Window, CtrlAShowsTheServicePages) {
  HideAllButFirst();
  // A release of plain Ctrl+A shows the comms log checkbox and the service tabs, keeps the page
  // control shown and leaves System Config active.
  Release(Qt::Key_A, Qt::ControlModifier);
  EXPECT_FALSE(w.systemConfig->cbLogComms->isHidden());
  // The encoder type at program load is 2 (Kyrin-2): the error map comes too.
  EXPECT_EQ(VisibleTabs(), (std::vector<std::string>{"TabSystemConfig", "TabKyrinErrorMap", "TabBissRegisters",
                                                     "TabUserMem", "TabTest"}));
  EXPECT_FALSE(w.Page->isHidden());
  EXPECT_EQ(w.ActivePageName(), "TabSystemConfig");
}

TEST_F(Window, CtrlAWithAHalgoLeavesTheKyrinErrorMapHidden) {
  HideAllButFirst();
  // The encoder type read at the moment of the key decides the error map tab. Type 3 gets the same
  // service tabs without it.
  w.access().EncoderType = 3;
  Release(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(VisibleTabs(),
            (std::vector<std::string>{"TabSystemConfig", "TabBissRegisters", "TabUserMem", "TabTest"}));
}

TEST_F(Window, OtherModifierSetsAndRepeatsAreNotCtrlA) {
  HideAllButFirst();
  // Each release differs from Ctrl+A in one way: an extra Alt, no Ctrl, or the auto-repeat flag.
  // None of them may count as the shortcut.
  Release(Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
  Release(Qt::Key_A, Qt::NoModifier);
  Release(Qt::Key_A, Qt::ControlModifier, /*autoRepeat=*/true);
  EXPECT_TRUE(w.systemConfig->cbLogComms->isHidden());
  EXPECT_EQ(VisibleTabs(), std::vector<std::string>{"TabSystemConfig"});
}

TEST_F(Window, CtrlShiftAShowsEverything) {
  HideAllButFirst();
  // The Test page's service controls.
  auto* group = w.PageByName("TabTest")->findChild<QWidget*>("GroupBoxPowerCycle");
  ASSERT_NE(group, nullptr);
  EXPECT_TRUE(group->isHidden());
  auto* noise = w.PageByName("TabTest")->findChild<QWidget*>("btnPositionNoise");
  EXPECT_TRUE(noise->isHidden());
  // This edit is created at run time under the Kyrin Config page and only carries the object name.
  // Making it writable therefore shows the shortcut reaches it by name.
  auto* protect = new QLineEdit(w.PageByName("TabKyrinConfig"));
  protect->setObjectName("edKC_WriteProtect");
  protect->setReadOnly(true);

  Release(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
  // 15 is the full tab count here: the last tab is index 14.
  EXPECT_EQ(VisibleTabs().size(), 15u);
  EXPECT_FALSE(w.systemConfig->gReadoutData->isHidden());
  EXPECT_FALSE(group->isHidden());
  EXPECT_FALSE(noise->isHidden());
  EXPECT_FALSE(protect->isReadOnly());
  EXPECT_FALSE(w.findChild<QWidget*>("grpInstallCoeff")->isHidden());
  // Ctrl+Shift+A is not a superset of Ctrl+A: the comms log checkbox stays hidden.
  EXPECT_TRUE(w.systemConfig->cbLogComms->isHidden());  // that one is Ctrl+A's
}

TEST_F(Window, TabsWrapIntoRowsAndAnyRowCanBeClicked) {
  w.initTimer.stop();
  Release(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);  // all fifteen tabs
  RowTabBar* bar = w.Page->rowTabBar();
  // Lets pending layout work run before the row geometry is read.
  QApplication::processEvents();
  EXPECT_GE(bar->RowCount(), 2);
  for (int i = 0; i < w.Page->count(); ++i) {
    const QRect r = bar->RowRect(i);
    EXPECT_FALSE(r.isEmpty()) << i;
    // Every tab, including those in wrapped rows, must lie inside the bar's own bounds.
    EXPECT_LE(r.right(), bar->width()) << i;
    EXPECT_LE(r.bottom(), bar->height()) << i;
  }
  // The last tab sits in a lower row; a click there is the user's page change.
  EXPECT_GT(bar->RowRect(14).top(), bar->RowRect(0).top());
  // Set to 1 so that the reset to 50 proves the click on a lower row counted as a user change.
  w.systemConfig->seFrekvencaBranja->setValue(1);
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->RowRect(14).center());
  EXPECT_EQ(w.ActivePageName(), "TabTest");
  EXPECT_EQ(w.systemConfig->seFrekvencaBranja->value(), 50);

  // Back to one page: one row, and hidden tabs take no place.
  HideAllButFirst();
  // Hiding tabs recomputes the rows at once, with no event pass needed, and a hidden tab's
  // rectangle is empty.
  EXPECT_EQ(bar->RowCount(), 1);
  EXPECT_TRUE(bar->RowRect(14).isEmpty());
}

TEST_F(Window, ShiftAltDNeedsTheDebugTab) {
  QPushButton* unlock = w.kyrinDebug->btnKyrinDebugUnlock;
  ASSERT_TRUE(unlock->isHidden());  // hidden at start
  HideAllButFirst();
  // Exactly Shift+Alt+D does nothing while the Kyrin Debug tab is hidden.
  Release(Qt::Key_D, Qt::ShiftModifier | Qt::AltModifier);
  EXPECT_TRUE(unlock->isHidden());

  // Making the tab visible is enough. It does not have to be the active page.
  w.ShowTabByName("TabKyrinDebug", true, false);
  // An extra Ctrl makes a different key combination, so the button stays hidden.
  Release(Qt::Key_D, Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
  EXPECT_TRUE(unlock->isHidden());
  Release(Qt::Key_D, Qt::ShiftModifier | Qt::AltModifier);
  EXPECT_FALSE(unlock->isHidden());
}

TEST_F(Window, SupplyKeysCheckThePowerButtons) {
  int handled = 0;
  // The counter counts real supply switches, not key presses.
  QObject::connect(w.systemConfig, &SystemConfigPage::powerButtonChecked, [&] { ++handled; });
  w.LoopTimer.start();
  // Ctrl+2 switches off and stops the loop. Ctrl+1 switches on, waits once through the host's
  // Delay, and starts the loop.
  Release(Qt::Key_2, Qt::ControlModifier);
  EXPECT_TRUE(w.systemConfig->rbEncoderPowerOff->isChecked());
  EXPECT_FALSE(w.LoopTimer.isActive());
  EXPECT_EQ(handled, 1);
  Release(Qt::Key_0, Qt::ControlModifier);  // already off: no second switch
  EXPECT_EQ(handled, 1);

  Release(Qt::Key_1, Qt::ControlModifier | Qt::KeypadModifier);  // keypad 1 is another key
  EXPECT_TRUE(w.systemConfig->rbEncoderPowerOff->isChecked());

  // Snapshot taken so that only the wait caused by switching on is counted.
  const int delays = host.delays;
  Release(Qt::Key_1, Qt::ControlModifier);
  EXPECT_TRUE(w.systemConfig->rbEncoderPowerOn->isChecked());
  EXPECT_EQ(handled, 2);
  EXPECT_EQ(host.delays, delays + 1);  // the 150 ms settling wait
  EXPECT_TRUE(w.LoopTimer.isActive());
}

// Each row gives the encoder type, the page clicked, and how many Kyrin, Halgo and Sorel reads are
// expected.
struct PageReadCase {
  uint8_t type;
  const char* page;
  int kyrin, halgo, sorel;  // configuration reads run
};

TEST_F(Window, UserPageChangeRunsTheFamilysConfigurationRead) {
  // Kyrin Config reads for type 2, Halgo Config for 3, and Sorel Config for 10. Calibration reads
  // the family of 7, 8 or 9. A page that does not match the type, or type 1 on Calibration, reads
  // nothing.
  const PageReadCase cases[] = {
      {2, "TabKyrinConfig", 1, 0, 0}, {7, "TabCalibration", 1, 0, 0}, {8, "TabCalibration", 0, 1, 0},
      {3, "TabHalgoConfig", 0, 1, 0}, {9, "TabCalibration", 0, 0, 1}, {10, "TabSorelConfig", 0, 0, 1},
      {3, "TabKyrinConfig", 0, 0, 0}, {1, "TabCalibration", 0, 0, 0},
  };
  int kyrin = 0, halgo = 0, sorel = 0;
  w.hooks.KyrinConfigRead = [&] { ++kyrin; };
  w.hooks.HalgoConfigRead = [&] { ++halgo; };
  w.hooks.SorelConfigRead = [&] { ++sorel; };
  w.monitor().EncoderConnected = true;
  Release(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);  // every tab
  for (const auto& c : cases) {
    kyrin = halgo = sorel = 0;
    w.access().EncoderType = c.type;
    // Going to page 0 first makes every case a real change. QTabBar emits nothing when the index
    // is set to its current value.
    w.ActivatePage(0);
    // Dereferences the PageIndex result without checking it, so each name in the table must be a
    // known page.
    w.Page->tabBar()->setCurrentIndex(*window::PageIndex(c.page));  // as a click on the tab
    EXPECT_EQ(kyrin, c.kyrin) << c.page << " type " << int(c.type);
    EXPECT_EQ(halgo, c.halgo) << c.page << " type " << int(c.type);
    EXPECT_EQ(sorel, c.sorel) << c.page << " type " << int(c.type);
  }
  // The same page chosen by the program runs no read.
  kyrin = 0;
  w.access().EncoderType = 2;
  w.ActivatePage(0);
  // Activation through ShowTabByName is the program's own change, so the hook does not run.
  w.ShowTabByName("TabKyrinConfig", true, true);
  EXPECT_EQ(kyrin, 0);
}

TEST_F(Window, TwoDoubleClicksRestoreTheLayout) {
  const QRect page = w.Page->geometry();
  const QSize size = w.size();
  QLabel* label = w.pnlPositionUnits->lblPositionUnits;

  // The large display sets the label to 38 pt and 63 pixels high, and the panel to 84. The page is
  // moved to 3 pixels below the panel and the window grows by 35.
  QTest::mouseDClick(label, Qt::LeftButton);
  EXPECT_TRUE(w.VelikPrikazPozicije);
  EXPECT_EQ(label->font().pointSize(), 38);
  EXPECT_EQ(label->height(), 63);
  EXPECT_EQ(w.pnlPositionUnits->height(), 84);
  // For example, with the panel at y = 10, the page top must be 10 + 84 + 3 = 97.
  EXPECT_EQ(w.Page->y(), w.pnlPositionUnits->y() + 84 + 3);
  EXPECT_EQ(w.height(), size.height() + 35);

  QTest::mouseDClick(w.pnlPositionUnits, Qt::LeftButton, {}, QPoint(3, 3));  // on the panel itself
  EXPECT_FALSE(w.VelikPrikazPozicije);
  EXPECT_EQ(label->font().pointSize(), 22);
  EXPECT_EQ(label->height(), 38);
  // The second double click restores the page geometry and window size exactly, not approximately.
  EXPECT_EQ(w.Page->geometry(), page);
  EXPECT_EQ(w.size(), size);
}

TEST_F(Window, DoubleClickOnTheActivityLightLeavesTheLayout) {
  const QSize size = w.size();
  // A double click on the comms light child does not toggle the display. Only the label and the
  // panel's own surface do.
  QTest::mouseDClick(w.pnlPositionUnits->pnlComm, Qt::LeftButton);
  EXPECT_FALSE(w.VelikPrikazPozicije);
  EXPECT_EQ(w.size(), size);
}

TEST_F(Window, LogoClickStartsTheLoop) {
  // With the search stopped, a click on the logo is what starts the loop.
  w.initTimer.stop();
  QTest::mouseClick(w.Image1, Qt::LeftButton);
  EXPECT_TRUE(w.LoopTimer.isActive());
}

}  // namespace
}  // namespace meridot::ui

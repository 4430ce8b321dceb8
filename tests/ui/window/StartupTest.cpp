// Window creation and the interface search, against a scripted box on the
// virtual clock.
#include <gtest/gtest.h>

#include <QTest>

#include "FakeHost.h"
#include "ScriptedBox.h"
#include "ui/DeviceOpener.h"
#include "ui/MainWindow.h"
#include "ui/PositionPanel.h"
#include "ui/SystemConfigPage.h"
#include "ui/Widgets.h"

namespace meridot::ui {
namespace {

// MainWindow reads its candidate ports through a lambda that captures this. Each test can
// therefore change candidates between search ticks, and candidates is declared before w so it
// exists when the window is built.
class Startup : public ::testing::Test {
 protected:
  // During the search the units label shows the progress text in place of a position.
  QString Progress() const { return w.pnlPositionUnits->lblPositionUnits->text(); }
  int VisibleTabCount() const {
    int n = 0;
    // Each visible tab adds its bool, which is 0 or 1.
    for (int i = 0; i < w.Page->count(); ++i) n += w.Page->isTabVisible(i);
    return n;
  }

  testing::FakeHost host;
  testing::ScriptedBox box;
  DeviceOpener opener{box, host};
  std::vector<std::string> candidates;
  MainWindow w{host, opener, [this] { return candidates; }};
};

TEST_F(Startup, CreationArmsTheSearchOnly) {
  // Construction sets a 500 ms reply timeout and arms a 750 ms search timer. Nothing else runs
  // yet.
  EXPECT_EQ(w.link().transport.ReplyTimeout, 500u);
  EXPECT_TRUE(w.initTimer.isActive());
  EXPECT_EQ(w.initTimer.interval(), 750);
  EXPECT_FALSE(w.LoopTimer.isActive());
  EXPECT_FALSE(w.Page->isVisibleTo(&w));
  EXPECT_FALSE(w.VelikPrikazPozicije);
}

TEST_F(Startup, WithoutBoxTheProgressTextAlternates) {
  // Calls the search tick directly instead of waiting on the timer, so each attempt is one
  // synchronous step.
  w.initTimerTimer();
  EXPECT_EQ(Progress(), "Searching for interface");
  // The very first search switches the supply off through no port at all.
  EXPECT_TRUE(w.systemConfig->rbEncoderPowerOff->isChecked());
  EXPECT_EQ(w.systemConfig->lblEncoderPowerResult->text(), "Error -3");
  EXPECT_EQ(ColourOf(w.pnlPositionUnits->pnlComm), QColor(0x00, 0xBB, 0x00));
  EXPECT_TRUE(w.initTimer.isActive());
  EXPECT_FALSE(w.LoopTimer.isActive());
  EXPECT_FALSE(w.Page->isVisibleTo(&w));

  // The dots alternate: the second tick appends five dots and the third drops them again.
  w.initTimerTimer();
  EXPECT_EQ(Progress(), "Searching for interface.....");
  w.initTimerTimer();
  EXPECT_EQ(Progress(), "Searching for interface");
  // No port was ever opened, so the box received nothing.
  EXPECT_TRUE(box.commands.empty());
}

TEST_F(Startup, FindsTheBoxAndShowsOnlySystemConfig) {
  // The search moves past the port that fails to open and identifies the box on "sim" from its
  // version reply.
  candidates = {"/dev/ttyACM9", "sim"};  // the first cannot be opened
  // Position is made active beforehand, so the return to System Config on success can be seen.
  w.ShowTabByName("TabPosition", true, true);
  // The encoder state is set beforehand, so the fresh identification's reset to the values checked
  // below can be seen.
  w.monitor().EncoderConnected = true;
  w.access().EdsSummary.UserBankFirst = 12;

  w.initTimerTimer();
  EXPECT_EQ(w.systemConfig->lblComPort->text(), "sim");
  EXPECT_EQ(w.systemConfig->lblInterfaceVer->text(), "T554-3D v1.05");
  EXPECT_TRUE(w.Page->isVisibleTo(&w));
  EXPECT_EQ(VisibleTabCount(), 1);
  EXPECT_EQ(w.ActivePageName(), "TabSystemConfig");
  // Supply switched on through the new port.
  EXPECT_TRUE(w.systemConfig->rbEncoderPowerOn->isChecked());
  // Only the version query and supply on are sent. There was no earlier port, so no off command
  // goes out.
  EXPECT_EQ(box.commands, (std::vector<std::string>{"v", "N"}));
  EXPECT_EQ(w.systemConfig->lblEncoderPowerResult->text(), "Power ON");
  // The encoder is identified afresh.
  EXPECT_FALSE(w.monitor().EncoderConnected);
  EXPECT_EQ(w.access().EdsSummary.UserBankFirst, 0xFFFF);
  EXPECT_EQ(w.access().Position.Resolution_unit, 1.0);
  EXPECT_FALSE(w.initTimer.isActive());
  EXPECT_TRUE(w.LoopTimer.isActive());
  // A current version raises no message.
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(Startup, EventsAreLetThroughOnlyAfterAPortOpened) {
  candidates = {"/dev/ttyACM8", "/dev/ttyACM9"};  // neither can be opened
  w.initTimerTimer();
  // Ports that fail to open add no event round. Each tick that opened a port adds one, whether the
  // reply was the box or a foreign device.
  EXPECT_EQ(host.eventRounds, 0);
  box.version = "Arduino 1.0";  // opens, but is not the box
  candidates = {"/dev/ttyACM9", "sim"};
  w.initTimerTimer();
  EXPECT_EQ(host.eventRounds, 1);
  box.version = "T554-3D v1.05";
  w.initTimerTimer();
  EXPECT_EQ(host.eventRounds, 2);
  EXPECT_EQ(w.systemConfig->lblComPort->text(), "sim");
}

TEST_F(Startup, OldInterfaceVersionWarnsAndConnects) {
  candidates = {"sim"};
  // An old version gives exactly one warning but still connects and starts the loop.
  box.version = "T554-3D v0.02";
  w.initTimerTimer();
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text,
            "Old interface version with faulty behaviour! Please return to Norva for reprogramming.");
  EXPECT_TRUE(w.LoopTimer.isActive());
}

TEST_F(Startup, ForeignDeviceIsSkipped) {
  candidates = {"sim"};
  // A wrong version reply leaves the pages hidden and the search running.
  box.version = "Arduino 1.0";
  w.initTimerTimer();
  EXPECT_FALSE(w.Page->isVisibleTo(&w));
  EXPECT_TRUE(w.initTimer.isActive());
  // The port tried last stays in the label until the next attempt empties it.
  EXPECT_EQ(w.systemConfig->lblComPort->text(), "sim");
}

TEST_F(Startup, FailedAttemptShowsThePortTriedLast) {
  candidates = {"/dev/ttyACM8", "/dev/ttyACM9"};  // neither can be opened
  w.initTimerTimer();
  EXPECT_EQ(w.systemConfig->lblComPort->text(), "/dev/ttyACM9");
  candidates.clear();
  // With no candidates, the attempt empties the port label.
  w.initTimerTimer();
  EXPECT_EQ(w.systemConfig->lblComPort->text(), "");
}

TEST_F(Startup, SearchAgainSwitchesOffThroughTheOldPortFirst) {
  candidates = {"sim"};
  w.initTimerTimer();
  box.commands.clear();
  // A second search first sends "F" through the port already open, then queries the version and
  // switches on again.
  w.initTimerTimer();  // e.g. after the loop lost the interface
  EXPECT_EQ(box.commands, (std::vector<std::string>{"F", "v", "N"}));
  EXPECT_TRUE(w.systemConfig->rbEncoderPowerOn->isChecked());
}

TEST_F(Startup, ClockAndSupplyControls) {
  candidates = {"sim"};
  w.initTimerTimer();
  box.commands.clear();
  // Each frequency value is sent as "M" plus two digits, so 16 becomes "M16" and 0 becomes "M00".
  // The result label shows the box's reply followed by a MHz text.
  w.systemConfig->seFrequency->setValue(16);
  EXPECT_EQ(box.commands, std::vector<std::string>{"M16"});
  EXPECT_EQ(w.systemConfig->lblFrequencyResult->text(), "OK  (N/A MHz)");
  w.systemConfig->seFrequency->setValue(0);
  EXPECT_EQ(box.commands.back(), "M00");
  EXPECT_EQ(w.systemConfig->lblFrequencyResult->text(), "OK  (10.00 MHz)");

  // Clicking "On" while it is on sends nothing; "Off" switches off.
  box.commands.clear();
  // Clicking the radio button that is already checked leaves it checked and sends nothing.
  QTest::mouseClick(w.systemConfig->rbEncoderPowerOn, Qt::LeftButton);
  EXPECT_TRUE(box.commands.empty());
  w.systemConfig->rbEncoderPowerOff->click();
  EXPECT_EQ(box.commands, std::vector<std::string>{"F"});
  EXPECT_EQ(w.systemConfig->lblEncoderPowerResult->text(), "Power OFF");
}

TEST_F(Startup, CommsLogBoxStartsTheTransportLog) {
  candidates = {"sim"};
  w.initTimerTimer();
  w.systemConfig->AddLogLine("old line");
  // Checking the box enables the transport log and empties the page log.
  w.systemConfig->cbLogComms->setChecked(true);
  EXPECT_TRUE(w.link().transport.CommsLogEnabled);
  EXPECT_EQ(w.systemConfig->LogText(), "");
  w.systemConfig->seFrequency->setValue(5);
  // Each exchange is logged as a TX line and an RX line. The reply keeps its own CR before the
  // CRLF, which gives "OK\r\r\n".
  EXPECT_EQ(w.link().transport.CommsLogBuffer, "TX:M05\r\nRX:OK\r\r\n");
  w.systemConfig->cbLogComms->setChecked(false);
  // Unchecking both disables the log and empties its buffer.
  EXPECT_FALSE(w.link().transport.CommsLogEnabled);
  EXPECT_EQ(w.link().transport.CommsLogBuffer, "");
}

}  // namespace
}  // namespace meridot::ui

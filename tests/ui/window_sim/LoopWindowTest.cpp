// Start-up to live position, the family pages, the time-out tolerance and a
// lost box, on the real window against the emulator.
#include <QLineEdit>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>

#include "EmulatedWindow.h"
#include "ui/IdentificationPage.h"
#include "ui/PositionPage.h"
#include "ui/PositionPanel.h"
#include "ui/RegistersPage.h"
#include "ui/SystemConfigPage.h"
#include "ui/Widgets.h"

namespace meridot::ui {
namespace {

using Loop = testing::EmulatedWindow;

// Follows a Kyrin-2 from Start through two ticks: before any tick only the search has run, and the
// first tick, with System Config in front, does the readouts, detection and identification, then
// opens the family pages and fills the identification and position pages.
TEST_F(Loop, StartUpToLivePosition) {
  Start("kyrin2");
  // Family pages appear only after an identification, so right after Start the window offers
  // System Config alone.
  EXPECT_EQ(VisibleTabs(), std::vector<std::string>{"TabSystemConfig"});
  EXPECT_TRUE(w->systemConfig->lblInterfaceVer->text().startsWith("T554-3D"));
  // Start alone leaves the encoder supply switched on, so the first tick can reach the encoder.
  EXPECT_TRUE(box->SupplyOn());

  Tick();  // System Config in front: readouts, then detection and identification
  EXPECT_TRUE(w->monitor().EncoderConnected);
  EXPECT_FALSE(w->systemConfig->lblInterfaceSerialNumber->text().isEmpty());
  EXPECT_NE(w->systemConfig->lblRXe->text(), "lblRXe");
  // VisibleTabs walks the tab widget from index 0 upward, so this list also fixes the order of the
  // pages.
  EXPECT_EQ(VisibleTabs(), (std::vector<std::string>{"TabSystemConfig", "TabEncoderIdentification", "TabPosition",
                                                     "TabKyrinStatus", "TabKyrinConfig", "TabCalibration"}));
  // Identification brings the family's status page to the front, away from System Config.
  EXPECT_EQ(w->ActivePageName(), "TabKyrinStatus");
  EXPECT_TRUE(w->Page->isVisibleTo(w.get()));

  // Identification page filled, data sheet shown with matching checksums.
  EXPECT_EQ(w->identification->pnlEncoderType->text(), "Kyrin-2");
  EXPECT_FALSE(w->identification->pnlNorvaIdent->text().isEmpty());
  EXPECT_FALSE(w->identification->pnlEncoderFWrev->text().isEmpty());
  EXPECT_TRUE(w->identification->lblEDS1->text().contains("EDS ver: "));
  // The light green used here is the colour of a matching checksum; the same colour is one of the
  // tilt bands on the Kyrin Debug page.
  EXPECT_EQ(ColourOf(w->identification->lblEDS1checksum), QColor(174, 255, 215));
  EXPECT_EQ(ColourOf(w->identification->lblEDS2checksum), QColor(174, 255, 215));
  // The lengths the data sheet gave are in the position page's controls.
  EXPECT_EQ(w->position->sePosMTlen->value(), w->access().MtLength);
  EXPECT_EQ(w->position->sePosSTlen->value(), w->access().StLength);
  EXPECT_EQ(w->position->edUnit->text(), "deg");

  // The live position in user units, and the raw frame on its page.
  const QString shown = w->pnlPositionUnits->lblPositionUnits->text();
  EXPECT_TRUE(shown.endsWith(" deg")) << shown.toStdString();
  // The two widths are checked rather than the contents, so the test holds wherever the emulated
  // shaft stands.
  EXPECT_EQ(w->position->lblRxBin->text().size(), 64);
  EXPECT_EQ(w->position->lblPosRX->text().size(), 16);
  // Grey is the CRC panel's quiet colour; CrcErrorColoursTheBars shows it coming back after one
  // clean tick.
  EXPECT_EQ(ColourOf(w->position->pnlCRCerror), QColor(0x80, 0x80, 0x80));
  EXPECT_TRUE(w->LoopTimer.isActive());

  // A plain loop tick on the already identified encoder keeps the position in degrees and the loop
  // connected.
  Tick();
  EXPECT_TRUE(w->monitor().EncoderConnected);
  EXPECT_TRUE(w->pnlPositionUnits->lblPositionUnits->text().endsWith(" deg"));

  // The copy goes to FakeHost's clipboard string, with CRLF line ends, and the part number is
  // taken from the signature the identification stored.
  w->identification->btnCopyIdentification->click();
  EXPECT_TRUE(host.clipboard.starts_with("Encoder type: Kyrin-2\r\nPart number: " +
                                         w->access().Signature.PartNumber + "\r\n"))
      << host.clipboard;
}

// One emulator profile with what its first tick must give: the visible tabs in tab order, the page
// in front, the unit in edUnit, and whether the position has multiturn bits.
struct FamilyCase {
  const char* profile;
  std::vector<std::string> tabs;
  const char* active;
  const char* unit;
  bool multiturn;
};

class Families : public testing::EmulatedWindow, public ::testing::WithParamInterface<FamilyCase> {};

// The position labels are checked after a second tick, one plain loop cycle on the identified
// encoder; lblPosMT stays empty exactly when the case has no multiturn bits.
TEST_P(Families, TabsAndUnitsFollowTheType) {
  const FamilyCase& c = GetParam();
  Start(c.profile);
  Tick();
  ASSERT_TRUE(w->monitor().EncoderConnected) << w->systemConfig->LogText();
  EXPECT_EQ(VisibleTabs(), c.tabs);
  EXPECT_EQ(w->ActivePageName(), c.active);
  EXPECT_EQ(w->position->edUnit->text(), c.unit);
  Tick();
  // No multiturn bits: the multiturn label stays empty.
  EXPECT_EQ(w->position->lblPosMT->text().isEmpty(), !c.multiturn);
  EXPECT_FALSE(w->position->lblPosST->text().isEmpty());
}

// Each case is named after its profile, with '-' turned into '_' because GoogleTest names take
// only letters, digits and underscores; "sorel-linear" becomes "sorel_linear".
INSTANTIATE_TEST_SUITE_P(
    Types, Families,
    ::testing::Values(
        FamilyCase{"kyrin4",
                   {"TabSystemConfig", "TabEncoderIdentification", "TabPosition", "TabKyrinStatus", "TabKyrinConfig",
                    "TabCalibration"},
                   "TabKyrinStatus",
                   "deg",
                   true},
        FamilyCase{"halgo",
                   {"TabSystemConfig", "TabEncoderIdentification", "TabPosition", "TabHalgoStatus", "TabHalgoConfig",
                    "TabCalibration"},
                   "TabHalgoStatus",
                   "deg",
                   true},
        FamilyCase{"tavo",
                   {"TabSystemConfig", "TabEncoderIdentification", "TabPosition", "TabKyrinStatus", "TabKyrinConfig",
                    "TabBissRegisters"},
                   "TabKyrinStatus",
                   "mm",
                   false},
        FamilyCase{"sorel-linear",
                   {"TabSystemConfig", "TabEncoderIdentification", "TabPosition", "TabSorelStatus",
                    "TabSorelConfig"},
                   "TabSorelStatus",
                   "mm",
                   false}),
    [](const auto& info) {
      std::string n = info.param.profile;
      for (char& ch : n)
        if (ch == '-') ch = '_';
      return n;
    });

// Each visible tab must be one of the four generic pages; membership is checked, not order or
// count, and the manufacturer label falls back to "unknown".
TEST_F(Loop, ForeignEncoderGetsTheGenericPagesOnly) {
  Start("foreign");
  Tick();
  ASSERT_TRUE(w->monitor().EncoderConnected) << w->systemConfig->LogText();
  for (const auto& tab : VisibleTabs())
    EXPECT_TRUE(tab == "TabSystemConfig" || tab == "TabBissRegisters" || tab == "TabPosition" ||
                tab == "TabEncoderIdentification")
        << tab;
  EXPECT_EQ(Text("lblManufIDTxt"), "unknown");
}

// A keystroke with other flags than the every-tab combination used in
// DebugPageSelectsTheDebugBank: on a Halgo it opens the user memory, register and test pages but
// not the Kyrin error map.
TEST_F(Loop, CtrlAWithAHalgoLeavesTheErrorMapHidden) {
  Start("halgo");
  Tick();
  w->FormKeyUp('A', false, false, true);
  EXPECT_TRUE(w->TabVisible("TabUserMem"));
  EXPECT_TRUE(w->TabVisible("TabBissRegisters"));
  EXPECT_TRUE(w->TabVisible("TabTest"));
  EXPECT_FALSE(w->TabVisible("TabKyrinErrorMap"));
}

// With every reading timing out, the Kyrin status page tolerates time-outs: ticks 1 to 20 stay
// connected, tick 21 reports the encoder lost, and the loop timer keeps running instead of a new
// search.
TEST_F(Loop, KyrinTwoOnItsStatusPageSurvivesTwentyTimeOuts) {
  Start("kyrin2");
  Tick();
  ASSERT_EQ(w->ActivePageName(), "TabKyrinStatus");
  const QString before = w->pnlPositionUnits->lblPositionUnits->text();
  box->SetFault("timeout", 1.0);
  for (int i = 1; i <= 20; ++i) {
    Tick();
    ASSERT_TRUE(w->monitor().EncoderConnected) << "time-out " << i;
  }
  EXPECT_EQ(w->pnlPositionUnits->lblPositionUnits->text(), before);  // displays keep their values
  Tick();
  EXPECT_FALSE(w->monitor().EncoderConnected);
  EXPECT_TRUE(w->LoopTimer.isActive());
}

// On any page other than the status page one time-out is enough: displays show ENCODER
// DISCONNECTED on pink, and with encoder-error logging on the log holds just "Timeout error".
TEST_F(Loop, OnAnotherPageTheFirstTimeOutDisconnects) {
  Start("kyrin2");
  Tick();
  w->ShowTabByName("TabPosition", true, true);
  w->systemConfig->cbLogEncoderErrors->setChecked(true);
  box->SetFaultOnce("timeout");
  Tick();
  EXPECT_FALSE(w->monitor().EncoderConnected);
  EXPECT_EQ(w->pnlPositionUnits->lblPositionUnits->text(), "ENCODER DISCONNECTED");
  EXPECT_EQ(w->position->lblPosMT->text(), "ENCODER DISCONNECTED");
  EXPECT_EQ(ColourOf(w->pnlPositionUnits), QColor(0xFF, 0xC0, 0xCB));
  EXPECT_EQ(w->systemConfig->LogText(), "Timeout error");
  // The next tick finds and identifies the encoder again.
  Tick();
  EXPECT_TRUE(w->monitor().EncoderConnected);
}

// A CRC error colours the position bar red and the CRC panel light red for one tick only; the next
// clean tick puts back the button face and the grey.
TEST_F(Loop, CrcErrorColoursTheBars) {
  Start("kyrin2");
  Tick();
  w->ShowTabByName("TabPosition", true, true);
  box->SetFaultOnce("crc");
  Tick();
  EXPECT_EQ(ColourOf(w->pnlPositionUnits), QColor(0xFF, 0x00, 0x00));
  EXPECT_EQ(ColourOf(w->position->pnlCRCerror), QColor(0xFF, 0x5B, 0x5B));
  Tick();
  EXPECT_EQ(ColourOf(w->pnlPositionUnits), ButtonFace());
  EXPECT_EQ(ColourOf(w->position->pnlCRCerror), QColor(0x80, 0x80, 0x80));
}

// Unplugging makes the loop fail on the interface itself: LoopTimer stops and initTimer takes over
// the search until the box answers again.
TEST_F(Loop, ALostBoxIsSearchedForAndComesBack) {
  Start("kyrin2");
  Tick();
  ASSERT_TRUE(w->monitor().EncoderConnected);
  box->Unplug();
  Tick();
  EXPECT_FALSE(w->monitor().EncoderConnected);
  EXPECT_TRUE(w->initTimer.isActive());
  EXPECT_FALSE(w->LoopTimer.isActive());
  EXPECT_TRUE(w->systemConfig->LogText().starts_with("Error ("));

  // The search handler is called by hand; while unplugged it keeps initTimer running, hides the
  // pages and shows the searching text.
  w->initTimerTimer();  // still unplugged
  EXPECT_FALSE(w->Page->isVisibleTo(w.get()));
  EXPECT_TRUE(w->pnlPositionUnits->lblPositionUnits->text().startsWith("Searching for interface"));
  EXPECT_TRUE(w->initTimer.isActive());

  // After replugging one search run restarts the loop with System Config only, and the next tick
  // identifies and returns to the status page.
  box->Replug();
  w->initTimerTimer();
  EXPECT_TRUE(w->LoopTimer.isActive());
  EXPECT_EQ(VisibleTabs(), std::vector<std::string>{"TabSystemConfig"});
  Tick();
  EXPECT_TRUE(w->monitor().EncoderConnected);
  EXPECT_EQ(w->ActivePageName(), "TabKyrinStatus");
}

// The comms log is switched on and emptied so that only the page change's traffic is in it; tab
// index 6 is Kyrin Debug only because the keystroke made every tab visible.
TEST_F(Loop, DebugPageSelectsTheDebugBank) {
  Start("kyrin2");
  Tick();
  w->FormKeyUp('A', true, false, true);  // every tab
  w->link().transport.CommsLogEnabled = true;
  w->link().transport.CommsLogBuffer.clear();
  w->Page->tabBar()->setCurrentIndex(6);  // as a click on "Kyrin Debug"
  EXPECT_EQ(w->ActivePageName(), "TabKyrinDebug");
  // Bank 0xDF (223) to the bank register 0x40 (64).
  EXPECT_NE(w->link().transport.CommsLogBuffer.find("TX:Ws223:064\r\n"), std::string::npos)
      << w->link().transport.CommsLogBuffer;
  // A page chosen by the program itself runs none of this.
  w->link().transport.CommsLogBuffer.clear();
  w->ShowTabByName("TabPosition", true, true);
  w->ShowTabByName("TabKyrinDebug", true, true);
  EXPECT_EQ(w->link().transport.CommsLogBuffer, "");
}

// The expected texts are built from the values in access(), so the check holds for whatever data
// lengths and user banks the profile gives.
TEST_F(Loop, PageChangeShowsTheDataLengthsAndTheUserBanks) {
  Start("kyrin2");
  Tick();
  auto* limits = qobject_cast<QLabel*>(w->Control("lblUserMemPageLimits"));  // the User memory page's bank-range label
  ASSERT_NE(limits, nullptr);
  // Setting the tab bar's index acts like a user's click, so the page-change handler fills both
  // labels.
  w->Page->tabBar()->setCurrentIndex(2);  // as a click on "Encoder Position"
  const auto& a = w->access();
  EXPECT_EQ(w->position->lblEDSreportDataLen->text().toStdString(),
            "Total data length\nwritten in EDS:  " + std::to_string(a.EdsSummary.Ch1DataLength) +
                "\nwritten in 0x43: " + std::to_string(a.DirectRegisterSummary.ScdLength) +
                "\nMultiturn:       " + std::to_string(a.MtLength) + "\nSingleturn:      " + std::to_string(a.StLength));
  EXPECT_EQ(limits->text().toStdString(), "First user bank: " + std::to_string(a.EdsSummary.UserBankFirst) +
                                              "\nLast user bank:  " + std::to_string(a.EdsSummary.UserBankLast));
  EXPECT_NE(a.EdsSummary.UserBankFirst, 0xFFFF);
}

// Switching comms logging on writes nothing by itself; the next tick moves the buffered traffic
// into the memo, starting with the TX line, and leaves the transport buffer empty.
TEST_F(Loop, CommsLogReachesTheMemoOncePerTick) {
  Start("kyrin2");
  Tick();
  w->ShowTabByName("TabPosition", true, true);
  w->systemConfig->cbLogComms->setChecked(true);
  EXPECT_EQ(w->systemConfig->LogText(), "");
  Tick();
  const std::string log = w->systemConfig->LogText();
  EXPECT_TRUE(log.starts_with("TX:4\nRX:")) << log;
  EXPECT_EQ(w->link().transport.CommsLogBuffer, "");
}

// A readout with no answer is treated as a time-out: the encoder counts as lost and the error is
// logged, but LoopTimer keeps running and no search starts, so the next tick reconnects.
TEST_F(Loop, AReadoutWithoutAnswerTakesTheErrorExitAndTheLoopGoesOn) {
  Start("kyrin2");
  Tick();
  w->ShowTabByName("TabSystemConfig", true, true);  // the box's readouts run on this page
  w->systemConfig->ClearLog();
  box->SetFaultOnce("noreply");
  Tick();
  EXPECT_FALSE(w->monitor().EncoderConnected);
  EXPECT_TRUE(w->systemConfig->LogText().starts_with("Error (")) << w->systemConfig->LogText();
  EXPECT_TRUE(w->LoopTimer.isActive());  // a time-out (-1) keeps the loop, no search
  EXPECT_FALSE(w->initTimer.isActive());
  Tick();  // detected and identified again
  EXPECT_TRUE(w->monitor().EncoderConnected);
}

// The same failure behind a button reaches the user as a waiting message through host.messages,
// while a time-out still starts no search.
TEST_F(Loop, FailedIdentificationTakesItsErrorExit) {
  Start("kyrin2");
  Tick();
  ASSERT_TRUE(w->monitor().EncoderConnected);
  w->systemConfig->ClearLog();
  box->SetFaultOnce("noreply");
  w->registers->btnReadDirect->click();  // the direct registers' "Read"
  EXPECT_FALSE(w->monitor().EncoderConnected);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_TRUE(host.messages[0].text.starts_with("Error: ")) << host.messages[0].text;
  EXPECT_TRUE(w->systemConfig->LogText().starts_with("Error (")) << w->systemConfig->LogText();
  EXPECT_FALSE(w->initTimer.isActive());  // a time-out: no new search

  // With the box unplugged the button's write fails outright, which starts the interface search.
  box->Unplug();  // a failed write: the interface is searched for again
  w->registers->btnReadDirect->click();
  EXPECT_TRUE(w->initTimer.isActive());
}

// The button sets the box clock to code 2 and the loop interval to 1 ms through their handlers.
TEST_F(Loop, MaxUpdateRateSetsClockAndLoopThroughTheirHandlers) {
  Start("kyrin2");
  w->systemConfig->btnMaxUpdateRate->click();
  EXPECT_EQ(box->ClockCode(), 2);
  EXPECT_EQ(w->LoopTimer.interval(), 1);
  // Pressed again with both values in place: the clock command goes out again.
  box->SetRpm(0);
  // A second press with both values already in place still sends the clock command, so exactly one
  // more command is answered.
  const auto answered = box->CommandsAnswered();
  w->systemConfig->btnMaxUpdateRate->click();
  EXPECT_EQ(box->CommandsAnswered(), answered + 1);
}

}  // namespace
}  // namespace meridot::ui

namespace meridot::ui {
namespace {

using Separators = testing::EmulatedWindow;

// The decimal separator is changed before the first tick, so the data sheet text is formatted with
// it, giving "10,00 MHz".
TEST_F(Separators, DataSheetNumbersFollowTheProgramsSeparators) {
  Start("kyrin2");
  w->formatSettings.DecimalSeparator = ",";
  Tick();
  ASSERT_TRUE(w->monitor().EncoderConnected);
  const QString common = w->identification->lblEDS1->text();
  EXPECT_TRUE(common.contains("Max CLK freq: 10,00 MHz")) << common.toStdString();
}

}  // namespace
}  // namespace meridot::ui

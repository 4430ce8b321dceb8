// The configuration pages on the real window against the emulator: the page
// change reads, Write with store and power cycle through the power buttons,
// the zero preset, reset to factory with its question, and the controls the
// core addresses by name.

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <cstdlib>

#include "EmulatedWindow.h"
#include "config/ConfigSession.h"
#include "ui/ConfigPages.h"
#include "ui/HalgoConfigPage.h"
#include "ui/KyrinConfigPage.h"
#include "ui/SorelConfigPage.h"
#include "ui/SystemConfigPage.h"
#include "ui/Widgets.h"
#include "window/Pages.h"

namespace meridot::ui {
namespace {

// Fixture on the emulated window. The helpers find controls by object name through Control and
// cast them with qobject_cast, which returns null for a wrong type. The helpers use that result
// unchecked, so each name must be the expected kind of control.
class ConfigWindow : public testing::EmulatedWindow {
 protected:
  // Start, identify, then pick the page as a click on its tab would.
  void StartOn(const std::string& profile, const char* page) {
    Start(profile);
    // The emulator's noise is turned off before the first tick. Tick then runs one step that must
    // identify the encoder.
    box->SetNoise(0);
    Tick();
    ASSERT_TRUE(w->monitor().EncoderConnected);
    // The page is chosen through the tab bar, the user path that runs the family's configuration
    // read.
    w->Page->tabBar()->setCurrentIndex(*window::PageIndex(page));
    ASSERT_EQ(w->ActivePageName(), page);
    Keep(profile);
  }
  // With MERIDOT_SCREENSHOT_DIR set, a picture of the window to look at.
  void Keep(const std::string& name) {
    // Without the environment variable no picture is saved.
    if (const char* dir = std::getenv("MERIDOT_SCREENSHOT_DIR"))
      w->grab().save(QString::fromStdString(std::string(dir) + "/config-" + name + ".png"));
  }
  QString Edit(const char* name) { return qobject_cast<QLineEdit*>(w->Control(name))->text(); }
  void Type(const char* name, const QString& text) { qobject_cast<QLineEdit*>(w->Control(name))->setText(text); }
  void Click(const char* name) { QTest::mouseClick(qobject_cast<QPushButton*>(w->Control(name)), Qt::LeftButton); }
  QColor Colour(const char* name) { return ColourOf(w->Control(name)); }
};

TEST_F(ConfigWindow, EveryControlTheCoreAddressesExists) {
  Start("kyrin2");
  for (const std::string& name : ConfigPages::ControlNames()) {
    // These two names belong to the Calibration page itself, so they are not checked here.
    if (name == "edCAL_arc" || name == "edCAL_timeout") continue;  // the Calibration page's own
    EXPECT_NE(w->Control(name), nullptr) << name;
  }
  // The controls identification enables by name.
  for (const char* name : {"lbl_edKC_WriteProtect", "lbl_edKC_MtErrArc", "lblBBM4maxAccel"})
    EXPECT_NE(w->Control(name), nullptr) << name;
  // The write-protect edits start read-only until a shortcut unlocks them.
  EXPECT_TRUE(w->configPages->kyrin->edKC_WriteProtect->isReadOnly());
  EXPECT_TRUE(w->configPages->halgo->edHC_WriteProtect->isReadOnly());
  const QComboBox* list = w->configPages->halgo->ddBBM4maxAcceleration;
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(list->itemText(0), "0 = 250 rad/s2");
  EXPECT_EQ(list->itemText(2), "2 = infinite");
  EXPECT_EQ(w->configPages->kyrin->btnKyrinSetZero->toolTip(), "Preset zero position on current encoder position");
}

TEST_F(ConfigWindow, KyrinPageChangeReadsAndWriteStoresThroughThePowerButtons) {
  StartOn("kyrin2-fw2.5", "TabKyrinConfig");
  EXPECT_EQ(Edit("edKC_PosFiltSpeed"), "1000");
  EXPECT_EQ(Edit("edKC_WriteProtect"), "0xA6");
  EXPECT_EQ(Text("lblKC_WriteProtect"), "Write allowed");
  EXPECT_EQ(Text("lblKC_MTarc"), QString::fromUtf8("\xC2\xB1" "90.0 deg"));
  EXPECT_TRUE(Text("lblCkecksumConfigKyrin").startsWith("Checksum: "));
  EXPECT_EQ(Colour("lblCkecksumConfigKyrin"), QColor(174, 255, 215));

  Type("edKC_ZeroOffset", "4321");
  // The largest 32-bit unsigned value, used to check it survives the store and the read-back.
  Type("edKC_VelFiltSpeed", "4294967295");
  // A placeholder, so that the later startsWith check proves the power-on step rewrote the label.
  w->systemConfig->lblEncoderPowerResult->setText("(Result)");
  Click("btnKyrinconfigWrite");
  // A plain write asks no question.
  EXPECT_TRUE(host.confirmations.empty());
  // Byte 3 of stored bank 0 holds the low byte of the zero offset: 4321 & 0xFF = 225.
  EXPECT_EQ(box->encoder()->StoredBank(0)[3], 4321 & 0xFF);
  // Switched off and on again by the System Config page's radio buttons.
  EXPECT_TRUE(w->systemConfig->rbEncoderPowerOn->isChecked());
  EXPECT_TRUE(w->systemConfig->lblEncoderPowerResult->text().startsWith("Encoder power ON"));
  EXPECT_TRUE(box->SupplyOn());
  // And read again.
  EXPECT_EQ(Edit("edKC_ZeroOffset"), "4321");
  EXPECT_EQ(Edit("edKC_VelFiltSpeed"), "4294967295");
  EXPECT_TRUE(w->LoopTimer.isActive());
  // The busy state is cleared once write, power cycle and read are done.
  EXPECT_FALSE(host.busy);
  Keep("kyrin2-written");
}

TEST_F(ConfigWindow, InvalidFieldShowsTheMessageAndStoresNothing) {
  StartOn("kyrin4", "TabKyrinConfig");
  Type("edKC_PosFiltVal", "eight");
  // The invalid text must stop the write before anything reaches bank 3.
  const auto storedBefore = box->encoder()->StoredBank(3);
  Click("btnKyrinconfigWrite");
  ASSERT_FALSE(host.messages.empty());
  EXPECT_EQ(host.messages.back().text, "'eight' is not a valid integer value");
  EXPECT_EQ(box->encoder()->StoredBank(3), storedBefore);
}

TEST_F(ConfigWindow, HalgoPagesEnableByType) {
  // On the BBM4 profile the filter edit is enabled and the acceleration list reads index 1.
  StartOn("halgo-bbm4", "TabHalgoConfig");
  const HalgoConfigPage* page = w->configPages->halgo;
  EXPECT_TRUE(page->edHC_PosFiltVal->isEnabled());
  EXPECT_EQ(page->ddBBM4maxAcceleration->currentIndex(), 1);
  EXPECT_EQ(Edit("edHC_VelFiltVal"), "16");
  Keep("halgo-bbm4");

  w->configPages->halgo->ddBBM4maxAcceleration->setCurrentIndex(2);
  Click("btnHalgoConfigWrite");
  // Index 2 is stored at offset 0x10 of bank 3, and the list still shows 2 after the read-back.
  EXPECT_EQ(box->encoder()->StoredBank(3)[0x10], 2);
  EXPECT_EQ(page->ddBBM4maxAcceleration->currentIndex(), 2);
}

TEST_F(ConfigWindow, HalgoWithoutFilters) {
  // On plain Halgo the filter controls are disabled and left empty, while the zero offset is still
  // read.
  StartOn("halgo", "TabHalgoConfig");
  const HalgoConfigPage* page = w->configPages->halgo;
  EXPECT_FALSE(page->edHC_PosFiltVal->isEnabled());
  EXPECT_FALSE(page->lblHVelFilt->isEnabled());
  EXPECT_EQ(Edit("edHC_PosFiltVal"), "");
  EXPECT_EQ(Edit("edHC_ZeroOffset"), "0");
}

TEST_F(ConfigWindow, FailedHalgoWriteMarksTheEncoderDisconnected) {
  StartOn("halgo", "TabHalgoConfig");
  // One injected timeout during the write is enough to mark the encoder disconnected.
  box->SetFaultOnce("timeout");
  Type("edHC_ZeroOffset", "5");
  Click("btnHalgoConfigWrite");
  EXPECT_FALSE(w->monitor().EncoderConnected);
}

TEST_F(ConfigWindow, SorelZeroPresetPutsThePositionAtTwo) {
  StartOn("sorel-rotary", "TabSorelConfig");
  EXPECT_EQ(Edit("edSorelLedOffTemp"), "85");
  Keep("sorel-rotary");
  Click("btnSorelSetZero");
  const QString status = Text("lblSorelZeroStatus");
  // The status text lists the old zero, the encoder position and the new zero on separate lines.
  EXPECT_TRUE(status.startsWith("Current zero pos: 0\nEncoder pos: ")) << status.toStdString();
  EXPECT_TRUE(status.contains("\nNew zero pos: ")) << status.toStdString();
  // A fresh position read after the preset gives the value the test name states.
  w->access().ReadPosition();
  EXPECT_EQ(w->access().Position.ST_value, 2u);
}

TEST_F(ConfigWindow, KyrinZeroAndMultiturn) {
  StartOn("kyrin4", "TabKyrinConfig");
  Click("btnKyrinSetZero");
  EXPECT_TRUE(Text("lblKyrinZeroStatus").endsWith("\nMultiturn preset: 0"));
  // The Kyrin zero status is copied into the Halgo status label as well.
  EXPECT_EQ(Text("lblHalgoZeroStatus"), Text("lblKyrinZeroStatus"));
  EXPECT_EQ(Edit("edKC_multiturn"), "0");
  Type("edKC_multiturn", "77");
  Click("btnKC_NewMultiturn");
  w->access().ReadPosition();
  EXPECT_EQ(w->access().Position.MT_value, 77u);
}

TEST_F(ConfigWindow, ResetToFactoryAsksFirst) {
  StartOn("kyrin2-fw2.5", "TabKyrinConfig");
  Type("edKC_PosFiltVal", "99");
  Click("btnKyrinconfigWrite");
  ASSERT_EQ(Edit("edKC_PosFiltVal"), "99");

  // Answering No leaves the stored 99 from the write above in place and clears the busy state.
  host.confirmAnswers = {false};
  Click("btnKC_ResetToFactory");
  EXPECT_EQ(host.confirmations.back(),
            "Reset the complete encoder to factory settings?\r\n"
            "Filters, zero position, error map, auto-calibration will be reset!\r\nAre you sure?");
  EXPECT_EQ(box->encoder()->StoredBank(0)[7], 99);
  EXPECT_FALSE(host.busy);

  host.confirmAnswers = {true};
  Click("btnKC_ResetToFactory");
  EXPECT_EQ(host.messages.back().text, "Reset to factory settings is complete.");
  // After Yes, the field is read back with the value the reset left, and both zero status labels
  // go back to "...".
  EXPECT_EQ(Edit("edKC_PosFiltVal"), "8");
  EXPECT_EQ(Text("lblKyrinZeroStatus"), "...");
  EXPECT_EQ(Text("lblSorelZeroStatus"), "...");
}

TEST_F(ConfigWindow, WriteProtectQuestionAnsweredNoWritesNothing) {
  StartOn("kyrin2-fw2.5", "TabKyrinConfig");
  // keyClick sends both press and release, so the Ctrl+A handler that acts on release runs.
  QTest::keyClick(w.get(), Qt::Key_A, Qt::ControlModifier);  // the write-protect edit becomes editable
  EXPECT_FALSE(w->configPages->kyrin->edKC_WriteProtect->isReadOnly());
  Type("edKC_WriteProtect", "0x0");
  Type("edKC_ZeroOffset", "10");
  // Answering No to the lock question reports the encoder as write protected and leaves byte 3 of
  // the volatile bank unchanged.
  host.confirmAnswers = {false};
  const auto before = box->encoder()->VolatileBank(0);
  Click("btnKyrinconfigWrite");
  EXPECT_EQ(host.confirmations.back(), kLockQuestion);
  EXPECT_EQ(host.messages.back().text, "Encoder is write protected.");
  EXPECT_EQ(box->encoder()->VolatileBank(0)[3], before[3]);
}

}  // namespace
}  // namespace meridot::ui

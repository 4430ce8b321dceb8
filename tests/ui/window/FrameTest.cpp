// The window frame, the pages and the named controls, on real widgets.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>

#include "FakeHost.h"
#include "ScriptedBox.h"
#include "ui/DeviceOpener.h"
#include "ui/LogoWidget.h"
#include "ui/MainWindow.h"
#include "ui/PositionPanel.h"
#include "ui/SystemConfigPage.h"
#include "ui/Widgets.h"

namespace meridot::ui {
namespace {

// Builds the window on a ScriptedBox behind a DeviceOpener, with a callable that returns an empty
// string list, so the tests see the window's initial state. Members are built in declaration
// order, host first.
class Frame : public ::testing::Test {
 protected:
  testing::FakeHost host;
  testing::ScriptedBox box;
  DeviceOpener opener{box, host};
  MainWindow w{host, opener, [] { return std::vector<std::string>{}; }};
};

TEST_F(Frame, FixedClientAreaWithoutMaximise) {
  // The size is fixed: minimum equals maximum and there is no maximise button, while minimise
  // stays.
  EXPECT_EQ(w.size(), QSize(1018, 716));
  EXPECT_EQ(w.minimumSize(), w.maximumSize());
  EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(w.windowFlags() & Qt::WindowMinimizeButtonHint);
  const QString caption = w.windowTitle();
  EXPECT_TRUE(caption.startsWith("Meridot for T554-3D and encoders Kyrin, Halgo, Sorel ("));
  // The caption must end with four dot-separated numbers in parentheses; $ anchors them at the
  // very end.
  EXPECT_TRUE(caption.contains(QRegularExpression(R"(\(\d+\.\d+\.\d+\.\d+\)$)"))) << caption.toStdString();
}

TEST_F(Frame, PanelsAboveThePages) {
  EXPECT_EQ(w.pnl1Top->height(), 81);
  EXPECT_EQ(ColourOf(w.pnl1Top), QColor(Qt::white));
  EXPECT_EQ(w.lblTitle->text(), "Meridot Encoder diagnostics tool - Bidirectional BiSS C encoders");
  EXPECT_TRUE(w.lblTitle->font().bold() && w.lblTitle->font().italic());
  // isVisibleTo checks visibility relative to the window, so it works even though the window is
  // never shown.
  EXPECT_FALSE(w.lblBanner->isVisibleTo(&w));
  EXPECT_EQ(w.pnl2Mid->height(), 8);
  EXPECT_EQ(ColourOf(w.pnl2Mid), QColor(0xFF, 0x80, 0x40));  // colour value 4227327
  EXPECT_EQ(w.pnlPositionUnits->objectName(), "pnlPositionUnits");
  EXPECT_EQ(w.pnlPositionUnits->toolTip(), "Press Ctrl+A for data logging options\nDouble-click for large display");
  EXPECT_EQ(w.pnlPositionUnits->lblPositionUnits->text(), "Position in units");
  EXPECT_EQ(w.pnlPositionUnits->pnlComm->size(), QSize(12, 12));
  EXPECT_EQ(ColourOf(w.pnlPositionUnits->pnlComm), QColor(0x00, 0x44, 0x00));
  EXPECT_EQ(w.Image1->objectName(), "Image1");
  EXPECT_EQ(w.Image1->cursor().shape(), Qt::PointingHandCursor);
  // The page control stays hidden until an interface is found.
  EXPECT_FALSE(w.Page->isVisibleTo(&w));
}

TEST_F(Frame, FifteenPagesInTabOrder) {
  const char* expected[][2] = {{"TabSystemConfig", "System Config"},
                               {"TabEncoderIdentification", "Encoder identification"},
                               {"TabPosition", "Encoder Position"},
                               {"TabKyrinStatus", "Kyrin Status"},
                               {"TabKyrinConfig", "Kyrin Config"},
                               {"TabKyrinErrorMap", "Kyrin Error Map"},
                               {"TabKyrinDebug", "Kyrin Debug"},
                               {"TabHalgoStatus", "Halgo Status"},
                               {"TabHalgoConfig", "Halgo Config"},
                               {"TabSorelStatus", "Sorel Status"},
                               {"TabSorelConfig", "Sorel Config"},
                               {"TabCalibration", "Calibration"},
                               {"TabBissRegisters", "BiSS Registers"},
                               {"TabUserMem", "User memory"},
                               {"TabTest", "Test"}};
  // Exactly 15 pages, and both objectName and tab text must match the table at each index.
  ASSERT_EQ(w.Page->count(), 15);
  for (int i = 0; i < 15; ++i) {
    EXPECT_EQ(w.Page->widget(i)->objectName(), expected[i][0]);
    EXPECT_EQ(w.Page->tabText(i), expected[i][1]);
  }
}

// Range, default value and tooltip of one spin box; an empty hint means no tooltip.
struct SpinCase {
  const char* name;
  int min, max, value;
  const char* hint;
};

TEST_F(Frame, SpinEditsWithRangesAndDefaults) {
  const SpinCase cases[] = {
      {"seFrequency", 0, 30, 4, ""},
      {"seFrekvencaBranja", 1, 10000, 50, "Število meritev, ki jih shrani"},
      {"sePosMTlen", 0, 24, 1, ""},
      {"sePosSTlen", 0, 32, 1, ""},
      {"sePosStatusLen", 0, 6, 2, ""},
      {"seNominator", -10000000, 10000000, 360, "Nominator"},
      {"seDenominator", 1, 10000000, 1, "Denominator"},
  };
  for (const auto& c : cases) {
    // findChild looks up the name anywhere in the window, not only on one page.
    auto* s = w.findChild<QSpinBox*>(c.name);
    ASSERT_NE(s, nullptr) << c.name;
    EXPECT_EQ(s->minimum(), c.min) << c.name;
    EXPECT_EQ(s->maximum(), c.max) << c.name;
    EXPECT_EQ(s->value(), c.value) << c.name;
    EXPECT_EQ(s->toolTip(), QString::fromUtf8(c.hint)) << c.name;
  }
}

struct TextCase {
  const char* name;
  const char* text;
  const char* hint;
  bool visible;
};

// Returns the caption by widget kind, checked in the order label, button, group box, line edit.
// Any other kind gives "<no text>", which matches no table text, so an unexpected widget type
// fails.
QString TextOf(QWidget* widget) {
  if (auto* l = qobject_cast<QLabel*>(widget)) return l->text();
  if (auto* b = qobject_cast<QAbstractButton*>(widget)) return b->text();
  if (auto* g = qobject_cast<QGroupBox*>(widget)) return g->title();
  if (auto* e = qobject_cast<QLineEdit*>(widget)) return e->text();
  return "<no text>";
}

TEST_F(Frame, NamedControlsWithCaptionsAndHints) {
  const TextCase cases[] = {
      {"grpInterfaceInfo", " Interface info ", "", true},
      {"lblComPort", "", "", true},
      {"lblInterfaceVer", "", "", true},
      {"lblInterfaceSerialNumber", "", "", true},
      {"grpClockFrequency", " Set Clock Frequency ", "", true},
      {"lblFrequencyResult", "(Result)", "", true},
      {"grpEncoderPower", " Encoder Power ", "Shortcuts: Ctrl+1 (on); Ctrl+2 (off)", true},
      {"rbEncoderPowerOn", "On", "", true},
      {"rbEncoderPowerOff", "Off", "", true},
      {"lblEncoderPowerResult", "(Result)", "", true},
      {"lblRXe", "lblRXe", "", true},
      {"cbLogComms", "Log comms", "Show communication exchange with T554 interface", false},
      {"cbLogEncoderErrors", "Log Encoder Errors",
       "Enable this and goto encoder status page to record detailed status entries.", true},
      {"btnClearLog", "Clear log", "", true},
      {"grpDiagnosticLog", "Diagnostic log", "", true},
      {"btnMaxUpdateRate", "Max update rate", "", true},
      {"gReadoutData", " Readout data ", "", false},
      {"edUnit", "deg", "Units", true},
      {"lblPosRX", "", "", true},
      {"lblRxBin", "", "", true},
      {"lblPosMT", "", "", true},
      {"lblPosST", "", "", true},
      {"lblEDSreportDataLen", "", "", true},
  };
  for (const auto& c : cases) {
    auto* widget = w.findChild<QWidget*>(c.name);
    ASSERT_NE(widget, nullptr) << c.name;
    EXPECT_EQ(TextOf(widget), QString::fromUtf8(c.text)) << c.name;
    EXPECT_EQ(widget->toolTip(), QString::fromUtf8(c.hint)) << c.name;
    // isHidden reports only explicit hiding, not whether the window is shown, so cbLogComms and
    // gReadoutData must be hidden on purpose.
    EXPECT_EQ(!widget->isHidden(), c.visible) << c.name;
  }
  // Neither power radio button starts checked, so the power state is shown as unknown.
  EXPECT_FALSE(w.systemConfig->rbEncoderPowerOn->isChecked());
  EXPECT_FALSE(w.systemConfig->rbEncoderPowerOff->isChecked());
  // pnlCRCerror starts grey like the status panels.
  EXPECT_EQ(ColourOf(w.findChild<QWidget*>("pnlCRCerror")), QColor(0x80, 0x80, 0x80));
}

}  // namespace
}  // namespace meridot::ui

/*
 * Builds the System Config page and connects its controls. Clock and supply changes go straight to
 * the link through SetClockDivider and SwitchEncoderPower and show their result text. Loop delay,
 * maximum rate, supply checks and the encoder-error box are only passed on as signals for the
 * window to act on. The diagnostic log is a plain text memo that the window fills through
 * AddLogLine and AppendLogText, while the comms log flag and buffer live in the link's transport.
 */
#include "ui/SystemConfigPage.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QVBoxLayout>

#include "link/ClockPower.h"
#include "link/Link.h"
#include "ui/Widgets.h"

namespace meridot::ui {

// The link is held by reference, so it must outlive the page.
SystemConfigPage::SystemConfigPage(Link& link, QWidget* parent) : QWidget(parent), link_(link) {
  setObjectName("TabSystemConfig");

  grpInterfaceInfo = MakeGroup(this, "grpInterfaceInfo", " Interface info ");
  lblComPort = MakeLabel(grpInterfaceInfo, "lblComPort", "");
  lblInterfaceVer = MakeLabel(grpInterfaceInfo, "lblInterfaceVer", "");
  lblInterfaceSerialNumber = MakeLabel(grpInterfaceInfo, "lblInterfaceSerialNumber", "");

  grpClockFrequency = MakeGroup(this, "grpClockFrequency", " Set Clock Frequency ");
  seFrequency = MakeSpin(grpClockFrequency, "seFrequency", 0, 30, 4);
  lblFrequencyResult = MakeLabel(grpClockFrequency, "lblFrequencyResult", "(Result)");

  grpEncoderPower =
      MakeGroup(this, "grpEncoderPower", " Encoder Power ", "Shortcuts: Ctrl+1 (on); Ctrl+2 (off)");
  rbEncoderPowerOn = MakeRadio(grpEncoderPower, "rbEncoderPowerOn", "On");
  rbEncoderPowerOff = MakeRadio(grpEncoderPower, "rbEncoderPowerOff", "Off");
  lblEncoderPowerResult = MakeLabel(grpEncoderPower, "lblEncoderPowerResult", "(Result)");
  lblRXe = MakeLabel(grpEncoderPower, "lblRXe", "lblRXe");

  seFrekvencaBranja = MakeSpin(this, "seFrekvencaBranja", 1, 10000, 50, QString::fromUtf8("Število meritev, ki jih shrani"));
  btnMaxUpdateRate = MakeButton(this, "btnMaxUpdateRate", "Max update rate");

  grpDiagnosticLog = MakeGroup(this, "grpDiagnosticLog", "Diagnostic log");
  Memo1 = new QPlainTextEdit(grpDiagnosticLog);
  Memo1->setObjectName("Memo1");
  // The log memo stays editable, so LogText returns whatever the user changed in it as well.
  Memo1->setReadOnly(false);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  cbLogComms = MakeCheck(grpDiagnosticLog, "cbLogComms", "Log comms", "Show communication exchange with T554 interface");
  // The comms log box starts hidden; its handler still runs if it is toggled from code.
  cbLogComms->setVisible(false);
  cbLogEncoderErrors = MakeCheck(grpDiagnosticLog, "cbLogEncoderErrors", "Log Encoder Errors",
                                 "Enable this and goto encoder status page to record detailed status entries.");
  btnClearLog = MakeButton(grpDiagnosticLog, "btnClearLog", "Clear log");

  gReadoutData = MakeGroup(this, "gReadoutData", " Readout data ");
  lblRXi = MakeLabel(gReadoutData, "lblRXi", "lblRXi");
  lblRX4 = MakeLabel(gReadoutData, "lblRX4", "lblRX4");
  lblRXm = MakeLabel(gReadoutData, "lblRXm", "lblRXm");
  lblRXb = MakeLabel(gReadoutData, "lblRXb", "lblRXb");
  lblRXt = MakeLabel(gReadoutData, "lblRXt", "lblRXt");
  lblRXs = MakeLabel(gReadoutData, "lblRXs", "lblRXs");
  // The readout group starts hidden and is shown only from outside this page.
  gReadoutData->setVisible(false);

  // The layout is built only after every widget above exists, since BuildLayout places all of
  // them.
  BuildLayout();

  // toggled fires for checks made in code as well as for clicks; only the
  // button that becomes checked runs the supply handler.
  for (QRadioButton* rb : {rbEncoderPowerOn, rbEncoderPowerOff})
    connect(rb, &QRadioButton::toggled, this, [this](bool on) {
      if (!on) return;
      rbEncoderPowerClick();
      emit powerButtonChecked();
    });
  connect(seFrequency, &QSpinBox::valueChanged, this, [this](int) { seFrequencyChange(); });
  // The page does not apply the delay itself; the new value in milliseconds is only emitted.
  connect(seFrekvencaBranja, &QSpinBox::valueChanged, this, [this](int v) { emit loopDelayChanged(v); });
  connect(btnMaxUpdateRate, &QPushButton::clicked, this, [this] { emit maxUpdateRateClicked(); });
  connect(cbLogComms, &QCheckBox::toggled, this, &SystemConfigPage::cbLogCommsClick);
  // Checking the box clears the log first, so the log holds only the new entries; unchecking
  // leaves the log as it is.
  connect(cbLogEncoderErrors, &QCheckBox::toggled, this, [this](bool checked) {
    if (checked) ClearLog();
    emit logEncoderErrorsChanged(checked);
  });
  connect(btnClearLog, &QPushButton::clicked, this, &SystemConfigPage::ClearLog);
}

// Each group gets its own layout, and the page splits its width 2 to 3 between the left column and
// the log group.
void SystemConfigPage::BuildLayout() {
  auto* info = new QGridLayout(grpInterfaceInfo);
  info->addWidget(new QLabel("Port:"), 0, 0);
  info->addWidget(lblComPort, 0, 1);
  info->addWidget(new QLabel("Version:"), 1, 0);
  info->addWidget(lblInterfaceVer, 1, 1);
  info->addWidget(new QLabel("Serial number:"), 2, 0);
  info->addWidget(lblInterfaceSerialNumber, 2, 1);
  info->setColumnStretch(1, 1);

  auto* clock = new QGridLayout(grpClockFrequency);
  clock->addWidget(seFrequency, 0, 0);
  clock->addWidget(new QLabel("units"), 0, 1);
  clock->addWidget(lblFrequencyResult, 1, 0, 1, 3);
  clock->setColumnStretch(2, 1);

  auto* power = new QGridLayout(grpEncoderPower);
  power->addWidget(rbEncoderPowerOn, 0, 0);
  power->addWidget(rbEncoderPowerOff, 0, 1);
  power->addWidget(lblEncoderPowerResult, 1, 0, 1, 3);
  power->addWidget(lblRXe, 2, 0, 1, 3);
  power->setColumnStretch(2, 1);

  auto* delay = new QHBoxLayout;
  delay->addWidget(new QLabel("Delay between readings (ms)"));
  delay->addWidget(seFrekvencaBranja);
  delay->addWidget(btnMaxUpdateRate);
  delay->addStretch(1);

  auto* readout = new QGridLayout(gReadoutData);
  // Tags and labels are paired by index, so both arrays must keep the same six-entry order.
  const char* tags[] = {"i:", "4:", "m:", "b:", "t:", "s:"};
  QLabel* values[] = {lblRXi, lblRX4, lblRXm, lblRXb, lblRXt, lblRXs};
  for (int i = 0; i < 6; ++i) {
    readout->addWidget(new QLabel(tags[i]), i, 0);
    readout->addWidget(values[i], i, 1);
  }
  readout->setColumnStretch(1, 1);

  auto* left = new QVBoxLayout;
  left->addWidget(grpInterfaceInfo);
  left->addWidget(grpClockFrequency);
  left->addWidget(grpEncoderPower);
  left->addLayout(delay);
  left->addWidget(gReadoutData);
  left->addStretch(1);

  auto* logButtons = new QHBoxLayout;
  logButtons->addWidget(cbLogComms);
  logButtons->addWidget(cbLogEncoderErrors);
  logButtons->addStretch(1);
  logButtons->addWidget(btnClearLog);
  auto* log = new QVBoxLayout(grpDiagnosticLog);
  log->addWidget(Memo1, 1);
  log->addLayout(logButtons);

  auto* all = new QHBoxLayout(this);
  all->addLayout(left, 2);
  all->addWidget(grpDiagnosticLog, 3);
}

// The transport buffer is emptied both when switching on and when switching off, so a new session
// never starts with old exchanges; the memo is cleared only when switching on.
void SystemConfigPage::cbLogCommsClick(bool checked) {
  link_.transport.CommsLogEnabled = checked;
  link_.transport.CommsLogBuffer.clear();
  if (checked) ClearLog();
}

void SystemConfigPage::seFrequencyChange() {
  const std::string text = seFrequency->cleanText().trimmed().toStdString();
  // An empty field, as while the user is still typing, sends nothing.
  if (text.empty()) return;
  if (toggleComm) toggleComm();
  // Without a returned label the result text keeps its previous value.
  if (auto label = SetClockDivider(link_, text, seFrequency->value())) lblFrequencyResult->setText(ToQt(*label));
}

void SystemConfigPage::rbEncoderPowerClick() {
  // The result text comes from SwitchEncoderPower with the on button's state: checked means on,
  // anything else means off.
  lblEncoderPowerResult->setText(ToQt(SwitchEncoderPower(link_, rbEncoderPowerOn->isChecked())));
}

void SystemConfigPage::AddLogLine(const std::string& line) { Memo1->appendPlainText(ToQt(line)); }

// Empty text is ignored, so no blank line is added to the memo.
void SystemConfigPage::AppendLogText(const std::string& text) {
  if (text.empty()) return;
  QString t = ToQt(text);
  if (t.endsWith('\n')) t.chop(1);  // the memo holds lines; its last line needs no end
  // For example, "a\nb\n" is appended as "a\nb": two lines, with no empty third one.
  Memo1->appendPlainText(t);
}

void SystemConfigPage::ClearLog() { Memo1->clear(); }

std::string SystemConfigPage::LogText() const { return Memo1->toPlainText().toStdString(); }

}  // namespace meridot::ui

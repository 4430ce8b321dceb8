#pragma once
// The System Config page: interface info, the BiSS clock, the encoder supply,
// the diagnostic log, the loop delay and the hidden readout of the box.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QWidget>
#include <functional>
#include <string>

namespace meridot {
struct Link;
}

namespace meridot::ui {

class SystemConfigPage : public QWidget {
  Q_OBJECT
 public:
  SystemConfigPage(Link& link, QWidget* parent = nullptr);

  // Diagnostic log (CommsLog).
  void AddLogLine(const std::string& line);
  // Appends text as it stands (lines already ended by CR LF).
  void AppendLogText(const std::string& text);
  void ClearLog();
  std::string LogText() const;

  // Handlers named after their controls.
  // Sends the clock divider of seFrequency and shows the result.
  void seFrequencyChange();
  // Switches the supply as the checked power button says and shows the result.
  void rbEncoderPowerClick();

  // Toggles the activity light of the window (set by the window).
  std::function<void()> toggleComm;

  // " Interface info "
  QGroupBox* grpInterfaceInfo;
  QLabel* lblComPort;
  QLabel* lblInterfaceVer;
  QLabel* lblInterfaceSerialNumber;
  // " Set Clock Frequency "
  QGroupBox* grpClockFrequency;
  QSpinBox* seFrequency;
  QLabel* lblFrequencyResult;
  // " Encoder Power "
  QGroupBox* grpEncoderPower;
  QRadioButton* rbEncoderPowerOn;
  QRadioButton* rbEncoderPowerOff;
  QLabel* lblEncoderPowerResult;
  QLabel* lblRXe;
  // Loop delay
  QSpinBox* seFrekvencaBranja;
  QPushButton* btnMaxUpdateRate;
  // Diagnostic log
  QGroupBox* grpDiagnosticLog;
  QPlainTextEdit* Memo1;
  QCheckBox* cbLogComms;
  QCheckBox* cbLogEncoderErrors;
  QPushButton* btnClearLog;
  // " Readout data " (hidden until the expert key)
  QGroupBox* gReadoutData;
  QLabel* lblRXi;
  QLabel* lblRX4;
  QLabel* lblRXm;
  QLabel* lblRXb;
  QLabel* lblRXt;
  QLabel* lblRXs;

 signals:
  // The user or the code checked one of the supply buttons (after the
  // supply was switched).
  void powerButtonChecked();
  void loopDelayChanged(int ms);
  void maxUpdateRateClicked();
  // "Log Encoder Errors" changed (checked or not).
  void logEncoderErrorsChanged(bool checked);

 private:
  void BuildLayout();
  void cbLogCommsClick(bool checked);

  Link& link_;
};

}  // namespace meridot::ui

// Window creation, the interface search and the window's close.
#include <QCloseEvent>

#include "tools/Host.h"
#include "ui/MainWindow.h"
#include "ui/PositionPanel.h"
#include "ui/SystemConfigPage.h"
#include "ui/Widgets.h"
#include "window/WindowLayout.h"

namespace meridot::ui {

namespace {
constexpr uint32_t kReplyTimeoutMs = 500;
}

void MainWindow::FormCreate() {
  link_.CloseInterface();
  link_.transport.ReplyTimeout = kReplyTimeoutMs;
  access_.Signature.RingMagnetSize = 0;
  access_.Signature.NominalInstallationDistance = 0;
  lblBanner->setVisible(false);
  VelikPrikazPozicije = false;
  // The first search starts one interval after the window is created; the
  // page control stays hidden until a search succeeds.
  initTimer.start();
}

void MainWindow::initTimerTimer() {
  initTimer.stop();
  LoopTimer.stop();

  // Switches the supply off through the old port when it was on.
  systemConfig->rbEncoderPowerOff->setChecked(true);

  QLabel* progress = pnlPositionUnits->lblPositionUnits;
  const std::string current = FromQt(progress->text());
  progress->setText(QString::fromStdString(NextSearchText(current)));
  systemConfig->lblComPort->clear();

  const InterfaceSearch::Attempt attempt = search_.Run(current, [this](const std::string& name) {
    systemConfig->lblComPort->setText(QString::fromStdString(name));
  });
  if (host_.Terminating()) return;

  if (attempt.outcome.found) {
    InterfaceFound(attempt);
  } else {
    // The port tried last stays shown until the next attempt.
    Page->setVisible(false);
    initTimer.start();
  }
  pnlPositionUnits->ToggleComm();
  host_.SetBusyCursor(false);
}

std::unique_ptr<SerialPort> MainWindow::EventsAfterOpen::Open(const std::string& name) {
  std::unique_ptr<SerialPort> port = inner_.Open(name);
  if (port) host_.ProcessEvents();
  return port;
}

void MainWindow::InterfaceFound(const InterfaceSearch::Attempt& attempt) {
  systemConfig->lblComPort->setText(QString::fromStdString(attempt.outcome.portName));
  systemConfig->lblInterfaceVer->setText(ToQt(attempt.outcome.versionReply));
  Page->setVisible(true);
  if (attempt.oldVersion) host_.ShowMessage(MessageKind::Information, kOldInterfaceMessage);
  if (host_.Terminating()) return;

  systemConfig->rbEncoderPowerOn->setChecked(true);

  // What was known about the encoder is gone with the old connection: the
  // loop identifies it afresh.
  monitor_.ResetForNewInterface();

  {
    ProgramPageChange guard(*this);
    for (int i = 1; i < Page->count(); ++i) Page->setTabVisible(i, false);
    Page->setCurrentIndex(0);
  }

  LoopTimer.start();
}

void MainWindow::showEvent(QShowEvent* event) {
  ForgetControls();  // every page has its controls by now
  QWidget::showEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  initTimer.stop();
  LoopTimer.stop();
  timerOnOff.stop();
  if ((ControlChecked("cbShranjujMeritveDebug") || ControlChecked("cbShranjujMeritvePos") ||
       ControlChecked("cbShranjujMeritveDetail")) &&
      hooks.CloseRecording)
    hooks.CloseRecording();
  host_.SetBusyCursor(false);
  emit closing();
  event->accept();
}

}  // namespace meridot::ui

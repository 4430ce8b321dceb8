// The window's error map and user memory pages, and what they take from
// the rest of the window.

#include "ui/ErrorMapPage.h"
#include "ui/MainWindow.h"
#include "ui/PositionPanel.h"
#include "ui/RegistersPage.h"
#include "ui/SystemConfigPage.h"
#include "ui/UserMemoryPage.h"
#include "ui/Widgets.h"

namespace meridot::ui {

void MainWindow::BuildMemoryPages() {
  auto panels = [this] {
    return IdentificationPanels{FromQt(registers->pnl0x78->text()), FromQt(registers->pnl0x7E->text())};
  };
  errorMap = new ErrorMapPage(access_, host_, chartImageDialog_);
  errorMap->addLogLine = [this](const std::string& line) { AddLogLine(line); };
  errorMap->toggleComm = [this] { pnlPositionUnits->ToggleComm(); };
  errorMap->identificationPanels = panels;

  userMemory = new UserMemoryPage(access_, host_);
  userMemory->addLogLine = [this](const std::string& line) { AddLogLine(line); };
  userMemory->isActivePage = [this] { return ActivePageName() == "TabUserMem"; };
  userMemory->identificationPanels = panels;
  // The supply goes off and on through its radio buttons, as a click would.
  userMemory->switchPower = [this](bool on) {
    (on ? systemConfig->rbEncoderPowerOn : systemConfig->rbEncoderPowerOff)->setChecked(true);
  };
}

}  // namespace meridot::ui

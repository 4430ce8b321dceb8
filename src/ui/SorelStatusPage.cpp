/*
 * Builds the Sorel status page: a fixed-width column of value displays, the persistent-status box,
 * the clear button and a selectable serial label, next to a group of status panels made from the
 * Sorel panel table. The page only creates and lays out widgets; the handlers that fill them and
 * react to them are connected elsewhere.
 */
#include "ui/SorelStatusPage.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>

#include "monitor/SorelStatus.h"
#include "ui/StatusPanels.h"
#include "ui/Widgets.h"

namespace meridot::ui {

SorelStatusPage::SorelStatusPage(QWidget* parent) : QWidget(parent) {
  setObjectName("TabSorelStatus");

  auto* values = new QGroupBox(this);
  auto* v = new QGridLayout(values);
  pnlSorelStatus = MakeValueDisplay(values, "pnlSorelStatus");
  pnlSorelTemperature = MakeValueDisplay(values, "pnlSorelTemperature");
  pnlSorelVelocity = MakeValueDisplay(values, "pnlSorelVelocity");
  int row = 0;
  // Each caption goes in column 0 and its display in column 1 of the same row, so rows 0 to 2 hold
  // the three values and the box and button take row 3.
  for (auto [caption, display] :
       {std::pair{"Status", pnlSorelStatus}, {"Temperature", pnlSorelTemperature}, {"Velocity", pnlSorelVelocity}}) {
    v->addWidget(new QLabel(caption, values), row, 0);
    v->addWidget(display, row++, 1);
  }
  cbSorelPersistentStatus = MakeCheck(values, "cbSorelPersistentStatus", "Show Persistent Status");
  btnSorecSlearStatus = MakeButton(values, "btnSorecSlearStatus", "Clear status");
  v->addWidget(cbSorelPersistentStatus, row, 0);
  v->addWidget(btnSorecSlearStatus, row++, 1);
  lblSorelSerial = MakeLabel(values, "lblSorelSerial", "");
  lblSorelSerial->setTextInteractionFlags(Qt::TextSelectableByMouse);
  v->addWidget(lblSorelSerial, row++, 0, 1, 2);
  // The stretch row after the last control keeps the rows packed at the top of the group.
  v->setRowStretch(row, 1);

  auto* status = MakeGroup(this, "grpSorelStatus", " Encoder Status ");
  MakeStatusPanels(status, new QGridLayout(status), SorelStatusPanels(), 2);

  values->setFixedWidth(300);
  auto* page = new QHBoxLayout(this);
  page->addWidget(values);
  page->addWidget(status, 0, Qt::AlignTop);
  page->addStretch(1);
}

}  // namespace meridot::ui

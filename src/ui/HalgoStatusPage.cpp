/*
 * Builds the Halgo status page. It has a fixed-width group of captioned value displays, the
 * air-gap label, the persistent-status controls and the serial label. Beside it are a signal bar,
 * the encoder status panels and the two battery module groups. ShowSignalBar is the only method
 * besides the constructor. It asks HalgoSignalBar for a height measured against the background
 * frame, then sets the green frame so it rises from the background's bottom edge.
 */
#include "ui/HalgoStatusPage.h"

#include <QGridLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "monitor/HalgoStatus.h"
#include "ui/StatusPanels.h"
#include "ui/Widgets.h"

namespace meridot::ui {
namespace {
// The bar is 26 px wide, and its background is 280 px high starting 10 px down inside its holder.
constexpr int kBarWidth = 26;
constexpr int kBackgroundHeight = 280;
constexpr int kBackgroundTop = 10;
}  // namespace

HalgoStatusPage::HalgoStatusPage(QWidget* parent) : QWidget(parent) {
  setObjectName("TabHalgoStatus");

  auto* values = new QGroupBox(this);
  auto* v = new QGridLayout(values);
  pnlHalgoStatus = MakeValueDisplay(values, "pnlHalgoStatus");
  pnlHalgoTemp = MakeValueDisplay(values, "pnlHalgoTemp");
  pnlHalgoVelocity = MakeValueDisplay(values, "pnlHalgoVelocity");
  pnlHalgoSignalLvl = MakeValueDisplay(values, "pnlHalgoSignalLvl");
  pnlHalgoBBMstatus = MakeValueDisplay(values, "pnlHalgoBBMstatus");
  int row = 0;
  // Each pair fills one row: caption in column 0 and display in column 1, rows 0 to 4.
  for (auto [caption, display] :
       {std::pair{"Status", pnlHalgoStatus}, {"Temperature", pnlHalgoTemp}, {"Velocity", pnlHalgoVelocity},
        {"Signal level", pnlHalgoSignalLvl}, {"BBM status", pnlHalgoBBMstatus}}) {
    v->addWidget(new QLabel(caption, values), row, 0);
    v->addWidget(display, row++, 1);
  }
  lblHalgoAirGap = MakeLabel(values, "lblHalgoAirGap", "Air gap:");
  lblHalgoAirGap->setToolTip("Valid for 12 mm magnet");
  QFont bold = lblHalgoAirGap->font();
  bold.setBold(true);
  lblHalgoAirGap->setFont(bold);
  // "Air gap: 3.4 ±0.2 mm with magnet 12 mm" is wider than the column.
  lblHalgoAirGap->setWordWrap(true);
  v->addWidget(lblHalgoAirGap, row++, 0, 1, 2);
  cbHalgo4ShowPersistentStatus = MakeCheck(values, "cbHalgo4ShowPersistentStatus", "Show Persistent Status");
  btnHalgo4ClearPersistent = MakeButton(values, "btnHalgo4ClearPersistent", "Clear status");
  // Clear status starts disabled.
  btnHalgo4ClearPersistent->setEnabled(false);
  v->addWidget(cbHalgo4ShowPersistentStatus, row, 0);
  v->addWidget(btnHalgo4ClearPersistent, row++, 1);
  lblHalgoSerial = MakeLabel(values, "lblHalgoSerial", "");
  // The serial can be selected with the mouse for copying.
  lblHalgoSerial->setTextInteractionFlags(Qt::TextSelectableByMouse);
  v->addWidget(lblHalgoSerial, row++, 0, 1, 2);
  // A stretch row after the last widget pushes the rows to the top.
  v->setRowStretch(row, 1);

  // The signal bar grows upwards inside its background.
  auto* bar = new QWidget(this);
  // The holder is the bar plus 10 px on each side and the background plus its top offset above and
  // below, which is 46 by 300.
  bar->setFixedSize(kBarWidth + 20, kBackgroundTop * 2 + kBackgroundHeight);
  shHBgSignal = new QFrame(bar);
  shHBgSignal->setObjectName("shHBgSignal");
  shHBgSignal->setFrameShape(QFrame::Box);
  SetColour(shHBgSignal, Qt::white);
  shHBgSignal->setGeometry(10, kBackgroundTop, kBarWidth, kBackgroundHeight);
  shHSignalLevel = new QFrame(bar);
  shHSignalLevel->setObjectName("shHSignalLevel");
  SetColour(shHSignalLevel, QColor(0x00, 0xC0, 0x00));
  // The level starts at zero height on the background's bottom edge, y 290.
  shHSignalLevel->setGeometry(10, kBackgroundTop + kBackgroundHeight, kBarWidth, 0);

  auto* status = MakeGroup(this, "grpHalgoStatus", " Encoder Status ");
  auto* grid = new QGridLayout(status);
  MakeStatusPanels(status, grid, HalgoStatusPanels(), 2);

  grpHalgo1BBM = MakeGroup(this, "grpHalgo1BBM", " BBM status ");
  MakeStatusPanels(grpHalgo1BBM, new QGridLayout(grpHalgo1BBM), HalgoBbmPanels(), 2);
  grpHalgo4BBM = MakeGroup(this, "grpHalgo4BBM", " BBM 4 status ");
  auto* bbm4 = new QGridLayout(grpHalgo4BBM);
  MakeStatusPanels(grpHalgo4BBM, bbm4, HalgoBbm4Panels(), 2);
  lblHalgoBattVolt = MakeLabel(grpHalgo4BBM, "lblHalgoBattVolt", "Battery:");
  // The battery voltage label sits at row 3 across both columns of the BBM 4 grid.
  bbm4->addWidget(lblHalgoBattVolt, 3, 0, 1, 2);

  auto* battery = new QVBoxLayout;
  battery->addWidget(grpHalgo1BBM);
  battery->addWidget(grpHalgo4BBM);
  battery->addStretch(1);
  values->setFixedWidth(300);
  auto* page = new QHBoxLayout(this);
  page->addWidget(values);
  page->addWidget(bar, 0, Qt::AlignTop);
  page->addWidget(status, 0, Qt::AlignTop);
  // The battery column takes the spare width.
  page->addLayout(battery, 1);
}

void HalgoStatusPage::ShowSignalBar(double nominal, double airGap) {
  const QRect bg = shHBgSignal->geometry();
  const SignalBar bar = HalgoSignalBar(nominal, airGap, bg.top(), bg.height());
  // A bar below zero height has nothing to draw; one above the background
  // runs out of the box at the top.
  const int height = static_cast<int>(std::clamp<int64_t>(bar.height, 0, 100000));
  // With the background at top 10 and height 280, a height of 100 gives top 190, so the bar runs
  // from 190 to the bottom edge at 290.
  const int top = static_cast<int>(bg.top() + bg.height() - height);
  const QRect r(bg.left(), top, bg.width(), height);
  // Geometry is set only when it changes, so repeated calls with the same reading cause no
  // relayout.
  if (shHSignalLevel->geometry() != r) shHSignalLevel->setGeometry(r);
}

}  // namespace meridot::ui

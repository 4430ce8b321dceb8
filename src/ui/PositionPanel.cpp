/*
 * Builds the raised panel that sits above the pages: a centred position label on the left and a
 * small square activity light at the right edge, re-placed on every layout change and resize. A
 * double click on the panel emits doubleClicked. So does a double click on the label, through the
 * event filter the panel installs on it. Clicks on the light are kept by the light.
 */
#include "ui/PositionPanel.h"

#include <QEvent>
#include <QMouseEvent>

#include "ui/Widgets.h"

namespace meridot::ui {

namespace {
constexpr uint32_t kCommStart = 0x004400;  // dark green, as 0xRRGGBB
constexpr int kCommSize = 12;
}  // namespace

PositionPanel::PositionPanel(QWidget* parent) : QFrame(parent) {
  setObjectName("pnlPositionUnits");
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Raised);
  setToolTip("Press Ctrl+A for data logging options\nDouble-click for large display");
  SetColour(this, ButtonFace());

  lblPositionUnits = new QLabel("Position in units", this);
  lblPositionUnits->setObjectName("lblPositionUnits");
  lblPositionUnits->setAlignment(Qt::AlignCenter);
  QPalette pal = lblPositionUnits->palette();
  pal.setColor(QPalette::WindowText, QColor(0, 0, 128));
  lblPositionUnits->setPalette(pal);
  lblPositionUnits->installEventFilter(this);

  pnlComm = new QFrame(this);
  pnlComm->setObjectName("pnlComm");
  pnlComm->setFixedSize(kCommSize, kCommSize);
  // The light is a control of its own: clicks on it are not the panel's.
  pnlComm->setAttribute(Qt::WA_NoMousePropagation);
  SetColour(pnlComm, QColor::fromRgb(kCommStart));
}

void PositionPanel::ToggleComm() {
  const QColor c = ColourOf(pnlComm);
  // XOR with 0xFF on green alone flips between two values, and red and blue are kept. From the
  // starting 0x44 green becomes 0xBB, and the next call brings it back to 0x44.
  SetColour(pnlComm, QColor(c.red(), c.green() ^ 0xFF, c.blue()));
}

void PositionPanel::ApplyLayout(int fontPoints, int labelHeight, int panelHeight) {
  QFont f = lblPositionUnits->font();
  f.setBold(true);
  f.setPointSize(fontPoints);
  lblPositionUnits->setFont(f);
  // PlaceChildren reads the label's height back, so the fixed height has to be set before it runs.
  lblPositionUnits->setFixedHeight(labelHeight);
  setFixedHeight(panelHeight);
  PlaceChildren();
}

void PositionPanel::PlaceChildren() {
  const int h = lblPositionUnits->height();
  // The label starts 4 pixels in and stops 4 pixels short of the light, which sits 8 from the
  // right edge. At a width of 300 the label is 300 - 8 - 12 - 8 = 272 wide and the light is at x =
  // 280.
  lblPositionUnits->setGeometry(4, (height() - h) / 2, width() - 8 - kCommSize - 8, h);
  pnlComm->move(width() - kCommSize - 8, (height() - kCommSize) / 2);
}

void PositionPanel::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  PlaceChildren();
}

bool PositionPanel::eventFilter(QObject* watched, QEvent* event) {
  // The label would otherwise take the double click itself. Returning true ends the label's
  // handling once the signal is emitted.
  if (watched == lblPositionUnits && event->type() == QEvent::MouseButtonDblClick) {
    emit doubleClicked();
    return true;
  }
  return QFrame::eventFilter(watched, event);
}

void PositionPanel::mouseDoubleClickEvent(QMouseEvent*) { emit doubleClicked(); }

}  // namespace meridot::ui

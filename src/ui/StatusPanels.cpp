/*
 * Builds the widgets the status pages share: a sunken, centred value label and a grid of grey
 * status panels made from a panel table.
 */
#include "ui/StatusPanels.h"

#include "ui/Widgets.h"

namespace meridot::ui {

QColor StatusGrey() { return QColor(0x80, 0x80, 0x80); }

QLabel* MakeValueDisplay(QWidget* parent, const char* name) {
  auto* l = MakeLabel(parent, name, "");
  l->setFrameShape(QFrame::Panel);
  l->setFrameShadow(QFrame::Sunken);
  l->setAlignment(Qt::AlignCenter);
  l->setMinimumSize(110, 24);
  SetColour(l, Qt::white);
  return l;
}

std::vector<QLabel*> MakeStatusPanels(QWidget* parent, QGridLayout* grid, std::span<const StatusPanel> panels,
                                      int columns) {
  std::vector<QLabel*> out;
  int i = 0;
  for (const StatusPanel& p : panels) {
    QLabel* panel = MakePanel(parent, p.name, QString::fromUtf8(p.caption), StatusGrey());
    // An empty hint leaves the panel without a tooltip; hint must not be null, since its first
    // character is read directly.
    if (*p.hint) panel->setToolTip(QString::fromUtf8(p.hint));
    panel->setMinimumSize(124, 26);
    panel->setWordWrap(true);
    // Panels fill each row left to right: with 2 columns, entry 5 goes to row 2, column 1.
    grid->addWidget(panel, i / columns, i % columns);
    out.push_back(panel);
    ++i;
  }
  return out;
}

}  // namespace meridot::ui

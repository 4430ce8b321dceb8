/*
 * Builds the repeated widgets of the configuration pages with the Widgets.h helpers and arranges
 * them in grid and box layouts, returning the widgets a page has to keep.
 */
#include "ui/ConfigPageParts.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/Widgets.h"

namespace meridot::ui {

QLabel* AddConfigRow(QGridLayout* grid, const char* captionName, const QString& caption, QWidget* widget,
                     QWidget* after) {
  // The grid's current row count becomes the new row, so successive calls append rows in order.
  const int row = grid->rowCount();
  // The caption is created on the widget the grid lays out.
  QLabel* label = MakeLabel(grid->parentWidget(), captionName, caption);
  grid->addWidget(label, row, 0);
  grid->addWidget(widget, row, 1);
  if (after) grid->addWidget(after, row, 2);
  return label;
}

ZeroPresetGroup MakeZeroPresetGroup(QWidget* parent, const char* groupName, const char* buttonName,
                                    const char* statusName, const char* multiturnName, const char* applyName) {
  ZeroPresetGroup g;
  g.group = MakeGroup(parent, groupName, " Zero preset  ");
  g.setZero = MakeButton(g.group, buttonName, "Set zero here", "Preset zero position on current encoder position");
  g.status = MakeLabel(g.group, statusName, "");
  // The minimum height leaves room for several lines of status, and top alignment keeps the first
  // line at the top.
  g.status->setMinimumHeight(64);
  g.status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto* grid = new QGridLayout(g.group);
  grid->addWidget(g.setZero, 0, 0);
  grid->addWidget(g.status, 1, 0, 1, 3);
  // Without a multiturn name, multiturn and apply stay null and no third row is made.
  if (multiturnName) {
    g.multiturn = MakeEdit(g.group, multiturnName, "0");
    g.apply = MakeButton(g.group, applyName, "Apply");
    grid->addWidget(new QLabel("New Multiturn counter", g.group), 2, 0);
    grid->addWidget(g.multiturn, 2, 1);
    grid->addWidget(g.apply, 2, 2);
  }
  // The stretching empty row below takes spare height, keeping the rows packed at the top.
  grid->setRowStretch(3, 1);
  return g;
}

QLabel* MakeChecksumLabel(QWidget* parent, const char* name) {
  QLabel* l = MakeLabel(parent, name, "");
  // Auto-fill makes a background colour set on the label's palette actually painted.
  l->setAutoFillBackground(true);
  l->setFrameShape(QFrame::Panel);
  l->setFrameShadow(QFrame::Sunken);
  l->setMinimumWidth(180);
  return l;
}

void LayOutConfigPage(QWidget* page, QWidget* fields, QLabel* checksum, QPushButton* read, QPushButton* write,
                      QPushButton* reset, QGroupBox* zeroPreset) {
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(read);
  buttons->addWidget(write);
  buttons->addStretch();
  buttons->addWidget(reset);
  auto* left = new QVBoxLayout;
  left->addWidget(fields);
  left->addWidget(checksum);
  left->addLayout(buttons);
  left->addStretch();
  auto* columns = new QHBoxLayout(page);
  // Stretch factors 3 and 2 give the left column three fifths of any extra width.
  columns->addLayout(left, 3);
  columns->addWidget(zeroPreset, 2, Qt::AlignTop);
}

}  // namespace meridot::ui

#pragma once
// Building blocks the three status pages share: value displays, a grid of
// status panels made from a core panel table, and the one place where a
// page's persistent-status box and clear button are made.

#include <QGridLayout>
#include <QLabel>
#include <span>
#include <vector>

#include "monitor/StatusShown.h"

namespace meridot::ui {

// A sunken panel showing a value, objectName name.
QLabel* MakeValueDisplay(QWidget* parent, const char* name);

// One grey panel per table entry, with its caption and hint, placed into a
// grid of the given number of columns; returned in table order.
std::vector<QLabel*> MakeStatusPanels(QWidget* parent, QGridLayout* grid, std::span<const StatusPanel> panels,
                                      int columns);

// The grey of a status panel at rest.
QColor StatusGrey();

}  // namespace meridot::ui

#pragma once
// Pieces the three configuration pages are built from: a row of a caption
// and an edit, the checksum line, the " Zero preset  " group, the layout.

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace meridot::ui {

// Adds caption (named captionName, may be null) and widget as the next row
// of grid; returns the caption label.
QLabel* AddConfigRow(QGridLayout* grid, const char* captionName, const QString& caption, QWidget* widget,
                     QWidget* after = nullptr);

// The " Zero preset  " group: "Set zero here" and the status label; with
// multiturn names, also "New Multiturn counter" and "Apply".
struct ZeroPresetGroup {
  QGroupBox* group = nullptr;
  QPushButton* setZero = nullptr;
  QLabel* status = nullptr;
  QLineEdit* multiturn = nullptr;
  QPushButton* apply = nullptr;
};
ZeroPresetGroup MakeZeroPresetGroup(QWidget* parent, const char* groupName, const char* buttonName,
                                    const char* statusName, const char* multiturnName = nullptr,
                                    const char* applyName = nullptr);

// The checksum line: a framed label with room for the progress texts.
QLabel* MakeChecksumLabel(QWidget* parent, const char* name);

// The arrangement every configuration page has: the fields, the checksum
// line and the Read, Write and reset buttons on the left, the zero preset
// group on the right.
void LayOutConfigPage(QWidget* page, QWidget* fields, QLabel* checksum, QPushButton* read, QPushButton* write,
                      QPushButton* reset, QGroupBox* zeroPreset);

}  // namespace meridot::ui

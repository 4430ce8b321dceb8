#pragma once
// A message box for a text of many lines (the collected errors of a file
// with thousands of bad lines): the first lines in the box, the text under
// "Show Details..." where it scrolls, so the box fits the screen.

#include <QMessageBox>
#include <QString>

namespace meridot::ui {

// Lines a message box shows before the rest goes to its details, and the
// lines its details hold at most (laying out many more would keep the
// window busy for seconds).
constexpr int kMessageBoxLines = 25;
constexpr int kMessageDetailLines = 2000;

// The box's own text for a long message: its first kMessageBoxLines lines
// and a note how many more there are. Empty when the message is short.
QString LongMessageHead(const QString& text);

// The details for a long message: the whole text, or its first
// kMessageDetailLines lines and a note how many more there are.
QString LongMessageDetails(const QString& text);

// Shows text in a box with its details when it is long; false (nothing
// shown) when it is short enough for an ordinary box.
bool ShowLongMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text);

}  // namespace meridot::ui

#include "ui/LongMessage.h"

namespace meridot::ui {

namespace {

// The first `lines` lines of text and a note how many more there are;
// empty when the text has no more lines than that.
QString Head(const QString& text, int lines, const QString& note) {
  qsizetype cut = -1;
  for (int line = 0; line < lines; ++line) {
    cut = text.indexOf('\n', cut + 1);
    if (cut < 0) return {};
  }
  const qsizetype more = text.mid(cut + 1).count('\n') + (text.endsWith('\n') ? 0 : 1);
  if (more <= 0) return {};
  return text.left(cut + 1) + note.arg(more);
}

}  // namespace

QString LongMessageHead(const QString& text) {
  return Head(text, kMessageBoxLines, "... and %1 more lines (Show Details...)");
}

QString LongMessageDetails(const QString& text) {
  const QString head = Head(text, kMessageDetailLines, "... and %1 more lines");
  return head.isEmpty() ? text : head;
}

bool ShowLongMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text) {
  const QString head = LongMessageHead(text);
  if (head.isEmpty()) return false;
  QMessageBox box(icon, title, head, QMessageBox::Ok, parent);
  box.setDetailedText(LongMessageDetails(text));
  box.exec();
  return true;
}

}  // namespace meridot::ui

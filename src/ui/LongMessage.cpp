#include "ui/LongMessage.h"

namespace meridot::ui {

QString LongMessageHead(const QString& text) {
  qsizetype cut = -1;
  for (int line = 0; line < kMessageBoxLines; ++line) {
    cut = text.indexOf('\n', cut + 1);
    if (cut < 0) return {};
  }
  const qsizetype more = text.mid(cut + 1).count('\n') + (text.endsWith('\n') ? 0 : 1);
  if (more <= 0) return {};
  return text.left(cut + 1) + QString("... and %1 more lines (Show Details...)").arg(more);
}

bool ShowLongMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text) {
  const QString head = LongMessageHead(text);
  if (head.isEmpty()) return false;
  QMessageBox box(icon, title, head, QMessageBox::Ok, parent);
  box.setDetailedText(text);
  box.exec();
  return true;
}

}  // namespace meridot::ui

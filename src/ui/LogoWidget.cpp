/*
 * Draws the title panel's word mark in code and turns a left click released inside it into the
 * clicked signal. It shows a ring with a gap and an orange centre dot, the word fitted to the
 * remaining width, and an orange curve under it.
 */
#include "ui/LogoWidget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QFontMetricsF>
#include <QPainterPath>

namespace meridot::ui {

LogoWidget::LogoWidget(QWidget* parent) : QWidget(parent) {
  setObjectName("Image1");
  setCursor(Qt::PointingHandCursor);
  setToolTip("Norva - www.norva.example");
  // The size is fixed at sizeHint, 170 by 64, so the painting below always works in a 166 by 60
  // rectangle after the 2-pixel inset.
  setFixedSize(sizeHint());
}

void LogoWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor navy(0, 0, 128);
  const QColor orange(255, 128, 64);
  const QRectF r = rect().adjusted(2, 2, -2, -2);

  // A ring with a notch, like a code disc, left of the word.
  const double d = r.height() * 0.78;
  const QRectF disc(r.left() + 2, r.center().y() - d / 2, d, d);
  p.setPen(QPen(navy, d * 0.16));
  // Qt angles are in sixteenths of a degree. The arc starts at 60° and spans 300°, which leaves a
  // 60° gap as the notch.
  p.drawArc(disc.adjusted(d * 0.08, d * 0.08, -d * 0.08, -d * 0.08), 60 * 16, 300 * 16);
  p.setPen(Qt::NoPen);
  p.setBrush(orange);
  p.drawEllipse(disc.center(), d * 0.14, d * 0.14);

  // The word, bold, with an orange underline sweep.
  QFont f("Sans Serif");
  f.setBold(true);
  f.setLetterSpacing(QFont::PercentageSpacing, 104);
  const QRectF textBox(disc.right() + 6, r.top(), r.right() - disc.right() - 6, r.height() * 0.78);
  // Starts at 52% of the height (31 px for a height of 60) and shrinks one pixel at a time until
  // the word fits the box. If it never fits, the last size set is 9 px.
  int px = static_cast<int>(r.height() * 0.52);
  for (; px > 8; --px) {
    f.setPixelSize(px);
    if (QFontMetricsF(f).horizontalAdvance("NORVA") <= textBox.width()) break;
  }
  p.setFont(f);
  p.setPen(navy);
  p.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter, "NORVA");

  QPainterPath sweep;
  const double y = r.top() + r.height() * 0.80;
  sweep.moveTo(textBox.left(), y + 2);
  sweep.cubicTo(textBox.left() + textBox.width() * 0.35, y - 4, textBox.left() + textBox.width() * 0.7, y + 6,
                textBox.right(), y - 2);
  p.setPen(QPen(orange, 3, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  p.drawPath(sweep);
}

void LogoWidget::mouseReleaseEvent(QMouseEvent* event) {
  // A press that is dragged off the widget before release emits nothing.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

}  // namespace meridot::ui

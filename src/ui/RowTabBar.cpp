/*
 * Lays the visible tabs out left to right and starts a new row when the next tab would overflow.
 * The rectangles are cached in mutable members so that const queries can arrange too. Size hints
 * and RowRect arrange for the owner's width, while painting and clicks use the bar's own width.
 * Resize, show and tab changes call updateGeometry so the owner asks for a new height.
 */
#include "ui/RowTabBar.h"

#include <QMouseEvent>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <algorithm>

namespace meridot::ui {

RowTabBar::RowTabBar(QWidget* parent) : QTabBar(parent) {
  setUsesScrollButtons(false);
  setExpanding(false);
  setDrawBase(false);
  setElideMode(Qt::ElideNone);
}

int RowTabBar::AvailableWidth() const {
  // The page control gives the bar the width its size hint asks for, so the
  // hint follows the page control's own width.
  const QWidget* owner = parentWidget();
  return std::max(owner ? owner->width() : width(), 100);
}

QSize RowTabBar::TabSize(int index) const {
  QStyleOptionTab opt;
  initStyleOption(&opt, index);
  const QFontMetrics fm = fontMetrics();
  const int hframe = style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &opt, this);
  const int vframe = style()->pixelMetric(QStyle::PM_TabBarTabVSpace, &opt, this);
  QSize content(fm.horizontalAdvance(tabText(index)) + hframe, fm.height() + vframe);
  return style()->sizeFromContents(QStyle::CT_TabBarTab, &opt, content, this);
}

int RowTabBar::RowHeight() const {
  int h = 0;
  for (int i = 0; i < count(); ++i) h = std::max(h, TabSize(i).height());
  // With no tabs, one row of font height plus 8 is kept so the bar does not collapse.
  return h > 0 ? h : fontMetrics().height() + 8;
}

int RowTabBar::Arrange(int width) const {
  rects_.fill(QRect(), count());
  const int rowHeight = RowHeight();
  int x = 0, row = 0;
  bool any = false;
  for (int i = 0; i < count(); ++i) {
    if (!isTabVisible(i)) continue;
    // A tab wider than the whole bar is clipped to the bar's width. The "any" flag keeps the first
    // tab on row 0 however wide it is.
    const int w = std::min(TabSize(i).width(), width);
    // Width 300 with three 120-wide tabs: the first two end at x = 240, and 240 + 120 > 300 moves
    // the third to row 1, giving two rows.
    if (any && x + w > width) {
      ++row;
      x = 0;
    }
    rects_[i] = QRect(x, row * rowHeight, w, rowHeight);
    x += w;
    any = true;
  }
  rows_ = row + 1;
  return rows_;
}

QRect RowTabBar::RowRect(int index) const {
  Arrange(AvailableWidth());
  return index >= 0 && index < rects_.size() ? rects_[index] : QRect();
}

int RowTabBar::RowCount() const { return Arrange(AvailableWidth()); }

QSize RowTabBar::sizeHint() const {
  const int width = AvailableWidth();
  return {width, Arrange(width) * RowHeight()};
}

QSize RowTabBar::minimumSizeHint() const { return sizeHint(); }

void RowTabBar::paintEvent(QPaintEvent*) {
  Arrange(width());
  QStylePainter p(this);
  auto draw = [&](int i) {
    QStyleOptionTab opt;
    initStyleOption(&opt, i);
    opt.rect = rects_[i];
    opt.position = QStyleOptionTab::Middle;
    opt.shape = QTabBar::RoundedNorth;
    p.drawControl(QStyle::CE_TabBarTab, opt);
  };
  for (int i = 0; i < count(); ++i)
    if (isTabVisible(i) && i != currentIndex()) draw(i);
  // The current tab is drawn last, so it overlaps its neighbours.
  if (currentIndex() >= 0 && isTabVisible(currentIndex())) draw(currentIndex());
}

void RowTabBar::mousePressEvent(QMouseEvent* event) {
  // Only a left press selects a tab. Move, release and the wheel are overridden to do nothing, so
  // tabs cannot be dragged or scrolled through.
  if (event->button() != Qt::LeftButton) return;
  Arrange(width());
  for (int i = 0; i < count(); ++i)
    if (isTabVisible(i) && isTabEnabled(i) && rects_[i].contains(event->position().toPoint())) {
      setCurrentIndex(i);
      return;
    }
}

void RowTabBar::resizeEvent(QResizeEvent* event) {
  QTabBar::resizeEvent(event);
  updateGeometry();
}

void RowTabBar::tabLayoutChange() {
  // A tab came, went, was shown or hidden: the rows may change.
  updateGeometry();
  update();
}

void RowTabBar::showEvent(QShowEvent* event) {
  QTabBar::showEvent(event);
  updateGeometry();
}

}  // namespace meridot::ui

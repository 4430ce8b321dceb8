#pragma once
// A tab bar that wraps its tabs into as many rows as the width needs, the
// way the page control shows its fifteen pages. Tabs are still QTabBar tabs
// (text, visibility, current index); only their placement, painting and the
// mouse are done here.

#include <QTabBar>
#include <QVector>

namespace meridot::ui {

class RowTabBar : public QTabBar {
  Q_OBJECT
 public:
  explicit RowTabBar(QWidget* parent = nullptr);

  // Where tab i is drawn; empty for a hidden tab.
  QRect RowRect(int index) const;
  int RowCount() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent*) override {}
  void mouseReleaseEvent(QMouseEvent*) override {}
  void wheelEvent(QWheelEvent*) override {}
  void resizeEvent(QResizeEvent* event) override;
  void tabLayoutChange() override;
  void showEvent(QShowEvent* event) override;

 private:
  // Places the visible tabs in rows for the given width; returns the rows.
  int Arrange(int width) const;
  int RowHeight() const;
  int AvailableWidth() const;
  QSize TabSize(int index) const;

  mutable QVector<QRect> rects_;
  mutable int rows_ = 1;
};

}  // namespace meridot::ui

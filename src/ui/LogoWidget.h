#pragma once
// The maker's word mark "Norva" in the title panel, drawn in code. A click on
// it is the window's way to restart the monitoring loop by hand.

#include <QWidget>

namespace meridot::ui {

class LogoWidget : public QWidget {
  Q_OBJECT
 public:
  explicit LogoWidget(QWidget* parent = nullptr);
  QSize sizeHint() const override { return {170, 64}; }

 signals:
  void clicked();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace meridot::ui

#pragma once
// The page control: a tab widget whose tabs wrap into several rows.

#include <QTabWidget>

#include "ui/RowTabBar.h"

namespace meridot::ui {

class PageControl : public QTabWidget {
  Q_OBJECT
 public:
  explicit PageControl(QWidget* parent = nullptr) : QTabWidget(parent), bar_(new RowTabBar(this)) {
    setTabBar(bar_);
  }
  RowTabBar* rowTabBar() const { return bar_; }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QTabWidget::resizeEvent(event);
    bar_->updateGeometry();
  }

 private:
  RowTabBar* bar_;
};

}  // namespace meridot::ui

#pragma once
// The panel above the pages: the large position label and the activity light.
// A double click on the label or the panel toggles the large display.

#include <QFrame>
#include <QLabel>

namespace meridot::ui {

class PositionPanel : public QFrame {
  Q_OBJECT
 public:
  explicit PositionPanel(QWidget* parent = nullptr);

  QLabel* lblPositionUnits;
  QFrame* pnlComm;

  // Flips the activity light between its dark and bright green.
  void ToggleComm();
  // Applies the small or large layout: font size, label and panel heights.
  void ApplyLayout(int fontPoints, int labelHeight, int panelHeight);

 signals:
  void doubleClicked();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void PlaceChildren();
};

}  // namespace meridot::ui

#pragma once
// The Encoder Position page: frame lengths, the count-to-unit scaling, and the
// raw frame as the loop last read it.

#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QWidget>

namespace meridot {
class AccessLayer;
}

namespace meridot::ui {

class PositionPage : public QWidget {
  Q_OBJECT
 public:
  explicit PositionPage(AccessLayer& access, QWidget* parent = nullptr);

  // Handlers named after their controls: each takes the control's value into
  // the access layer's settings and runs the core change handler.
  void sePosMTlenChange();
  void sePosSTlenChange();
  void seNominatorChange();
  // Shows the access layer's settings in the controls without running any
  // handler (after identification or the data sheet changed them).
  void ShowSettings();

  QSpinBox* sePosMTlen;
  QSpinBox* sePosSTlen;
  QSpinBox* sePosStatusLen;
  QSpinBox* seNominator;
  QSpinBox* seDenominator;
  QLineEdit* edUnit;
  QLabel* lblPosRX;
  QLabel* lblRxBin;
  QLabel* lblPosMT;
  QLabel* lblPosST;
  QLabel* pnlCRCerror;
  QLabel* lblEDSreportDataLen;

 private:
  AccessLayer& access_;
};

}  // namespace meridot::ui

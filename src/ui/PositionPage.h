#pragma once
// The Encoder Position page: frame lengths, the count-to-unit scaling, and the
// raw frame as the loop last read it.

#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QWidget>

namespace meridot::ui {

class PositionPage : public QWidget {
  Q_OBJECT
 public:
  explicit PositionPage(QWidget* parent = nullptr);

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

 signals:
  void multiturnLengthChanged();
  void singleturnLengthChanged();
  // The nominator or the denominator changed.
  void scalingChanged();
};

}  // namespace meridot::ui

#pragma once
// The Encoder Position page: frame lengths, the count-to-unit scaling, and the
// raw frame as the loop last read it.

#include <QGroupBox>
#include <QLabel>
#include <array>
#include <cstdint>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QWidget>

namespace meridot {
class AccessLayer;
class FrameStatistics;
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
  // The frame statistics at tick count now, at most four times a second
  // unless forced (after "Reset").
  void ShowFrameStatistics(const FrameStatistics& statistics, uint32_t now, bool force = false);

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
  // Frame statistics: frames, CRC errors, time-outs, error bits, warning
  // bits, transport failures, re-identifications, rate; "Reset" empties them.
  QGroupBox* grpFrameStatistics;
  std::array<QLabel*, 8> lblFrameStatistics;
  QPushButton* btnFrameStatisticsReset;

 private:
  AccessLayer& access_;
  uint32_t statisticsShownAt_ = 0;
  bool statisticsShown_ = false;
};

}  // namespace meridot::ui

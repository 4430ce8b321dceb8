#pragma once
// The Kyrin Status page: status word, temperature, signal level, velocity,
// the air gap, one panel per status bit, the persistent-status controls and
// the installation chart with its buttons. It only shows; StatusPages runs
// its handlers.

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <vector>

class QChartView;
class QLineSeries;
class QScatterSeries;
class QValueAxis;

namespace meridot {
class InstallationChart;
}

namespace meridot::ui {

class KyrinStatusPage : public QWidget {
  Q_OBJECT
 public:
  explicit KyrinStatusPage(QWidget* parent = nullptr);

  // Shows the chart model: new measured points are appended, a model that
  // lost points (cleared) is drawn afresh, the axis ranges follow, and with
  // references the reference series are drawn again.
  void ShowChart(const InstallationChart& chart, bool references);

  QLabel* pnlKyrinstatus;
  QLabel* pnlKyrintemp;
  QLabel* pnlKyrinsignalLvl;
  QLabel* pnlKyrinvelocity;
  QLabel* lblKyrinairGap;
  QLabel* lblKyrinSerial;
  std::vector<QLabel*> statusPanels;
  QCheckBox* cbKyrinShowPersistentStatus;
  QPushButton* btnKyrinClearPersistentStatus;

  QChartView* chartKinstall;
  QLineSeries* serSignal;
  QScatterSeries* serPointErrWarn;
  QLineSeries* serAmplMax;
  QLineSeries* serAmplWarning;
  QLineSeries* serAmplError;
  QValueAxis* axisAngle;
  QValueAxis* axisGap;
  QCheckBox* cbKinstallDraw;
  QPushButton* btnKinstallClear;
  QPushButton* btnKCopyClipboard;

 private:
  std::size_t shownSignal_ = 0;
  std::size_t shownCrc_ = 0;
};

}  // namespace meridot::ui

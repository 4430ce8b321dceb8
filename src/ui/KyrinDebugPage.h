#pragma once
// The Kyrin Debug page: the sensor signals of the debug readout on a chart
// with their envelope, decoding marks, comparison band and fitted lines; the
// code words, cycle time, reset counter, harmonic bars and sensor tilt; the
// unlock, the hard-fault dump, "Clear" and "Max update". The readout itself
// is core code; this page runs it and shows what it returns.

#include <QChartView>
#include <QFrame>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QScatterSeries>
#include <QTimer>
#include <QValueAxis>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "diag/KyrinDebugReadout.h"
#include "monitor/TickHooks.h"
#include "record/ChartExport.h"
#include "window/TukeyWindow.h"

namespace meridot {
class AccessLayer;
class Host;
class Monitor;
}  // namespace meridot

namespace meridot::ui {

class KyrinDebugPage : public QWidget {
  Q_OBJECT
 public:
  KyrinDebugPage(AccessLayer& access, Monitor& monitor, Host& host, const window::TukeyTable& tukey,
                 ChartExportDialogState& chartDialog, QWidget* parent = nullptr);

  // Handlers named after their controls.
  void btnKyrinDebugUnlockClick();
  void btnKyrinDebugReadClick();
  void btnKyrinReadHardFaultClick();
  void btnDbgOvojnicaResetClick();
  void lblKyrindbg_NaklonSenzorjaClick();

  // The loop's programmatic "Read": a failed access ends the tick through
  // its error exit (which logs the error line); a locked page changes
  // nothing.
  StepOutcome ReadoutStep(TickContext& context);

  // Shows one readout: the chart series and bars of the view, the texts
  // the readout left in the monitor. The loop may read a thousand times a
  // second; the page draws at most one frame per kFrameMs and then shows
  // the latest reading (every reading still goes into the envelope and the
  // monitor's fields).
  void ShowReadout(const KyrinDebugView& view);
  static constexpr uint32_t kFrameMs = 30;

  // What the page needs from the window.
  std::function<void(const std::string&)> addLogLine;
  std::function<void()> pageChange;  // the page-change work after an unlock
  std::function<std::string()> activePage;
  std::function<bool()> persistentStatusChecked;  // cbKyrinShowPersistentStatus
  // Clears "Log Encoder Errors" and puts the text into the emptied log.
  std::function<void(const std::string&)> showHardFault;

  QPushButton *btnKyrinDebugUnlock, *btnKyrinDebugRead, *btnKyrinReadHardFault, *btnDbgOvojnicaReset,
      *btnDbgMaxUpdate;
  QChartView* ChartDebug;
  QLineSeries *seriesMIS, *SeriesMISovojnicaMax, *SeriesMISovojnicaMin, *SeriesKomparacija, *SeriesNaklon1,
      *SeriesNaklon2;
  QScatterSeries* seriesDekodiranje;
  QValueAxis *axisX, *axisY;
  QLabel *lblKodaNaGrafu, *lblKyrindbg_cycle, *lblSensorResetCounter, *lblKyrindbg_dekod,
      *lblKyrindbg_NaklonSenzorja;
  QFrame *shBgFFT, *shLevo, *shCenter, *shDesno;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildChart();
  void BuildLayout();
  void ShowTexts();
  void PlaceBar(QFrame* bar, int64_t amplitude);
  void ShowPending();

  AccessLayer& access_;
  Monitor& monitor_;
  Host& host_;
  const window::TukeyTable& tukey_;
  std::optional<KyrinDebugView> pending_;  // the latest reading not yet drawn
  QTimer frameTimer_;                      // draws it when the frame time is up
  uint32_t lastFrameTick_ = 0;
  bool framed_ = false;  // a frame was drawn already
};

}  // namespace meridot::ui

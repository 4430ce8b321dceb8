#pragma once
// The Calibration page: the arc and time-out edits, "Start calibration" with
// its wait, the progress bar, the eleven result panels, the result text and
// "Copy results". The page shows what the core start and the loop's
// self-calibration step decide.

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>
#include <array>
#include <functional>
#include <string>

#include "monitor/SelfCalPanels.h"
#include "monitor/TickHooks.h"

namespace meridot {
class AccessLayer;
class Host;
class Monitor;
}  // namespace meridot

namespace meridot::ui {

class CalibrationPage : public QWidget {
  Q_OBJECT
 public:
  CalibrationPage(AccessLayer& access, Monitor& monitor, Host& host, QWidget* parent = nullptr);

  // What the start needs from the window; empty members do nothing.
  struct WindowSide {
    std::function<void()> stopLoop;                // LoopTimer off
    std::function<void()> startLoop;               // LoopTimer on
    std::function<void(bool enabled)> pageControl;  // the page control on or off
    std::function<void()> configReads;             // the connected family's configuration read
    std::function<void(const std::string&)> log;   // a line for the diagnostic log
  };
  WindowSide window;

  // "Start calibration".
  void btnKC_StartCalClick();
  // "Copy results".
  void btnCopySelfCalResultsClick();
  // The loop's self-calibration step while this page is in front.
  StepOutcome SelfCalibrationStep(TickContext& ctx);

  // Paints the panels, the bar and the texts from panels.
  void ShowPanels();

  // What the panels, bar and texts show.
  SelfCalPanels panels;
  // Tick count when the last calibration started.
  uint32_t SelfCalStartTime = 0;
  // True while a start waits for the encoder.
  bool waiting() const { return waiting_; }

  QLineEdit* edCAL_arc;
  QLineEdit* edCAL_timeout;
  QPushButton* btnKC_StartCal;
  QProgressBar* progBarCal;
  std::array<QLabel*, kSelfCalPanelCount> resultPanels{};
  QLabel* lblSelfCalResult;
  QLabel* lblSelfCalResultNote;
  QPushButton* btnCopySelfCalResults;

 private:
  void SetProgress(int position);

  AccessLayer& access_;
  Monitor& monitor_;
  Host& host_;
  bool waiting_ = false;
};

}  // namespace meridot::ui

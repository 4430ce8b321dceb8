#pragma once
// The Test page: the four measurement recordings, the position noise
// analysis and the power cycling test. The work is core code (record/,
// monitor/PowerCycling); the page applies it to its controls and the window.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QWidget>
#include <functional>

#include "monitor/PowerCycling.h"
#include "record/LoopRecording.h"
#include "record/RecordingFolder.h"

namespace meridot::ui {

class MainWindow;

class TestPage : public QWidget {
  Q_OBJECT
 public:
  explicit TestPage(MainWindow& window, QWidget* parent = nullptr);
  ~TestPage() override;

  // Handlers named after their controls.
  void cbShranjujMeritvePosClick();
  void cbShranjujMeritveDetailClick();
  void cbShranjujMeritveDebugClick();
  void cbShranjujMeritvePosFASTClick();
  void btnPositionNoiseClick();
  void cbCiklirajIzklopeClick();
  void timerOnOffTimer();
  void seIzklopDelayMinChange();

  // Closes a loop-mode recording's file (the window is closing).
  void CloseRecording();

  // Where recordings go; by default the program's folder or Meridot in the
  // documents folder.
  std::function<RecordingFolderChoice()> recordingFolder;

  QCheckBox* cbShranjujMeritvePos;
  QCheckBox* cbShranjujMeritveDetail;
  QCheckBox* cbShranjujMeritveDebug;
  QCheckBox* cbShranjujMeritvePosFAST;
  QLabel* lblCasShranjevanja;
  QSpinBox* seCasShranjevanja;
  QLabel* lblShraniElapsedTimeMs;
  QPlainTextEdit* mmShranjujIme;
  QPushButton* btnPositionNoise;
  QCheckBox* cbTestSignalLevel;
  QGroupBox* GroupBoxPowerCycle;
  QLabel* lblonoff;
  QSpinBox* seSteviloIzklopov;
  QLabel* lblonoffdelay;
  QSpinBox* seIzklopDelayMin;
  QSpinBox* seIzklopDelayMax;
  QCheckBox* cbCiklirajStacionarno;
  QCheckBox* cbCiklirajIzklope;

  LoopRecording recording;
  PowerCycling powerCycling;

 private:
  class Controls;
  void BuildLayout();
  QCheckBox* BoxOf(RecordingMode mode) const;
  void LoopModeClick(RecordingMode mode);
  void StartLoopMode(RecordingMode mode);
  // A recording that could not start or go on: the message, the box unchecked.
  void RecordingFailed(RecordingMode mode, const std::string& message);
  std::string NewFileName(const std::string& prefix, std::string& error);
  void ShowFastSample(const TEncoderPosition& p, double elapsedMs);

  MainWindow& w_;
  bool failing_ = false;  // unchecking a box whose recording failed
};

}  // namespace meridot::ui

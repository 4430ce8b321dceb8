/*
 * Builds the self-calibration tab and drives a calibration run from it. The start handler resets
 * the result panels and calls StartSelfCalibration with the arc and timeout texts. It then stops
 * the loop and locks page switching through the window hooks, and blocks in WaitForSelfCalibration
 * while the bar follows elapsed time. Afterwards it settles, rereads the configuration and
 * restores the loop. The panels object is the shared state that the start handler, the loop's
 * SelfCalibrationStep and the copy button read or write; ShowPanels pushes it to the widgets.
 */
#include "ui/CalibrationPage.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "biss/AccessLayer.h"
#include "config/SelfCalStart.h"
#include "monitor/Monitor.h"
#include "monitor/SelfCalProgress.h"
#include "record/ClipboardCopy.h"
#include "tools/Host.h"
#include "ui/Widgets.h"

namespace meridot::ui {

namespace {

constexpr int kPanelWidth = 230;
constexpr int kPanelHeight = 26;

QColor PanelColour(IndicatorColour c) {
  const auto rgb = RgbOf(c);
  // An indicator colour without an RGB value shows as the plain button face.
  return rgb ? QColor::fromRgb(*rgb) : ButtonFace();
}

}  // namespace

CalibrationPage::CalibrationPage(AccessLayer& access, Monitor& monitor, Host& host, QWidget* parent)
    : QWidget(parent), access_(access), monitor_(monitor), host_(host) {
  setObjectName("TabCalibration");

  auto* params = MakeGroup(this, "grpCalParameters", " Calibration parameters ");
  edCAL_arc = MakeEdit(params, "edCAL_arc", "", "Valid range: 180 to 360");
  edCAL_timeout = MakeEdit(params, "edCAL_timeout", "", "Valid range: 1 to 40");
  auto* lblArc = MakeLabel(params, "lbl_edCAL_arc", "Calibration arc length (deg)");
  auto* lblTimeout = MakeLabel(params, "lbl_edCAL_timeout", "Calibration Timeout (sec)");
  lblArc->setToolTip(edCAL_arc->toolTip());
  lblTimeout->setToolTip(edCAL_timeout->toolTip());
  for (QLineEdit* e : {edCAL_arc, edCAL_timeout}) e->setFixedWidth(90);
  btnKC_StartCal = MakeButton(params, "btnKC_StartCal", "Start calibration");
  progBarCal = new QProgressBar(params);
  progBarCal->setObjectName("progBarCal");
  // The range comes from panels, so it matches what ShowPanels applies later.
  progBarCal->setRange(0, panels.progressMaximum);
  progBarCal->setValue(0);

  auto* p = new QGridLayout(params);
  p->addWidget(lblArc, 0, 0);
  p->addWidget(edCAL_arc, 0, 1);
  p->addWidget(lblTimeout, 1, 0);
  p->addWidget(edCAL_timeout, 1, 1);
  p->addWidget(btnKC_StartCal, 2, 0, 1, 2);
  p->addWidget(progBarCal, 3, 0, 1, 2);

  auto* results = MakeGroup(this, "grpSelfCalResults", " Results ");
  auto* r = new QGridLayout(results);
  for (std::size_t i = 0; i < kSelfCalPanelCount; ++i) {
    const SelfCalPanelInfo& info = kSelfCalPanels[i];
    QLabel* panel = MakePanel(results, info.name, info.caption, PanelColour(IndicatorColour::Grey));
    panel->setFixedSize(kPanelWidth, kPanelHeight);
    resultPanels[i] = panel;
    // Six panels per column: panel i goes to row i % 6 and column i / 6, so panel 7 sits in row 1
    // of the second column.
    r->addWidget(panel, static_cast<int>(i % 6), static_cast<int>(i / 6));
  }

  lblSelfCalResult = MakeLabel(this, "lblSelfCalResult", "");
  lblSelfCalResult->setTextInteractionFlags(Qt::TextSelectableByMouse);
  lblSelfCalResult->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblSelfCalResultNote = MakeLabel(this, "lblSelfCalResultNote", "");
  lblSelfCalResultNote->setWordWrap(true);
  QFont note = lblSelfCalResultNote->font();
  note.setItalic(true);
  lblSelfCalResultNote->setFont(note);
  btnCopySelfCalResults =
      MakeButton(this, "btnCopySelfCalResults", "Copy results", "Copy Self-calibration results to Clipboard");

  auto* left = new QVBoxLayout;
  left->addWidget(params);
  left->addWidget(btnCopySelfCalResults, 0, Qt::AlignLeft);
  left->addStretch(1);
  auto* right = new QVBoxLayout;
  right->addWidget(results);
  right->addWidget(lblSelfCalResult);
  right->addWidget(lblSelfCalResultNote);
  right->addStretch(1);
  auto* all = new QHBoxLayout(this);
  all->addLayout(left, 1);
  all->addLayout(right, 2);

  connect(btnKC_StartCal, &QPushButton::clicked, this, &CalibrationPage::btnKC_StartCalClick);
  connect(btnCopySelfCalResults, &QPushButton::clicked, this, &CalibrationPage::btnCopySelfCalResultsClick);
}

void CalibrationPage::SetProgress(int position) {
  panels.progress = position;
  // panels keeps the unclamped value, and only the widget is clamped, so a position past the
  // maximum shows a full bar.
  progBarCal->setValue(std::clamp(position, progBarCal->minimum(), progBarCal->maximum()));
}

void CalibrationPage::ShowPanels() {
  for (std::size_t i = 0; i < kSelfCalPanelCount; ++i) {
    const auto panel = static_cast<SelfCalPanel>(i);
    SetColour(resultPanels[i], PanelColour(panels.Colour(panel)));
    const QString caption = ToQt(panels.Caption(panel));
    // Compared first so that unchanged captions are not set again on every step.
    if (resultPanels[i]->text() != caption) resultPanels[i]->setText(caption);
  }
  // A start result may have changed the maximum, so the range is reapplied before the progress is
  // clamped to it.
  if (progBarCal->maximum() != panels.progressMaximum) progBarCal->setRange(0, panels.progressMaximum);
  SetProgress(panels.progress);
  lblSelfCalResult->setText(ToQt(panels.resultText));
  lblSelfCalResultNote->setText(ToQt(panels.noteText));
}

void CalibrationPage::btnKC_StartCalClick() {
  // waiting_ is set while a run is being awaited, and a click that arrives during that time is
  // ignored.
  if (waiting_) return;
  panels.AllGrey();
  ShowPanels();

  const SelfCalStartResult r =
      StartSelfCalibration(access_, FromQt(edCAL_arc->text()), FromQt(edCAL_timeout->text()));
  // The maximum and the timeout caption are taken even when the start fails, and ShowPanels
  // applies them at once.
  if (r.progressMaximum) panels.progressMaximum = *r.progressMaximum;
  if (r.timeoutCaption) panels.timeoutCaption = *r.timeoutCaption;
  ShowPanels();
  // A message ends the handler once it has been shown; logLine and disconnect are only looked at
  // when there is no message.
  if (r.message) {
    host_.ShowMessage(MessageKind::Error, *r.message);
    return;
  }
  if (!r.started) {
    if (r.logLine && window.log) window.log(*r.logLine);
    if (r.disconnect) monitor_.EncoderConnected = false;
    return;
  }

  monitor_.SelfCalCounterStart = r.counterStart;
  SetProgress(0);
  SelfCalStartTime = host_.TickCount();
  // The loop is stopped and page switching is disabled before the wait; each window hook is
  // optional and skipped when unset.
  if (window.stopLoop) window.stopLoop();
  if (window.pageControl) window.pageControl(false);
  btnKC_StartCal->setEnabled(false);
  waiting_ = true;

  const SelfCalWaitResult w = WaitForSelfCalibration(access_, host_, SelfCalStartTime, r.deadlineMs,
                                                     [this](uint32_t elapsedMs) {
                                                       // Elapsed time in steps of 100 ms: 2500 ms elapsed
                                                       // sets the bar to 25.
                                                       SetProgress(static_cast<int>(elapsedMs / 100));
                                                     });
  // Cleared before any early return, so a later start is not blocked.
  waiting_ = false;
  // The window is going away: nothing is to be read or re-enabled.
  if (w.terminating) return;

  SettleAfterSelfCalibration(access_, host_);
  if (window.configReads) window.configReads();
  // Checked again after settling and the configuration reads; on shutdown the page and button are
  // left as they are.
  if (host_.Terminating()) return;
  if (window.pageControl) window.pageControl(true);
  btnKC_StartCal->setEnabled(true);
  if (window.startLoop) window.startLoop();
}

void CalibrationPage::btnCopySelfCalResultsClick() {
  CopyTextToClipboard(host_, SelfCalCopyText(access_.Signature, monitor_.LiveStatus.SelfCalStatus, panels));
}

// Called from the loop. A step result with a view updates panels and the widgets, and one without
// a view only passes its outcome on.
StepOutcome CalibrationPage::SelfCalibrationStep(TickContext& ctx) {
  SelfCalStepResult r = SelfCalibrationProgress(ctx);
  if (r.view) {
    r.view->ApplyTo(panels);
    ShowPanels();
  }
  return r.outcome;
}

}  // namespace meridot::ui

// The monitoring loop's side of the window: one tick per LoopTimer event,
// what the tick reads from the controls, identification and the data sheet
// as the tick (or their buttons) run them, and showing the results.
#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>

#include "biss/DirectRead.h"
#include "biss/EdsDisplay.h"
#include "monitor/PageNames.h"
#include "tools/Host.h"
#include "ui/IdentificationPage.h"
#include "ui/MainWindow.h"
#include "ui/PositionPage.h"
#include "ui/PositionPanel.h"
#include "ui/RegistersPage.h"
#include "ui/SystemConfigPage.h"
#include "ui/Widgets.h"

namespace meridot::ui {

namespace {

// When RgbOf gives no colour, the control gets the ButtonFace colour instead.
QColor ToQColor(IndicatorColour c) {
  const auto rgb = RgbOf(c);
  return rgb ? QColor::fromRgb(*rgb) : ButtonFace();
}

}  // namespace

// The timer stops before the tick runs, so no further event arrives while the tick works. Only
// ApplyTickResult starts it again, when the result asks for it. Statistics are shown only after a
// tick that actually ran.
void MainWindow::LoopTimerTimer() {
  LoopTimer.stop();
  const TickResult result = monitor_.LoopTimerTimer(*this);
  ApplyTickResult(result);
  if (result.ran) position->ShowFrameStatistics(monitor_.Statistics, host_.TickCount());
}

// Force is true, so the cleared counts show at once, without waiting for the 250 ms gap
// ShowFrameStatistics otherwise keeps.
void MainWindow::btnFrameStatisticsResetClick() {
  monitor_.Statistics.Reset();
  position->ShowFrameStatistics(monitor_.Statistics, host_.TickCount(), true);
}

// A tick that did not run changes nothing and restarts no timer, so the loop stays stopped until
// something else starts a timer.
void MainWindow::ApplyTickResult(const TickResult& r) {
  if (!r.ran) return;
  for (const auto& t : r.texts) {
    // The position label is reached directly through the panel, and its text is set only when it
    // differs from what is shown.
    if (t.control == "lblPositionUnits") {
      const QString text = QString::fromStdString(t.text);
      if (pnlPositionUnits->lblPositionUnits->text() != text) pnlPositionUnits->lblPositionUnits->setText(text);
    } else
      SetControlText(t.control, t.text);
  }
  // Colours named for the panel go straight to pnlPositionUnits. Any other name is looked up with
  // Control, and a name with no control is skipped.
  for (const auto& c : r.colours)
    if (QWidget* w = c.control == "pnlPositionUnits" ? pnlPositionUnits : Control(c.control))
      SetColour(w, ToQColor(c.colour));
  // Line entries become a new log line; the other kind is appended to the text already in the log.
  for (const auto& e : r.log) {
    if (e.kind == TickResult::LogEntry::Kind::Line)
      systemConfig->AddLogLine(e.text);
    else
      systemConfig->AppendLogText(e.text);
  }
  // The light toggles once per counted toggle, so an even count leaves it as it was.
  for (int i = 0; i < r.commLightToggles; ++i) pnlPositionUnits->ToggleComm();
  // Once the program is terminating, neither timer is started, so no further tick or search runs.
  if (host_.Terminating()) return;
  // LoopTimer means another tick, InitTimer means a fresh interface search, and None leaves both
  // stopped.
  switch (r.next) {
    case NextTimer::None: break;
    case NextTimer::LoopTimer: LoopTimer.start(); break;
    case NextTimer::InitTimer: initTimer.start(); break;
  }
}

// A recording box that no control carries, or that is not a button, reads as unchecked.
TickInput MainWindow::CurrentInput() {
  TickInput in;
  in.ActivePage = ActivePageName();
  // isHidden reflects the group's own hidden flag, so the answer holds even while its page is not
  // on screen.
  in.ReadoutDataVisible = !systemConfig->gReadoutData->isHidden();
  in.LogEncoderErrors = systemConfig->cbLogEncoderErrors->isChecked();
  in.PowerCycling = ControlChecked("cbCiklirajIzklope");
  in.RecordDebug = ControlChecked("cbShranjujMeritveDebug");
  in.RecordPosition = ControlChecked("cbShranjujMeritvePos");
  in.RecordDetail = ControlChecked("cbShranjujMeritveDetail");
  in.Unit = FromQt(position->edUnit->text());
  return in;
}

// The busy cursor covers only the register read, not the applying of its result.
void MainWindow::btnReadDirectClick() {
  pnlPositionUnits->ToggleComm();
  host_.SetBusyCursor(true);
  const DirectReadResult r = ReadDirectRegisters(access_);
  host_.SetBusyCursor(false);
  ApplyDirectRead(r);
}

// Each optional field of the read changes its target only when the read produced it, so a partial
// read leaves the other labels and monitor values as they were.
void MainWindow::ApplyDirectRead(const DirectReadResult& r) {
  registers->ShowDirectRegisters(r.panels);

  identification->pnlEncoderType->setText(ToQt(r.pnlEncoderType));
  identification->pnlNorvaSerial->setText(ToQt(r.pnlNorvaSerial));
  identification->pnlNorvaIdent->setText(ToQt(r.pnlNorvaIdent));
  identification->pnlNorvaExtSerial->setText(ToQt(r.pnlNorvaExtSerial));
  identification->pnlEncoderFWrev->setText(ToQt(r.pnlEncoderFWrev));
  identification->lblInstallCoeff->setText(ToQt(r.lblInstallCoeff));
  // The same text goes to all three serial labels; SetControlText skips any of these names that no
  // control carries.
  if (r.identificationText)
    for (const char* name : {"lblKyrinSerial", "lblHalgoSerial", "lblSorelSerial"})
      SetControlText(name, *r.identificationText);

  if (r.EncDolzinaKode) monitor_.EncDolzinaKode = *r.EncDolzinaKode;
  if (r.EncClockMhz) monitor_.EncClockMhz = *r.EncClockMhz;
  if (r.PremerKodeRinga) monitor_.PremerKodeRinga = *r.PremerKodeRinga;
  if (r.AirGapK) monitor_.AirGapK = *r.AirGapK;
  if (r.AirGapN) monitor_.AirGapN = *r.AirGapN;

  for (const auto& line : r.logLines) AddLogLine(line);

  // Pages: changes made here are the program's, so no page-change work runs.
  for (const PageStep& step : r.pages) {
    // Steps run in the order the read gives them, so a later ShowTab can undo an earlier hide.
    switch (step.kind) {
      case PageStep::HidePageControl: Page->setVisible(false); break;
      case PageStep::ShowPageControl: Page->setVisible(true); break;
      case PageStep::HideAllButSystemConfig: {
        // With the guard held, hiding the tabs runs no page-change work. Index 0, System Config,
        // stays visible.
        ProgramPageChange guard(*this);
        for (int i = 1; i < Page->count(); ++i) Page->setTabVisible(i, false);
        break;
      }
      case PageStep::ShowTab: ShowTabByName(step.tab, step.visible, step.active); break;
    }
  }
  if (r.positionSettingsChanged) position->ShowSettings();

  if (r.halgo) {
    SetControlVisible("grpHalgo4BBM", r.halgo->grpHalgo4BBM);
    SetControlVisible("grpHalgo1BBM", r.halgo->grpHalgo1BBM);
    for (const char* name :
         {"cbHalgo4ShowPersistentStatus", "btnHalgo4ClearPersistent", "lblBBM4maxAccel", "ddBBM4maxAcceleration"})
      SetControlEnabled(name, r.halgo->bbm4Controls);
  }
  if (r.debugRecording) SetControlEnabled("cbShranjujMeritveDebug", *r.debugRecording);
  if (r.kyrin) {
    for (const char* name : {"edKC_WriteProtect", "lbl_edKC_WriteProtect", "lblKC_WriteProtect"})
      SetControlEnabled(name, r.kyrin->writeProtect);
    for (const char* name : {"edKC_MTarc", "lbl_edKC_MtErrArc", "lblKC_MTarc"}) SetControlEnabled(name, r.kyrin->mtArc);
    SetControlEnabled("cbKyrinShowPersistentStatus", r.kyrin->persistentStatus);
    identification->pnlNorvaExtSerial->setEnabled(r.kyrin->extendedSerial);
    identification->lblEncoderExtSerial->setEnabled(r.kyrin->extendedSerial);
  }

  // A failed read marks the encoder disconnected; the interface search starts again only when the
  // read asks for it.
  if (!r.ok) {
    monitor_.EncoderConnected = false;
    if (r.searchInterfaceAgain) initTimer.start();
  }
  // Messages come last, after every control above already shows the read.
  ShowMessages(r.messages);
}

void MainWindow::ShowMessages(const std::vector<std::string>& messages) {
  // The loop's own identification must not wait for anyone: its messages
  // do not block, and while one is open the rest only reach the log.
  const bool fromLoop = monitor_.IdentifyingInTick();
  for (const auto& message : messages) {
    if (fromLoop) {
      // A message the host does not show goes to the log instead, so nothing is lost.
      if (!host_.ShowLoopMessage(MessageKind::Information, message)) AddLogLine(message);
      continue;
    }
    host_.ShowMessage(MessageKind::Information, message);
    // Once the program is terminating, the remaining blocking messages are dropped.
    if (host_.Terminating()) return;
  }
}

void MainWindow::btnReadEDSClick() {
  host_.SetBusyCursor(true);
  const EdsDisplay r = ReadEdsDisplay(access_, formatSettings);
  host_.SetBusyCursor(false);
  ApplyEdsDisplay(r);
}

void MainWindow::ApplyEdsDisplay(const EdsDisplay& r) {
  auto checksum = [](QLabel* label, const ChecksumLabel& c) {
    label->setText(ToQt(c.text));
    SetColour(label, QColor(c.colour.r, c.colour.g, c.colour.b));
  };
  if (r.lblEDS1) identification->lblEDS1->setText(ToQt(*r.lblEDS1));
  if (r.lblEDS1checksum) checksum(identification->lblEDS1checksum, *r.lblEDS1checksum);
  if (r.lblEDS2) identification->lblEDS2->setText(ToQt(*r.lblEDS2));
  if (r.lblEDS2checksum) checksum(identification->lblEDS2checksum, *r.lblEDS2checksum);
  // The selector is changed only if it is a spin box. Its range is set before its value, so the
  // value is not clamped to the old range.
  if (r.userMemoryBanks)
    if (auto* bank = qobject_cast<QSpinBox*>(Control("seUserMemBankSel"))) {
      bank->setRange(r.userMemoryBanks->minimum, r.userMemoryBanks->maximum);
      bank->setValue(r.userMemoryBanks->value);
    }
  if (r.positionSettingsChanged) position->ShowSettings();
  for (const auto& line : r.logLines) AddLogLine(line);
}

// A hit returns the stored widget, or null for a name remembered as missing. An entry whose widget
// was destroyed has a null QPointer and is searched again.
QWidget* MainWindow::Control(const std::string& name) {
  const QString key = QString::fromStdString(name);
  auto it = controls_.constFind(key);
  // A control that is not there is remembered as missing too: the loop asks
  // for the recording boxes of a page that may not exist on every tick.
  if (it != controls_.constEnd() && (it->missing || it->widget)) return it->widget;
  // findChild searches the whole tree of the window recursively, and the first widget with this
  // objectName wins.
  QWidget* w = findChild<QWidget*>(key);
  controls_.insert(key, ControlEntry{w, w == nullptr});
  return w;
}

void MainWindow::ForgetControls() { controls_.clear(); }

// The checks run in order: label, edit, button, then group box title. Any other kind of widget
// keeps its text, and a label changes only when its text differs.
void MainWindow::SetControlText(const std::string& name, const std::string& text) {
  QWidget* w = Control(name);
  if (!w) return;
  const QString t = ToQt(text);
  if (auto* l = qobject_cast<QLabel*>(w)) {
    if (l->text() != t) l->setText(t);
  }
  else if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(t);
  else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(t);
  else if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(t);
}

void MainWindow::SetControlEnabled(const std::string& name, bool enabled) {
  if (QWidget* w = Control(name)) w->setEnabled(enabled);
}

void MainWindow::SetControlVisible(const std::string& name, bool visible) {
  if (QWidget* w = Control(name)) w->setVisible(visible);
}

bool MainWindow::ControlChecked(const std::string& name) {
  auto* b = qobject_cast<QAbstractButton*>(Control(name));
  return b && b->isChecked();
}

}  // namespace meridot::ui

/*
 * Builds the Test page, which records encoder data to files, measures position noise and runs a
 * power cycling test. The three loop recordings (Position, Detail, Debug) run inside the
 * monitoring loop: the page registers the monitor's RecordLine hook and the recording's window
 * callbacks, and the check boxes open and close the file. The super-fast recording and the noise
 * analysis instead stop or drive the loop themselves and run blocking passes that repaint widgets
 * directly. Power cycling is driven by the window's timerOnOff, with a Controls object giving the
 * cycling logic its view of the spins, boxes and supply buttons.
 */
#include "ui/TestPage.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

#include "biss/AccessLayer.h"
#include "monitor/PageNames.h"
#include "monitor/PositionDisplay.h"
#include "record/ClipboardCopy.h"
#include "record/FastRecording.h"
#include "record/NoiseAnalysis.h"
#include "record/RecordingFileName.h"
#include "tools/Host.h"
#include "ui/IdentificationPage.h"
#include "ui/MainWindow.h"
#include "ui/PositionPage.h"
#include "ui/PositionPanel.h"
#include "ui/SystemConfigPage.h"
#include "ui/Widgets.h"
#include "window/Pages.h"

namespace meridot::ui {

namespace {

constexpr const char* kFinished = "  FINISHED.";
constexpr const char* kPositionNoise = "Position Noise";
constexpr const char* kDisconnected = "ENCODER DISCONNECTED";

// Colours without an RGB value fall back to the button face colour.
QColor ToQColor(IndicatorColour c) {
  const auto rgb = RgbOf(c);
  return rgb ? QColor::fromRgb(*rgb) : ButtonFace();
}

}  // namespace

// The power cycling test's view of the page and the window.
class TestPage::Controls : public PowerCycleControls {
 public:
  // Controls is made on the stack for each cycling call and holds only a reference to the page, so
  // it must not outlive the page.
  explicit Controls(TestPage& p) : p_(p) {}
  int Cycles() override { return p_.seSteviloIzklopov->value(); }
  void SetCycles(int c) override { p_.seSteviloIzklopov->setValue(c); }
  int DelayMin() override { return p_.seIzklopDelayMin->value(); }
  int DelayMax() override { return p_.seIzklopDelayMax->value(); }
  bool Stationary() override { return p_.cbCiklirajStacionarno->isChecked(); }
  bool Running() override { return p_.cbCiklirajIzklope->isChecked(); }
  void StopByUncheck() override { p_.cbCiklirajIzklope->setChecked(false); }
  // The supply state is read from the System Config page's radio buttons, not from the encoder.
  bool SupplyOn() override { return p_.w_.systemConfig->rbEncoderPowerOn->isChecked(); }
  // Checking a supply button fires its toggled handler on the System Config page, which switches
  // the supply and then emits powerButtonChecked.
  void SelectSupply(bool on) override {
    (on ? p_.w_.systemConfig->rbEncoderPowerOn : p_.w_.systemConfig->rbEncoderPowerOff)->setChecked(true);
  }
  // One step runs a full loop tick through the window and returns the position in units as that
  // tick left it.
  double Tick() override {
    p_.w_.LoopTimerTimer();
    return p_.w_.access().Position.Position_unit;
  }
  void AddLine(const std::string& line) override { p_.w_.AddLogLine(line); }

 private:
  TestPage& p_;
};

// Creates the widgets, hides the service controls, registers the recording callbacks and the
// RecordLine hook, and applies the delay bounds once so they match the spin defaults before any
// change.
TestPage::TestPage(MainWindow& window, QWidget* parent) : QWidget(parent), w_(window) {
  setObjectName(pages::kTest);

  cbShranjujMeritvePos = MakeCheck(this, "cbShranjujMeritvePos", "Record position to file (Fast)");
  cbShranjujMeritveDetail = MakeCheck(this, "cbShranjujMeritveDetail", "Record position, status and air gap");
  cbShranjujMeritveDebug =
      MakeCheck(this, "cbShranjujMeritveDebug", "Save diagnostic data to send to the Norva factory");
  cbShranjujMeritvePosFAST =
      MakeCheck(this, "cbShranjujMeritvePosFAST", "Record position to file (Super-fast, blocking)",
                "NOTE: Enabling this function will make software un-responsive for selected recording duration!!");
  lblCasShranjevanja = MakeLabel(this, "lblCasShranjevanja", "Recording duration (sec) , 0 = no limit");
  seCasShranjevanja = MakeSpin(this, "seCasShranjevanja", 0, 10000, 20);
  lblShraniElapsedTimeMs = MakeLabel(this, "lblShraniElapsedTimeMs", "Elapsed Time");
  mmShranjujIme = new QPlainTextEdit(this);
  mmShranjujIme->setObjectName("mmShranjujIme");
  mmShranjujIme->setReadOnly(true);

  btnPositionNoise = MakeButton(this, "btnPositionNoise", kPositionNoise,
                                QString::fromUtf8("Pomeri statistiko pozicijskega šuma"));
  cbTestSignalLevel = MakeCheck(this, "cbTestSignalLevel", "SignalLevel",
                                QString::fromUtf8("Pri statistiki meri tudi Signal level (manjše število vzorcev!)"));

  GroupBoxPowerCycle = MakeGroup(this, "GroupBoxPowerCycle", " Power Cycling test ");
  lblonoff = MakeLabel(GroupBoxPowerCycle, "lblonoff", "Number on/off cycles");
  seSteviloIzklopov = MakeSpin(GroupBoxPowerCycle, "seSteviloIzklopov", 0, 100000, 5000);
  lblonoffdelay = MakeLabel(GroupBoxPowerCycle, "lblonoffdelay", "Delay (ms)");
  seIzklopDelayMin = MakeSpin(GroupBoxPowerCycle, "seIzklopDelayMin", 10, 10000, 150, "Random between MIN");
  seIzklopDelayMax = MakeSpin(GroupBoxPowerCycle, "seIzklopDelayMax", 10, 10000, 400, "Random between MAX");
  cbCiklirajStacionarno = MakeCheck(GroupBoxPowerCycle, "cbCiklirajStacionarno", "Pri miru");
  cbCiklirajIzklope = MakeCheck(GroupBoxPowerCycle, "cbCiklirajIzklope", "Start");

  BuildLayout();
  // Service controls, shown by the expert key.
  for (QWidget* hidden : std::initializer_list<QWidget*>{GroupBoxPowerCycle, btnPositionNoise, cbTestSignalLevel,
                                                         cbCiklirajIzklope, lblonoff, seSteviloIzklopov, lblonoffdelay,
                                                         seIzklopDelayMin, seIzklopDelayMax})
    hidden->setVisible(false);

  // The folder is chosen again for every new file; when Qt reports no documents location,
  // DefaultDocumentsFolder is used instead.
  recordingFolder = [] {
    const std::string documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
    return ChooseRecordingFolder(QCoreApplication::applicationDirPath().toStdString(),
                                 documents.empty() ? DefaultDocumentsFolder() : documents);
  };

  // The duration is copied here and kept in step afterwards by the spin's valueChanged connection.
  recording.DurationSeconds = seCasShranjevanja->value();
  // Looks a control up by name and returns its text only if it is a label; any other or missing
  // control gives an empty string.
  recording.window.DisplayText = [this](const std::string& control) -> std::string {
    QWidget* c = w_.Control(control);
    if (auto* l = qobject_cast<QLabel*>(c)) return FromQt(l->text());
    return {};
  };
  recording.window.ShowElapsed = [this](const std::string& t) { lblShraniElapsedTimeMs->setText(ToQt(t)); };
  // Unchecking the box runs LoopModeClick, which closes the file and appends the finished mark.
  recording.window.TimeUp = [this](RecordingMode mode) { BoxOf(mode)->setChecked(false); };
  recording.window.WriteFailed = [this](RecordingMode mode, const std::string& message) {
    // Raised inside a loop tick: the message waits for the tick to end.
    QTimer::singleShot(0, this, [this, mode, message] { RecordingFailed(mode, message); });
  };
  // The hook forwards the mode and the tick context to the recording, which writes the line and
  // returns its result.
  w_.monitor().Hooks.RecordLine = [this](RecordingMode mode, TickContext& ctx) {
    return recording.RecordLine(mode, ctx);
  };

  connect(cbShranjujMeritvePos, &QCheckBox::toggled, this, [this] { cbShranjujMeritvePosClick(); });
  connect(cbShranjujMeritveDetail, &QCheckBox::toggled, this, [this] { cbShranjujMeritveDetailClick(); });
  connect(cbShranjujMeritveDebug, &QCheckBox::toggled, this, [this] { cbShranjujMeritveDebugClick(); });
  connect(cbShranjujMeritvePosFAST, &QCheckBox::toggled, this, [this] { cbShranjujMeritvePosFASTClick(); });
  connect(seCasShranjevanja, &QSpinBox::valueChanged, this, [this](int v) { recording.DurationSeconds = v; });
  connect(btnPositionNoise, &QPushButton::clicked, this, [this] { btnPositionNoiseClick(); });
  connect(cbCiklirajIzklope, &QCheckBox::toggled, this, [this] { cbCiklirajIzklopeClick(); });
  // Both delay spins go to the same handler, because the bounds depend on both values.
  connect(seIzklopDelayMin, &QSpinBox::valueChanged, this, [this] { seIzklopDelayMinChange(); });
  connect(seIzklopDelayMax, &QSpinBox::valueChanged, this, [this] { seIzklopDelayMinChange(); });
  seIzklopDelayMinChange();
  // This 100 ms interval replaces the one set just above, until a delay spin changes or a cycling
  // step sets its own.
  w_.timerOnOff.setInterval(100);
  connect(&w_.timerOnOff, &QTimer::timeout, this, [this] { timerOnOffTimer(); });
}

// The window's own members are gone by now (the page is deleted as the
// window's child): only the page's own file is closed here.
TestPage::~TestPage() { recording.Close(); }

void TestPage::BuildLayout() {
  auto* rec = new QGridLayout;
  rec->addWidget(cbShranjujMeritvePos, 0, 0, 1, 3);
  rec->addWidget(cbShranjujMeritveDetail, 1, 0, 1, 3);
  rec->addWidget(cbShranjujMeritveDebug, 2, 0, 1, 3);
  rec->addWidget(cbShranjujMeritvePosFAST, 3, 0, 1, 3);
  rec->addWidget(lblCasShranjevanja, 4, 0);
  rec->addWidget(seCasShranjevanja, 4, 1);
  rec->addWidget(lblShraniElapsedTimeMs, 5, 0, 1, 3);
  rec->addWidget(mmShranjujIme, 6, 0, 1, 3);
  rec->setColumnStretch(2, 1);

  auto* noise = new QHBoxLayout;
  noise->addWidget(btnPositionNoise);
  noise->addWidget(cbTestSignalLevel);
  noise->addStretch();

  auto* cycle = new QGridLayout(GroupBoxPowerCycle);
  cycle->addWidget(lblonoff, 0, 0);
  cycle->addWidget(seSteviloIzklopov, 0, 1);
  cycle->addWidget(lblonoffdelay, 1, 0);
  cycle->addWidget(seIzklopDelayMin, 1, 1);
  cycle->addWidget(seIzklopDelayMax, 1, 2);
  cycle->addWidget(cbCiklirajStacionarno, 2, 0);
  cycle->addWidget(cbCiklirajIzklope, 2, 1);

  auto* right = new QVBoxLayout;
  right->addLayout(noise);
  right->addWidget(GroupBoxPowerCycle);
  right->addStretch();

  auto* page = new QHBoxLayout(this);
  page->addLayout(rec, 3);
  page->addLayout(right, 2);
}

// Any mode not listed falls back to the Position box.
QCheckBox* TestPage::BoxOf(RecordingMode mode) const {
  switch (mode) {
    case RecordingMode::Position: return cbShranjujMeritvePos;
    case RecordingMode::Detail: return cbShranjujMeritveDetail;
    case RecordingMode::Debug: return cbShranjujMeritveDebug;
  }
  return cbShranjujMeritvePos;
}

void TestPage::cbShranjujMeritvePosClick() { LoopModeClick(RecordingMode::Position); }
void TestPage::cbShranjujMeritveDetailClick() { LoopModeClick(RecordingMode::Detail); }
void TestPage::cbShranjujMeritveDebugClick() { LoopModeClick(RecordingMode::Debug); }

// While a loop recording is checked, every other recording box, the super-fast one included, is
// disabled, so only one recording runs at a time; unchecking enables them all again.
void TestPage::LoopModeClick(RecordingMode mode) {
  QCheckBox* changed = BoxOf(mode);
  const bool checked = changed->isChecked();
  for (QCheckBox* other : {cbShranjujMeritvePos, cbShranjujMeritveDetail, cbShranjujMeritveDebug,
                           cbShranjujMeritvePosFAST})
    if (other != changed) other->setEnabled(!checked);
  if (checked) {
    StartLoopMode(mode);
    return;
  }
  // The file is closed only when the open recording is in this mode; a failed close captures its
  // error at once and shows it after the current event is done.
  if (recording.Mode() == mode && !recording.Close())
    QTimer::singleShot(0, this, [this, message = recording.Error()] {
      w_.host().ShowMessage(MessageKind::Error, message);
    });
  // When RecordingFailed unchecks the box, failing_ keeps the finished mark off so the label can
  // show the error instead.
  if (!failing_) lblShraniElapsedTimeMs->setText(lblShraniElapsedTimeMs->text() + kFinished);
}

// With no usable folder the error goes out through error and the path is empty; otherwise the name
// is built from the folder, the prefix, the identification panel's ident and serial text and the
// local time.
std::string TestPage::NewFileName(const std::string& prefix, std::string& error) {
  const RecordingFolderChoice folder = recordingFolder();
  if (folder.folder.empty()) {
    error = folder.error;
    return {};
  }
  return RecordingFileName(folder.folder, prefix, FromQt(w_.identification->pnlNorvaIdent->text()),
                           FromQt(w_.identification->pnlNorvaSerial->text()), LocalTimeNow());
}

void TestPage::StartLoopMode(RecordingMode mode) {
  // The loop is stopped while the file is opened, so no tick runs between opening the file and
  // marking its start.
  w_.LoopTimer.stop();
  // Debug recordings first run the Kyrin debug unlock hook, when the window set one.
  if (mode == RecordingMode::Debug && w_.hooks.KyrinDebugUnlock) w_.hooks.KyrinDebugUnlock();
  std::string error;
  const std::string path = NewFileName(RecordingPrefix(mode), error);
  if (!path.empty()) {
    mmShranjujIme->setPlainText(ToQt(path));
    if (!recording.Open(mode, path, w_.access().EncoderType)) error = recording.Error();
  }
  // A missing folder and a failed open both end here; the loop timer is then restarted by
  // RecordingFailed, not below.
  if (!error.empty()) {
    RecordingFailed(mode, error);
    return;
  }
  // The start time is the host tick count taken after the file was opened.
  recording.Started(w_.host().TickCount());
  w_.LoopTimer.start();
}

// Unchecking the box runs LoopModeClick, which re-enables the other boxes and closes an open file
// of this mode, while failing_ stops it from appending the finished mark over the message.
void TestPage::RecordingFailed(RecordingMode mode, const std::string& message) {
  failing_ = true;
  BoxOf(mode)->setChecked(false);
  failing_ = false;
  lblShraniElapsedTimeMs->setText(ToQt(message));
  // The monitoring loop goes on whatever became of the file.
  if (!w_.initTimer.isActive() && !cbCiklirajIzklope->isChecked()) w_.LoopTimer.start();
  w_.host().ShowMessage(MessageKind::Error, message);
}

void TestPage::CloseRecording() { recording.Close(); }

// Shows one sample during the blocking recording; repaint is called so the labels are drawn at
// once while the recording holds the window.
void TestPage::ShowFastSample(const TEncoderPosition& p, double elapsedMs) {
  FormatSettings& format = w_.formatSettings;
  // The window's shared format settings are set to a '.' decimal and an apostrophe thousand
  // separator on every sample, and they stay that way after the recording.
  format.DecimalSeparator.assign(1, '.');
  format.ThousandSeparator.assign(1, '\'');
  QLabel* units = w_.pnlPositionUnits->lblPositionUnits;
  // No comm error with a timeout means no answer: the three position labels show the disconnected
  // text on orange; with a comm error only the elapsed time is updated.
  if (p.ErrComm == 0 && p.ErrTimeout) {
    for (QLabel* l : {w_.position->lblPosMT, w_.position->lblPosST, units}) l->setText(kDisconnected);
    SetColour(w_.pnlPositionUnits, ToQColor(IndicatorColour::Orange));
    units->repaint();
  } else if (p.ErrComm == 0) {
    SetColour(w_.pnlPositionUnits, ToQColor(PositionBarColour(p)));
    SetColour(w_.position->pnlCRCerror, ToQColor(CrcPanelColour(p)));
    // The count is built from the MT and ST values for the encoder type, scaled by the unit
    // resolution and followed by the unit in edUnit.
    const int64_t count = PositionCount(w_.access().EncoderType, p.MT_value, p.ST_value, p.STmaxCount);
    units->setText(ToQt(FormatNumber(static_cast<double>(count) * p.Resolution_unit, 15, 4, format) + " " +
                        FromQt(w_.position->edUnit->text())));
    units->repaint();
  }
  lblShraniElapsedTimeMs->setText(ToQt(ElapsedSecondsText(elapsedMs, format)));
  lblShraniElapsedTimeMs->repaint();
}

void TestPage::cbShranjujMeritvePosFASTClick() {
  Host& host = w_.host();
  // With a duration of 0 the handler returns at once, so the blocking recording never starts
  // without a time limit.
  if (seCasShranjevanja->value() == 0) return;
  // The box is repainted around a 10 ms delay so its new state is drawn before the window blocks;
  // if the application is closing meanwhile, the handler stops.
  cbShranjujMeritvePosFAST->repaint();
  host.Delay(10);
  if (host.Terminating()) return;
  cbShranjujMeritvePosFAST->repaint();
  // Unchecking, by the user or by this handler further down, only restarts the loop timer.
  if (!cbShranjujMeritvePosFAST->isChecked()) {
    w_.LoopTimer.start();
    return;
  }
  w_.LoopTimer.stop();
  std::string error;
  const std::string path = NewFileName("POSITION_", error);
  RecordingFile file;
  if (!path.empty()) {
    mmShranjujIme->setPlainText(ToQt(path));
    // A file that cannot be created or cannot take the header gives its error, which is then
    // handled like a missing folder.
    if (!file.Create(path) || !file.WriteLine(PositionHeader())) error = file.Error();
  }
  if (!error.empty()) {
    file.Close();
    lblShraniElapsedTimeMs->setText(ToQt(error));
    host.ShowMessage(MessageKind::Error, error);
    // Unchecking re-enters this handler, whose unchecked branch restarts the loop timer.
    cbShranjujMeritvePosFAST->setChecked(false);
    return;
  }
  // The run blocks for the duration in milliseconds, e.g. 20 s gives 20000.0, calling
  // ShowFastSample for the samples it shows.
  const FastRecordingResult r =
      RunFastRecording(w_.access(), host, file, seCasShranjevanja->value() * 1000.0,
                       [this](const TEncoderPosition& p, double ms) { ShowFastSample(p, ms); });
  // A timeout marks the encoder as disconnected and logs it.
  if (r.timedOut) {
    w_.monitor().EncoderConnected = false;
    w_.AddLogLine("BiSS Timeout error");
  }
  lblShraniElapsedTimeMs->setText(ToQt(r.finishedText));
  if (!r.writeError.empty()) host.ShowMessage(MessageKind::Error, r.writeError);
  // When the application is closing, neither the box nor the loop timer is touched.
  if (host.Terminating()) return;
  cbShranjujMeritvePosFAST->setChecked(false);
  w_.LoopTimer.start();
}

// Runs the noise analysis as a blocking pass with the button disabled and used for progress text;
// each step runs one loop tick and then processes pending events.
void TestPage::btnPositionNoiseClick() {
  Host& host = w_.host();
  btnPositionNoise->setEnabled(false);
  NoiseFrontEnd fe;
  fe.Tick = [this, &host] {
    w_.LoopTimerTimer();
    host.ProcessEvents();
  };
  fe.Connected = [this] { return w_.monitor().EncoderConnected; };
  fe.Progress = [this](const std::string& caption) { btnPositionNoise->setText(ToQt(caption)); };
  // The filter values are read from named controls after the Kyrin config-read hook, if set, has
  // run; a control that is neither an edit nor a label gives an empty string.
  fe.FilterTexts = [this] {
    if (w_.hooks.KyrinConfigRead) w_.hooks.KyrinConfigRead();
    auto text = [this](const char* name) -> std::string {
      QWidget* c = w_.Control(name);
      if (auto* e = qobject_cast<QLineEdit*>(c)) return FromQt(e->text());
      if (auto* l = qobject_cast<QLabel*>(c)) return FromQt(l->text());
      return {};
    };
    return std::make_pair(text("edKC_PosFiltVal"), text("edKC_VelFiltVal"));
  };
  const NoiseResult r = RunNoiseAnalysis(w_.access(), w_.monitor().LiveStatus, host, w_.formatSettings,
                                         cbTestSignalLevel->isChecked(), fe);
  if (host.Terminating()) return;
  // The report is shown in the memo and copied to the clipboard, and then the button gets its
  // caption back and is enabled again.
  mmShranjujIme->setPlainText(ToQt(r.report));
  CopyTextToClipboard(host, r.report);
  btnPositionNoise->setText(kPositionNoise);
  btnPositionNoise->setEnabled(true);
}

void TestPage::cbCiklirajIzklopeClick() {
  const bool checked = cbCiklirajIzklope->isChecked();
  // Starting the test first switches to the Test page.
  if (checked)
    if (const auto index = window::PageIndex(pages::kTest)) w_.ActivatePage(static_cast<int>(*index));
  Controls controls(*this);
  // The cycling logic gets the controls, the host, the last position and a callback that clears
  // the System Config log, and returns which timers run and the on/off interval.
  const PowerCycleTimers t = powerCycling.cbCiklirajIzklopeClick(
      checked, controls, w_.host(), w_.access().Position.Position_unit_Old, [this] { w_.systemConfig->ClearLog(); });
  // When the application is closing, the timers are left as they are.
  if (w_.host().Terminating()) return;
  w_.timerOnOff.setInterval(static_cast<int>(t.interval));
  if (t.timerOnOff) w_.timerOnOff.start();
  else w_.timerOnOff.stop();
  if (t.loopTimer) w_.LoopTimer.start();
  else w_.LoopTimer.stop();
}

// The on/off timer is stopped first so it cannot fire again while a step runs; it and the loop
// timer are started again only when the step asks, and unlike the click handler a false loopTimer
// does not stop the loop timer here.
void TestPage::timerOnOffTimer() {
  w_.timerOnOff.stop();
  Controls controls(*this);
  const PowerCycleTimers t =
      powerCycling.timerOnOffTimer(controls, w_.host(), w_.access().Position.Position_unit_Old, w_.formatSettings);
  if (w_.host().Terminating()) return;
  w_.timerOnOff.setInterval(static_cast<int>(t.interval));
  if (t.timerOnOff) w_.timerOnOff.start();
  if (t.loopTimer) w_.LoopTimer.start();
}

// The timer interval and both spin limits come from the helper: the min spin's maximum and the max
// spin's minimum are set from the returned bounds each time either spin changes.
void TestPage::seIzklopDelayMinChange() {
  const PowerCycleDelayBounds b = meridot::seIzklopDelayMinChange(seIzklopDelayMin->value(), seIzklopDelayMax->value());
  w_.timerOnOff.setInterval(static_cast<int>(b.interval));
  seIzklopDelayMin->setMaximum(b.minAllowedMax);
  seIzklopDelayMax->setMinimum(b.maxAllowedMin);
}

}  // namespace meridot::ui

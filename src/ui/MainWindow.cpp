/*
 * Builds the main window and connects its pages. The frame stacks a title panel, a strip and the
 * position panel, with the tab control below them. Pages are created once and connected to the
 * window and to each other through std::function hooks and Qt signals. PageChange turns the state
 * of the encoder and the active page into a plan: bank register writes, a configuration read and a
 * loop restart. The loop timer drives the monitoring ticks. An application-wide event filter turns
 * key releases into shortcuts.
 */
#include "ui/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabBar>

#include "biss/RegisterPage.h"
#include "record/ClipboardCopy.h"
#include "tools/Host.h"
#include "ui/CalibrationPage.h"
#include "ui/ConfigPages.h"
#include "ui/ErrorMapPage.h"
#include "ui/HalgoConfigPage.h"
#include "ui/IdentificationPage.h"
#include "ui/KyrinConfigPage.h"
#include "ui/KyrinDebugPage.h"
#include "ui/LogoWidget.h"
#include "ui/PageControl.h"
#include "ui/PositionPage.h"
#include "ui/PositionPanel.h"
#include "ui/RegistersPage.h"
#include "ui/SorelConfigPage.h"
#include "ui/StatusPages.h"
#include "ui/KyrinStatusPage.h"
#include "ui/HalgoStatusPage.h"
#include "ui/SorelStatusPage.h"
#include "ui/SystemConfigPage.h"
#include "ui/UserMemoryPage.h"
#include "ui/TestPage.h"
#include "ui/Widgets.h"
#include "window/PageChange.h"
#include "window/Pages.h"
#include "window/Shortcuts.h"
#include "window/WindowLayout.h"

namespace meridot::ui {

using namespace meridot::window;

namespace {
// Default intervals. The loop interval is later set from the loop-delay spin edit.
constexpr int kInitTimerMs = 750;
constexpr int kLoopTimerMs = 50;
}  // namespace

// link_, access_ and monitor_ are each built from the one before. Members are initialised in
// declaration order, so the class must declare them in this order.
MainWindow::MainWindow(Host& host, PortOpener& opener, InterfaceSearch::CandidateSource candidates, QWidget* parent)
    : QWidget(parent),
      host_(host),
      link_(host),
      access_(link_),
      monitor_(access_, formatSettings),
      opener_(opener, host),
      search_(link_, opener_, std::move(candidates)) {
  setObjectName("MainForm");
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setFixedSize(kClientWidth, kClientHeight);
  setWindowTitle(QString::fromStdString(CaptionWithVersion(MERIDOT_VERSION_MAJOR, MERIDOT_VERSION_MINOR,
                                                          MERIDOT_VERSION_RELEASE, MERIDOT_VERSION_BUILD)));

  initTimer.setObjectName("initTimer");
  initTimer.setInterval(kInitTimerMs);
  LoopTimer.setObjectName("LoopTimer");
  LoopTimer.setInterval(kLoopTimerMs);
  // Intervals down to 1 ms are asked for ("Max update rate"); a coarse timer
  // would stretch them.
  LoopTimer.setTimerType(Qt::PreciseTimer);
  // The timers are only connected here. Neither one is started by the constructor itself.
  connect(&initTimer, &QTimer::timeout, this, &MainWindow::initTimerTimer);
  connect(&LoopTimer, &QTimer::timeout, this, &MainWindow::LoopTimerTimer);

  // PlacePages reads the position panel's geometry and moves Page, so both builders must run
  // first.
  BuildFrame();
  BuildPages();
  PlacePages();

  // Key preview: the window sees every key release before the focused control.
  qApp->installEventFilter(this);
  FormCreate();
}

MainWindow::~MainWindow() { qApp->removeEventFilter(this); }

void MainWindow::BuildFrame() {
  pnl1Top = new QWidget(this);
  pnl1Top->setObjectName("pnl1Top");
  SetColour(pnl1Top, Qt::white);
  pnl1Top->setGeometry(0, 0, kClientWidth, kTitlePanelHeight);

  lblTitle = new QLabel("Meridot Encoder diagnostics tool - Bidirectional BiSS C encoders", pnl1Top);
  lblTitle->setObjectName("lblTitle");
  QFont title = lblTitle->font();
  title.setBold(true);
  title.setItalic(true);
  title.setPointSize(16);
  lblTitle->setFont(title);
  QPalette tp = lblTitle->palette();
  tp.setColor(QPalette::WindowText, QColor(0, 0, 128));
  lblTitle->setPalette(tp);
  lblTitle->setGeometry(16, 0, 780, kTitlePanelHeight);
  lblTitle->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);

  lblBanner = new QLabel(pnl1Top);
  lblBanner->setObjectName("lblBanner");
  QPalette bp = lblBanner->palette();
  bp.setColor(QPalette::WindowText, Qt::red);
  lblBanner->setPalette(bp);
  lblBanner->setGeometry(16, kTitlePanelHeight - 22, 600, 20);
  lblBanner->setVisible(false);

  Image1 = new LogoWidget(pnl1Top);
  // The logo sits 12 px from the right edge and is centred vertically in the title panel.
  Image1->move(kClientWidth - Image1->width() - 12, (kTitlePanelHeight - Image1->height()) / 2);
  connect(Image1, &LogoWidget::clicked, this, &MainWindow::Image1Click);

  pnl2Mid = new QWidget(this);
  pnl2Mid->setObjectName("pnl2Mid");
  SetColour(pnl2Mid, FromBgr(kStripColour));
  pnl2Mid->setGeometry(0, kTitlePanelHeight, kClientWidth, kStripHeight);

  pnlPositionUnits = new PositionPanel(this);
  const auto small = PositionLayoutFor(false);
  // The window starts with the small position layout; lblPositionUnitsDblClick switches between
  // the two.
  pnlPositionUnits->setGeometry(0, kTitlePanelHeight + kStripHeight, kClientWidth, small.panelHeight);
  pnlPositionUnits->ApplyLayout(small.fontPoints, small.labelHeight, small.panelHeight);
  connect(pnlPositionUnits, &PositionPanel::doubleClicked, this, &MainWindow::lblPositionUnitsDblClick);
}

void MainWindow::BuildPages() {
  Page = new PageControl(this);
  Page->setObjectName("Page");

  systemConfig = new SystemConfigPage(link_);
  systemConfig->toggleComm = [this] { pnlPositionUnits->ToggleComm(); };
  identification = new IdentificationPage;
  position = new PositionPage(access_);
  registers = new RegistersPage(access_, host_, formatSettings);
  registers->addLogLine = [this](const std::string& line) { AddLogLine(line); };
  BuildMemoryPages();
  configPages = new ConfigPages(*this);
  hooks.KyrinConfigRead = [this] { configPages->btnKyrinconfigReadClick(); };
  hooks.HalgoConfigRead = [this] { configPages->btnHalgoConfigReadClick(); };
  hooks.SorelConfigRead = [this] { configPages->btnSorelReadConfigClick(); };
  calibration = new CalibrationPage(access_, monitor_, host_);
  statusPages = new StatusPages(*this);
  BuildKyrinDebugPage();
  timerOnOff.setObjectName("timerOnOff");
  test = new TestPage(*this);
  hooks.CloseRecording = [this] { test->CloseRecording(); };
  hooks.KyrinDebugUnlock = [this] { kyrinDebug->btnKyrinDebugUnlockClick(); };
  // Each kPages entry gets its page by name. Any name not listed gets an empty placeholder with
  // that object name. pages_[i] is the page of tab i, and PageByName and ShowTabByName depend on
  // that match.
  for (std::size_t i = 0; i < kPages.size(); ++i) {
    QWidget* page = nullptr;
    const auto name = kPages[i].name;
    if (name == "TabSystemConfig") page = systemConfig;
    else if (name == "TabPosition") page = position;
    else if (name == "TabEncoderIdentification") page = identification;
    else if (name == "TabBissRegisters") page = registers;
    else if (name == "TabKyrinErrorMap") page = errorMap;
    else if (name == "TabUserMem") page = userMemory;
    else if (name == "TabKyrinConfig") page = configPages->kyrin;
    else if (name == "TabHalgoConfig") page = configPages->halgo;
    else if (name == "TabSorelConfig") page = configPages->sorel;
    else if (name == "TabCalibration") page = calibration;
    else if (name == "TabKyrinStatus") page = statusPages->kyrin;
    else if (name == "TabHalgoStatus") page = statusPages->halgo;
    else if (name == "TabSorelStatus") page = statusPages->sorel;
    else if (name == "TabKyrinDebug") page = kyrinDebug;
    else if (name == "TabTest") page = test;
    else {
      // Pages whose content comes later are plain, named pages for now.
      page = new QWidget;
      page->setObjectName(QString::fromUtf8(name.data(), static_cast<int>(name.size())));
    }
    pages_[i] = page;
    Page->addTab(page, QString::fromUtf8(kPages[i].caption.data(), static_cast<int>(kPages[i].caption.size())));
  }
  // Hidden until an interface is found.
  Page->setVisible(false);

  // User tab switches run PageChange. While programPageChange_ is nonzero it is skipped, and
  // ActivatePage, ShowTabByName and ShowEverything hold a ProgramPageChange guard around their own
  // tab changes.
  connect(Page, &QTabWidget::currentChanged, this, [this](int) {
    if (programPageChange_ == 0) PageChange();
  });
  connect(systemConfig, &SystemConfigPage::loopDelayChanged, this, &MainWindow::seFrekvencaBranjaChange);
  connect(systemConfig, &SystemConfigPage::maxUpdateRateClicked, this, &MainWindow::btnDbgMaxUpdateClick);
  connect(systemConfig, &SystemConfigPage::logEncoderErrorsChanged, this,
          [this](bool checked) { monitor_.cbLogEncoderErrorsClick(checked); });
  connect(registers, &RegistersPage::readDirectClicked, this, &MainWindow::btnReadDirectClick);
  connect(identification->btnReadEDS, &QPushButton::clicked, this, &MainWindow::btnReadEDSClick);
  connect(position->btnFrameStatisticsReset, &QPushButton::clicked, this, &MainWindow::btnFrameStatisticsResetClick);
  ConnectCalibrationPage();
  connect(identification->btnCopyIdentification, &QPushButton::clicked, this, [this] {
    CopyTextToClipboard(host_, IdentificationCopyText(FromQt(identification->pnlEncoderType->text()),
                                                      access_.Signature, FromQt(registers->pnl0x78->text()),
                                                      FromQt(registers->pnl0x44->text())));
  });
}

void MainWindow::ConnectCalibrationPage() {
  // Each monitoring tick that needs self-calibration progress is passed to the calibration page.
  monitor_.Hooks.SelfCalibrationProgress = [this](TickContext& ctx) { return calibration->SelfCalibrationStep(ctx); };
  calibration->window.stopLoop = [this] { LoopTimer.stop(); };
  calibration->window.startLoop = [this] { LoopTimer.start(); };
  // Only the tabs are locked: the controls of the page in front stay usable.
  calibration->window.pageControl = [this](bool enabled) {
    // Every tab except the current one is enabled or disabled.
    const int current = Page->currentIndex();
    for (int i = 0; i < Page->count(); ++i)
      if (i != current) Page->setTabEnabled(i, enabled);
  };
  calibration->window.log = [this](const std::string& line) { AddLogLine(line); };
  // The read of the connected family, so that the edits show what the
  // encoder now holds.
  calibration->window.configReads = [this] {
    // The encoder type chooses the family read. An unknown type, or a hook that was never set,
    // does nothing.
    const uint8_t type = access_.EncoderType;
    const std::function<void()>* read = IsKyrin(type)   ? &hooks.KyrinConfigRead
                                        : IsHalgo(type) ? &hooks.HalgoConfigRead
                                        : IsSorel(type) ? &hooks.SorelConfigRead
                                                        : nullptr;
    if (read && *read) (*read)();
  };
}

void MainWindow::BuildKyrinDebugPage() {
  // The page keeps a reference to TukeyWindowData, so the table that seDolzinaKodeChange fills
  // again is the one the page reads.
  kyrinDebug = new KyrinDebugPage(access_, monitor_, host_, TukeyWindowData, chartImageDialog_);
  kyrinDebug->addLogLine = [this](const std::string& line) { AddLogLine(line); };
  kyrinDebug->pageChange = [this] { PageChange(); };
  kyrinDebug->activePage = [this] { return ActivePageName(); };
  kyrinDebug->persistentStatusChecked = [this] { return ControlChecked("cbKyrinShowPersistentStatus"); };
  kyrinDebug->showHardFault = [this](const std::string& text) {
    systemConfig->cbLogEncoderErrors->setChecked(false);
    systemConfig->ClearLog();
    systemConfig->AppendLogText(text);
  };
  connect(kyrinDebug->btnDbgMaxUpdate, &QPushButton::clicked, this, &MainWindow::btnDbgMaxUpdateClick);
  // Routes each tick's Kyrin debug readout to the page's ReadoutStep.
  monitor_.Hooks.KyrinDebugReadout = [this](TickContext& context) { return kyrinDebug->ReadoutStep(context); };
}

void MainWindow::PlacePages() {
  // Page goes directly below the position panel. This runs again whenever that panel changes
  // height.
  const int top = PageTopBelow(pnlPositionUnits->y(), pnlPositionUnits->height());
  Page->setGeometry(0, top, kClientWidth, PageHeight());
}

void MainWindow::ActivatePage(int index) {
  ProgramPageChange guard(*this);
  Page->setCurrentIndex(index);
}

QWidget* MainWindow::PageByName(const std::string& name) const {
  const auto index = PageIndex(name);
  // PageIndex gives no value for an unknown name, and then this returns nullptr.
  return index ? pages_[*index] : nullptr;
}

bool MainWindow::TabVisible(const std::string& name) const {
  const auto index = PageIndex(name);
  return index && Page->isTabVisible(*index);
}

std::string MainWindow::ActivePageName() const {
  const int i = Page->currentIndex();
  // currentIndex is -1 when there are no tabs, which gives an empty name.
  return i >= 0 ? std::string(kPages[static_cast<std::size_t>(i)].name) : std::string();
}

void MainWindow::ShowTabByName(const std::string& name, bool visible, bool activate) {
  ProgramPageChange guard(*this);
  bool found = false;
  // The loop starts at 1, so tab 0 is never shown or hidden by name. Every tab whose page has that
  // object name is changed. A log line is written only when none matches.
  for (int i = 1; i < Page->count(); ++i) {
    if (pages_[static_cast<std::size_t>(i)]->objectName().toStdString() != name) continue;
    Page->setTabVisible(i, visible);
    if (activate && visible) Page->setCurrentIndex(i);
    found = true;
  }
  if (!found) AddLogLine(PageNotFoundLine(name));
}

void MainWindow::AddLogLine(const std::string& line) { systemConfig->AddLogLine(line); }

void MainWindow::PageChange() {
  // The texts that depend on the encoder summary are refreshed before the plan is made.
  position->lblEDSreportDataLen->setText(ToQt(EdsReportDataLenText(
      access_.EdsSummary.Ch1DataLength, access_.DirectRegisterSummary.ScdLength, access_.MtLength, access_.StLength)));
  seDolzinaKodeChange();
  SetControlText("lblUserMemPageLimits",
                 UserBankRangeText(access_.EdsSummary.UserBankFirst, access_.EdsSummary.UserBankLast));

  const std::string active = ActivePageName();
  PageChangeInput in;
  in.encoderConnected = monitor_.EncoderConnected;
  in.activePage = active;
  in.encoderType = access_.EncoderType;
  in.showPersistentStatus = ControlChecked("cbKyrinShowPersistentStatus");
  in.loopDelayMs = systemConfig->seFrekvencaBranja->value();
  in.searching = initTimer.isActive();
  // All decisions below come from the plan. This function only carries them out, in order: bank
  // writes, the configuration read, the loop delay, then the loop restart.
  const PageChangePlan plan = PlanPageChange(in);

  // A failed bank write is left to the page's own readout to report.
  if (plan.selectDebugBank) access_.WriteRegister(0x40, kDebugBank);
  if (plan.selectBankZero) access_.WriteRegister(0x40, 0);
  const std::function<void()>* read = nullptr;
  switch (plan.configRead) {
    case ConfigRead::None: break;
    case ConfigRead::Kyrin: read = &hooks.KyrinConfigRead; break;
    case ConfigRead::Halgo: read = &hooks.HalgoConfigRead; break;
    case ConfigRead::Sorel: read = &hooks.SorelConfigRead; break;
  }
  if (read && *read) (*read)();
  // If the host is shutting down after the read, the loop delay and the loop timer are left as
  // they are.
  if (host_.Terminating()) return;

  if (plan.resetLoopDelay) systemConfig->seFrekvencaBranja->setValue(kRestoredLoopDelayMs);
  // Asked again: a configuration read may have taken the loop over meanwhile.
  if (!initTimer.isActive()) LoopTimer.start();
}

// Fills the Tukey table again for the current code length.
void MainWindow::seDolzinaKodeChange() { FillTukeyWindow(monitor_.EncDolzinaKode, TukeyWindowData); }

void MainWindow::seFrekvencaBranjaChange() {
  // The spin value is passed through the core conversion before it becomes the loop interval.
  LoopTimer.setInterval(static_cast<int>(meridot::seFrekvencaBranjaChange(systemConfig->seFrekvencaBranja->value())));
}

void MainWindow::btnDbgMaxUpdateClick() {
  const MaxUpdateRate rate = meridot::btnDbgMaxUpdateClick();
  // Each spin edit's handler runs, also when the value is there already.
  if (systemConfig->seFrequency->value() == rate.seFrequency)
    systemConfig->seFrequencyChange();
  else
    systemConfig->seFrequency->setValue(rate.seFrequency);
  if (systemConfig->seFrekvencaBranja->value() == rate.seFrekvencaBranja)
    seFrekvencaBranjaChange();
  else
    systemConfig->seFrekvencaBranja->setValue(rate.seFrekvencaBranja);
}

void MainWindow::lblPositionUnitsDblClick() {
  // Switches between the large and small position display. The window's height is then worked out
  // again from where Page now ends.
  VelikPrikazPozicije = !VelikPrikazPozicije;
  const auto layout = PositionLayoutFor(VelikPrikazPozicije);
  pnlPositionUnits->ApplyLayout(layout.fontPoints, layout.labelHeight, layout.panelHeight);
  pnlPositionUnits->resize(kClientWidth, layout.panelHeight);
  PlacePages();
  setFixedSize(kClientWidth, ClientHeightFor(Page->y(), Page->height()));
}

// A click on the logo starts the loop timer again. If it was running, QTimer::start restarts its
// interval.
void MainWindow::Image1Click() { LoopTimer.start(); }

void MainWindow::ShowServicePages() {
  systemConfig->cbLogComms->setVisible(true);
  // Page is hidden while tabs are shown one by one and is made visible at the end, whatever its
  // state before.
  Page->setVisible(false);
  for (auto name : PagesShownByServiceKey(access_.EncoderType)) ShowTabByName(std::string(name), true, false);
  Page->setVisible(true);
  for (const char* edit : {"edKC_WriteProtect", "edHC_WriteProtect"})
    if (auto* e = findChild<QLineEdit*>(edit)) e->setReadOnly(false);
}

void MainWindow::ShowEverything() {
  systemConfig->gReadoutData->setVisible(true);
  {
    // The guard covers only the tab loop. The widgets below are found by object name, and any that
    // are missing are skipped.
    ProgramPageChange guard(*this);
    for (int i = 0; i < Page->count(); ++i) Page->setTabVisible(i, true);
  }
  for (const char* name : {"GroupBoxPowerCycle", "btnPositionNoise", "cbTestSignalLevel", "cbCiklirajIzklope",
                           "lblonoff", "seSteviloIzklopov", "lblonoffdelay", "seIzklopDelayMin",
                           "seIzklopDelayMax", "grpInstallCoeff"})
    if (auto* w = findChild<QWidget*>(name)) w->setVisible(true);
  for (const char* edit : {"edKC_WriteProtect", "edHC_WriteProtect"})
    if (auto* e = findChild<QLineEdit*>(edit)) e->setReadOnly(false);
}

void MainWindow::FormKeyUp(int keyCode, bool shift, bool alt, bool ctrl) {
  switch (ShortcutFor(keyCode, ShiftState{shift, alt, ctrl})) {
    case Shortcut::None: return;
    case Shortcut::ShowServicePages: ShowServicePages(); return;
    case Shortcut::ShowEverything: ShowEverything(); return;
    case Shortcut::ShowDebugUnlock:
      if (TabVisible("TabKyrinDebug"))
        if (auto* b = findChild<QWidget*>("btnKyrinDebugUnlock")) b->setVisible(true);
      return;
    case Shortcut::SupplyOff:
      // The loop stops before the supply is switched off.
      LoopTimer.stop();
      systemConfig->rbEncoderPowerOff->setChecked(true);
      return;
    case Shortcut::SupplyOn:
      systemConfig->rbEncoderPowerOn->setChecked(true);
      // After power-on the window waits 150 ms before the loop starts again, and does not start it
      // if the host is shutting down.
      host_.Delay(150);
      if (host_.Terminating()) return;
      LoopTimer.start();
      return;
  }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyRelease) {
    auto* key = static_cast<QKeyEvent*>(event);
    auto* widget = qobject_cast<QWidget*>(watched);
    // Keypad digits are keys of their own (as on the toolkit the shortcuts
    // come from), not the digit keys of the shortcuts.
    if (!key->isAutoRepeat() && !(key->modifiers() & Qt::KeypadModifier) && widget && widget->window() == this) {
      const auto mods = key->modifiers();
      const int code = key->key();
      // Only keys that map to a shortcut are consumed here. Every other release passes on to its
      // control.
      if (ShortcutFor(code, ShiftState{bool(mods & Qt::ShiftModifier), bool(mods & Qt::AltModifier),
                                       bool(mods & Qt::ControlModifier)}) != Shortcut::None) {
        key->accept();
        FormKeyUp(code, mods & Qt::ShiftModifier, mods & Qt::AltModifier, mods & Qt::ControlModifier);
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}



}  // namespace meridot::ui

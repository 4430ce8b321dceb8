#pragma once
// The main window: the title panel, the position panel, the fifteen pages,
// the timers that drive the interface search and the monitoring loop, and
// the keyboard shortcuts. The loop itself is the core Monitor; the window
// runs one of its ticks per LoopTimer event and shows what the tick returns.

#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <string>

#include "biss/AccessLayer.h"
#include "link/Discovery.h"
#include "link/Link.h"
#include "monitor/LoopWindow.h"
#include "monitor/Monitor.h"
#include "record/ChartExport.h"
#include "tools/NumberFormat.h"
#include "ui/PageControl.h"
#include "window/TukeyWindow.h"

namespace meridot {
class Host;
struct DirectReadResult;
struct EdsDisplay;
}

namespace meridot::ui {

class ErrorMapPage;
class ConfigPages;
class CalibrationPage;
class StatusPages;
class IdentificationPage;
class KyrinDebugPage;
class LogoWidget;
class PositionPanel;
class PositionPage;
class RegistersPage;
class SystemConfigPage;
class UserMemoryPage;
class TestPage;

// Where the pages of later features plug into the window's own handlers.
// Every slot is empty until its page sets it; an empty slot does nothing.
struct WindowHooks {
  // The configuration reads a page change runs (btnKyrinconfigReadClick,
  // btnHalgoConfigReadClick, btnSorelReadConfigClick).
  std::function<void()> KyrinConfigRead;
  std::function<void()> HalgoConfigRead;
  std::function<void()> SorelConfigRead;
  // Closes the recording file when the window closes with a recording on.
  std::function<void()> CloseRecording;
  // The debug unlock (as its button), run when a debug recording starts.
  std::function<void()> KyrinDebugUnlock;
};

class MainWindow : public QWidget, public LoopWindow {
  Q_OBJECT
 public:
  // The search opens candidate ports through opener; candidates lists them
  // (empty: the USB serial ports of this machine and MERIDOT_PORTS).
  MainWindow(Host& host, PortOpener& opener, InterfaceSearch::CandidateSource candidates = {},
             QWidget* parent = nullptr);
  ~MainWindow() override;

  // Shows or hides the tab of the page with this component name (System
  // Config is never touched); activates it when visible and activate are
  // both true. An unknown name only adds a line to the diagnostic log.
  void ShowTabByName(const std::string& name, bool visible, bool activate);
  // The page with this component name, or null.
  QWidget* PageByName(const std::string& name) const;
  bool TabVisible(const std::string& name) const;
  std::string ActivePageName() const;
  // Makes a page the active one without running the page-change work, as
  // any page change made by the program itself.
  void ActivatePage(int index);

  // Diagnostic log (Memo1).
  void AddLogLine(const std::string& line);

  // Handlers named after their controls and timers.
  void initTimerTimer();
  void LoopTimerTimer();
  void PageChange();
  void lblPositionUnitsDblClick();
  void Image1Click();
  void seFrekvencaBranjaChange();
  void seDolzinaKodeChange();
  void btnDbgMaxUpdateClick();
  // "Reset" of the frame statistics on the Encoder Position page.
  void btnFrameStatisticsResetClick();
  // One shortcut, as decided on the release of a key.
  void FormKeyUp(int keyCode, bool shift, bool alt, bool ctrl);

  // LoopWindow: what the loop reads from the controls, and identification.
  TickInput CurrentInput() override;
  void btnReadDirectClick() override;
  void btnReadEDSClick() override;

  // The program-wide decimal and thousands separators.
  FormatSettings formatSettings;
  // Window fields of its own (the loop's fields live in the monitor).
  bool VelikPrikazPozicije = false;
  window::TukeyTable TukeyWindowData{};

  QTimer initTimer;
  QTimer LoopTimer;
  // Paces the power cycling test (the Test page runs it).
  QTimer timerOnOff;

  // Frame controls.
  QWidget* pnl1Top;
  QLabel* lblTitle;
  QLabel* lblBanner;
  LogoWidget* Image1;
  QWidget* pnl2Mid;
  PositionPanel* pnlPositionUnits;
  PageControl* Page;

  // Pages with content so far.
  SystemConfigPage* systemConfig;
  IdentificationPage* identification;
  PositionPage* position;
  RegistersPage* registers;
  ErrorMapPage* errorMap;
  UserMemoryPage* userMemory;
  // The Kyrin, Halgo and Sorel configuration pages and their handlers.
  ConfigPages* configPages;
  CalibrationPage* calibration;
  StatusPages* statusPages;
  KyrinDebugPage* kyrinDebug;
  TestPage* test;

  WindowHooks hooks;

  Link& link() { return link_; }
  AccessLayer& access() { return access_; }
  Monitor& monitor() { return monitor_; }
  Host& host() { return host_; }
  // The save dialog all chart exports of the window share.
  ChartExportDialogState& ChartImageDialog() { return chartImageDialog_; }

  // The control with this objectName anywhere in the window, or null. The
  // answer is remembered; controls created after the window was shown need
  // ForgetControls() before they are found.
  QWidget* Control(const std::string& name);
  void ForgetControls();
  // Applies one tick's result: texts, colours, log lines, light, next timer.
  void ApplyTickResult(const TickResult& result);

 signals:
  // The window is closing: waits in progress must return at once.
  void closing();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void BuildFrame();
  void BuildPages();
  void BuildMemoryPages();
  void ConnectCalibrationPage();
  void BuildKyrinDebugPage();
  void PlacePages();
  void FormCreate();
  void InterfaceFound(const InterfaceSearch::Attempt& attempt);
  void ShowServicePages();
  void ShowEverything();
  void ApplyDirectRead(const DirectReadResult& r);
  void ApplyEdsDisplay(const EdsDisplay& r);
  // Message boxes of identification: waiting ones for a button, the loop's
  // kind while the tick identifies on its own.
  void ShowMessages(const std::vector<std::string>& messages);
  void SetControlText(const std::string& name, const std::string& text);
  void SetControlEnabled(const std::string& name, bool enabled);
  void SetControlVisible(const std::string& name, bool visible);
  bool ControlChecked(const std::string& name);

  // Counts nested page changes made by the program; the page control's
  // change signal runs the page-change work only when this is 0.
  class ProgramPageChange {
   public:
    explicit ProgramPageChange(MainWindow& w) : w_(w) { ++w_.programPageChange_; }
    ~ProgramPageChange() { --w_.programPageChange_; }

   private:
    MainWindow& w_;
  };
  int programPageChange_ = 0;

  // Opens the search's candidates and, after each port that opened, lets the
  // window's events through once, so that the port's name shows.
  class EventsAfterOpen : public PortOpener {
   public:
    EventsAfterOpen(PortOpener& inner, Host& host) : inner_(inner), host_(host) {}
    std::unique_ptr<SerialPort> Open(const std::string& name) override;
    std::string LastError() const override { return inner_.LastError(); }

   private:
    PortOpener& inner_;
    Host& host_;
  };

  Host& host_;
  ChartExportDialogState chartImageDialog_;
  Link link_;
  AccessLayer access_;
  Monitor monitor_;
  EventsAfterOpen opener_;
  InterfaceSearch search_;
  std::array<QWidget*, 15> pages_{};
  struct ControlEntry {
    QPointer<QWidget> widget;
    bool missing = false;
  };
  QHash<QString, ControlEntry> controls_;
};

}  // namespace meridot::ui

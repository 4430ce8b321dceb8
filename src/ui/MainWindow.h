#pragma once
// The main window: the title panel, the position panel, the fifteen pages,
// the timers that drive the interface search and the monitoring loop, and
// the keyboard shortcuts.

#include <QLabel>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>
#include <array>
#include <string>

#include "biss/AccessLayer.h"
#include "link/Discovery.h"
#include "link/Link.h"
#include "tools/NumberFormat.h"
#include "window/TukeyWindow.h"

namespace meridot {
class Host;
}

namespace meridot::ui {

class LogoWidget;
class PositionPanel;
class PositionPage;
class RegistersPage;
class SystemConfigPage;

class MainWindow : public QWidget {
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

  // Diagnostic log.
  void AddLogLine(const std::string& line);

  // Handlers named after their controls and timers.
  void initTimerTimer();
  void LoopTimerTimer();
  void PageChange();
  void lblPositionUnitsDblClick();
  void Image1Click();
  void seFrekvencaBranjaChange();
  void seDolzinaKodeChange();
  // One shortcut, as decided on the release of a key.
  void FormKeyUp(int keyCode, bool shift, bool alt, bool ctrl);

  // Window fields.
  // The program-wide decimal and thousands separators.
  FormatSettings formatSettings;
  bool EncoderConnected = false;
  bool VelikPrikazPozicije = false;
  int32_t EncDolzinaKode = 7;
  window::TukeyTable TukeyWindowData{};

  QTimer initTimer;
  QTimer LoopTimer;

  // Frame controls.
  QWidget* pnl1Top;
  QLabel* lblTitle;
  QLabel* lblBanner;
  LogoWidget* Image1;
  QWidget* pnl2Mid;
  PositionPanel* pnlPositionUnits;
  QTabWidget* Page;

  // Pages with content so far.
  SystemConfigPage* systemConfig;
  RegistersPage* registers;
  PositionPage* position;

  Link& link() { return link_; }
  AccessLayer& access() { return access_; }
  Host& host() { return host_; }

 signals:
  // The window is closing: waits in progress must return at once.
  void closing();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildFrame();
  void BuildPages();
  void PlacePages();
  void FormCreate();
  void InterfaceFound(const InterfaceSearch::Attempt& attempt);
  void ShowServicePages();
  void ShowEverything();
  uint8_t CurrentEncoderType() const;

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

  Host& host_;
  Link link_;
  AccessLayer access_;
  InterfaceSearch search_;
  std::array<QWidget*, 15> pages_{};
};

}  // namespace meridot::ui

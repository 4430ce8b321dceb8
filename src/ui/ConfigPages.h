#pragma once
// The three configuration pages and their handlers. The operations are core
// functions on a ConfigView; this class loads that view from the widgets
// before an operation and shows it afterwards (and whenever an operation
// repaints). The Calibration page's arc and time-out edits are found by
// name, so they follow as soon as that page carries them.

#include <QObject>

#include "config/ConfigSession.h"
#include "config/ConfigView.h"
#include "config/ZeroPreset.h"

namespace meridot::ui {

class MainWindow;
class KyrinConfigPage;
class HalgoConfigPage;
class SorelConfigPage;

class ConfigPages : public QObject {
  Q_OBJECT
 public:
  explicit ConfigPages(MainWindow& window);

  KyrinConfigPage* kyrin;
  HalgoConfigPage* halgo;
  SorelConfigPage* sorel;

  // Handlers named after their controls.
  void btnKyrinconfigReadClick();
  void btnKyrinconfigWriteClick();
  void btnHalgoConfigReadClick();
  void btnHalgoConfigWriteClick();
  void btnSorelReadConfigClick();
  void btnSorelWriteConfigClick();
  // "Set zero here" of the Kyrin and the Halgo page: the active page decides.
  void btnKyrinHalgoSetZeroClick();
  void btnSorelSetZeroClick();
  // "Apply" of the Kyrin and the Halgo page.
  void btnKC_HC_NewMultiturnClick();
  // "Reset to factory settings" of all three pages.
  void btnResetToFactoryClick();

  // The controls the view stands for, by name (a test checks that the
  // window has every one of them but the Calibration page's two edits).
  static std::vector<std::string> ControlNames();

  // Reads the view from the widgets; shows it in the widgets.
  ConfigView Load();
  void Show(const ConfigView& view);

 private:
  // Runs op on the view loaded from the widgets and shows the result. With
  // exclusive, the monitoring loop pauses for the operation.
  template <typename Op>
  auto Run(Op op, bool exclusive);
  ConfigPage ActiveConfigPage() const;

  MainWindow& w_;
};

}  // namespace meridot::ui

#pragma once
// The three status pages and their handlers: the family status steps the
// loop runs (registered in the monitor's TickHooks), the shared handlers of
// the persistent-status boxes and clear buttons, and the installation chart
// of the Kyrin page with its buttons, the air-gap zero and the chart export.

#include <QObject>

#include "monitor/InstallationChart.h"

namespace meridot::ui {

class MainWindow;
class KyrinStatusPage;
class HalgoStatusPage;
class SorelStatusPage;

class StatusPages : public QObject {
  Q_OBJECT
 public:
  explicit StatusPages(MainWindow& window);

  KyrinStatusPage* kyrin;
  HalgoStatusPage* halgo;
  SorelStatusPage* sorel;

  // Handlers named after their controls.
  void cbKyrinShowPersistentStatusClick();
  void btnClearPersistentStatusClick();
  void cbKinstallDrawClick();
  void btnKinstallClearClick();
  void btnKCopyClipboardClick();
  void lblKyrinairGapDblClick();

  // The installation chart as the Kyrin page shows it.
  const InstallationChart& chart() const { return chart_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  InstallReference Reference() const;

  MainWindow& w_;
  InstallationChart chart_;
  // The label whose double click the filter takes. Compared by address
  // only: the filter also sees its events while the page is being
  // destroyed, when the page's members may no longer be read.
  QObject* airGapLabel_ = nullptr;
};

}  // namespace meridot::ui

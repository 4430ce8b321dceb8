#pragma once
// The Halgo Status page: status word, temperature, velocity, signal level,
// battery module status, the air gap with its signal bar, the status panels,
// the battery module panels of Halgo and of BBM 4, and the persistent-status
// controls of BBM 4.

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace meridot::ui {

class HalgoStatusPage : public QWidget {
  Q_OBJECT
 public:
  explicit HalgoStatusPage(QWidget* parent = nullptr);

  // The bar for this air gap (mm) against the nominal installation distance.
  void ShowSignalBar(double nominalInstallationDistance, double airGap);

  QLabel* pnlHalgoStatus;
  QLabel* pnlHalgoTemp;
  QLabel* pnlHalgoVelocity;
  QLabel* pnlHalgoSignalLvl;
  QLabel* pnlHalgoBBMstatus;
  QLabel* lblHalgoAirGap;
  QLabel* lblHalgoBattVolt;
  QLabel* lblHalgoSerial;
  QFrame* shHBgSignal;
  QFrame* shHSignalLevel;
  QGroupBox* grpHalgo1BBM;
  QGroupBox* grpHalgo4BBM;
  QCheckBox* cbHalgo4ShowPersistentStatus;
  QPushButton* btnHalgo4ClearPersistent;
};

}  // namespace meridot::ui

#pragma once
// The Sorel Status page: status word, temperature, velocity, the status
// panels and the persistent-status controls.

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace meridot::ui {

class SorelStatusPage : public QWidget {
  Q_OBJECT
 public:
  explicit SorelStatusPage(QWidget* parent = nullptr);

  QLabel* pnlSorelStatus;
  QLabel* pnlSorelTemperature;
  QLabel* pnlSorelVelocity;
  QLabel* lblSorelSerial;
  QCheckBox* cbSorelPersistentStatus;
  QPushButton* btnSorecSlearStatus;
};

}  // namespace meridot::ui

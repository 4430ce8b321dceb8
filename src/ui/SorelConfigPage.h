#pragma once
// The Sorel Config page: offset, velocity filter, direction, LED
// temperatures, write protect; Read, Write, reset to factory, zero preset.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

namespace meridot::ui {

class SorelConfigPage : public QWidget {
  Q_OBJECT
 public:
  explicit SorelConfigPage(QWidget* parent = nullptr);

  QLineEdit* edSorelZero;
  QLineEdit* edSorelVelFilt;
  QCheckBox* cbSorelCountDir;
  QLineEdit* edSorelLedOffTemp;
  QLineEdit* edSorelLedOnTemp;
  QLineEdit* edSorelWriteProt;
  QLabel* lblSorelWriteProt;
  QLabel* lblSorelChecksum;
  QPushButton* btnSorelReadConfig;
  QPushButton* btnSorelWriteConfig;
  QPushButton* btnSorelResetFactory;
  QPushButton* btnSorelSetZero;
  QLabel* lblSorelZeroStatus;
};

}  // namespace meridot::ui

#pragma once
// The Halgo Config page: the configuration edits with the acceleration list
// of Halgo BBM 4, Read, Write, reset to factory, zero and multiturn preset.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

namespace meridot::ui {

class HalgoConfigPage : public QWidget {
  Q_OBJECT
 public:
  explicit HalgoConfigPage(QWidget* parent = nullptr);

  QLineEdit* edHC_ZeroOffset;
  QLineEdit* edHC_PosFiltVal;
  QLineEdit* edHC_PosFiltSpeed;
  QLineEdit* edHC_VelFiltVal;
  QLabel* lblHPosFilVal;
  QLabel* lblHPosFilSpd;
  QLabel* lblHVelFilt;
  QLabel* lblBBM4maxAccel;
  QComboBox* ddBBM4maxAcceleration;
  QLineEdit* edHC_WriteProtect;
  QLabel* lblHC_WriteProtect;
  QLabel* lblCkecksumConfigHalgo;
  QPushButton* btnHalgoConfigRead;
  QPushButton* btnHalgoConfigWrite;
  QPushButton* btnHC_ResetToFactory;
  QPushButton* btnHalgoZero;
  QLabel* lblHalgoZeroStatus;
  QLineEdit* edHC_multiturn;
  QPushButton* btnHC_NewMultiturn;
};

}  // namespace meridot::ui

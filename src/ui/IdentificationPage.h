#pragma once
// The Encoder identification page: what identification found (type, part
// and serial numbers, firmware) and the two parts of the electronic data
// sheet with their checksum verdicts.

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

namespace meridot::ui {

class IdentificationPage : public QWidget {
  Q_OBJECT
 public:
  explicit IdentificationPage(QWidget* parent = nullptr);

  QLabel* pnlEncoderType;
  QLabel* pnlNorvaIdent;
  QLabel* pnlNorvaSerial;
  QLabel* lblEncoderExtSerial;
  QLabel* pnlNorvaExtSerial;
  QLabel* pnlEncoderFWrev;
  QPushButton* btnCopyIdentification;
  QPushButton* btnReadEDS;
  QGroupBox* grpEdsCommon;
  QLabel* lblEDS1;
  QLabel* lblEDS1checksum;
  QGroupBox* grpEdsProfile;
  QLabel* lblEDS2;
  QLabel* lblEDS2checksum;
  // " Koeficienti za montažo " (hidden until the expert key)
  QGroupBox* grpInstallCoeff;
  QLabel* lblInstallCoeff;
};

}  // namespace meridot::ui

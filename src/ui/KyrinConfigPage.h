#pragma once
// The Kyrin Config page: the configuration edits, Read, Write, reset to
// factory, and the zero and multiturn preset. Its buttons are wired by
// ConfigPages, which runs the operations.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

namespace meridot::ui {

class KyrinConfigPage : public QWidget {
  Q_OBJECT
 public:
  explicit KyrinConfigPage(QWidget* parent = nullptr);

  QLineEdit* edKC_ZeroOffset;
  QLineEdit* edKC_PosFiltVal;
  QLineEdit* edKC_PosFiltSpeed;
  QLineEdit* edKC_VelFiltVal;
  QLineEdit* edKC_VelFiltSpeed;
  QLineEdit* edKC_MTarc;
  QLabel* lblKC_MTarc;
  QLineEdit* edKC_WriteProtect;
  QLabel* lblKC_WriteProtect;
  QLabel* lblCkecksumConfigKyrin;
  QPushButton* btnKyrinconfigRead;
  QPushButton* btnKyrinconfigWrite;
  QPushButton* btnKC_ResetToFactory;
  QPushButton* btnKyrinSetZero;
  QLabel* lblKyrinZeroStatus;
  QLineEdit* edKC_multiturn;
  QPushButton* btnKC_NewMultiturn;
};

}  // namespace meridot::ui

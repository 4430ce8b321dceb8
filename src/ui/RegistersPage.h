#pragma once
// The BiSS Registers page: the direct registers as identification read them,
// KEY and COMMAND written by hand, one bank in a grid, the all-banks dump.

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QWidget>
#include <functional>
#include <string>

#include "biss/DirectRead.h"

namespace meridot {
class AccessLayer;
class Host;
struct FormatSettings;
}  // namespace meridot

namespace meridot::ui {

class RegistersPage : public QWidget {
  Q_OBJECT
 public:
  RegistersPage(AccessLayer& access, Host& host, FormatSettings& format, QWidget* parent = nullptr);

  // Shows the direct-register texts identification produced.
  void ShowDirectRegisters(const DirectRegisterPanels& panels);
  DirectRegisterPanels DirectRegisterTexts() const;

  // Handlers named after their controls.
  void btn0x48wrClick();
  void btn0x49wrClick();
  void btnBankReadClick();
  void btnSaveAllBanksClick();

  // Adds a line to the diagnostic log.
  std::function<void(const std::string&)> addLogLine;

  QGroupBox* grpBissDirectReg;
  QLabel *pnl0x40, *pnl0x41, *pnl0x42, *lbl0x42, *pnl0x43, *lbl0x43, *pnl0x44, *pnl0x78, *pnl0x7E, *lblManufIDTxt;
  QLineEdit *ed0x48, *ed0x49;
  QPushButton *btn0x48wr, *btn0x49wr, *btnReadDirect;

  QGroupBox* grpAllBanks;
  QSpinBox* seBankSelect;
  QTableWidget* stgrBank;
  QPushButton *btnBankRead, *btnSaveAllBanks;
  QLabel* lblSaveAllBanks;

 signals:
  // The direct group's "Read": identification, run by the window.
  void readDirectClicked();

 private:
  void WriteEdit(uint8_t address, QLineEdit* edit);
  void Log(const std::string& line);
  void BuildLayout();

  AccessLayer& access_;
  Host& host_;
  FormatSettings& format_;
};

}  // namespace meridot::ui

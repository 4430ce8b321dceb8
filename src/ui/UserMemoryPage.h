#pragma once
// The User memory page: one byte read and written, every user bank saved to
// a file and loaded back, and the destructive test of all user banks.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QWidget>
#include <functional>
#include <string>

#include "config/MemoryFileHeader.h"

namespace meridot {
class AccessLayer;
class Host;
}  // namespace meridot

namespace meridot::ui {

class UserMemoryPage : public QWidget {
  Q_OBJECT
 public:
  UserMemoryPage(AccessLayer& access, Host& host, QWidget* parent = nullptr);

  // Handlers named after their controls.
  void btnUserMemReadClick();
  void btnUserMemWriteClick();
  void btnUserMemSaveFileClick();
  void btnUserMemLoadFileClick();
  void btnTestUserMemClick();

  // Window services: the diagnostic log, whether this page is the active
  // one, the identification texts for the file's header, the encoder supply
  // (as its radio buttons switch it).
  std::function<void(const std::string&)> addLogLine;
  std::function<bool()> isActivePage;
  std::function<IdentificationPanels()> identificationPanels;
  std::function<void(bool on)> switchPower;

  QLabel* lblUserMemPageLimits;
  QGroupBox* grpUserMemSingle;
  QSpinBox *seUserMemBankSel, *seUserMemAddr, *seUserMemValue;
  QPushButton *btnUserMemRead, *btnUserMemWrite;
  QCheckBox* cbUserMemWriteVerify;
  QLabel* lblUserMemVerifyStatus;
  QGroupBox* grpUserMemBulk;
  QPushButton *btnUserMemLoadFile, *btnUserMemSaveFile;
  QLabel* lblUserMemBulkStatus;
  QGroupBox* grpUserMemTest;
  QPushButton* btnTestUserMem;
  QProgressBar* pbTestUserMem;
  QLabel* lblUserMemTestResult;

 private:
  void BulkStatus(const std::string& text);
  void Log(const std::string& line);
  void BuildLayout();

  AccessLayer& access_;
  Host& host_;
};

}  // namespace meridot::ui

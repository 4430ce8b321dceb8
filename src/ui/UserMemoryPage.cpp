/*
 * Builds the User memory page's controls and routes its buttons and spin boxes to the core
 * user-memory functions, showing their results in the page's labels and progress bar and sending
 * their log lines to the window's log. The page keeps references to the access layer and host it
 * is given, and passes both to every core call. The window supplies its services through the
 * public std::function members; each one may be left unset and is checked before use. The
 * constructor creates every control, then lays them out, then connects the signals.
 */
#include "ui/UserMemoryPage.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "biss/AccessLayer.h"
#include "config/UserMemory.h"
#include "config/UserMemoryTest.h"
#include "tools/Host.h"
#include "ui/Widgets.h"

namespace meridot::ui {

// The spin boxes get their start values inside MakeSpin, before the connects at the end, so
// building the page fires no read.
UserMemoryPage::UserMemoryPage(AccessLayer& access, Host& host, QWidget* parent)
    : QWidget(parent), access_(access), host_(host) {
  setObjectName("TabUserMem");

  lblUserMemPageLimits = MakeLabel(this, "lblUserMemPageLimits", "");

  grpUserMemSingle = MakeGroup(this, "grpUserMemSingle", " Single parameter ");
  // Bank and value are bounded to one byte and the address to 0..63; these ranges are the only
  // checks this page makes before calling the core.
  seUserMemBankSel = MakeSpin(grpUserMemSingle, "seUserMemBankSel", 0, 255, 0);
  seUserMemAddr = MakeSpin(grpUserMemSingle, "seUserMemAddr", 0, 63, 0);
  seUserMemValue = MakeSpin(grpUserMemSingle, "seUserMemValue", 0, 255, 0);
  btnUserMemRead = MakeButton(grpUserMemSingle, "btnUserMemRead", "Read");
  btnUserMemWrite = MakeButton(grpUserMemSingle, "btnUserMemWrite", "Write");
  cbUserMemWriteVerify = MakeCheck(grpUserMemSingle, "cbUserMemWriteVerify", "Verify");
  // Verify starts checked; its state goes to WriteUserMemoryByte as the verify flag on every
  // write.
  cbUserMemWriteVerify->setChecked(true);
  lblUserMemVerifyStatus = MakeLabel(grpUserMemSingle, "lblUserMemVerifyStatus", "");

  grpUserMemBulk = MakeGroup(this, "grpUserMemBulk", " Bulk read / write ");
  btnUserMemLoadFile = MakeButton(grpUserMemBulk, "btnUserMemLoadFile", "Load File && Bulk Write");
  btnUserMemSaveFile = MakeButton(grpUserMemBulk, "btnUserMemSaveFile", "Bulk Read && Save File");
  lblUserMemBulkStatus = MakeLabel(grpUserMemBulk, "lblUserMemBulkStatus", "...");

  grpUserMemTest = MakeGroup(this, "grpUserMemTest", " Test ");
  btnTestUserMem = MakeButton(grpUserMemTest, "btnTestUserMem", "Test all user banks");
  pbTestUserMem = new QProgressBar(grpUserMemTest);
  pbTestUserMem->setObjectName("pbTestUserMem");
  // 0..100 is only the start-up range; a test run sets its own maximum through
  // feedback.progressMaximum.
  pbTestUserMem->setRange(0, 100);
  pbTestUserMem->setValue(0);
  lblUserMemTestResult = MakeLabel(grpUserMemTest, "lblUserMemTestResult", "");

  BuildLayout();

  connect(btnUserMemRead, &QPushButton::clicked, this, &UserMemoryPage::btnUserMemReadClick);
  // Changing the address or the bank reads the selected byte at once, through the same guarded
  // handler as the Read button.
  connect(seUserMemAddr, &QSpinBox::valueChanged, this, [this](int) { btnUserMemReadClick(); });
  connect(seUserMemBankSel, &QSpinBox::valueChanged, this, [this](int) { btnUserMemReadClick(); });
  connect(btnUserMemWrite, &QPushButton::clicked, this, &UserMemoryPage::btnUserMemWriteClick);
  connect(btnUserMemSaveFile, &QPushButton::clicked, this, &UserMemoryPage::btnUserMemSaveFileClick);
  connect(btnUserMemLoadFile, &QPushButton::clicked, this, &UserMemoryPage::btnUserMemLoadFileClick);
  connect(btnTestUserMem, &QPushButton::clicked, this, &UserMemoryPage::btnTestUserMemClick);
}

void UserMemoryPage::BuildLayout() {
  auto* single = new QGridLayout(grpUserMemSingle);
  single->addWidget(new QLabel("Bank", grpUserMemSingle), 0, 0);
  single->addWidget(seUserMemBankSel, 0, 1);
  single->addWidget(new QLabel("Address", grpUserMemSingle), 1, 0);
  single->addWidget(seUserMemAddr, 1, 1);
  single->addWidget(new QLabel("Value", grpUserMemSingle), 2, 0);
  single->addWidget(seUserMemValue, 2, 1);
  single->addWidget(btnUserMemRead, 0, 2);
  single->addWidget(btnUserMemWrite, 1, 2);
  single->addWidget(cbUserMemWriteVerify, 2, 2);
  single->addWidget(lblUserMemVerifyStatus, 3, 0, 1, 3);
  // The empty stretch row below the status label keeps the grid's rows at the top of the group.
  single->setRowStretch(4, 1);

  auto* bulk = new QVBoxLayout(grpUserMemBulk);
  bulk->addWidget(btnUserMemLoadFile);
  bulk->addWidget(btnUserMemSaveFile);
  bulk->addWidget(lblUserMemBulkStatus);
  bulk->addStretch(1);

  auto* test = new QVBoxLayout(grpUserMemTest);
  test->addWidget(btnTestUserMem);
  test->addWidget(pbTestUserMem);
  test->addWidget(lblUserMemTestResult);
  test->addStretch(1);

  // Equal stretch factors of 1 give the three groups equal shares of the width.
  auto* groups = new QHBoxLayout;
  groups->addWidget(grpUserMemSingle, 1);
  groups->addWidget(grpUserMemBulk, 1);
  groups->addWidget(grpUserMemTest, 1);
  auto* page = new QVBoxLayout(this);
  page->addWidget(lblUserMemPageLimits);
  // The limits label keeps its natural height, and the group row takes all the extra height.
  page->addLayout(groups, 1);
}

// Empty lines are dropped, and nothing is logged while the window has set no log service.
void UserMemoryPage::Log(const std::string& line) {
  if (addLogLine && !line.empty()) addLogLine(line);
}

void UserMemoryPage::BulkStatus(const std::string& text) {
  lblUserMemBulkStatus->setText(ToQt(text));
  // repaint() paints the label at once, so each status shows while the bulk operation is still
  // running inside this call.
  lblUserMemBulkStatus->repaint();
}

void UserMemoryPage::btnUserMemReadClick() {
  // An unset isActivePage counts as inactive, so no read happens until the window provides the
  // check and this page is in front.
  if (!isActivePage || !isActivePage()) return;
  const UserMemoryByteRead read = ReadUserMemoryByte(access_, seUserMemBankSel->value(), seUserMemAddr->value());
  // Only a read that returned a value changes the value box, so a failed read leaves the last
  // value shown but still logs its line. Setting the value box does not trigger another read,
  // because its valueChanged is not connected.
  if (read.value) seUserMemValue->setValue(*read.value);
  Log(read.logLine);
}

void UserMemoryPage::btnUserMemWriteClick() {
  // The verify label is reset before the write, so a result from an earlier write never stays next
  // to this one.
  lblUserMemVerifyStatus->setText(kVerifyUnknown);
  const UserMemoryByteWrite write =
      WriteUserMemoryByte(access_, host_, seUserMemBankSel->value(), seUserMemAddr->value(), seUserMemValue->value(),
                          cbUserMemWriteVerify->isChecked(), [this](bool enabled) {
                            btnUserMemWrite->setEnabled(enabled);
                            btnUserMemWrite->repaint();
                          });
  lblUserMemVerifyStatus->setText(ToQt(write.verifyLabel));
  Log(write.logLine);
}

void UserMemoryPage::btnUserMemSaveFileClick() {
  // With no identification service, the file header gets default-built panels.
  const IdentificationPanels panels = identificationPanels ? identificationPanels() : IdentificationPanels{};
  SaveUserMemory(access_, host_, panels, [this](const std::string& text) { BulkStatus(text); });
}

void UserMemoryPage::btnUserMemLoadFileClick() {
  LoadUserMemory(access_, host_, [this](const std::string& text) { BulkStatus(text); });
}

// Each feedback callback maps one kind of test progress onto this page's controls or the window's
// power service.
void UserMemoryPage::btnTestUserMemClick() {
  UserMemoryTestFeedback feedback;
  feedback.button = [this](bool enabled) { btnTestUserMem->setEnabled(enabled); };
  // A new maximum also sets the bar back to zero, so every run starts from an empty bar.
  feedback.progressMaximum = [this](int maximum) {
    pbTestUserMem->setRange(0, maximum);
    pbTestUserMem->setValue(0);
  };
  feedback.progress = [this](int position) { pbTestUserMem->setValue(position); };
  feedback.result = [this](const std::string& text) {
    lblUserMemTestResult->setText(ToQt(text));
    lblUserMemTestResult->repaint();
  };
  feedback.power = [this](bool on) {
    // A power request is ignored when the window has set no power service.
    if (switchPower) switchPower(on);
  };
  // Only the result's log line is used here; everything else reaches the page through the feedback
  // callbacks.
  Log(TestUserMemory(access_, host_, feedback).logLine);
}

}  // namespace meridot::ui

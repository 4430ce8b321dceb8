/*
 * Builds the BiSS Registers page from two groups. The direct-register group has panels that
 * ShowDirectRegisters fills and DirectRegisterTexts reads back, plus edit-and-Write pairs for 0x48
 * and 0x49. The bank group has a bank selector and a 64-by-3 grid. Writes, bank reads and the
 * all-banks save go through WriteRegisterEdit, ReadBankGrid and SaveAllBanks on the access layer.
 * Refusals go to an error box and results to addLogLine. The direct "Read" button only emits
 * readDirectClicked, leaving identification to the window.
 */
#include "ui/RegistersPage.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "biss/BankDump.h"
#include "biss/RegisterPage.h"
#include "tools/Host.h"
#include "ui/Widgets.h"

namespace meridot::ui {

namespace {

// A sunken, read-only text panel at least 130 pixels wide, used for every direct-register value.
QLabel* ValuePanel(QWidget* parent, const char* name) {
  QLabel* panel = MakePanel(parent, name, "", ButtonFace());
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setMinimumWidth(130);
  return panel;
}

}  // namespace

RegistersPage::RegistersPage(AccessLayer& access, Host& host, FormatSettings& format, QWidget* parent)
    : QWidget(parent), access_(access), host_(host), format_(format) {
  setObjectName("TabBissRegisters");

  grpBissDirectReg = MakeGroup(this, "grpBissDirectReg", " BiSS Direct Registers");
  pnl0x40 = ValuePanel(grpBissDirectReg, "pnl0x40");
  pnl0x41 = ValuePanel(grpBissDirectReg, "pnl0x41");
  pnl0x42 = ValuePanel(grpBissDirectReg, "pnl0x42");
  lbl0x42 = MakeLabel(grpBissDirectReg, "lbl0x42", "?");
  pnl0x43 = ValuePanel(grpBissDirectReg, "pnl0x43");
  lbl0x43 = MakeLabel(grpBissDirectReg, "lbl0x43", "?");
  pnl0x44 = ValuePanel(grpBissDirectReg, "pnl0x44");
  ed0x48 = MakeEdit(grpBissDirectReg, "ed0x48", "");
  btn0x48wr = MakeButton(grpBissDirectReg, "btn0x48wr", "Write");
  ed0x49 = MakeEdit(grpBissDirectReg, "ed0x49", "");
  btn0x49wr = MakeButton(grpBissDirectReg, "btn0x49wr", "Write");
  pnl0x78 = ValuePanel(grpBissDirectReg, "pnl0x78");
  pnl0x7E = ValuePanel(grpBissDirectReg, "pnl0x7E");
  lblManufIDTxt = MakeLabel(grpBissDirectReg, "lblManufIDTxt", "?");
  btnReadDirect = MakeButton(grpBissDirectReg, "btnReadDirect", "Read");

  grpAllBanks = MakeGroup(this, "grpAllBanks", " All BiSS Banks");
  seBankSelect = MakeSpin(grpAllBanks, "seBankSelect", 0, 255, 0);
  // Every cell gets an item up front, so btnBankReadClick can call item()->setText on any of the
  // 64 rows and 3 columns without a null check.
  stgrBank = new QTableWidget(64, 3, grpAllBanks);
  stgrBank->setObjectName("stgrBank");
  stgrBank->horizontalHeader()->setVisible(false);
  stgrBank->verticalHeader()->setVisible(false);
  stgrBank->setEditTriggers(QAbstractItemView::NoEditTriggers);
  stgrBank->verticalHeader()->setDefaultSectionSize(18);
  for (int row = 0; row < 64; ++row)
    for (int column = 0; column < 3; ++column) stgrBank->setItem(row, column, new QTableWidgetItem);
  btnBankRead = MakeButton(grpAllBanks, "btnBankRead", "Read");
  btnSaveAllBanks = MakeButton(grpAllBanks, "btnSaveAllBanks", "Save all banks");
  lblSaveAllBanks = MakeLabel(grpAllBanks, "lblSaveAllBanks", "...");

  BuildLayout();

  connect(btn0x48wr, &QPushButton::clicked, this, &RegistersPage::btn0x48wrClick);
  connect(btn0x49wr, &QPushButton::clicked, this, &RegistersPage::btn0x49wrClick);
  connect(btnReadDirect, &QPushButton::clicked, this, &RegistersPage::readDirectClicked);
  connect(btnBankRead, &QPushButton::clicked, this, &RegistersPage::btnBankReadClick);
  // Each change of the bank number, arrow steps included, starts a full bank read at once.
  connect(seBankSelect, &QSpinBox::valueChanged, this, [this](int) { btnBankReadClick(); });
  connect(btnSaveAllBanks, &QPushButton::clicked, this, &RegistersPage::btnSaveAllBanksClick);
}

void RegistersPage::BuildLayout() {
  auto* direct = new QGridLayout(grpBissDirectReg);
  int row = 0;
  // Row is captured by reference, so each call fills the next grid row: caption in column 0, value
  // in 1, and the optional extra in 2.
  auto line = [&](const char* caption, QWidget* value, QWidget* extra) {
    direct->addWidget(new QLabel(caption, grpBissDirectReg), row, 0);
    direct->addWidget(value, row, 1);
    if (extra) direct->addWidget(extra, row, 2);
    ++row;
  };
  line("0x40 Bank Select", pnl0x40, nullptr);
  line("0x41 EDS Bank", pnl0x41, nullptr);
  line("0x42 Profile ID", pnl0x42, lbl0x42);
  line("0x43 SCD length", pnl0x43, lbl0x43);
  line("0x44 Serial Number", pnl0x44, nullptr);
  line("0x48 Key", ed0x48, btn0x48wr);
  line("0x49 Command", ed0x49, btn0x49wr);
  line("0x78 Device ID", pnl0x78, nullptr);
  line("0x7E Manufacturer ID", pnl0x7E, lblManufIDTxt);
  // Read sits under the value column after the last register. The stretch on the row below keeps
  // all lines packed at the top.
  direct->addWidget(btnReadDirect, row, 1);
  direct->setRowStretch(row + 1, 1);

  auto* banks = new QGridLayout(grpAllBanks);
  banks->addWidget(new QLabel("Bank Select", grpAllBanks), 0, 0);
  banks->addWidget(seBankSelect, 0, 1);
  banks->addWidget(btnBankRead, 0, 2);
  banks->addWidget(stgrBank, 1, 0, 1, 3);
  banks->addWidget(btnSaveAllBanks, 2, 0);
  banks->addWidget(lblSaveAllBanks, 2, 1, 1, 2);

  auto* page = new QHBoxLayout(this);
  // The direct group takes three fifths of the width and the bank grid two fifths.
  page->addWidget(grpBissDirectReg, 3);
  page->addWidget(grpAllBanks, 2);
}

void RegistersPage::ShowDirectRegisters(const DirectRegisterPanels& p) {
  pnl0x40->setText(ToQt(p.pnl0x40));
  pnl0x41->setText(ToQt(p.pnl0x41));
  pnl0x42->setText(ToQt(p.pnl0x42));
  lbl0x42->setText(ToQt(p.lbl0x42));
  pnl0x43->setText(ToQt(p.pnl0x43));
  lbl0x43->setText(ToQt(p.lbl0x43));
  pnl0x44->setText(ToQt(p.pnl0x44));
  pnl0x78->setText(ToQt(p.pnl0x78));
  pnl0x7E->setText(ToQt(p.pnl0x7E));
  lblManufIDTxt->setText(ToQt(p.lblManufIDTxt));
}

DirectRegisterPanels RegistersPage::DirectRegisterTexts() const {
  DirectRegisterPanels p;
  p.pnl0x40 = FromQt(pnl0x40->text());
  p.pnl0x41 = FromQt(pnl0x41->text());
  p.pnl0x42 = FromQt(pnl0x42->text());
  p.lbl0x42 = FromQt(lbl0x42->text());
  p.pnl0x43 = FromQt(pnl0x43->text());
  p.lbl0x43 = FromQt(lbl0x43->text());
  p.pnl0x44 = FromQt(pnl0x44->text());
  p.pnl0x78 = FromQt(pnl0x78->text());
  p.pnl0x7E = FromQt(pnl0x7E->text());
  p.lblManufIDTxt = FromQt(lblManufIDTxt->text());
  return p;
}

void RegistersPage::Log(const std::string& line) {
  // With no addLogLine set, log lines are dropped.
  if (addLogLine) addLogLine(line);
}

void RegistersPage::WriteEdit(uint8_t address, QLineEdit* edit) {
  RegisterEditWrite w = WriteRegisterEdit(access_, address, FromQt(edit->text()));
  // A non-empty refusal is shown as an error box, and no memo line is logged for it.
  if (!w.refusal.empty()) {
    host_.ShowMessage(MessageKind::Error, w.refusal);
    return;
  }
  Log(w.memoLine);
}

void RegistersPage::btn0x48wrClick() { WriteEdit(0x48, ed0x48); }
void RegistersPage::btn0x49wrClick() { WriteEdit(0x49, ed0x49); }

void RegistersPage::btnBankReadClick() {
  for (int row = 0; row < 64; ++row)
    for (int column = 0; column < 3; ++column) stgrBank->item(row, column)->setText({});
  BankReadOutcome outcome = ReadBankGrid(access_, seBankSelect->value());
  if (!outcome.ok) {
    Log(outcome.memoLine);
    return;
  }
  for (int row = 0; row < 64; ++row)
    for (int column = 0; column < 3; ++column)
      stgrBank->item(row, column)->setText(ToQt(outcome.grid[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)]));
}

void RegistersPage::btnSaveAllBanksClick() {
  // The device and manufacturer IDs are passed as the panels currently show them, that is, as last
  // set by ShowDirectRegisters.
  const DirectRegisterPanels shown = DirectRegisterTexts();
  SaveAllBanks(access_, host_, format_, {shown.pnl0x78, shown.pnl0x7E}, [this](const std::string& text) {
    lblSaveAllBanks->setText(ToQt(text));
    // repaint paints at once, so each progress text appears while SaveAllBanks is still running,
    // not only after it returns.
    lblSaveAllBanks->repaint();
  });
}

}  // namespace meridot::ui

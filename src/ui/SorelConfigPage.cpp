/*
 * Builds the configuration page: five edits and a direction check box in a captioned grid, a
 * checksum label, the Read, Write and factory-reset buttons, and a zero-preset group.
 * LayOutConfigPage places all of them. No handlers are connected here, so the buttons do nothing
 * until their owner connects them.
 */
#include "ui/SorelConfigPage.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/ConfigPageParts.h"
#include "ui/Widgets.h"

namespace meridot::ui {

SorelConfigPage::SorelConfigPage(QWidget* parent) : QWidget(parent) {
  setObjectName("TabSorelConfig");
  auto* config = MakeGroup(this, "grpSorelConfig", " Configuration ");
  auto* grid = new QGridLayout(config);
  edSorelZero = MakeEdit(config, "edSorelZero", "");
  edSorelVelFilt = MakeEdit(config, "edSorelVelFilt", "");
  cbSorelCountDir = MakeCheck(config, "cbSorelCountDir", "Invert direction");
  edSorelLedOffTemp = MakeEdit(config, "edSorelLedOffTemp", "");
  edSorelLedOnTemp = MakeEdit(config, "edSorelLedOnTemp", "");
  edSorelWriteProt = MakeEdit(config, "edSorelWriteProt", "");
  lblSorelWriteProt = MakeLabel(config, "lblSorelWriteProt", "");
  AddConfigRow(grid, "lbl_edSorelZero", "Position Offset", edSorelZero);
  AddConfigRow(grid, "lbl_edSorelVelFilt", "Velocity Filter Value", edSorelVelFilt);
  // rowCount() is the next free row, so the check box goes under the velocity filter in the value
  // column, with no caption.
  grid->addWidget(cbSorelCountDir, grid->rowCount(), 1);
  AddConfigRow(grid, "lbl_edSorelLedOffTemp", "LED off temperature", edSorelLedOffTemp);
  AddConfigRow(grid, "lbl_edSorelLedOnTemp", "LED on temperature", edSorelLedOnTemp);
  AddConfigRow(grid, "lbl_edSorelWriteProt", "Write Protect", edSorelWriteProt, lblSorelWriteProt);

  lblSorelChecksum = MakeChecksumLabel(this, "lblSorelChecksum");
  btnSorelReadConfig = MakeButton(this, "btnSorelReadConfig", "Read");
  btnSorelWriteConfig = MakeButton(this, "btnSorelWriteConfig", "Write");
  btnSorelResetFactory = MakeButton(this, "btnSorelResetFactory", "Reset to factory settings");

  const ZeroPresetGroup zero = MakeZeroPresetGroup(this, "grpSorelZero", "btnSorelSetZero", "lblSorelZeroStatus");
  // The zero-preset group creates its own button and status label. The page keeps pointers to them
  // so they can be reached like its other controls.
  btnSorelSetZero = zero.setZero;
  lblSorelZeroStatus = zero.status;

  LayOutConfigPage(this, config, lblSorelChecksum, btnSorelReadConfig, btnSorelWriteConfig, btnSorelResetFactory, zero.group);
}

}  // namespace meridot::ui

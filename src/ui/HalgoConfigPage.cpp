/*
 * Builds the Halgo Config page: a Configuration group with one captioned row per setting
 * (including the maximum-acceleration list), a checksum label, Read, Write and Reset buttons, and
 * the zero and multiturn preset group. LayOutConfigPage places these pieces. No handler is
 * connected here; other code reaches the widgets through the public pointers.
 */
#include "ui/HalgoConfigPage.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "config/ConfigView.h"
#include "ui/ConfigPageParts.h"
#include "ui/Widgets.h"

namespace meridot::ui {

HalgoConfigPage::HalgoConfigPage(QWidget* parent) : QWidget(parent) {
  setObjectName("TabHalgoConfig");
  auto* config = MakeGroup(this, "grpHalgoConfig", " Configuration ");
  auto* grid = new QGridLayout(config);
  edHC_ZeroOffset = MakeEdit(config, "edHC_ZeroOffset", "");
  edHC_PosFiltVal = MakeEdit(config, "edHC_PosFiltVal", "");
  edHC_PosFiltSpeed = MakeEdit(config, "edHC_PosFiltSpeed", "");
  edHC_VelFiltVal = MakeEdit(config, "edHC_VelFiltVal", "");
  ddBBM4maxAcceleration = new QComboBox(config);
  ddBBM4maxAcceleration->setObjectName("ddBBM4maxAcceleration");
  // Index -1 leaves the list with no selection, so nothing looks chosen until a value is shown.
  for (const char* item : kMaxAccelerationItems) ddBBM4maxAcceleration->addItem(item);
  ddBBM4maxAcceleration->setCurrentIndex(-1);
  edHC_WriteProtect = MakeEdit(config, "edHC_WriteProtect", "");
  edHC_WriteProtect->setReadOnly(true);  // a shortcut makes it editable
  // This label is handed to the write-protect row as its extra widget beside the edit.
  lblHC_WriteProtect = MakeLabel(config, "lblHC_WriteProtect", "");
  AddConfigRow(grid, "lbl_edHC_ZeroOffset", "Position Offset", edHC_ZeroOffset);
  // AddConfigRow returns the caption it creates; only these four captions are kept as fields.
  lblHPosFilVal = AddConfigRow(grid, "lblHPosFilVal", "Pos Filter Value", edHC_PosFiltVal);
  lblHPosFilSpd = AddConfigRow(grid, "lblHPosFilSpd", "Pos Filter Speed", edHC_PosFiltSpeed);
  lblHVelFilt = AddConfigRow(grid, "lblHVelFilt", "Velocity Filter Value", edHC_VelFiltVal);
  lblBBM4maxAccel = AddConfigRow(grid, "lblBBM4maxAccel", "Max Acceleration", ddBBM4maxAcceleration);
  AddConfigRow(grid, "lbl_edHC_WriteProtect", "Write Protect", edHC_WriteProtect, lblHC_WriteProtect);

  lblCkecksumConfigHalgo = MakeChecksumLabel(this, "lblCkecksumConfigHalgo");
  btnHalgoConfigRead = MakeButton(this, "btnHalgoConfigRead", "Read");
  btnHalgoConfigWrite = MakeButton(this, "btnHalgoConfigWrite", "Write");
  btnHC_ResetToFactory = MakeButton(this, "btnHC_ResetToFactory", "Reset to factory settings");

  // The names given here become the object names of the group's set-zero button, status label,
  // multiturn edit and apply button, which are then copied into this page's fields.
  const ZeroPresetGroup zero = MakeZeroPresetGroup(this, "grpHalgoZero", "btnHalgoZero", "lblHalgoZeroStatus",
                                                   "edHC_multiturn", "btnHC_NewMultiturn");
  btnHalgoZero = zero.setZero;
  lblHalgoZeroStatus = zero.status;
  edHC_multiturn = zero.multiturn;
  btnHC_NewMultiturn = zero.apply;

  LayOutConfigPage(this, config, lblCkecksumConfigHalgo, btnHalgoConfigRead, btnHalgoConfigWrite, btnHC_ResetToFactory, zero.group);
}

}  // namespace meridot::ui

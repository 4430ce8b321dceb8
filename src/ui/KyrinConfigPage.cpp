/*
 * Builds the Kyrin Config page the same way as the Halgo page. The differences are a velocity
 * filter speed row and a multiturn error arc row with its own side label, and no acceleration
 * list. Nothing is connected here; the buttons and edits are reached through the public pointers.
 */
#include "ui/KyrinConfigPage.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/ConfigPageParts.h"
#include "ui/Widgets.h"

namespace meridot::ui {

KyrinConfigPage::KyrinConfigPage(QWidget* parent) : QWidget(parent) {
  setObjectName("TabKyrinConfig");
  auto* config = MakeGroup(this, "grpKyrinConfig", " Configuration ");
  auto* grid = new QGridLayout(config);
  edKC_ZeroOffset = MakeEdit(config, "edKC_ZeroOffset", "");
  edKC_PosFiltVal = MakeEdit(config, "edKC_PosFiltVal", "");
  edKC_PosFiltSpeed = MakeEdit(config, "edKC_PosFiltSpeed", "");
  edKC_VelFiltVal = MakeEdit(config, "edKC_VelFiltVal", "");
  edKC_VelFiltSpeed = MakeEdit(config, "edKC_VelFiltSpeed", "");
  edKC_MTarc = MakeEdit(config, "edKC_MTarc", "");
  // This label is shown beside the arc edit as that row's extra widget.
  lblKC_MTarc = MakeLabel(config, "lblKC_MTarc", "");
  edKC_WriteProtect = MakeEdit(config, "edKC_WriteProtect", "");
  edKC_WriteProtect->setReadOnly(true);  // a shortcut makes it editable
  lblKC_WriteProtect = MakeLabel(config, "lblKC_WriteProtect", "");
  // Each caption gets the object name "lbl_" plus its edit's name; the returned caption labels are
  // not kept.
  AddConfigRow(grid, "lbl_edKC_ZeroOffset", "Position Offset", edKC_ZeroOffset);
  AddConfigRow(grid, "lbl_edKC_PosFiltVal", "Pos Filter Value", edKC_PosFiltVal);
  AddConfigRow(grid, "lbl_edKC_PosFiltSpeed", "Pos Filter Speed", edKC_PosFiltSpeed);
  AddConfigRow(grid, "lbl_edKC_VelFiltVal", "Velocity Filter Value", edKC_VelFiltVal);
  AddConfigRow(grid, "lbl_edKC_VelFiltSpeed", "Velocity Filter Speed", edKC_VelFiltSpeed);
  AddConfigRow(grid, "lbl_edKC_MtErrArc", "Multiturn Error Arc", edKC_MTarc, lblKC_MTarc);
  AddConfigRow(grid, "lbl_edKC_WriteProtect", "Write Protect", edKC_WriteProtect, lblKC_WriteProtect);

  lblCkecksumConfigKyrin = MakeChecksumLabel(this, "lblCkecksumConfigKyrin");
  btnKyrinconfigRead = MakeButton(this, "btnKyrinconfigRead", "Read");
  btnKyrinconfigWrite = MakeButton(this, "btnKyrinconfigWrite", "Write");
  btnKC_ResetToFactory = MakeButton(this, "btnKC_ResetToFactory", "Reset to factory settings");

  // The names given here become the object names of the group's set-zero button, status label,
  // multiturn edit and apply button, which are then copied into this page's fields.
  const ZeroPresetGroup zero =
      MakeZeroPresetGroup(this, "grpKyrinZero", "btnKyrinSetZero", "lblKyrinZeroStatus", "edKC_multiturn",
                          "btnKC_NewMultiturn");
  btnKyrinSetZero = zero.setZero;
  lblKyrinZeroStatus = zero.status;
  edKC_multiturn = zero.multiturn;
  btnKC_NewMultiturn = zero.apply;

  // LayOutConfigPage places the configuration group, the checksum label, the three buttons and the
  // zero group.
  LayOutConfigPage(this, config, lblCkecksumConfigKyrin, btnKyrinconfigRead, btnKyrinconfigWrite, btnKC_ResetToFactory, zero.group);
}

}  // namespace meridot::ui

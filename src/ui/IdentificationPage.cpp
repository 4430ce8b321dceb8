/*
 * Builds the encoder identification page. It has an Encoder group of captioned read-only value
 * panels with a copy button, a hidden installation-coefficient group, the two data-sheet groups
 * with their text and checksum panels, and a Read button. The constructor only creates and
 * arranges widgets; filling them and wiring the buttons are left to other code through the public
 * pointers.
 */
#include "ui/IdentificationPage.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ui/Widgets.h"

namespace meridot::ui {

namespace {
// A sunken, button-face value panel at least 220 px wide, whose text can be selected with the
// mouse for copying.
QLabel* ValuePanel(QWidget* parent, const char* name) {
  QLabel* p = MakePanel(parent, name, "", ButtonFace());
  p->setFrameShadow(QFrame::Sunken);
  p->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
  p->setMinimumWidth(220);
  p->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return p;
}

// The fixed-pitch system font gives every character the same width; top-left alignment keeps
// multi-line text anchored.
QLabel* EdsText(QWidget* parent, const char* name) {
  QLabel* l = MakeLabel(parent, name, "");
  l->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  l->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  l->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return l;
}
}  // namespace

IdentificationPage::IdentificationPage(QWidget* parent) : QWidget(parent) {
  setObjectName("TabEncoderIdentification");

  auto* ident = MakeGroup(this, "grpEncoderIdent", " Encoder ");
  pnlEncoderType = ValuePanel(ident, "pnlEncoderType");
  pnlNorvaIdent = ValuePanel(ident, "pnlNorvaIdent");
  pnlNorvaSerial = ValuePanel(ident, "pnlNorvaSerial");
  // Unlike the other captions, which are created unnamed in the grid below, this caption is kept
  // as a field.
  lblEncoderExtSerial = MakeLabel(ident, "lblEncoderExtSerial", "Extended serial");
  pnlNorvaExtSerial = ValuePanel(ident, "pnlNorvaExtSerial");
  pnlEncoderFWrev = ValuePanel(ident, "pnlEncoderFWrev");
  btnCopyIdentification = MakeButton(ident, "btnCopyIdentification", "Copy to clipboard");

  auto* g = new QGridLayout(ident);
  g->addWidget(new QLabel("Encoder type"), 0, 0);
  g->addWidget(pnlEncoderType, 0, 1);
  g->addWidget(new QLabel("Part number"), 1, 0);
  g->addWidget(pnlNorvaIdent, 1, 1);
  g->addWidget(new QLabel("Serial number"), 2, 0);
  g->addWidget(pnlNorvaSerial, 2, 1);
  g->addWidget(lblEncoderExtSerial, 3, 0);
  g->addWidget(pnlNorvaExtSerial, 3, 1);
  g->addWidget(new QLabel("Firmware"), 4, 0);
  g->addWidget(pnlEncoderFWrev, 4, 1);
  // The copy button sits under the values in column 1, aligned left.
  g->addWidget(btnCopyIdentification, 5, 1, Qt::AlignLeft);

  grpInstallCoeff = MakeGroup(this, "grpInstallCoeff", QString::fromUtf8(" Koeficienti za montažo "));
  lblInstallCoeff = MakeLabel(grpInstallCoeff, "lblInstallCoeff", "");
  (new QVBoxLayout(grpInstallCoeff))->addWidget(lblInstallCoeff);
  // The group starts hidden.
  grpInstallCoeff->setVisible(false);

  grpEdsCommon = MakeGroup(this, "grpEdsCommon", " Common part ");
  lblEDS1 = EdsText(grpEdsCommon, "lblEDS1");
  lblEDS1checksum = MakePanel(grpEdsCommon, "lblEDS1checksum", "", ButtonFace());
  auto* c = new QVBoxLayout(grpEdsCommon);
  // The text takes the spare height, and the checksum panel stays at the bottom.
  c->addWidget(lblEDS1, 1);
  c->addWidget(lblEDS1checksum);

  grpEdsProfile = MakeGroup(this, "grpEdsProfile", " BiSS Profile ");
  lblEDS2 = EdsText(grpEdsProfile, "lblEDS2");
  lblEDS2checksum = MakePanel(grpEdsProfile, "lblEDS2checksum", "", ButtonFace());
  auto* p = new QVBoxLayout(grpEdsProfile);
  p->addWidget(lblEDS2, 1);
  p->addWidget(lblEDS2checksum);

  btnReadEDS = MakeButton(this, "btnReadEDS", "Read");

  auto* left = new QVBoxLayout;
  left->addWidget(ident);
  left->addWidget(grpInstallCoeff);
  left->addWidget(btnReadEDS, 0, Qt::AlignLeft);
  left->addStretch(1);
  auto* all = new QHBoxLayout(this);
  // The left column keeps its natural width, while the two data-sheet groups share the rest
  // equally.
  all->addLayout(left, 0);
  all->addWidget(grpEdsCommon, 1);
  all->addWidget(grpEdsProfile, 1);
}

}  // namespace meridot::ui

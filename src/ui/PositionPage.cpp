#include "ui/PositionPage.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/Widgets.h"

namespace meridot::ui {

PositionPage::PositionPage(QWidget* parent) : QWidget(parent) {
  setObjectName("TabPosition");

  auto* frame = MakeGroup(this, "grpFrameLength", " Frame ");
  sePosMTlen = MakeSpin(frame, "sePosMTlen", 0, 24, 1);
  sePosSTlen = MakeSpin(frame, "sePosSTlen", 0, 32, 1);
  sePosStatusLen = MakeSpin(frame, "sePosStatusLen", 0, 6, 2);

  auto* scaling = MakeGroup(this, "grpScaling", " Scaling ");
  seNominator = MakeSpin(scaling, "seNominator", -10000000, 10000000, 360, "Nominator");
  seDenominator = MakeSpin(scaling, "seDenominator", 1, 10000000, 1, "Denominator");
  edUnit = MakeEdit(scaling, "edUnit", "deg", "Units");

  auto* readout = MakeGroup(this, "grpPositionData", " Position data ");
  const QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  lblPosRX = MakeLabel(readout, "lblPosRX", "");
  lblRxBin = MakeLabel(readout, "lblRxBin", "");
  lblPosMT = MakeLabel(readout, "lblPosMT", "");
  lblPosST = MakeLabel(readout, "lblPosST", "");
  for (QLabel* l : {lblPosRX, lblRxBin, lblPosMT, lblPosST}) {
    l->setFont(mono);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
  }
  pnlCRCerror = MakePanel(readout, "pnlCRCerror", "CRC error", QColor(0x80, 0x80, 0x80));
  pnlCRCerror->setFixedSize(90, 24);
  lblEDSreportDataLen = MakeLabel(this, "lblEDSreportDataLen", "");
  lblEDSreportDataLen->setFont(mono);

  auto* f = new QGridLayout(frame);
  f->addWidget(new QLabel("Multiturn bits"), 0, 0);
  f->addWidget(sePosMTlen, 0, 1);
  f->addWidget(new QLabel("Singleturn bits"), 1, 0);
  f->addWidget(sePosSTlen, 1, 1);
  f->addWidget(new QLabel("Status bits"), 2, 0);
  f->addWidget(sePosStatusLen, 2, 1);

  auto* s = new QGridLayout(scaling);
  s->addWidget(new QLabel("Nominator"), 0, 0);
  s->addWidget(seNominator, 0, 1);
  s->addWidget(new QLabel("Denominator"), 1, 0);
  s->addWidget(seDenominator, 1, 1);
  s->addWidget(new QLabel("Units"), 2, 0);
  s->addWidget(edUnit, 2, 1);

  auto* r = new QGridLayout(readout);
  r->addWidget(new QLabel("Received:"), 0, 0);
  r->addWidget(lblPosRX, 0, 1);
  r->addWidget(new QLabel("Frame bits:"), 1, 0);
  r->addWidget(lblRxBin, 1, 1);
  r->addWidget(new QLabel("Multiturn:"), 2, 0);
  r->addWidget(lblPosMT, 2, 1);
  r->addWidget(new QLabel("Singleturn:"), 3, 0);
  r->addWidget(lblPosST, 3, 1);
  r->addWidget(pnlCRCerror, 4, 1, Qt::AlignLeft);
  r->setColumnStretch(1, 1);

  auto* left = new QVBoxLayout;
  left->addWidget(frame);
  left->addWidget(scaling);
  left->addWidget(lblEDSreportDataLen);
  left->addStretch(1);
  auto* all = new QHBoxLayout(this);
  all->addLayout(left, 1);
  all->addWidget(readout, 3, Qt::AlignTop);

  connect(sePosMTlen, &QSpinBox::valueChanged, this, [this](int) { emit multiturnLengthChanged(); });
  connect(sePosSTlen, &QSpinBox::valueChanged, this, [this](int) { emit singleturnLengthChanged(); });
  connect(seNominator, &QSpinBox::valueChanged, this, [this](int) { emit scalingChanged(); });
  connect(seDenominator, &QSpinBox::valueChanged, this, [this](int) { emit scalingChanged(); });
}

}  // namespace meridot::ui

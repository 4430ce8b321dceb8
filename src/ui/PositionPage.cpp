/*
 * The Encoder Position page builds its frame length, scaling and readout controls. Each edit
 * writes straight into the access layer's position settings and, for lengths and scaling, runs the
 * matching change routine. ShowSettings puts the settings back into the controls with their
 * signals blocked, so showing them never writes them again. The frame statistics group is
 * refreshed from outside through ShowFrameStatistics, at most once every 250 ms unless forced.
 */
#include "ui/PositionPage.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QSignalBlocker>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "biss/AccessLayer.h"
#include "biss/FrameLengths.h"
#include "monitor/FrameStatistics.h"
#include "ui/Widgets.h"

namespace meridot::ui {

PositionPage::PositionPage(AccessLayer& access, QWidget* parent) : QWidget(parent), access_(access) {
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

  grpFrameStatistics = MakeGroup(this, "grpFrameStatistics", " Frame statistics ");
  const char* statisticNames[] = {"lblStatFrames",      "lblStatCrcErrors",         "lblStatTimeouts",
                                  "lblStatErrorBits",   "lblStatWarningBits",       "lblStatTransportFailures",
                                  "lblStatReidentifications", "lblStatRate"};
  auto* st = new QGridLayout(grpFrameStatistics);
  for (std::size_t i = 0; i < lblFrameStatistics.size(); ++i) {
    lblFrameStatistics[i] = MakeLabel(grpFrameStatistics, statisticNames[i], "");
    lblFrameStatistics[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Labels fill the grid column by column, four rows each. For example, index 5 lands at row 1
    // (5 % 4) and column 1 (5 / 4).
    st->addWidget(lblFrameStatistics[i], static_cast<int>(i % 4), static_cast<int>(i / 4));
  }
  btnFrameStatisticsReset = MakeButton(grpFrameStatistics, "btnFrameStatisticsReset", "Reset",
                                       "Count the frames again from now");
  st->addWidget(btnFrameStatisticsReset, 0, 2, Qt::AlignTop | Qt::AlignRight);
  // The two label columns share the spare width evenly; the column holding the Reset button does
  // not stretch.
  st->setColumnStretch(0, 1);
  st->setColumnStretch(1, 1);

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
  auto* right = new QVBoxLayout;
  right->addWidget(readout);
  right->addWidget(grpFrameStatistics);
  right->addStretch(1);
  auto* all = new QHBoxLayout(this);
  all->addLayout(left, 1);
  // The left column takes one part of the spare width and the right column three.
  all->addLayout(right, 3);

  // Both scaling spins run the same handler, which reads both values, so editing either one stores
  // the pair.
  connect(sePosMTlen, &QSpinBox::valueChanged, this, &PositionPage::sePosMTlenChange);
  connect(sePosSTlen, &QSpinBox::valueChanged, this, &PositionPage::sePosSTlenChange);
  connect(seNominator, &QSpinBox::valueChanged, this, &PositionPage::seNominatorChange);
  connect(seDenominator, &QSpinBox::valueChanged, this, &PositionPage::seNominatorChange);
  // Status bits and units go straight into the settings and run no change routine.
  connect(sePosStatusLen, &QSpinBox::valueChanged, this, [this](int v) { access_.Settings.StatusBits = v; });
  connect(edUnit, &QLineEdit::textChanged, this, [this](const QString& t) { access_.Settings.Unit = FromQt(t); });
}

// The length is stored before MtLengthChange runs, so the routine sees the new value.
void PositionPage::sePosMTlenChange() {
  access_.Settings.MtBits = sePosMTlen->value();
  MtLengthChange(access_);
}

void PositionPage::sePosSTlenChange() {
  access_.Settings.StBits = sePosSTlen->value();
  StLengthChange(access_);
  // ShowSettings puts back every setting StLengthChange may have altered, with signals blocked, so
  // the new values do not rerun these handlers.
  ShowSettings();  // the denominator follows the data sheet
}

void PositionPage::seNominatorChange() {
  access_.Settings.Nominator = seNominator->value();
  access_.Settings.Denominator = seDenominator->value();
  NominatorChange(access_);
}

// While the blockers live, setting the values fires none of the change handlers above. Otherwise
// each one would write the settings back and rerun its change routine; the blockers release at the
// end of the scope.
void PositionPage::ShowSettings() {
  const PositionSettings& s = access_.Settings;
  const QSignalBlocker b1(sePosMTlen), b2(sePosSTlen), b3(sePosStatusLen), b4(seNominator), b5(seDenominator),
      b6(edUnit);
  sePosMTlen->setValue(s.MtBits);
  sePosSTlen->setValue(s.StBits);
  sePosStatusLen->setValue(s.StatusBits);
  seNominator->setValue(s.Nominator);
  seDenominator->setValue(s.Denominator);
  edUnit->setText(QString::fromStdString(s.Unit));
}

void PositionPage::ShowFrameStatistics(const FrameStatistics& statistics, uint32_t now, bool force) {
  constexpr uint32_t kEveryMs = 250;
  // Unless forced, a call within 250 ms of the last display returns early, and the first call
  // always shows. Unsigned subtraction survives tick count wraparound: shown at 4294967200 and now
  // 50 gives 146, still under 250.
  if (!force && statisticsShown_ && now - statisticsShownAt_ < kEveryMs) return;
  statisticsShown_ = true;
  statisticsShownAt_ = now;
  const std::vector<std::string> lines = FrameStatisticsLines(statistics, now);
  // Extra lines or extra labels are ignored, and a label's text changes only when it differs.
  for (std::size_t i = 0; i < lblFrameStatistics.size() && i < lines.size(); ++i) {
    const QString text = QString::fromStdString(lines[i]);
    if (lblFrameStatistics[i]->text() != text) lblFrameStatistics[i]->setText(text);
  }
}

}  // namespace meridot::ui

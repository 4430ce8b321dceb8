/*
 * Wires the Kyrin, Halgo and Sorel status pages to the monitor and the window. The constructor
 * stores one status hook per family in the monitor's TickHooks, so each loop tick runs the family
 * step with that page's persistent-status box. The Kyrin hook also feeds and shows the
 * installation chart while its draw box is checked. The handlers for the boxes, buttons and the
 * air-gap double click reach the encoder and the monitor state through the window held in w_.
 */
#include "ui/StatusPages.h"

#include <QEvent>

#include "monitor/PersistentStatus.h"
#include "monitor/StatusSteps.h"
#include "record/ClipboardCopy.h"
#include "ui/ChartExporter.h"
#include "ui/HalgoStatusPage.h"
#include "ui/IdentificationPage.h"
#include "ui/KyrinStatusPage.h"
#include "ui/MainWindow.h"
#include "ui/SorelStatusPage.h"
#include "ui/Widgets.h"

namespace meridot::ui {

StatusPages::StatusPages(MainWindow& w)
    : QObject(&w), kyrin(new KyrinStatusPage), halgo(new HalgoStatusPage), sorel(new SorelStatusPage), w_(w) {
  TickHooks& hooks = w.monitor().Hooks;
  // The chart is handed to the step only while drawing, so points are added only then; the tick
  // calls ShowChart with false, the button handlers with true.
  hooks.KyrinStatus = [this](TickContext& ctx) {
    const bool drawing = kyrin->cbKinstallDraw->isChecked();
    const StatusShown shown =
        KyrinStatusStep(ctx, kyrin->cbKyrinShowPersistentStatus->isChecked(), drawing ? &chart_ : nullptr);
    if (drawing) kyrin->ShowChart(chart_, false);
    return OutcomeOf(shown);
  };
  hooks.HalgoStatus = [this](TickContext& ctx) {
    const HalgoStatusShown shown = HalgoStatusStep(ctx, halgo->cbHalgo4ShowPersistentStatus->isChecked());
    // The bar is updated only on ticks where the step reports the air gap as shown, from the
    // nominal installation distance and the live air gap.
    if (shown.airGapShown)
      halgo->ShowSignalBar(ctx.layer.Signature.NominalInstallationDistance, ctx.monitor.LiveStatus.AirGap);
    return OutcomeOf(shown);
  };
  hooks.SorelStatus = [this](TickContext& ctx) {
    return OutcomeOf(SorelStatusStep(ctx, sorel->cbSorelPersistentStatus->isChecked()));
  };

  // All three boxes share one handler, which works from the Kyrin and Halgo boxes and the encoder
  // connection state.
  for (QCheckBox* box :
       {kyrin->cbKyrinShowPersistentStatus, halgo->cbHalgo4ShowPersistentStatus, sorel->cbSorelPersistentStatus})
    connect(box, &QCheckBox::toggled, this, &StatusPages::cbKyrinShowPersistentStatusClick);
  for (QPushButton* button :
       {kyrin->btnKyrinClearPersistentStatus, halgo->btnHalgo4ClearPersistent, sorel->btnSorecSlearStatus})
    connect(button, &QPushButton::clicked, this, &StatusPages::btnClearPersistentStatusClick);

  connect(kyrin->cbKinstallDraw, &QCheckBox::toggled, this, &StatusPages::cbKinstallDrawClick);
  connect(kyrin->btnKinstallClear, &QPushButton::clicked, this, &StatusPages::btnKinstallClearClick);
  connect(kyrin->btnKCopyClipboard, &QPushButton::clicked, this, &StatusPages::btnKCopyClipboardClick);
  airGapLabel_ = kyrin->lblKyrinairGap;
  // The filter watches the label's events so that a double click can zero the air gap.
  airGapLabel_->installEventFilter(this);
  ChartExporter::Attach(kyrin->chartKinstall, w.host(), w.ChartImageDialog());
}

bool StatusPages::eventFilter(QObject* watched, QEvent* event) {
  // A double click on the air-gap label is consumed here; every other event goes on to the default
  // handling.
  if (watched == airGapLabel_ && event->type() == QEvent::MouseButtonDblClick) {
    lblKyrinairGapDblClick();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

void StatusPages::cbKyrinShowPersistentStatusClick() {
  // The helper decides which clear buttons are enabled and whether 0 is written to register 0x40.
  const PersistentStatusClick click =
      meridot::cbKyrinShowPersistentStatusClick(kyrin->cbKyrinShowPersistentStatus->isChecked(),
                                                halgo->cbHalgo4ShowPersistentStatus->isChecked(),
                                                w_.monitor().EncoderConnected);
  kyrin->btnKyrinClearPersistentStatus->setEnabled(click.kyrinClearEnabled);
  halgo->btnHalgo4ClearPersistent->setEnabled(click.halgo4ClearEnabled);
  if (click.selectBankZero) w_.access().WriteRegister(0x40, 0);
}

void StatusPages::btnClearPersistentStatusClick() {
  // Only a returned line is logged; an empty result writes nothing.
  if (const auto line = meridot::btnClearPersistentStatusClick(w_.access())) w_.AddLogLine(*line);
}

// Collects part number, firmware, air-gap coefficients, encoder type and position scaling into the
// one value the chart handlers take.
InstallReference StatusPages::Reference() const {
  const AccessLayer& a = const_cast<MainWindow&>(w_).access();
  const Monitor& m = const_cast<MainWindow&>(w_).monitor();
  InstallReference r;
  r.PartNumber = a.Signature.PartNumber;
  r.FWverSVN = a.Signature.FWverSVN;
  r.AirGapK = m.AirGapK;
  r.AirGapN = m.AirGapN;
  r.EncoderType = a.EncoderType;
  r.STmaxCount = a.Position.STmaxCount;
  r.Resolution_unit = a.Position.Resolution_unit;
  return r;
}

void StatusPages::cbKinstallDrawClick() {
  chart_.cbKinstallDrawClick(Reference());
  kyrin->ShowChart(chart_, true);
}

void StatusPages::btnKinstallClearClick() {
  chart_.btnKinstallClearClick(Reference());
  kyrin->ShowChart(chart_, true);
}

void StatusPages::btnKCopyClipboardClick() {
  CopyTextToClipboard(w_.host(), chart_.CopyDataText(w_.access().Signature));
}

void StatusPages::lblKyrinairGapDblClick() {
  Monitor& m = w_.monitor();
  // Only the new AirGapN is stored back in the monitor while AirGapK stays as it was, and the
  // identification page's coefficient label shows the result.
  const AirGapZero zero = meridot::lblKyrinairGapDblClick(m.AirGapK, m.AirGapN, m.LiveStatus.AirGap, w_.formatSettings);
  m.AirGapN = zero.AirGapN;
  w_.identification->lblInstallCoeff->setText(ToQt(zero.lblInstallCoeff));
}

}  // namespace meridot::ui

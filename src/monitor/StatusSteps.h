#pragma once
// The family status steps of the loop's tick: each reads its family's
// status, writes the live status values, puts texts, panel colours and (with
// "Log Encoder Errors" checked) log lines into the tick's result, and says
// whether the tick goes on. The pages register them in TickHooks with the
// state of their own controls; they run also while a recording needs them
// and the page is not in front.

#include "monitor/HalgoStatus.h"
#include "monitor/InstallationChart.h"
#include "monitor/KyrinStatus.h"
#include "monitor/SorelStatus.h"
#include "monitor/TickHooks.h"

namespace meridot {

// Kyrin-2 OLD, Kyrin-2, Kyrin-4. chart: the installation chart to feed, or
// null while "Draw " is not checked.
StatusShown KyrinStatusStep(TickContext& ctx, bool persistent, InstallationChart* chart);
// Halgo and Halgo BBM 4; type 3 accumulates Monitor::Encoder_Status_delay.
HalgoStatusShown HalgoStatusStep(TickContext& ctx, bool persistent);
// Sorel Rotary and Sorel Linear.
StatusShown SorelStatusStep(TickContext& ctx, bool persistent);

inline StepOutcome OutcomeOf(const StatusShown& shown) {
  return shown.ok ? StepOutcome::Continue : StepOutcome::ErrorExit;
}

}  // namespace meridot

/*
 * Each step builds its family's status input from the access layer's last position frame, the
 * layer's signature and the monitor's state, then runs the family's status read. It copies what
 * the read shows into the tick's result, with log lines only when "Log Encoder Errors" is checked.
 * The Halgo step also hands over the monitor's Encoder_Status_delay. The returned value lets the
 * caller map a failed read to the error exit through OutcomeOf.
 */
#include "monitor/StatusSteps.h"

#include "biss/AccessLayer.h"
#include "monitor/Monitor.h"

namespace meridot {

StatusShown KyrinStatusStep(TickContext& ctx, bool persistent, InstallationChart* chart) {
  const TEncoderPosition& pos = ctx.layer.Position;
  KyrinStatusInput in;
  in.type = ctx.layer.EncoderType;
  in.persistent = persistent;
  in.frameErrBit = pos.ErrBit;
  in.frameWarnBit = pos.WarnBit;
  in.AirGapK = ctx.monitor.AirGapK;
  in.AirGapN = ctx.monitor.AirGapN;
  StatusShown shown = ReadKyrinStatus(ctx.layer, in, ctx.monitor.LiveStatus, ctx.format);
  shown.ApplyTo(ctx.result, ctx.input.LogEncoderErrors);
  // The chart is fed only after a good read, so a failed register read leaves it untouched; a null
  // chart means no drawing.
  if (shown.ok && chart)
    chart->Feed({ctx.monitor.TestStOld, pos.ST_value, pos.Position_unit, ctx.monitor.LiveStatus.AirGap, pos.WarnBit,
                 pos.ErrCRC});
  return shown;
}

HalgoStatusShown HalgoStatusStep(TickContext& ctx, bool persistent) {
  const TEncoderPosition& pos = ctx.layer.Position;
  HalgoStatusInput in;
  in.type = ctx.layer.EncoderType;
  in.persistent = persistent;
  in.frameErrBit = pos.ErrBit;
  in.frameWarnBit = pos.WarnBit;
  in.RingMagnetSize = ctx.layer.Signature.RingMagnetSize;
  in.NominalInstallationDistance = ctx.layer.Signature.NominalInstallationDistance;
  HalgoStatusShown shown =
      ReadHalgoStatus(ctx.layer, in, ctx.monitor.Encoder_Status_delay, ctx.monitor.LiveStatus, ctx.format);
  shown.ApplyTo(ctx.result, ctx.input.LogEncoderErrors);
  return shown;
}

StatusShown SorelStatusStep(TickContext& ctx, bool persistent) {
  SorelStatusInput in{persistent, ctx.layer.Signature.PartNumber};
  StatusShown shown = ReadSorelStatus(ctx.layer, in, ctx.monitor.LiveStatus, ctx.format);
  shown.ApplyTo(ctx.result, ctx.input.LogEncoderErrors);
  return shown;
}

}  // namespace meridot

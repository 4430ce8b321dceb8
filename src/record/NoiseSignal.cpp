/*
 * Reads the signal level and velocity from registers chosen by encoder type. Each family's block
 * is fetched into the register buffer, and Big decodes big-endian fields from it. Any failed read
 * returns before status is changed, so the previous values stay.
 */
#include "record/NoiseSignal.h"

#include "biss/AccessLayer.h"
#include "monitor/LiveStatus.h"

namespace meridot {

namespace {

uint32_t Big(const AccessLayer& l, int from, int count) {
  uint32_t v = 0;
  // Big-endian: bytes 0x01, 0x02 give 0x0102 = 258.
  for (int i = 0; i < count; ++i) v = (v << 8) | l.RegisterBuffer[from + i];
  return v;
}

// Values above the signed 32-bit maximum are clamped there instead of turning negative.
int32_t SignalFrom32(uint32_t raw) { return raw > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int32_t>(raw); }

}  // namespace

NoiseSignalResult ReadNoiseSignal(AccessLayer& layer, TLiveStatus& s) {
  const uint8_t type = layer.EncoderType;
  if (type == kTypeKyrin4 || type == kTypeHalgoBbm4) {
    if (!layer.ReadRegisters(0x4E, 10)) return NoiseSignalResult::ReadFailed;
    s.SignalLevel = SignalFrom32(Big(layer, 2, 4));
    s.VelocityRaw = static_cast<int32_t>(Big(layer, 6, 4));
    // Halgo BBM 4 velocity is in tenths: raw 1234 gives 123.4.
    s.Velocity = type == kTypeHalgoBbm4 ? s.VelocityRaw / 10.0 : s.VelocityRaw;
    return NoiseSignalResult::Read;
  }
  if (type == kTypeHalgo) {
    if (!layer.ReadRegisters(0x4E, 2)) return NoiseSignalResult::ReadFailed;
    // Kept locally because the second read overwrites the buffer.
    const int16_t velocity = static_cast<int16_t>(Big(layer, 0, 2));
    if (!layer.ReadRegisters(0x51, 2)) return NoiseSignalResult::ReadFailed;
    s.SignalLevel = static_cast<int32_t>(Big(layer, 0, 2));
    s.VelocityRaw = velocity;
    s.Velocity = velocity / 10.0;
    return NoiseSignalResult::Read;
  }
  if (IsSorel(type)) {
    if (!layer.ReadRegisters(0x54, 4)) return NoiseSignalResult::ReadFailed;
    s.SignalLevel = 0;
    s.VelocityRaw = static_cast<int32_t>(Big(layer, 0, 4));
    const std::string& part = layer.Signature.PartNumber;
    // A part number shorter than three letters, or any letter other than T, P or S, leaves
    // Velocity as it was.
    const char third = part.size() >= 3 ? part[2] : '\0';
    if (third == 'T') s.Velocity = s.VelocityRaw;
    else if (third == 'P') s.Velocity = s.VelocityRaw / 10.0;
    else if (third == 'S') s.Velocity = s.VelocityRaw / 100.0;
    return NoiseSignalResult::NoSignal;
  }
  // Every other encoder type uses this register layout.
  if (!layer.ReadRegisters(0x4C, 7)) return NoiseSignalResult::ReadFailed;
  s.SignalLevel = static_cast<int32_t>(Big(layer, 2, 2));
  s.VelocityRaw = static_cast<int16_t>(Big(layer, 4, 2));
  s.Velocity = s.VelocityRaw;
  return NoiseSignalResult::Read;
}

}  // namespace meridot

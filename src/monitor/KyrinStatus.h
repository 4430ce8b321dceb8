#pragma once
// Status of a Kyrin encoder (Kyrin-2 OLD, Kyrin-2, Kyrin-4) as the Kyrin
// Status page shows it: the status word, temperature, signal level,
// velocity, the air gap computed from the signal level, one coloured panel
// per status bit and the "E: "/"W: " log lines of the set bits.

#include <cstdint>
#include <span>

#include "monitor/LiveStatus.h"
#include "monitor/StatusShown.h"
#include "tools/NumberFormat.h"

namespace meridot {

class AccessLayer;

// The registers of one status read, as read.
struct KyrinStatusRegisters {
  uint32_t status = 0;      // 16 bits for Kyrin-2 and OLD, 32 bits for Kyrin-4
  int16_t temperature = 0;  // degrees, shown without unit
  uint32_t signal = 0;      // 16 or 32 bits, unsigned
  int32_t velocity = 0;     // 16 or 32 bits, signed
};

struct KyrinStatusInput {
  uint8_t type = 2;             // 1, 2 or 7
  bool persistent = false;      // "Show Persistent Status" checked
  bool frameErrBit = false;     // the position frame of this tick (Kyrin-4 panels)
  bool frameWarnBit = false;
  float AirGapK = 0;            // installation coefficients of the part
  float AirGapN = 0;
};

// Status register: 0x4A, or the persistent copy (0x2C for Kyrin-2 and OLD,
// 0x58 for Kyrin-4).
uint8_t KyrinStatusRegister(uint8_t type, bool persistent);

// Reads the status register and the value block and decodes them. The
// persistent copy of a Kyrin-2 lives in bank 0, so bank 0 is selected before
// it is read (other operations leave other banks selected). Fills live with
// StatusWord, SignalLevel, VelocityRaw, Velocity and AirGap. A failed access
// gives ok == false with the texts cleared so far.
StatusShown ReadKyrinStatus(AccessLayer& layer, const KyrinStatusInput& in, TLiveStatus& live,
                            const FormatSettings& format);

// The decoding alone, for registers already read.
StatusShown DecodeKyrinStatus(const KyrinStatusRegisters& regs, const KyrinStatusInput& in, TLiveStatus& live,
                              const FormatSettings& format);

// Air gap in micrometres for a signal level: ln(level) * K + N, a level
// below 1 taken as 1.
double KyrinAirGap(double signalLevel, float K, float N);

// Every status panel of the Kyrin page with its caption, top to bottom.
std::span<const StatusPanel> KyrinStatusPanels();

}  // namespace meridot

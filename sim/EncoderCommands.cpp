// Register access, the KEY-then-COMMAND interface, storing, factory reset,
// self-calibration and the supply.

#include <cmath>

#include "sim/Encoder.h"

namespace meridot::sim {
namespace {

// Rotary: 2^stLength counts per turn, e.g. stLength 19 gives 524288. Linear: signal periods times
// interpolation.
double CountsPerUnitOf(const EncoderProfile& p) {
  if (p.linear) return static_cast<double>(p.signalPeriods) * p.interpolation;
  return std::ldexp(1.0, p.stLength);
}

// The fraction steps with the seed, e.g. seed 1 gives fmod(0.755034, 1) = 0.755034, so a rotary
// shaft starts at 3.755 turns.
double StartCounts(const EncoderProfile& p, uint32_t seed) {
  const double unit = CountsPerUnitOf(p);
  const double frac = std::fmod(0.137 + 0.618034 * seed, 1.0);
  if (p.linear) return unit * (120.0 + frac);  // 120 mm along the scale
  return unit * (3.0 + frac);                  // three turns and a bit
}

}  // namespace

// Members initialise in declaration order, so profile_ is already moved in when layout_, motion_
// and codeTrack_ read it.
Encoder::Encoder(EncoderProfile profile, Host& host, uint32_t seed)
    : profile_(std::move(profile)),
      layout_(MakeLayout(profile_)),
      host_(host),
      motion_(CountsPerUnitOf(profile_), StartCounts(profile_, seed), seed),
      random_(seed * 2654435761u + 17u),
      temperature_(profile_.temperature),
      codeTrack_(MakeCodeTrack(profile_.codeLength)) {
  BuildImage();
  // The last power-up is placed one full power-up delay in the past, so the delay has already
  // elapsed at construction.
  powerTick_ = host_.TickCount() - profile_.powerUpMs;
  motion_.SetSpeed(0, host_.TickCount());
  // Gives a cycle time of 990 to 1009 depending on the seed.
  cycleTime_ = static_cast<uint16_t>(990 + seed % 20);
}

void Encoder::SetSupply(bool on) {
  // Repeating the current state does nothing, so powerUps_ counts real switch-ons only.
  if (on == supplied_) return;
  supplied_ = on;
  if (!on) {
    // Everything volatile is lost; a running self-calibration is cut short.
    calRunning_ = false;
    debugUnlocked_ = false;
    direct_[0] = 0;
    lastWriteAddress_ = -1;
    lastKey_ = keyBefore_ = 0;
    return;
  }
  powerTick_ = now();
  ++powerUps_;
  // Unstored writes to the volatile copy are lost at each power-up.
  ram_ = nv_;
  // The 8-bit status reports a stored calibration from the next start on.
  if (calStored_ && !layout_.fw4) calResult_ = 1u << 6;
}

void Encoder::SetSpeed(double unitsPerMinute) { motion_.SetSpeed(unitsPerMinute, now()); }
void Encoder::SetNoise(double counts) { motion_.SetNoise(counts); }

Bank Encoder::StoredBank(int bank) const {
  auto it = nv_.find(bank);
  return it == nv_.end() ? Bank{} : it->second;
}

uint8_t Encoder::ReadRegister(int address) {
  uint8_t v = 0;
  ReadBlock(address, 1, &v);
  return v;
}

// Tick runs first so a finished calibration and latched status show in this read. The bank view
// and RefreshDirect are built only when the range touches their half: address 0x3E, count 4 reads
// two bank registers and 0x40, 0x41 direct.
void Encoder::ReadBlock(int address, int count, uint8_t* out) {
  Tick();
  const bool bankPart = address < 0x40;
  const bool directPart = address + count > 0x40;
  Bank view{};
  if (bankPart) view = BankView(direct_[0]);
  if (directPart) RefreshDirect();
  for (int i = 0; i < count; ++i) {
    const int a = address + i;
    if (a < 0x40) out[i] = view[a];
    else if (a == 0x48 || a == 0x49) out[i] = 0;  // KEY and COMMAND read as 0
    else out[i] = direct_[a - 0x40];
  }
}

// Without a write-protect bank nothing is locked; otherwise the stored copy must hold 0xA6, so a
// volatile change counts only after storing.
bool Encoder::Locked() const {
  if (layout_.wpBank < 0) return false;
  auto it = nv_.find(layout_.wpBank);
  return it != nv_.end() && it->second[layout_.wpReg] != 0xA6;
}

// One bit per register in the bank's mask; while locked, every configuration bank refuses writes.
bool Encoder::Writable(int bank, int reg) const {
  auto it = layout_.writable.find(bank);
  if (it == layout_.writable.end() || !((it->second >> reg) & 1u)) return false;
  if (Locked()) {
    for (int b : layout_.configBanks)
      if (b == bank) return false;
  }
  return true;
}

Access Encoder::WriteRegister(int address, uint8_t value) { return WriteBlock(address, &value, 1); }

// The first loop checks every address before any change, so one refused register leaves all
// untouched and, through lastWriteAddress_, breaks a pending KEY sequence. Of the direct registers
// only 0x40, 0x48 and 0x49 accept writes.
Access Encoder::WriteBlock(int address, const uint8_t* values, int count) {
  Tick();
  // One transfer is taken whole or not at all.
  for (int i = 0; i < count; ++i) {
    const int a = address + i;
    const bool ok = a < 0x40 ? Writable(direct_[0], a) : (a == 0x40 || a == 0x48 || a == 0x49);
    if (!ok) {
      lastWriteAddress_ = a;
      return Access::NotWritable;
    }
  }
  for (int i = 0; i < count; ++i) {
    const int a = address + i;
    const uint8_t v = values[i];
    if (a < 0x40) {
      ram_[direct_[0]][a] = v;
    } else if (a == 0x40) {
      // A bank that does not exist for selection leaves the register as it was.
      const bool debugLocked = v == kDebugBank && !(layout_.debugPage && debugUnlocked_);
      const bool refused = refuseFrom_ >= 0 && v >= refuseFrom_;
      if (!debugLocked && !refused) direct_[0] = v;
    } else if (a == 0x48) {
      // keyBefore_ keeps the previous key only for two KEY writes in a row, as the debug unlock
      // needs 0xB4 then 0xD9 before COMMAND 0x47.
      keyBefore_ = lastWriteAddress_ == 0x48 ? lastKey_ : 0;
      lastKey_ = v;
    } else if (a == 0x49) {
      bool armed = lastWriteAddress_ == 0x48;
      if (v == commands::kDebugUnlock && !layout_.debugSingleKey)
        armed = armed && lastKey_ == commands::kDebugKey && keyBefore_ == commands::kKey;
      else
        armed = armed && lastKey_ == commands::kKey;
      // Keys are cleared whether or not the command fires, so each KEY arms one COMMAND at most.
      lastKey_ = keyBefore_ = 0;
      if (armed) Command(v);
    }
    // Updated per register, so one block writing 0x48 then 0x49 arms its own command.
    lastWriteAddress_ = a;
  }
  return Access::Ok;
}

void Encoder::Command(uint8_t code) {
  switch (code) {
    case commands::kStoreConfig: StoreConfig(); break;
    case commands::kClearPersistent: persistent_ = 0; break;
    case commands::kTakeMultiturn: TakeMultiturn(); break;
    case commands::kStoreUserMemory:
      // Storing user memory does not check the lock.
      for (int b : layout_.userBanks) nv_[b] = ram_[b];
      break;
    case commands::kFactoryReset: FactoryReset(); break;
    case commands::kSelfCalibration: StartSelfCalibration(); break;
    case commands::kDebugUnlock:
      if (layout_.debugPage) debugUnlocked_ = true;
      break;
    default: break;  // unknown codes do nothing
  }
}

// Map sums are recomputed from the volatile map banks and stored at once; the zero bank's checksum
// is fixed before the configuration banks are copied.
void Encoder::StoreConfig() {
  if (Locked()) return;
  if (layout_.mapSumBank >= 0) {
    Bank& sums = ram_[layout_.mapSumBank];
    for (size_t k = 0; k < layout_.mapBanks.size(); ++k)
      sums[layout_.mapSumReg + static_cast<int>(k)] = FullBankSum(ram_[layout_.mapBanks[k]]);
    nv_[layout_.mapSumBank] = sums;
  }
  if (layout_.zeroBank >= 0) FixChecksum(ram_[layout_.zeroBank]);
  for (int b : layout_.configBanks) nv_[b] = ram_[b];
  for (int b : layout_.mapBanks) nv_[b] = ram_[b];
}

// factory_ holds configuration, map and sum banks only, so user memory survives a reset.
void Encoder::FactoryReset() {
  if (Locked()) return;
  for (const auto& [bank, content] : factory_) {
    nv_[bank] = content;
    ram_[bank] = content;
  }
  mtOffset_ = 0;
  calResult_ = 0;
  calStored_ = false;
  calEccentricity_ = calAngle_ = 0;
  calShift_ = 0;
}

// Floor division of the position by the turn: stLength 12 gives range 4096; total -5000 gives
// single 3192 and (-8192)/4096 = -2 turns, so mtOffset_ is wanted + 2.
void Encoder::TakeMultiturn() {
  if (layout_.mtBank < 0 || profile_.mtLength == 0) return;
  const auto wanted = static_cast<int64_t>(GetBE(ram_[layout_.mtBank], layout_.mtReg, 4));
  const int64_t range = int64_t{1} << profile_.stLength;
  int64_t total = static_cast<int64_t>(std::llround(motion_.Ideal(now())));
  if (layout_.directionBank >= 0 && ram_[layout_.directionBank][layout_.directionReg] != 0) total = -total;
  if (layout_.zeroBank >= 0) total -= static_cast<int64_t>(GetBE(ram_[layout_.zeroBank], 0, 4));
  int64_t single = total % range;
  if (single < 0) single += range;
  mtOffset_ = wanted - (total - single) / range;
}

// The register time-out in seconds only shortens the run: 15000 ms with 10 s becomes 10000 ms and
// ends as timed out.
void Encoder::StartSelfCalibration() {
  if (!layout_.selfCal) return;
  uint32_t duration = profile_.calDurationMs;
  int timeoutS = 0;
  if (layout_.selfCalDirect == 0x52 && profile_.fw.svn > 9567) timeoutS = ram_[0][0x21];
  if (layout_.fw4) timeoutS = ram_[4][0x0C];
  calResult_ = 0;
  calTimedOut_ = timeoutS > 0 && static_cast<uint32_t>(timeoutS) * 1000u < duration;
  if (calTimedOut_) duration = static_cast<uint32_t>(timeoutS) * 1000u;
  calRunning_ = true;
  calStart_ = now();
  calDuration_ = duration;
}

void Encoder::FinishSelfCalibration() {
  calRunning_ = false;
  // A two-bit counter, 3 wraps to 0.
  calCounter_ = static_cast<uint8_t>((calCounter_ + 1) & 3);
  const bool wide = layout_.fw4;
  if (calTimedOut_) {
    calResult_ = wide ? ((1u << 8) | (1u << 6)) : (1u << 2);
    return;
  }
  // The ring runs 12 um off centre; the read head sits 8 um inwards.
  calEccentricity_ = 12;
  calAngle_ = static_cast<uint16_t>(137 + random_() % 7);
  calShift_ = -8;
  calStored_ = true;
  // The 8-bit status of a success is the counter alone.
  calResult_ = wide ? ((1u << 4) | (1u << 20)) : 0;
}

}  // namespace meridot::sim

// Live values of the encoder: position, signal, status words and the
// direct registers that show them, the banks as a read sees them, and the
// debug page.

#include <algorithm>
#include <cmath>

#include "sim/Encoder.h"
#include "sim/FrameCrc.h"

namespace meridot::sim {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Writes value into the 64-byte direct-register image most significant byte first, with addresses
// counted from 0x40, so Put(d, 0x4A, 0x1234, 2) sets d[10] to 0x12 and d[11] to 0x34; address plus
// width must stay within 0x40..0x7F.
void Put(std::array<uint8_t, 64>& d, int address, uint64_t value, int width) {
  for (int i = 0; i < width; ++i) d[address - 0x40 + i] = static_cast<uint8_t>(value >> (8 * (width - 1 - i)));
}

// Sensor steps per code bit on the debug page: DebugPage moves each sensor 1/Levels of a bit
// further, so for a 7-bit code seven sensors span one bit; lengths other than 5, 6 and 7 get 6.
int Levels(int codeLength) {
  switch (codeLength) {
    case 5: return 10;
    case 6: return 8;
    case 7: return 7;
    default: return 6;
  }
}

}  // namespace

// A maximal-length sequence of 2^L - 1 bits: the ring's code track.
std::vector<uint8_t> MakeCodeTrack(int codeLength) {
  // Indexed by the clamped length, so entries 0..4 are never read; each entry is the second
  // feedback tap t.
  static constexpr int kTaps[11] = {0, 0, 0, 0, 0, 3, 5, 6, 6, 5, 7};  // x^L + x^t + 1
  // Lengths outside 5..10 are clamped, so a request for 12 yields the 1023-bit track of length 10.
  const int L = std::clamp(codeLength, 5, 10);
  // n also serves as the mask that keeps the shift register to L bits; for L = 7 it is 127, the
  // track length.
  const unsigned n = (1u << L) - 1;
  std::vector<uint8_t> code(n);
  // The start must be nonzero, because from zero the XOR feedback would only ever shift in zeros.
  unsigned state = 1;
  for (unsigned k = 0; k < n; ++k) {
    code[k] = static_cast<uint8_t>(state & 1u);
    // The new bit is the XOR of register bits L-1 and t-1, shifted in at the bottom; for L = 7
    // those are bits 6 and 5.
    const unsigned bit = ((state >> (L - 1)) ^ (state >> (kTaps[L] - 1))) & 1u;
    state = ((state << 1) | bit) & n;
  }
  return code;
}

namespace {

}  // namespace

// Linear scales count signal periods times interpolation per millimetre (Tavo: 1 × 100 = 100);
// rotary ones count 2^stLength per turn, e.g. 524288 for 19 bits, and 32 or more saturates because
// a 32-bit shift would be undefined.
uint32_t Encoder::CountsPerUnit() const {
  if (profile_.linear) return profile_.signalPeriods * profile_.interpolation;
  return profile_.stLength >= 32 ? 0xFFFFFFFFu : (1u << profile_.stLength);
}

bool Encoder::AnswersFrames() {
  if (!supplied_) return false;
  // Unsigned subtraction keeps the elapsed time right across a tick wrap; the encoder stays silent
  // for powerUpMs after the supply comes on.
  return static_cast<uint32_t>(now() - powerTick_) >= profile_.powerUpMs;
}

bool Encoder::Calibrating() {
  // Ticking first ends a calibration whose time has run out before the flag is read.
  Tick();
  return calRunning_;
}

bool Encoder::AnswersRegisters() {
  // Registers need a powered, settled encoder and no calibration in progress; frames keep
  // answering during calibration.
  if (!AnswersFrames()) return false;
  Tick();
  return !calRunning_;
}

void Encoder::Tick() {
  // Calibration ends on the first Tick after calDuration_ has passed, not at that exact moment.
  if (calRunning_ && static_cast<uint32_t>(now() - calStart_) >= calDuration_) FinishSelfCalibration();
  // OR-ing the live status into persistent_ latches every bit seen while supplied; nothing here
  // clears it.
  if (supplied_) persistent_ |= StatusWord();
}

double Encoder::SignalLevel() {
  // An eccentric ring: the level swings with the angle around its nominal value.
  const double phase = motion_.Phase(now());
  // A ±8 % swing with a 0.7 rad shift: with nominal 2300 and scale 1 the level runs between about
  // 2116 and 2484.
  return profile_.nominalSignal * signalScale_ * (1.0 + 0.08 * std::cos(2 * kPi * phase - 0.7));
}

uint32_t Encoder::StatusFromSignal(double level) const {
  // At most one of lost, low or high is chosen, lost first; level 1000 against nominal 2300 gives
  // ratio 0.43 and the signalLow bits. Each mask may set several bits, such as a status bit plus
  // the family's warning bit.
  const double ratio = level / profile_.nominalSignal;
  uint32_t s = 0;
  if (ratio < 0.15) s |= layout_.bits.signalLost;
  else if (ratio < 0.5) s |= layout_.bits.signalLow;
  else if (ratio > 2.0) s |= layout_.bits.signalHigh;
  return s;
}

uint32_t Encoder::StatusWord() {
  if (layout_.status == StatusLayout::None) return forcedStatus_;
  return StatusFromSignal(SignalLevel()) | forcedStatus_;
}

int64_t Encoder::Counts() {
  int64_t c = motion_.Sample(now());
  if (layout_.directionBank >= 0 && ram_[layout_.directionBank][layout_.directionReg] != 0) c = -c;
  // Direction is applied before the zero offset, so the offset counts in the already reversed
  // direction; the offset is the four-byte value GetBE reads at offset 0 of the zero bank.
  if (layout_.zeroBank >= 0) c -= static_cast<int64_t>(GetBE(ram_[layout_.zeroBank], 0, 4));
  return c;
}

uint64_t Encoder::Frame(bool forceError, bool forceWarning) {
  Tick();
  const int64_t total = Counts();
  const int st = profile_.stLength;
  const int64_t range = int64_t{1} << st;
  // C++ % truncates toward zero, so a negative total leaves a negative remainder that is moved
  // into 0..range-1; with 19 bits a total of -1 gives single 524287 and turns -1.
  int64_t single = total % range;
  if (single < 0) single += range;
  const int64_t turns = (total - single) / range + mtOffset_;
  const uint32_t status = StatusWord();
  // Negative turns wrap through the cast and BuildFrame keeps only mtLength bits, so -1 turn is
  // sent as 0xFFFF with 16 bits.
  return BuildFrame(static_cast<uint64_t>(turns), profile_.mtLength, static_cast<uint64_t>(single), st,
                    forceError || (status & layout_.bits.errorMask) != 0,
                    forceWarning || (status & layout_.bits.warningMask) != 0);
}

// Copies live values into the direct-register image at the addresses of the family's status
// layout; a family without one leaves the image as it was. Signed values pass through a signed
// type of the field's width, so they are stored as two's complement.
void Encoder::RefreshDirect() {
  auto& d = direct_;
  const uint32_t status = StatusWord();
  const double level = SignalLevel();
  const double speed = motion_.Speed();  // rpm, or mm per minute for linear scales
  const auto temp = static_cast<int16_t>(std::lround(temperature_));
  // Low two bits carry the calibration counter, the upper six the upper bits of the calibration
  // result.
  const uint8_t calByte = static_cast<uint8_t>((calCounter_ & 3) | (calResult_ & 0xFC));
  switch (layout_.status) {
    case StatusLayout::Kyrin2:
      Put(d, 0x4A, status & 0xFFFF, 2);
      Put(d, 0x4C, static_cast<uint16_t>(temp), 2);
      Put(d, 0x4E, static_cast<uint16_t>(std::clamp(level, 0.0, 65535.0)), 2);
      Put(d, 0x50, static_cast<uint16_t>(static_cast<int16_t>(std::clamp(speed, -32768.0, 32767.0))), 2);
      // Only the Kyrin-2 family sets selfCalDirect to 0x52; Kyrin-2 OLD and Tavo share this layout
      // and read 0 there.
      Put(d, 0x52, layout_.selfCalDirect == 0x52 ? calByte : 0, 1);
      break;
    case StatusLayout::Kyrin4:
      Put(d, 0x4A, status, 4);
      Put(d, 0x4E, static_cast<uint16_t>(temp), 2);
      Put(d, 0x50, static_cast<uint32_t>(std::clamp(level, 0.0, 2147483647.0)), 4);
      Put(d, 0x54, static_cast<uint32_t>(static_cast<int32_t>(std::lround(speed))), 4);
      Put(d, 0x58, persistent_, 4);
      break;
    case StatusLayout::Halgo:
      Put(d, 0x4A, status & 0xFFFF, 2);
      // Temperature in tenths of a degree and speed in tenths of a turn per second: 36 °C gives
      // 360, 120 rpm gives 20.
      Put(d, 0x4C, static_cast<uint16_t>(static_cast<int16_t>(std::lround(temperature_ * 10))), 2);
      Put(d, 0x4E, static_cast<uint16_t>(static_cast<int16_t>(std::lround(speed / 60.0 * 10))), 2);
      Put(d, 0x50, calByte, 1);
      Put(d, 0x51, static_cast<uint16_t>(std::clamp(level, 0.0, 65535.0)), 2);
      Put(d, 0x53, 0x00, 1);  // battery module healthy
      break;
    case StatusLayout::HalgoBbm4:
      Put(d, 0x4A, status, 4);
      Put(d, 0x4E, static_cast<uint16_t>(temp), 2);
      // The level is stored scaled by 4096, so 4100 becomes 16793600.
      Put(d, 0x50, static_cast<uint32_t>(std::clamp(level * 4096.0, 0.0, 2147483647.0)), 4);
      Put(d, 0x54, static_cast<uint32_t>(static_cast<int32_t>(std::lround(speed * 10))), 4);
      Put(d, 0x58, persistent_, 4);
      Put(d, 0x5D, 0x00, 1);
      Put(d, 0x5E, 3100, 2);  // battery millivolts
      break;
    case StatusLayout::Sorel: {
      Put(d, 0x4A, status, 4);
      Put(d, 0x4E, static_cast<uint16_t>(temp), 2);
      // The third character of the part number picks the speed unit: "GNT..." scales report mm/s,
      // "GNP..." rotary encoders tenths of rpm.
      const char kind = profile_.partNumber.size() > 2 ? profile_.partNumber[2] : ' ';
      double v = speed;
      if (kind == 'T') v = speed / 60.0;        // mm/s
      else if (kind == 'S') v = speed * 100;    // hundredths of rpm
      else v = speed * 10;                      // tenths of rpm
      Put(d, 0x54, static_cast<uint32_t>(static_cast<int32_t>(std::lround(v))), 4);
      Put(d, 0x58, persistent_, 4);
      break;
    }
    case StatusLayout::None:
      break;
  }
}

Bank Encoder::BankView(int bank) {
  // The generated debug page is served only when the family has one and it has been unlocked;
  // otherwise that bank reads like any other.
  if (bank == kDebugBank && layout_.debugPage && debugUnlocked_) return DebugPage();
  // A bank with no stored entry reads as 64 zero bytes before the overlays; the overlays change
  // only this copy, not ram_.
  Bank view{};
  if (auto it = ram_.find(bank); it != ram_.end()) view = it->second;
  // Values the encoder keeps up to date inside otherwise stored banks. In a
  // checksummed bank the checksum moves with them, so a consistent bank stays so.
  auto overlay = [&view](int at, uint64_t value, int width, bool checksummed) {
    // delta is the signed sum of the byte changes, added to byte 63 modulo 256: 0x00 0x10 becoming
    // 0x01 0x00 lowers byte 63 by 15.
    int delta = 0;
    for (int i = 0; i < width; ++i) {
      const auto v = static_cast<uint8_t>(value >> (8 * (width - 1 - i)));
      delta += v - view[at + i];
      view[at + i] = v;
    }
    if (checksummed) view[63] = static_cast<uint8_t>(view[63] + delta);
  };
  // Kyrin-2 layouts from build 9568 show the low 16 bits of the latched status at 0x2C..0x2D of
  // bank 0.
  if (bank == 0 && layout_.status == StatusLayout::Kyrin2 && profile_.fw.svn >= 9568)
    overlay(0x2C, persistent_ & 0xFFFF, 2, true);
  // calResultsBank is set only for the Kyrin-2 family; builds above 2588 show eccentricity, angle
  // and shift at 0x1B..0x20, a negative shift as 16-bit two's complement.
  if (bank == layout_.calResultsBank && layout_.calResultsBank >= 0 && profile_.fw.svn > 2588) {
    overlay(0x1B, calEccentricity_, 2, true);
    overlay(0x1D, calAngle_, 2, true);
    overlay(0x1F, static_cast<uint16_t>(calShift_), 2, true);
  }
  // FW 4 families with self-calibration (Kyrin-4, Halgo BBM 4, Sorel) show the calibration block
  // at the start of bank 4 with no checksum adjustment; the first word has the counter in its low
  // two bits and the result in the other 30.
  if (bank == 4 && layout_.fw4 && layout_.selfCal) {
    overlay(0x00, (calCounter_ & 3u) | (calResult_ & ~3u), 4, false);
    overlay(0x06, calEccentricity_, 2, false);
    overlay(0x08, calAngle_, 2, false);
    overlay(0x0A, static_cast<uint16_t>(calShift_), 2, false);
  }
  return view;
}

Bank Encoder::DebugPage() {
  Bank b{};
  // The single-key page has 56 sensor bytes with its tail at 56..62; the others have 53, followed
  // by a tail that depends on the communication version.
  const bool k4 = layout_.debugSingleKey;
  const int sensors = k4 ? 56 : 53;
  const int L = profile_.codeLength;
  const int levels = Levels(L);
  const long n = static_cast<long>(codeTrack_.size());
  // Wraps any index, negative ones included, onto the track; the first argument has no effect.
  auto CodeBit = [this, n](int, long i) {
    i %= n;
    if (i < 0) i += n;
    return static_cast<int>(codeTrack_[static_cast<size_t>(i)]);
  };
  // Position along the track in bits: phase 0.5 on a 127-bit track gives 63.5.
  const double pb = motion_.Phase(now()) * static_cast<double>(n);
  // Amplitude is 90 at the nominal level, clamped to 127 to suit the signed sensor bytes.
  const double amp = std::clamp(90.0 * SignalLevel() / profile_.nominalSignal, 0.0, 127.0);
  std::uniform_int_distribution<int> jitter(-3, 3);
  for (int s = 0; s < sensors; ++s) {
    // Sensor s reads s/levels bits ahead, so with levels 7 the 53 sensors cover about 7.6 bits.
    const double x = pb + static_cast<double>(s) / levels;
    const long bitIndex = static_cast<long>(std::floor(x));
    const double frac = x - std::floor(x);
    const int bit = CodeBit(L, bitIndex);
    // Near an edge to a different bit the field passes through zero.
    double shape = 1.0;
    const bool edgeBelow = CodeBit(L, bitIndex - 1) != bit;
    const bool edgeAbove = CodeBit(L, bitIndex + 1) != bit;
    // Near a change of bit the shape falls linearly to 0.25 at the edge and is back at 1 after
    // 0.75/(0.6 × levels) bits, about 0.18 bits or 1.25 sensors for levels 7.
    if (edgeBelow) shape = std::min(shape, 0.25 + frac * levels * 0.6);
    if (edgeAbove) shape = std::min(shape, 0.25 + (1 - frac) * levels * 0.6);
    const double tilt = 1.0 + 0.02 * (static_cast<double>(s) / sensors - 0.5);
    const double v = (bit ? 1 : -1) * amp * std::min(shape, 1.0) * tilt + jitter(random_);
    // Clamped to −128..127 and stored as a two's complement byte.
    b[s] = static_cast<uint8_t>(static_cast<int8_t>(std::clamp(std::lround(v), -128L, 127L)));
  }
  uint32_t wordA = 0, wordB = 0;
  // wordA holds the L code bits from the current bit on, most significant first, and wordB the
  // same window one bit later; with L at most 10 both fit two bytes.
  const long first = static_cast<long>(std::floor(pb));
  for (int i = 0; i < L; ++i) {
    wordA = (wordA << 1) | static_cast<uint32_t>(CodeBit(L, first + i));
    wordB = (wordB << 1) | static_cast<uint32_t>(CodeBit(L, first + 1 + i));
  }
  // The sensor step within the current bit, 1..levels: a fraction of 0.5 with levels 7 gives 1 + 3
  // = 4.
  const int phase = 1 + std::min(levels - 1, static_cast<int>((pb - std::floor(pb)) * levels));
  const uint16_t cycle = static_cast<uint16_t>(cycleTime_ + jitter(random_));
  const uint16_t resets = static_cast<uint16_t>(powerUps_ - 1);
  if (k4) {
    PutBE(b, 56, wordA, 2);
    PutBE(b, 58, wordB, 2);
    b[60] = 0;   // comparison level
    b[61] = 30;  // warning band
    // Scales the step to 0..31; the 9-bit Kyrin-4 code has levels 6, so step 6 gives 31.
    b[62] = static_cast<uint8_t>(std::lround((phase - 1) * 31.0 / std::max(1, levels - 1)));
  } else if (profile_.fw.comm >= 8) {
    b[53] = static_cast<uint8_t>(phase);
    PutBE(b, 54, wordA, 2);
    PutBE(b, 56, wordB, 2);
    PutBE(b, 58, cycle, 2);
    b[60] = static_cast<uint8_t>(resets);
  } else {
    PutBE(b, 54, wordA, 2);
    PutBE(b, 56, wordB, 2);
    PutBE(b, 58, static_cast<uint16_t>(static_cast<int16_t>(std::lround(motion_.Speed()))), 2);
    PutBE(b, 60, cycle, 2);
    b[62] = static_cast<uint8_t>(resets);
  }
  return b;
}

}  // namespace meridot::sim

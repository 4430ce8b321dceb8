/*
 * Decodes the two data-sheet banks without touching the encoder. The Take functions pull the
 * fields that the summaries keep, and the Text functions build the page's labels line by line
 * through Lines. Multi-byte fields are read big-endian with BigEndian.
 */
#include "biss/EdsFields.h"

#include "biss/IdText.h"

namespace meridot {
namespace {

constexpr uint64_t kTwoPow31 = uint64_t{1} << 31;
constexpr const char* kCrLf = "\r\n";
constexpr const char* kMicroSeconds = " \xC2\xB5s";  // " µs"
constexpr const char* kCelsius = " \xC2\xB0" "C";     // " °C"

// 0x80000000 gives 0, while 0x7FFFFFFF is kept.
uint32_t Below2Pow31(uint64_t value) { return value >= kTwoPow31 ? 0 : static_cast<uint32_t>(value); }

// Label, value and unit per line; CR LF between lines.
class Lines {
 public:
  // The CR LF goes before every line but the first, so Between has no trailing break.
  void Add(const std::string& label, const std::string& value, const char* unit = "") {
    if (!text_.empty()) text_ += kCrLf;
    text_ += label + value + unit;
  }
  // Without a break after the last line, or with one.
  std::string Between() const { return text_; }
  std::string Terminated() const { return text_ + kCrLf; }

 private:
  std::string text_;
};

std::string Dec(uint64_t v) { return std::to_string(v); }

}  // namespace

EdsCommonFields TakeEdsCommon(const TBiSS_bank& b) {
  // Aggregate order gives bytes 20, 21, 2 and 3 to profileBank, ch1DataLength, userBankFirst and
  // userBankLast.
  return EdsCommonFields{b[20], b[21], b[2], b[3]};
}

EdsProfileFields TakeEdsProfile(const TBiSS_bank& b) {
  EdsProfileFields f{};
  f.multiturnBits = b[10];
  // Coarse plus fine bits, for example 12 + 11 = 23.
  f.singleturnBits = b[12] + b[14];
  f.signalPeriods = Below2Pow31(BigEndian(b, 20, 4));
  f.interpolationCounts = Below2Pow31(BigEndian(b, 24, 4));
  // The cast to signed comes before subtracting, so 298 gives 25 and 0 gives -273.
  f.minTemperature = static_cast<int32_t>(BigEndian(b, 48, 2)) - 273;
  f.maxTemperature = static_cast<int32_t>(BigEndian(b, 50, 2)) - 273;
  f.maxCurrent = static_cast<uint32_t>(BigEndian(b, 56, 2));
  return f;
}

std::string EdsCommonText(const TBiSS_bank& b, const FormatSettings& format) {
  auto real = [&format](double v) { return FormatNumber(v, 4, 2, format); };
  Lines l;
  l.Add("EDS ver: ", Dec(b[0]));
  l.Add("EDS length: ", Dec(b[1]), " banks");
  l.Add("Bank user start: ", Dec(b[2]));
  l.Add("Bank user end: ", Dec(b[3]));
  // Byte 4 divides 1000, so zero is shown as UNKNOWN rather than divided by; 50 gives 20 MHz.
  if (b[4] == 0) l.Add("Max CLK freq: ", "UNKNOWN");
  else l.Add("Max CLK freq: ", real(1000.0 / b[4]), " MHz");
  // These timeouts step in 0.25 µs, so 8 gives 2 µs.
  l.Add("Min Timeout: ", real(b[5] * 0.25), kMicroSeconds);
  l.Add("Max Timeout: ", real(b[6] * 0.25), kMicroSeconds);
  // The S timeouts step in 0.025 µs, and a zero byte leaves the line out.
  if (b[7] != 0) l.Add("Min Timeout S: ", real(b[7] * 0.025), kMicroSeconds);
  if (b[8] != 0) l.Add("Max Timeout S: ", real(b[8] * 0.025), kMicroSeconds);
  if (b[9] != 0) l.Add("TCLK_MIN: ", Dec(b[9]));
  if (b[10] != 0) l.Add("TCLK_MAX: ", Dec(b[10]));
  l.Add("Min cycle time: ", real(b[11] * 0.25), kMicroSeconds);
  l.Add("Max proces time SCD: ", real(b[12] * 0.25), kMicroSeconds);
  l.Add("Max proces time #clk: ", Dec(b[13]));
  l.Add("Max On Delay: ", Dec(BigEndian(b, 14, 2)), " ms");
  l.Add("Data channels: ", Dec(b[16]));
  l.Add("EDS slaves validity: ", Dec(b[17]));
  l.Add("EDS slave ID: ", Dec(b[18]));
  l.Add("Ch 1 EDS bank addr: ", Dec(b[20]));
  l.Add("Ch 1 data length: ", Dec(b[21]), " bits");
  l.Add("Ch 1 data format: ", Dec(b[22]));
  // The value is doubled and 1 is added, so 0x21 gives 0x43.
  l.Add("Ch 1 CRC poly: 0x", HexText(b[23] * 2u + 1u, 2));
  l.Add("BC_OFF: ", Dec(b[52]));
  return l.Between();
}

std::string EdsProfileText(const TBiSS_bank& b) {
  auto be = [&b](int first, int count) { return BigEndian(b, first, count); };
  Lines l;
  l.Add("BP3 ver: ", Dec(b[0]));
  l.Add("Profile length: ", Dec(b[1]), " banks");
  l.Add("Profile identification: 0x", HexText(b[2], 2) + HexText(b[3], 2));
  l.Add("SCD nError bit: ", Dec(b[4]));
  l.Add("SCD nWarning bit: ", Dec(b[5]));
  l.Add("Max power-on delay: ", Dec(b[6]), " ms");
  l.Add("Encoder type: ", Dec(b[8]));
  l.Add("Position value: ", Dec(b[9]));
  l.Add("Multiturn data length: ", Dec(b[10]), " bits");
  l.Add("Multiturn data format: ", Dec(b[11]));
  l.Add("Coarse data length: ", Dec(b[12]), " bits");
  l.Add("Coarse data format: ", Dec(b[13]));
  l.Add("Fine data length: ", Dec(b[14]), " bits");
  l.Add("Fine data format: ", Dec(b[15]));
  l.Add("Num of dist revolutions: ", Dec(be(16, 4)));
  l.Add("Num signal periods / rev: ", Dec(be(20, 4)), " PPR");
  l.Add("Interpolation counts: ", Dec(be(24, 4)), " ");
  // Same rebuild, masked to 32 bits because doubling a 32-bit value can exceed it.
  l.Add("CRC poly: 0x", HexText((be(28, 4) * 2 + 1) & 0xFFFFFFFFu, 2));
  l.Add("CRC start value: ", Dec(be(32, 4)));
  // Integer halving drops the remainder, so 7 gives 3.
  l.Add("Abs accuracy: ", Dec(be(36, 2) / 2), " counts");
  l.Add("Rel accuracy: ", Dec(be(38, 2) / 2), " counts");
  l.Add("Speed accuracy: ", Dec(be(40, 2) / 2), " counts");
  l.Add("Hysteresis: ", Dec(be(42, 2) / 2), " counts");
  l.Add("Max speed: ", Dec(be(44, 2)), " RPM");
  l.Add("Max acceleration: ", Dec(be(46, 2)), " RPM2");
  l.Add("Min temperature: ", std::to_string(static_cast<int64_t>(be(48, 2)) - 273), kCelsius);
  l.Add("Max temperature: ", std::to_string(static_cast<int64_t>(be(50, 2)) - 273), kCelsius);
  l.Add("Min voltage: ", Dec(be(52, 2)), " mV");
  l.Add("Max voltage: ", Dec(be(54, 2)), " mV");
  l.Add("Max current: ", Dec(be(56, 2)), " mA");
  // Unlike the common text, every line here ends in CR LF.
  return l.Terminated();
}

std::string EdsChecksumText(const TBiSS_bank& b) { return "Checksum: " + Dec(b[63]); }

}  // namespace meridot

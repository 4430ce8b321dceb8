#pragma once
// The failures the emulator can put into its answers, each with a rate
// (0..1, drawn per command it applies to) and a count of one-shots that
// hit the next commands it applies to before the rate is drawn.

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace meridot::sim {

enum class Fault {
  Timeout,   // the encoder does not answer: "TIMEOUT" frames, BiSS time-out replies
  Crc,       // frame CRC corrupted
  ErrorBit,  // frame error bit active
  Warning,   // frame warning bit active
  Garbage,   // the reply replaced by bytes of no grammar
  Short,     // the reply cut short (the carriage return kept)
  NoReply,   // no reply at all
  kCount
};

std::optional<Fault> FaultByName(const std::string& name);
std::string FaultName(Fault f);
std::vector<std::string> FaultNames();

class Faults {
 public:
  explicit Faults(uint32_t seed) : random_(seed ^ 0x5EED5EEDu) {}
  void SetRate(Fault f, double rate);
  double Rate(Fault f) const { return rate_[static_cast<int>(f)]; }
  void AddOnce(Fault f, int count = 1) { once_[static_cast<int>(f)] += count; }
  void Clear();
  // Whether the fault strikes this command (consumes a one-shot first).
  bool Hit(Fault f);
  std::mt19937& random() { return random_; }

 private:
  std::array<double, static_cast<int>(Fault::kCount)> rate_{};
  std::array<int, static_cast<int>(Fault::kCount)> once_{};
  std::mt19937 random_;
};

}  // namespace meridot::sim

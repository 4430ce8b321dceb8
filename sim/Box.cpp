/*
 * Simulates the interface box. Exchange cuts one write into commands with CommandSplitter, answers
 * valid pieces through Answer and the rest through Reject, and joins the replies. Answer applies
 * the reply-level faults (no reply, garbage, short) around Reply, which dispatches on the first
 * character to readouts, supply switching, clock, position frame and register handlers. Register
 * access reaches the encoder only while one is present, powered and answering, and Timeout faults
 * are applied inside those handlers. The write buffer and the command counters persist across
 * commands and feed the 'b' and 's' readouts.
 */
#include "sim/Box.h"

#include <algorithm>
#include <cstdio>

namespace meridot::sim {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// Reads n decimal digits at position at with no bounds or digit checks: "M07" read at 1 with 2
// digits gives 7. Reply is only reached after Answer has passed the command through
// IsWholeCommand.
int Digits(std::string_view s, size_t at, size_t n) {
  int v = 0;
  for (size_t i = 0; i < n; ++i) v = v * 10 + (s[at + i] - '0');
  return v;
}

std::string HexBytes(const uint8_t* bytes, int count) {
  std::string out;
  out.reserve(2 * count);
  for (int i = 0; i < count; ++i) {
    out += kHex[bytes[i] >> 4];
    out += kHex[bytes[i] & 15];
  }
  return out;
}

// Codes 0..15 give 10/(code+1) with two decimals (code 4 gives "2.00"), 16 gives "N/A", and 17 and
// above give 1/(code-15) with three decimals (code 17 gives "0.500").
std::string ClockText(int code) {
  char buf[16];
  if (code <= 15) std::snprintf(buf, sizeof buf, "%.2f", 10.0 / (code + 1));
  else if (code == 16) return "N/A";
  else std::snprintf(buf, sizeof buf, "%.3f", 1.0 / (code - 15));
  return buf;
}

}  // namespace

Box::Box(Host& host, std::unique_ptr<Encoder> encoder, uint32_t seed)
    : host_(host), encoder_(std::move(encoder)), faults_(seed), seed_(seed) {}

// While unplugged, nothing is answered or counted. Pieces from Flush are answered after those from
// Feed, so the reply order follows the order of the bytes.
std::string Box::Exchange(std::string_view command) {
  if (!plugged_) return {};
  CommandSplitter splitter;
  auto pieces = splitter.Feed(command);
  for (auto& p : splitter.Flush()) pieces.push_back(std::move(p));
  std::string out;
  for (const auto& p : pieces) out += p.valid ? Answer(p.text) : Reject(p.text);
  return out;
}

std::string Box::Reject(std::string_view bytes) {
  ++answered_;
  return "Error: unknown command\r";
}

bool Box::TouchesEncoder(char first) const { return first == '4' || first == 'R' || first == 'W'; }

// Reject does its own counting. NoReply is checked before the position count, so a swallowed "4"
// raises answered_ but not positionsAnswered_.
std::string Box::Answer(std::string_view command) {
  if (!IsWholeCommand(command)) return Reject(command);
  ++answered_;
  if (faults_.Hit(Fault::NoReply)) return {};
  if (command[0] == '4') ++positionsAnswered_;
  std::string reply = Reply(command);
  // Reply has already run by this point, so its side effects still happen under Garbage, such as
  // switching the supply or buffering a byte. Only the text is replaced, with 3..24 printable
  // characters and a CR.
  if (faults_.Hit(Fault::Garbage)) {
    std::uniform_int_distribution<int> len(3, 24), ch(0x21, 0x7E);
    std::string g;
    for (int i = len(faults_.random()); i > 0; --i) g += static_cast<char>(ch(faults_.random()));
    return g + "\r";
  }
  // Keeps half the body: a 17-byte frame returns 8 hex digits and the CR.
  if (faults_.Hit(Fault::Short) && reply.size() > 1) {
    const size_t body = reply.size() - 1;  // without the carriage return
    return reply.substr(0, body / 2) + "\r";
  }
  return reply;
}

bool Box::EncoderAnswers() { return encoder_ && supplyOn_ && encoder_->AnswersFrames(); }

std::string Box::Reply(std::string_view c) {
  switch (c[0]) {
    case 'v':
      return oldVersion_ ? "T554-3D BiSS interface Ver 0.02\r" : "T554-3D BiSS interface Ver 1.07\r";
    case 'r': {
      char buf[32];
      std::snprintf(buf, sizeof buf, "SN 554%06u\r", static_cast<unsigned>(seed_ % 1000000u));
      return buf;
    }
    case 'e': case 'i': case 'm': case 'b': case 't': case 's':
      return Readout(c[0]);
    case 'N':
      supplyOn_ = true;
      if (encoder_) encoder_->SetSupply(true);
      return "Encoder power ON\r";
    case 'F':
      supplyOn_ = false;
      if (encoder_) encoder_->SetSupply(false);
      return "Encoder power OFF\r";
    case 'M': {
      // Two digits allow 00..99. Codes above 31 are refused and leave clockCode_ unchanged.
      const int code = Digits(c, 1, 2);
      if (code > 31) return "Error: clock code out of range\r";
      clockCode_ = code;
      return "Clock " + std::string(c.substr(1, 2)) + " = " + ClockText(code) + " MHz\r";
    }
    case '4':
      return Frame();
    case 'R':
      return Read(Digits(c, 1, 2), Digits(c, 4, 3));
    case 'W':
      if (c[1] == 's') return WriteSingle(Digits(c, 2, 3), Digits(c, 6, 3));
      if (c[1] == 'b') return BufferByte(Digits(c, 3, 2), Digits(c, 6, 3));
      return Commit(Digits(c, 3, 2), Digits(c, 6, 3));
    default:
      return "Error: unknown command\r";
  }
}

std::string Box::Readout(char command) {
  char buf[64];
  const bool link = EncoderAnswers();
  switch (command) {
    case 'e':
      if (!supplyOn_) return "Supply OFF 0.00V 0mA\r";
      std::snprintf(buf, sizeof buf, "Supply ON 5.02V %dmA\r", encoder_ ? 84 : 2);
      return buf;
    case 'i':
      // Master status: 84:20 while the slave answers on the BiSS line.
      return link ? "84:20:00:00\r" : "84:00:00:41\r";
    case 'm':
      std::snprintf(buf, sizeof buf, "M%02d %s MHz\r", clockCode_, ClockText(clockCode_).c_str());
      return buf;
    case 'b':
      std::snprintf(buf, sizeof buf, "BUF %d/64\r", bufferFilled_);
      return buf;
    case 't':
      return "T 31.5C\r";
    default:
      std::snprintf(buf, sizeof buf, "S %s CMD %llu POS %llu\r", link ? "OK" : "NOSLAVE",
                    static_cast<unsigned long long>(answered_), static_cast<unsigned long long>(positionsAnswered_));
      return buf;
  }
}

// The Crc fault XORs a value from 1..63 shifted by 56 minus the MT+ST length. For a length of 32
// the shift is 24, so bits 24..29 can flip. The output is 16 hex digits, most significant first,
// followed by the CR already placed at index 16.
std::string Box::Frame() {
  if (!EncoderAnswers() || faults_.Hit(Fault::Timeout)) return "TIMEOUT\r";
  const bool err = faults_.Hit(Fault::ErrorBit);
  const bool warn = faults_.Hit(Fault::Warning);
  uint64_t f = encoder_->Frame(err, warn);
  if (faults_.Hit(Fault::Crc)) {
    const int length = encoder_->profile().mtLength + encoder_->profile().stLength;
    const uint64_t flip = 1 + faults_.random()() % 63;
    f ^= flip << (56 - length);
  }
  std::string out(17, '\r');
  for (int i = 0; i < 16; ++i) out[i] = kHex[(f >> (60 - 4 * i)) & 15];
  return out;
}

std::string Box::Read(int count, int address) {
  // Status 2 means bad arguments and 3 means a silent encoder. A read stops at the end of its half
  // (0..63 or 64..127): count 10 at address 60 gives 4 bytes and the head "1:04:".
  if (count == 0 || count > 64 || address > 127) return "2:00:\r";
  if (!EncoderAnswers() || !encoder_->AnswersRegisters() || faults_.Hit(Fault::Timeout)) return "3:00:\r";
  const int end = address < 64 ? 64 : 128;
  const int n = std::min(count, end - address);
  uint8_t bytes[64];
  encoder_->ReadBlock(address, n, bytes);
  char head[16];
  if (n < count) std::snprintf(head, sizeof head, "1:%02d:", n);
  else std::snprintf(head, sizeof head, "0:00:");
  return head + HexBytes(bytes, n) + "\r";
}

std::string Box::WriteSingle(int value, int address) {
  if (address > 127) return "2:00\r";
  if (value > 255) return "Error: value out of range\r";
  if (!EncoderAnswers() || !encoder_->AnswersRegisters() || faults_.Hit(Fault::Timeout)) return "3:00\r";
  return encoder_->WriteRegister(address, static_cast<uint8_t>(value)) == Access::Ok ? "0:00\r" : "1:00\r";
}

// Bytes stay buffered until overwritten. bufferFilled_ counts only the leading run of written
// entries: writing index 1 before index 0 leaves it at 0, and it becomes 2 once index 0 arrives.
std::string Box::BufferByte(int index, int value) {
  if (index > 63 || value > 255) return "1:00\r";
  buffer_[index] = static_cast<uint8_t>(value);
  filled_[index] = true;
  while (bufferFilled_ < 64 && filled_[bufferFilled_]) ++bufferFilled_;
  return "0:00\r";
}

// The codes are checked in this order: 3 for bad arguments, 2 for a length beyond the contiguous
// buffered run, 1 for crossing the half or a refused write, and 4 for a silent encoder.
std::string Box::Commit(int length, int address) {
  if (length == 0 || length > 64 || address > 127) return "3:00\r";
  if (length > bufferFilled_) return "2:00\r";
  const int end = address < 64 ? 64 : 128;
  if (address + length > end) return "1:00\r";
  if (!EncoderAnswers() || !encoder_->AnswersRegisters() || faults_.Hit(Fault::Timeout)) return "4:00\r";
  return encoder_->WriteBlock(address, buffer_.data(), length) == Access::Ok ? "0:00\r" : "1:00\r";
}

// The rate of "bankrefuse" is truncated to a bank number, and any negative rate switches refusal
// off.
bool Box::SetFault(const std::string& name, double rate) {
  if (name == "bankrefuse") {
    RefuseBanksFrom(rate < 0 ? -1 : static_cast<int>(rate));
    return true;
  }
  auto f = FaultByName(name);
  if (!f) return false;
  faults_.SetRate(*f, rate);
  return true;
}

bool Box::SetFaultOnce(const std::string& name, int count) {
  auto f = FaultByName(name);
  if (!f) return false;
  faults_.AddOnce(*f, count);
  return true;
}

// Also lifts bank refusal, which is not kept in faults_.
void Box::ClearFaults() {
  faults_.Clear();
  RefuseBanksFrom(-1);
}

void Box::RefuseBanksFrom(int bank) {
  if (encoder_) encoder_->RefuseBanksFrom(bank);
}

void Box::ForceStatus(uint32_t bits) {
  if (encoder_) encoder_->ForceStatus(bits);
}

void Box::SetRpm(double rpm) {
  if (encoder_) encoder_->SetSpeed(rpm);
}

void Box::SetNoise(double counts) {
  if (encoder_) encoder_->SetNoise(counts);
}

}  // namespace meridot::sim

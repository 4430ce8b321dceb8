/*
 * Turns configuration edit texts into integers and register bytes, and builds the checksum and
 * write-protect texts. ParseWide is the one parser behind ParseConfigNumber and
 * ParseConfigInteger. WriteConfigField narrows an edit to 32 bits and sends it byte by byte
 * through the AccessLayer, stopping at the first failed write.
 */
#include "config/ConfigField.h"

#include <cctype>
#include <cstdio>

#include "biss/AccessLayer.h"

namespace meridot {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Optional sign, then decimal digits or "0x" and hexadecimal digits. The
// magnitude is limited so that it cannot overflow; anything that does not
// fit 64 bits is not a number here.
std::optional<int64_t> ParseWide(std::string_view text) {
  std::string_view s = Trimmed(text);
  bool negative = false;
  // The sign comes before any "0x", so "-0x10" is -16 and "0x-10" is not a number.
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  if (s.empty()) return std::nullopt;
  uint64_t magnitude = 0;
  for (char c : s) {
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (base == 16 && std::isxdigit(static_cast<unsigned char>(c)))
      digit = std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
    else
      return std::nullopt;
    magnitude = magnitude * base + digit;
    if (magnitude > (uint64_t{1} << 62)) return std::nullopt;
  }
  int64_t v = static_cast<int64_t>(magnitude);
  return negative ? -v : v;
}

}  // namespace

std::optional<int64_t> ParseConfigNumber(std::string_view text) { return ParseWide(text); }

std::optional<uint32_t> ParseConfigInteger(std::string_view text) {
  auto v = ParseWide(text);
  // Both bounds let both readings of a 32-bit field through: "-1" and "4294967295" both become
  // 0xFFFFFFFF, while "4294967296" and "-2147483649" give nothing.
  if (!v || *v < -(int64_t{1} << 31) || *v > int64_t{0xFFFFFFFF}) return std::nullopt;
  return static_cast<uint32_t>(static_cast<uint64_t>(*v) & 0xFFFFFFFFu);
}

std::string NotAnIntegerText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 32);
  out.append("'").append(text).append("' is not a valid integer value");
  return out;
}

FieldWriteResult WriteConfigField(AccessLayer& access, std::string_view text, uint8_t firstRegister,
                                  int byteCount) {
  // The byte count is checked before the text, so a bad count is reported even for an empty edit.
  // A count below 1 also gives TooManyBytes.
  if (byteCount > 4 || byteCount < 1) return {FieldWriteStatus::TooManyBytes, {}};
  if (text.empty()) return {};
  auto value = ParseConfigInteger(text);
  if (!value) return {FieldWriteStatus::NotAnInteger, NotAnIntegerText(text)};
  for (int i = 0; i < byteCount; ++i) {
    // Most significant byte first: 0x12345678 over 2 registers from 0x10 writes 0x56 to 0x10 and
    // 0x78 to 0x11, and the upper half is dropped.
    int shift = 8 * (byteCount - 1 - i);
    auto byte = static_cast<uint8_t>((*value >> shift) & 0xFF);
    if (!access.WriteRegister(static_cast<uint8_t>(firstRegister + i), byte))
      return {FieldWriteStatus::RegisterFailed, {}};
  }
  return {};
}

ConfigChecksumLine ConfigChecksum(const TBiSS_bank& bank) {
  ConfigChecksumLine line;
  unsigned sum = 0;
  // Only the low 8 bits of the sum count: bytes summing to 419 give 163 (0xA3), which is then
  // compared with byte 63.
  for (int i = 0; i < 63; ++i) sum += bank[i];
  line.computed = static_cast<uint8_t>(sum & 0xFF);
  line.stored = bank[63];
  line.match = line.computed == line.stored;
  line.text = "Checksum: " + std::to_string(line.computed) + " / " + std::to_string(line.stored);
  line.colour = line.match ? kVerdictMatch : kVerdictMismatch;
  return line;
}

std::string WriteProtectText(uint8_t value) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%X", value);
  return buf;
}

std::string WriteProtectStateText(std::string_view editText) {
  // An exact match, so "0xa6" or a text with blanks around it reads as Read Only.
  return editText == kWriteAllowedText ? "Write allowed" : "Read Only";
}

}  // namespace meridot

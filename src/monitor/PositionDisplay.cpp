/*
 * Stateless helpers that turn one position frame, a box reply or a byte into display values.
 * JumpText compares against the last clean frame, which the caller keeps.
 */
#include "monitor/PositionDisplay.h"

#include <cstdlib>

namespace meridot {

int64_t PositionCount(uint8_t encoderType, int32_t mt, uint32_t st, uint64_t stMaxCount) {
  constexpr uint8_t kSorelLinear = 10;
  if (encoderType == kSorelLinear) {
    // Example: stMaxCount 1000 and st 900 gives 900 > 800, so the result is -100; st 700 stays
    // 700.
    if (static_cast<double>(st) > 0.8 * static_cast<double>(stMaxCount))
      return static_cast<int64_t>(st) - static_cast<int64_t>(stMaxCount);
    return st;
  }
  // The 64-bit product keeps a large multiturn times counts per turn from overflowing 32 bits.
  return static_cast<int64_t>(mt) * static_cast<int64_t>(stMaxCount) + static_cast<int64_t>(st);
}

std::string FrameFlagsText(const TEncoderPosition& p) {
  std::string text;
  if (p.ErrBit) text += "Error bit ";
  if (p.WarnBit) text += "Warning bit ";
  if (p.ErrCRC) text += "CRC error ";
  return text;
}

IndicatorColour PositionBarColour(const TEncoderPosition& p) {
  // CRC first: a frame with a bad CRC is red even when its error or warning bit is also set.
  if (p.ErrCRC) return IndicatorColour::Red;
  if (p.ErrBit) return IndicatorColour::LightRed;
  if (p.WarnBit) return IndicatorColour::Yellow;
  return IndicatorColour::ButtonFace;
}

IndicatorColour CrcPanelColour(const TEncoderPosition& p) {
  return p.ErrCRC ? IndicatorColour::LightRed : IndicatorColour::Grey;
}

std::string JumpText(const TEncoderPosition& p, int32_t testMtOld, int64_t testStOld) {
  // Flags come from a frame that may be corrupt, so no jump is judged from it.
  if (p.ErrBit || p.ErrCRC) return {};
  std::string text;
  if (p.MT_value != testMtOld) text += "MT jump ";
  // Example: old ST 100 and new 2200 differ by 2100, more than 2000, so "ST jump " is added.
  if (std::llabs(static_cast<int64_t>(p.ST_value) - testStOld) > kStJumpLimit) text += "ST jump ";
  return text;
}

std::string ReplyDisplayText(std::string_view reply, bool trim) {
  // Every byte up to and including the space counts as blank, so tabs and other control bytes are
  // trimmed too.
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  if (trim) {
    while (!reply.empty() && blank(reply.front())) reply.remove_prefix(1);
    while (!reply.empty() && blank(reply.back())) reply.remove_suffix(1);
  } else {
    while (!reply.empty() && (reply.back() == '\r' || reply.back() == '\n')) reply.remove_suffix(1);
  }
  std::string out;
  out.reserve(reply.size());
  for (char ch : reply) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out += ch;
    } else {
      // Latin-1 to UTF-8 in two bytes. Example: 0xE9 becomes 0xC3 0xA9.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string HexByteText(uint8_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // Example: 0xB4 gives the high nibble 11 ('B') and the low nibble 4, so "0xB4".
  return std::string("0x") + kDigits[value >> 4] + kDigits[value & 0xF];
}

}  // namespace meridot

/*
 * Text helpers for register contents and box replies: trimming and filtering, bytes to text,
 * strict decimal and hexadecimal parsing, base-36 and hexadecimal formatting, and a 1-based
 * substring. Each function works only on its arguments and keeps no state.
 */
#include "biss/IdText.h"

#include <cstdio>

namespace meridot {

std::string TrimText(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
  return std::string(text.substr(b, e - b));
}

std::string CleanIdText(std::string_view text) {
  std::string out;
  for (char c : TrimText(text))
    if (c == '-' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) out += c;
  return out;
}

std::string BytesAsText(const uint8_t* bytes, int count) {
  return std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(count));
}

std::optional<int64_t> ParseDecimal(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  // An empty text or a lone sign is refused. At most 18 digits are allowed, so v * 10 can never
  // overflow int64.
  if (i == text.size() || text.size() - i > 18) return std::nullopt;
  int64_t v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    v = v * 10 + (text[i] - '0');
  }
  return negative ? -v : v;
}

std::optional<uint64_t> ParseHex(std::string_view text) {
  // Sixteen hex digits fill 64 bits exactly, so refusing longer text keeps the shift below from
  // losing digits.
  if (text.empty() || text.size() > 16) return std::nullopt;
  uint64_t v = 0;
  for (char c : text) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else return std::nullopt;
    v = (v << 4) | static_cast<uint64_t>(d);
  }
  return v;
}

std::string Base36Six(uint32_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string out(6, '0');
  // Fills from the last digit backwards: 36 gives "000010". Values of 36^6 or more lose their top
  // digits.
  for (int i = 5; i >= 0; --i) {
    out[i] = kDigits[value % 36];
    value /= 36;
  }
  return out;
}

std::string HexText(uint64_t value, int width) {
  char buf[24];
  // The star passes width as the minimum zero-padded field: 0xAB with width 4 gives "00AB".
  std::snprintf(buf, sizeof buf, "%0*llX", width, static_cast<unsigned long long>(value));
  return buf;
}

std::string Mid(std::string_view text, std::size_t first, std::size_t count) {
  // first is 1-based: Mid("ABCDE", 2, 3) gives "BCD". A first of 0 or past the end gives an empty
  // text, and substr shortens count at the end.
  if (first < 1 || first > text.size()) return {};
  return std::string(text.substr(first - 1, count));
}

}  // namespace meridot

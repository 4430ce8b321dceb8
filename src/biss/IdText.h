#pragma once
// Small text helpers for identification texts and box replies.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace meridot {

// Removes blanks and control characters from both ends.
std::string TrimText(std::string_view text);
// The text trimmed, keeping only "-", 0 to 9, A to Z and a to z.
std::string CleanIdText(std::string_view text);
// The bytes as characters, as the registers hold them.
std::string BytesAsText(const uint8_t* bytes, int count);
// A decimal integer with an optional sign and nothing else; nullopt otherwise.
std::optional<int64_t> ParseDecimal(std::string_view text);
// Unsigned hexadecimal digits only (no prefix); nullopt otherwise or on overflow.
std::optional<uint64_t> ParseHex(std::string_view text);
// value as 6 base-36 digits (0-9, A-Z), most significant first; higher digits dropped.
std::string Base36Six(uint32_t value);
// Upper-case hexadecimal with at least width digits.
std::string HexText(uint64_t value, int width);
// Characters first to first+count-1 (1-based) of text; shorter when the text ends.
std::string Mid(std::string_view text, std::size_t first, std::size_t count);

}  // namespace meridot

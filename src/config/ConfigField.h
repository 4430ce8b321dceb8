#pragma once
// The pieces every configuration page shares: the field writer that puts the
// integer of an edit into one to four registers, the bank checksum line, and
// the write-protect text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "biss/BissBank.h"
#include "biss/DisplayTypes.h"

namespace meridot {

class AccessLayer;

// The integer of a configuration edit: decimal with an optional sign, or
// hexadecimal after "0x", surrounding blanks ignored. Accepts -2^31 up to
// 2^32-1, so that a 32-bit field shown unsigned can be written back; the
// result is the value's 32-bit two's-complement form. Nothing for any other
// text (empty and blanks-only included).
std::optional<uint32_t> ParseConfigInteger(std::string_view text);

// The same text read as a signed number for range checks (zero offset,
// multiturn value): nothing for a text that is not a number.
std::optional<int64_t> ParseConfigNumber(std::string_view text);

enum class FieldWriteStatus {
  Ok,              // written, or an empty text that writes nothing
  NotAnInteger,    // message holds "'text' is not a valid integer value"
  RegisterFailed,  // a WriteRegister failed; BissErrorText explains
  TooManyBytes,    // byte count above 4; nothing written
};

struct FieldWriteResult {
  FieldWriteStatus status = FieldWriteStatus::Ok;
  std::string message;  // for NotAnInteger only
  bool ok() const { return status == FieldWriteStatus::Ok; }
};

// "'" + text + "' is not a valid integer value".
std::string NotAnIntegerText(std::string_view text);

// Writes the integer in text to byteCount (1 to 4) consecutive registers from
// firstRegister on, most significant byte first, one WriteRegister each; the
// bits above the byte count are dropped. An empty text writes nothing and
// succeeds. The first failed register write ends the field.
FieldWriteResult WriteConfigField(AccessLayer& access, std::string_view text, uint8_t firstRegister,
                                  int byteCount);

// The checksum line of a configuration bank: the 8-bit sum of bytes 0 to 62
// against byte 63.
struct ConfigChecksumLine {
  uint8_t computed = 0;
  uint8_t stored = 0;
  bool match = false;
  std::string text;  // "Checksum: " computed " / " stored
  Rgb colour;        // light green when they agree, light red otherwise
};
ConfigChecksumLine ConfigChecksum(const TBiSS_bank& bank);

// The write-protect register as the pages show it: "0x" and upper-case
// hexadecimal without leading zeros (0xA6, 0x0, 0xA).
std::string WriteProtectText(uint8_t value);
inline constexpr std::string_view kWriteAllowedText = "0xA6";
inline constexpr uint8_t kWriteAllowedValue = 0xA6;
// "Write allowed" for "0xA6", else "Read Only".
std::string WriteProtectStateText(std::string_view editText);

}  // namespace meridot

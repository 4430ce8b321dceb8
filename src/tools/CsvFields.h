#pragma once
// Splitting one line of a CSV file into its fields, and the numbers those
// fields hold. The error map and user memory loaders read their files with
// these.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace meridot {

// Longest field SplitCsvFields keeps; further characters are dropped.
constexpr std::size_t kCsvFieldMax = 255;

// Splits line at separator. A double quote switches quoting on or off and
// stays part of the field; a separator inside quotes is an ordinary
// character. Every separator outside quotes ends a field (empty ones too),
// and the field after the last separator is always added, so "1;2;3" gives
// three fields and "1;2;3;" four. With a blank as separator, a field that is
// empty or all blanks is skipped at its separator (not at the end of the
// line). A field keeps at most kCsvFieldMax characters.
std::vector<std::string> SplitCsvFields(std::string_view line, char separator);

// A whole field as an integer: decimal with an optional sign, or
// hexadecimal after "0x" (up to 8 digits, taken as a 32-bit pattern, so
// 0xFFFFFFFF is -1). Blanks around the number are allowed. nullopt for
// anything else, also for decimal numbers outside the 32-bit range.
std::optional<int> ParseCsvInteger(std::string_view field);

// The text cut into lines at LF, each line without its CR LF or LF. A last
// line without an end is a line too; text that ends with a line end has no
// empty line after it (as a text file is read line by line).
std::vector<std::string_view> SplitTextLines(std::string_view text);

}  // namespace meridot

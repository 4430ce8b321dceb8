/*
 * Cuts text into lines, a line into quote-aware fields, and a field into a 32-bit integer, keeping
 * no state between calls. SplitTextLines returns views into the given text, so that text must
 * outlive the result.
 */
#include "tools/CsvFields.h"

#include <cstdint>

namespace meridot {

namespace {

bool AllBlanks(const std::string& field) { return field.find_first_not_of(' ') == std::string::npos; }

}  // namespace

std::vector<std::string> SplitCsvFields(std::string_view line, char separator) {
  std::vector<std::string> fields;
  std::string field;
  bool quoted = false;
  for (char c : line) {
    // The quote toggles before the separator test and is still appended below, so quotes stay in
    // the field.
    if (c == '"') quoted = !quoted;
    if (c == separator && !quoted) {
      // Example with a blank as separator: "a  b" gives "a" and "b", because the empty field
      // between the two blanks is dropped.
      if (!(separator == ' ' && AllBlanks(field))) fields.push_back(field);
      field.clear();
      continue;
    }
    // Characters past kCsvFieldMax are dropped, but a separator still ends the field.
    if (field.size() < kCsvFieldMax) field += c;
  }
  fields.push_back(field);
  return fields;
}

std::optional<int> ParseCsvInteger(std::string_view field) {
  const std::size_t begin = field.find_first_not_of(' ');
  if (begin == std::string_view::npos) return std::nullopt;
  const std::size_t end = field.find_last_not_of(' ');
  std::string_view text = field.substr(begin, end - begin + 1);

  // The size > 2 test sends a bare "0x" to the decimal branch, where it fails on the 'x'.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    if (text.size() > 8) return std::nullopt;
    uint32_t value = 0;
    for (char c : text) {
      int digit;
      if (c >= '0' && c <= '9') digit = c - '0';
      else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      else return std::nullopt;
      value = value * 16 + static_cast<uint32_t>(digit);
    }
    return static_cast<int>(static_cast<int32_t>(value));
  }

  bool negative = false;
  if (text[0] == '-' || text[0] == '+') {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Stops as soon as the magnitude passes 2^31, so long digit strings cannot overflow int64;
    // 2^31 itself passes so that "-2147483648" parses.
    if (value > int64_t{INT32_MAX} + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int>(value);
}

std::vector<std::string_view> SplitTextLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    std::size_t stop = end;
    // Only a CR just before the LF is removed; a CR elsewhere stays in the line.
    if (stop > start && text[stop - 1] == '\r') --stop;
    lines.push_back(text.substr(start, stop - start));
    start = next;
  }
  return lines;
}

}  // namespace meridot

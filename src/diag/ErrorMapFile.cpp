/*
 * Writes and parses the error map CSV. ReadErrorMapText checks the two header lines, then
 * validates each data line and puts the accepted values into a fixed 512-entry buffer indexed by
 * point, so a later write can go bank by bank from it.
 */
#include "diag/ErrorMapFile.h"

#include "tools/CsvFields.h"

namespace meridot {

void WriteErrorMapFile(std::ostream& out, const std::string& headerLine, const std::vector<ErrorMapPoint>& points) {
  out << headerLine << kFileLineEnd << "Point;Value" << kFileLineEnd;
  for (const ErrorMapPoint& p : points) out << p.x << ';' << p.y << kFileLineEnd;
}

ErrorMapFileContent ReadErrorMapText(std::string_view text, int banks, const std::function<void(int)>& lineRead) {
  ErrorMapFileContent content;
  // The load buffer holds eight banks at most.
  if (banks > 8) banks = 8;
  std::string& errors = content.errors;
  for (std::string_view line : SplitTextLines(text)) {
    const int n = ++content.lines;
    if (lineRead) lineRead(n);
    const std::string s(line);
    if (n == 1) {
      if (!s.starts_with(kErrorMapFileTitle)) {
        // A bad header replaces the collected text and ends the reading, so content.lines stays at
        // the line that failed.
        errors = "Can't find \"Kyrin Error Map\" on Line 1!";
        break;
      }
      continue;
    }
    if (n == 2) {
      if (!s.starts_with("Point;Value")) {
        errors = "Can't find \"Point;Value\" on Line 2!";
        break;
      }
      continue;
    }
    const std::vector<std::string> fields = SplitCsvFields(s, ';');
    if (fields.size() != 2) {
      errors += "Ignoring data at line " + std::to_string(n) + ": " + s + kFileLineEnd;
      continue;
    }
    const auto point = ParseCsvInteger(fields[0]);
    const auto value = ParseCsvInteger(fields[1]);
    if (!point || !value) {
      errors += "Convert Error at line " + std::to_string(n) + ": " + s + kFileLineEnd;
      continue;
    }
    // point / 64 is the bank index: with 4 banks, points 0..255 pass and 256 is rejected.
    if (*point < 0 || *point / 64 >= banks) {
      errors += "Bank number out of allowed range at line " + std::to_string(n) + "): " + s;
      continue;
    }
    if (*value < -127 || *value > 127) {
      errors += "Point value out of range at line " + std::to_string(n) + "): " + s;
      continue;
    }
    // A point given twice keeps the later value.
    content.buffer[static_cast<std::size_t>(*point)] = static_cast<int8_t>(*value);
  }
  return content;
}

}  // namespace meridot

/*
 * Writes the user memory file as a header, a column line and one Bank;Address;Value row per
 * register. It also parses such text back into per-bank 64-register images. The parser keeps the
 * banks in file order and collects error lines as it goes. With each image it records how much
 * error text existed when the image was closed, so the load can report only what a stopped read
 * would have seen.
 */
#include "config/UserMemoryFile.h"

#include "config/MemoryFileHeader.h"
#include "tools/CsvFields.h"

namespace meridot {

void WriteUserMemoryHeader(std::ostream& out, const std::string& headerLine) {
  out << headerLine << kFileLineEnd << "Bank;Address;Value" << kFileLineEnd;
}

void WriteUserMemoryBank(std::ostream& out, int bank, const TBiSS_bank& registers) {
  for (std::size_t a = 0; a < registers.size(); ++a)
    out << bank << ';' << a << ';' << static_cast<unsigned>(registers[a]) << kFileLineEnd;
}

UserMemoryFileContent ReadUserMemoryText(std::string_view text, int first, int last,
                                         const std::function<void(int)>& lineRead) {
  UserMemoryFileContent content;
  std::string& errors = content.errors;
  bool haveBank = false;
  UserMemoryBankImage current;
  for (std::string_view line : SplitTextLines(text)) {
    // Every line counts toward the number, rejected ones included.
    const int n = ++content.lines;
    if (lineRead) lineRead(n);
    const std::vector<std::string> fields = SplitCsvFields(line, ';');
    if (fields.size() != 3) {
      errors.append("Ignoring data at line ").append(std::to_string(n)).append(": ").append(line).append(kFileLineEnd);
      continue;
    }
    const auto bankField = ParseCsvInteger(fields[0]);
    const auto addressField = ParseCsvInteger(fields[1]);
    const auto valueField = ParseCsvInteger(fields[2]);
    if (!bankField || !addressField || !valueField) {
      errors.append("Convert Error at line ").append(std::to_string(n)).append(": ").append(line).append(kFileLineEnd);
      continue;
    }
    // All three values are cut to a byte before the range checks: bank 261 is taken as 5, value
    // 300 as 44.
    const int bank = *bankField & 0xFF;
    const int address = *addressField & 0xFF;
    const auto value = static_cast<uint8_t>(*valueField & 0xFF);
    if (bank < first || bank > last) {
      errors.append("Bank number out of allowed range at line ").append(std::to_string(n)).append("): ").append(line);
      continue;
    }
    // A bank holds 64 registers; an address past them has no place in the
    // image and is never written.
    if (address > 63) {
      errors.append("Address out of allowed range at line ").append(std::to_string(n)).append("): ").append(line);
      continue;
    }
    // A bank change closes the image; a bank that returns later starts a new one.
    if (haveBank && bank != current.bank) {
      current.errorsBefore = errors.size();
      content.banks.push_back(current);
      current = UserMemoryBankImage{};
    }
    haveBank = true;
    current.bank = bank;
    current.image[static_cast<std::size_t>(address)] = value;
  }
  if (haveBank) {
    current.errorsBefore = errors.size();
    content.banks.push_back(current);
  }
  return content;
}

}  // namespace meridot

#pragma once
// The user memory CSV file: a header line naming the encoder,
// "Bank;Address;Value", then "bank;address;value" for every register of
// every user bank; lines end with CR LF. Reading turns a file into the bank
// images to write, in file order, with a message for every unusable line.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "biss/BissBank.h"

namespace meridot {

inline constexpr const char* kUserMemoryFileTitle = "Kyrin user memory";

void WriteUserMemoryHeader(std::ostream& out, const std::string& headerLine);
// The 64 lines of one bank.
void WriteUserMemoryBank(std::ostream& out, int bank, const TBiSS_bank& registers);

// One bank image to write, in the order the file asks for it.
struct UserMemoryBankImage {
  int bank = 0;
  TBiSS_bank image{};   // addresses the file does not give are 0
  // Length of the error text collected when this bank was finished: an
  // aborted write keeps only the messages of the lines before it.
  std::size_t errorsBefore = 0;
};

struct UserMemoryFileContent {
  // Every bank in file order; a bank given again later is a new image.
  std::vector<UserMemoryBankImage> banks;
  std::string errors;  // the messages of the unusable lines
  int lines = 0;
};

// Reads the text of a file for the user banks first..last. Each line must
// be three numbers (decimal or 0x hexadecimal, each cut to its low 8 bits):
// a bank within the range, an address 0..63 and a value. Unusable lines
// (the header lines of a saved file too) are reported and skipped. lineRead
// is told the number of each line as it is read. Needs no dialog or device,
// so any text may be fed to it.
UserMemoryFileContent ReadUserMemoryText(std::string_view text, int first, int last,
                                         const std::function<void(int line)>& lineRead = {});

}  // namespace meridot

/*
 * Holds the registers for addresses 0x40..0x7F in direct and one bank per number in banks;
 * direct[0], which is register 0x40, picks the bank that addresses below 0x40 read and write.
 * Answer parses each command the port receives and builds the reply text, and Attach installs it
 * as the port's responder. When answers is false, both command kinds get the BiSS timeout code
 * before any range check.
 */
#pragma once
// A register map behind the scripted port: answers "R" and "Ws" commands
// from 64 direct registers and a set of banks, as the box would.

#include <cstdio>
#include <map>
#include <string>

#include "BissFixture.h"
#include "biss/BissBank.h"

namespace meridot {

struct ScriptedEncoder {
  TBiSS_bank direct{};  // registers 0x40..0x7F
  std::map<int, TBiSS_bank> banks;
  bool answers = true;  // false: the box reports a BiSS timeout

  void Put(TBiSS_bank& bank, int index, const std::string& text) {
    // Stores text byte by byte from index on; the bank must have room for all of it.
    for (std::size_t i = 0; i < text.size(); ++i) bank[index + i] = static_cast<uint8_t>(text[i]);
  }
  void PutDirect(int address, const std::string& text) { Put(direct, address - 0x40, text); }
  void SetDirect(int address, uint8_t value) { direct[address - 0x40] = value; }
  // Makes byte 63 the low 8 bits of the sum of bytes 0..62, e.g. a sum of 300 gives 44.
  static void Seal(TBiSS_bank& bank) {
    unsigned sum = 0;
    for (int i = 0; i < 63; ++i) sum += bank[i];
    bank[63] = static_cast<uint8_t>(sum);
  }

  uint8_t Register(int address) {
    if (address >= 0x40) return direct[address - 0x40];
    // find does not create a bank, so reading an unset bank gives 0.
    auto it = banks.find(direct[0]);
    return it == banks.end() ? 0 : it->second[address];
  }

  std::string Answer(const std::string& command) {
    unsigned a = 0, b = 0;
    // Two digits of count, then three of address.
    if (std::sscanf(command.c_str(), "R%2u:%3u", &a, &b) == 2) {
      if (!answers) return "3:\r";
      // The count must be 1..64 and the address at most 127.
      if (a < 1 || a > 64 || b > 127) return "2:\r";
      std::string reply = "0:00:";
      char hex[3];
      for (unsigned i = 0; i < a; ++i) {
        // Addresses past 127 read as 0, e.g. R04:126 ends in 0000.
        std::snprintf(hex, sizeof hex, "%02X", b + i < 128 ? Register(static_cast<int>(b + i)) : 0);
        reply += hex;
      }
      return reply + "\r";
    }
    // The value comes first, then the address, as WriteCommand formats them.
    if (std::sscanf(command.c_str(), "Ws%3u:%3u", &a, &b) == 2) {
      if (!answers) return "3\r";
      if (b > 127) return "2\r";
      // Writing 0x40 selects the bank; values are cut to 8 bits, e.g. 300 becomes 44.
      if (b == 0x40) direct[0] = static_cast<uint8_t>(a);
      else if (b >= 0x40) direct[b - 0x40] = static_cast<uint8_t>(a);
      else banks[direct[0]][b] = static_cast<uint8_t>(a);
      return "0\r";
    }
    // Any other command, including Wbf and Wcn, gets a box error.
    return "Error\r";
  }

  void Attach(BissFixture& f) {
    // Captures this and f by reference, so both must outlive any use of the responder.
    f.port->responder = [this, &f](const std::string& command) { f.port->feed(Answer(command)); };
  }
};

}  // namespace meridot

// The loaders of the error map and user memory files: any text, every bank
// range they are used with.
#include "FuzzSupport.h"
#include "config/UserMemoryFile.h"
#include "diag/ErrorMapFile.h"

using namespace meridot;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  // An odd first byte loads an error map, with bit 1 choosing 8 or 4 banks. An even one loads user
  // memory from a first bank of 34..37 up to 0..7 banks further on.
  const uint8_t which = in.Byte();
  const std::string_view text = in.Rest();
  int lastLine = 0;
  // Line callbacks must arrive in strictly increasing order.
  auto lineRead = [&lastLine](int line) {
    FUZZ_CHECK(line > lastLine);
    lastLine = line;
  };

  if (which & 1) {
    const int banks = (which & 2) ? 8 : 4;
    const ErrorMapFileContent c = ReadErrorMapText(text, banks, lineRead);
    // The line count may reach one past the last reported line. Bytes past banks*64 (256 for 4
    // banks) must stay zero, and no value may be -128.
    FUZZ_CHECK(c.lines >= 0 && c.lines <= lastLine + 1);
    for (std::size_t i = banks * 64; i < c.buffer.size(); ++i) FUZZ_CHECK(c.buffer[i] == 0);
    for (int8_t v : c.buffer) FUZZ_CHECK(v >= -127);
  } else {
    const int first = 34 + (which >> 1) % 4;
    const int last = first + (which >> 3) % 8;
    const UserMemoryFileContent c = ReadUserMemoryText(text, first, last, lineRead);
    for (const UserMemoryBankImage& bank : c.banks) {
      FUZZ_CHECK(bank.bank >= first && bank.bank <= last);
      FUZZ_CHECK(bank.errorsBefore <= c.errors.size());
    }
  }
  return 0;
}

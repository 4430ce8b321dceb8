#pragma once
// The error map CSV file: a header line naming the encoder, "Point;Value",
// then one "point;value" line per chart point; lines end with CR LF.
// Reading checks every line before anything may reach the encoder.

#include <array>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "config/MemoryFileHeader.h"
#include "diag/ErrorMapRead.h"

namespace meridot {

inline constexpr const char* kErrorMapFileTitle = "Kyrin Error Map";

// The whole file: header line, "Point;Value", the points in order.
void WriteErrorMapFile(std::ostream& out, const std::string& headerLine, const std::vector<ErrorMapPoint>& points);

// What reading a file leaves for the write: the load buffer (entry p holds
// point p; points the file does not give stay 0), the collected errors and
// the number of lines read.
struct ErrorMapFileContent {
  std::array<int8_t, 8 * 64> buffer{};
  std::string errors;
  int lines = 0;
};

// Reads the text of a file for a map of `banks` 8-bit banks (4 or 8):
// line 1 must begin with "Kyrin Error Map" and line 2 with "Point;Value"
// (otherwise reading stops there); every further line must be
// "point;value" with a point in 0 .. banks*64-1 and a value in -127..127.
// Each unusable line adds its message to errors and reading goes on.
// lineRead is told the number of each line as it is read. Needs no dialog
// or device, so any text may be fed to it.
ErrorMapFileContent ReadErrorMapText(std::string_view text, int banks,
                                     const std::function<void(int line)>& lineRead = {});

// The least number of lines a complete file has for `banks` banks.
inline int ErrorMapFileLinesNeeded(int banks) { return banks * 64 + 2; }

}  // namespace meridot

#pragma once
// The first line shared by the error map and user memory files: what the
// data came from.

#include <cstdint>
#include <string>

#include "biss/AccessLayer.h"

namespace meridot {

// Texts of the identification the first line carries besides the signature,
// as the register page shows them.
struct IdentificationPanels {
  std::string deviceId;      // text of the device ID panel (0x78)
  std::string manufacturer;  // text of the manufacturer ID panel (0x7E)
};

// title + ";Serial: " serial + ";Part: " part + ";Serial#: 0x" BiSS serial as
// 8 upper-case hexadecimal digits + ";DeviID: " device + ";ManufID: "
// manufacturer. No line end.
std::string MemoryFileHeaderLine(const std::string& title, const AccessLayer& access,
                                 const IdentificationPanels& panels);

// Lines of a file the memory operations write end with CR LF.
inline constexpr const char* kFileLineEnd = "\r\n";
inline constexpr const char* kCsvFilter = "Comma separated (*.csv)|*.csv";

}  // namespace meridot

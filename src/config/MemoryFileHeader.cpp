/*
 * Builds the identification line that opens the memory files from the encoder's signature, its
 * BiSS serial and the two panel texts.
 */
#include "config/MemoryFileHeader.h"

#include <cstdio>

namespace meridot {

std::string MemoryFileHeaderLine(const std::string& title, const AccessLayer& access,
                                 const IdentificationPanels& panels) {
  char serial[16];
  // Nine bytes are enough: eight digits and the terminator, so 0x1A2B gives 00001A2B.
  std::snprintf(serial, sizeof serial, "%08X", access.DirectRegisterSummary.BissSerial);
  return title + ";Serial: " + access.Signature.SerialNumber + ";Part: " + access.Signature.PartNumber +
         ";Serial#: 0x" + serial + ";DeviID: " + panels.deviceId + ";ManufID: " + panels.manufacturer;
}

}  // namespace meridot

#pragma once
// The BiSS access layer: the one object that holds what the tool knows about
// the connected encoder (register buffers, last error text, position,
// identification and data-sheet records, frame lengths, encoder type) and the
// operations that talk to it through the interface box.

#include <cstdint>
#include <string>

#include "biss/BissBank.h"
#include "biss/DirectRegisterSummary.h"
#include "biss/EdsSummary.h"
#include "biss/EncoderPosition.h"
#include "biss/EncoderSignature.h"
#include "biss/EncoderType.h"
#include "biss/PositionSettings.h"
#include "link/Link.h"

namespace meridot {

class AccessLayer {
 public:
  explicit AccessLayer(Link& link) : link(link) {}

  // --- register commands ---------------------------------------------------
  // Reads count (1 to 64) registers from address into RegisterBuffer[0..].
  // RegisterBuffer is zeroed first; the transport result goes to
  // Position.ErrComm. False with BissErrorText explaining.
  bool ReadRegisters(uint8_t address, uint8_t count);
  bool WriteRegister(uint8_t address, uint8_t value);
  // Sends RegisterWriteBuffer[0..length-1] byte by byte, then commits it to
  // the registers from address on. Nothing is committed after a refused byte.
  bool WriteRegisterBuffer(uint8_t address, uint8_t length);
  // KEY then COMMAND: 0xB4 to 0x48, then command to 0x49.
  bool SaveToFlash(uint8_t command);
  // Writes bank to the bank select register 0x40.
  bool SelectBank(uint8_t bank);
  // Selects bank and reads its 64 registers into RegisterBuffer.
  bool ReadBank(uint8_t bank);

  // --- position frame ------------------------------------------------------
  // One position command; fills Position (success: Position.ErrComm == 0).
  void ReadPosition();

  // --- identification and data sheet ---------------------------------------
  // Fills EncoderType, Signature and DirectRegisterSummary (and for a Brenna
  // encoder the frame lengths). False with BissErrorText explaining.
  bool IdentifyEncoder();
  // Reads and checks both data-sheet banks; fills EdsSummary and the frame
  // lengths. False with BissErrorText explaining.
  bool ReadEds();
  // NominalInstallationDistance from RingMagnetSize and EncoderType.
  void SetNominalInstallationDistance();

  Link& link;
  TBiSS_bank RegisterBuffer{};
  TBiSS_bank RegisterWriteBuffer{};
  std::string BissErrorText;
  TEncoderPosition Position;
  TEncoderSignature Signature;
  TDirectRegisterSummary DirectRegisterSummary;
  TEdsSummary EdsSummary;
  // Frame lengths; kept within MT <= 24, ST <= 32 (so MT + ST <= 56) by
  // every operation that sets them.
  uint8_t MtLength = 0;
  uint8_t StLength = 0;
  uint8_t EncoderType = kTypeAtLoad;
  // The Encoder Position page's length, scaling and unit settings.
  PositionSettings Settings;

 private:
  bool IdentifyBrenna();
  bool IdentifyClassic(bool& skipTail);
  bool IdentifyFw4();
};

}  // namespace meridot

#pragma once
// Identification as the direct-register "Read" button and the monitoring loop
// run it: direct registers, identification, data sheet, and everything the
// window must then show and do, returned as plain values.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "biss/AccessLayer.h"
#include "biss/DisplayTypes.h"

namespace meridot {

// Texts of the BiSS Direct Registers group.
struct DirectRegisterPanels {
  std::string pnl0x40, pnl0x41, pnl0x42, lbl0x42, pnl0x43, lbl0x43, pnl0x44, pnl0x78, pnl0x7E, lblManufIDTxt;
};

// The panel texts for the 64 direct registers (index i = register 0x40 + i).
DirectRegisterPanels MakeDirectRegisterPanels(const TBiSS_bank& direct);

struct KyrinFeatureGates {
  bool writeProtect = false;      // edKC_WriteProtect, lbl_edKC_WriteProtect, lblKC_WriteProtect
  bool mtArc = false;             // edKC_MTarc, lbl_edKC_MtErrArc, lblKC_MTarc
  bool persistentStatus = false;  // cbKyrinShowPersistentStatus
  bool extendedSerial = false;    // pnlNorvaExtSerial, lblEncoderExtSerial
};

struct HalgoSetup {
  bool grpHalgo4BBM = false;  // visible
  bool grpHalgo1BBM = false;  // visible
  // cbHalgo4ShowPersistentStatus, btnHalgo4ClearPersistent, lblBBM4maxAccel,
  // ddBBM4maxAcceleration enabled
  bool bbm4Controls = false;
};

struct DirectReadResult {
  // False: the error exit was taken (the encoder counts as not connected).
  bool ok = false;
  // The direct registers were read; panels hold their texts. When false the
  // panels are empty (they are emptied at the start).
  bool registersRead = false;
  DirectRegisterPanels panels;
  // The manufacturer identifier is the maker's ("0x4B56").
  bool maker = false;
  // Page visibility steps, in order (page control hidden and shown around them).
  std::vector<PageStep> pages;

  // Identification page; empty unless identification succeeded.
  std::string pnlEncoderType, pnlNorvaSerial, pnlNorvaIdent, pnlNorvaExtSerial, pnlEncoderFWrev;
  // lblKyrinSerial, lblHalgoSerial and lblSorelSerial; unchanged when nullopt.
  std::optional<std::string> identificationText;
  // lblInstallCoeff; emptied at the start.
  std::string lblInstallCoeff;

  // Window fields; unchanged when nullopt.
  int ringCode = 0;
  std::optional<uint8_t> EncDolzinaKode;
  std::optional<int> EncClockMhz;
  std::optional<float> PremerKodeRinga, AirGapK, AirGapN;

  // The position settings (lengths, nominator, denominator, unit) in
  // layer.Settings changed: the window shows them again.
  bool positionSettingsChanged = false;
  std::optional<HalgoSetup> halgo;
  // cbShranjujMeritveDebug enabled; unchanged when nullopt.
  std::optional<bool> debugRecording;
  std::optional<KyrinFeatureGates> kyrin;

  std::vector<std::string> messages;  // message boxes, in order
  std::vector<std::string> logLines;  // lines for the diagnostic log
  // The transport lost the box: search for the interface again.
  bool searchInterfaceAgain = false;
};

// Runs the direct-register read, identification and the data-sheet read.
// A Brenna encoder keeps the frame lengths from its chip: no data sheet is
// read for it.
DirectReadResult ReadDirectRegisters(AccessLayer& layer);

}  // namespace meridot

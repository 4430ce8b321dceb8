#pragma once
// The error map page's file and write operations: saving a freshly read map,
// loading a file into the encoder and storing it, clearing the map.

#include <string>

#include "biss/AccessLayer.h"
#include "config/MemoryFileHeader.h"
#include "diag/ErrorMapFile.h"
#include "diag/ErrorMapRead.h"
#include "tools/Host.h"

namespace meridot {

inline constexpr const char* kErrorMapSaveTitle = "Save Error Map data";
inline constexpr const char* kErrorMapLoadTitle = "Load error map";
inline constexpr const char* kErrorMapReadFailed = "Error reading Error Map from encoder!";

struct ErrorMapSaveOutcome {
  ErrorMapReadResult read;  // the fresh read the save made (empty when identification failed)
  bool readRan = false;
  std::string path;         // the file written; empty when none
};

// "Save to file": identifies the encoder, reads the map, and only when every
// checksum agrees asks for a file name and writes the file. panels are the
// identification texts of the register page for the header.
ErrorMapSaveOutcome SaveErrorMap(AccessLayer& access, Host& host, const IdentificationPanels& panels,
                                 const ErrorMapFeedback& feedback);

struct ErrorMapLoadOutcome {
  bool written = false;  // every bank written (the store was attempted)
  std::string errors;    // the collected error text, empty when clean
  std::string logLine;   // "Error (" text ")" after an aborted write
};

// "Load from file" (Kyrin-2 layouts only): asks for the file, then reads and
// writes it as LoadErrorMapText does.
ErrorMapLoadOutcome LoadErrorMap(AccessLayer& access, Host& host, const ErrorMapFeedback& feedback);

// The load once the file's text is there: every line checked first, nothing
// written unless the whole file is clean and long enough; then the banks,
// the store to non-volatile memory and the messages.
ErrorMapLoadOutcome LoadErrorMapText(AccessLayer& access, Host& host, std::string_view text,
                                     const ErrorMapFeedback& feedback);

// "na nulo" (Kyrin-2 layouts only): every map bank written with zeros, then
// stored. A failed write stops with the returned log line.
std::string ZeroErrorMap(AccessLayer& access, Host& host, const ErrorMapFeedback& feedback);

}  // namespace meridot

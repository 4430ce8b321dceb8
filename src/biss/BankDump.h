#pragma once
// The all-banks dump: the direct registers and every selectable bank 0 to
// 127 into one CSV file, as a support engineer asks a customer to send.

#include <functional>
#include <ostream>
#include <string>

#include "biss/AccessLayer.h"
#include "tools/Host.h"
#include "tools/NumberFormat.h"

namespace meridot {

inline constexpr const char* kBankDumpTitle = "Save data from all banks";
inline constexpr const char* kBankDumpFilter = "Comma separated (*.csv)|*.csv";
inline constexpr const char* kBankDumpFinished = "Reading finished.";

// Texts of the identification the first line carries besides the signature.
struct BankDumpPanels {
  std::string deviceId;      // text of the device ID panel (0x78)
  std::string manufacturer;  // text of the manufacturer ID panel (0x7E)
};

// Shows a progress text ("Reading Bank 5") and repaints it.
using BankDumpProgress = std::function<void(const std::string&)>;

// Writes the whole dump to out, lines ended by CR LF. Returns the collected
// error text (empty when every bank selection worked). A bank that does not
// take effect ends the dump with the line "b;Selected: v".
std::string WriteBankDump(AccessLayer& access, std::ostream& out, const BankDumpPanels& panels,
                          const BankDumpProgress& progress);

// path with its extension replaced by (or extended with) ".csv".
std::string ForceCsvExtension(const std::string& path);

struct SaveAllBanksOutcome {
  std::string progressLabel;  // final text of the progress label; empty when untouched
  std::string path;           // the file written, empty when none
};

// The "Save all banks" button: identifies the encoder, sets the program's
// decimal separator to "." (it stays so), asks for the file, writes the dump,
// reports errors through the host's message boxes.
SaveAllBanksOutcome SaveAllBanks(AccessLayer& access, Host& host, FormatSettings& format,
                                 const BankDumpPanels& panels, const BankDumpProgress& progress);

}  // namespace meridot

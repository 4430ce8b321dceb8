/*
 * Writes the direct registers and banks 0 to 127 as CSV and wraps this in the save-button flow.
 * WriteBankDump selects each bank through register 0x40, reads that register back to confirm the
 * selection, then writes one "bank;address;value" line per register. SaveAllBanks identifies the
 * encoder first, because the header line uses the signature and direct-register summary this
 * fills. It then asks the host for a path, writes the file and shows any collected errors.
 */
#include "biss/BankDump.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace meridot {

namespace {

// The file is opened in binary mode, so these CR LF endings are written unchanged.
constexpr const char* kEol = "\r\n";

// Eight upper-case hex digits with zero padding: 0x1A2B gives "00001A2B".
std::string Hex8(uint32_t value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%08X", value);
  return buffer;
}

// Addresses are written in decimal from start: the direct-register pass writes 64 to 127 and banks
// write 0 to 63.
void WriteBankLines(std::ostream& out, int bank, int start, const TBiSS_bank& registers) {
  for (int i = 0; i < 64; ++i) {
    out << bank << ';' << (start + i) << ';' << static_cast<unsigned>(registers[static_cast<std::size_t>(i)])
        << kEol;
  }
}

}  // namespace

std::string WriteBankDump(AccessLayer& access, std::ostream& out, const BankDumpPanels& panels,
                          const BankDumpProgress& progress) {
  const TEncoderSignature& signature = access.Signature;
  out << "BiSS banks;Serial: " << signature.SerialNumber << ";Part: " << signature.PartNumber << ";Serial#: 0x"
      << Hex8(access.DirectRegisterSummary.BissSerial) << ";DeviID: " << panels.deviceId
      << ";ManufID: " << panels.manufacturer << kEol;
  out << "Bank;Address;Value" << kEol;

  std::string errors;
  // Step -1 is the direct registers (addresses 64 to 127 with bank 0 selected).
  for (int step = -1; step <= 127; ++step) {
    const int bank = step < 0 ? 0 : step;
    const int start = step < 0 ? 64 : 0;
    if (progress) progress("Reading Bank " + std::to_string(bank));
    // A failed select stops the whole dump; later banks are not tried.
    if (!access.WriteRegister(0x40, static_cast<uint8_t>(bank))) {
      errors += std::string("Bank select error! Process terminated.") + kEol;
      break;
    }
    // Reads back only the select register (one byte) to see which bank took effect.
    if (!access.ReadRegisters(0x40, 1)) {
      errors += std::string("Select bank read error! Process terminated.") + kEol;
      break;
    }
    const uint8_t selected = access.RegisterBuffer[0];
    // A mismatch goes into the CSV rather than the error text. For example, bank 5 reading back 0
    // ends the file with "5;Selected: 0" and no error is reported.
    if (selected != bank) {
      out << bank << ";Selected: " << static_cast<unsigned>(selected) << kEol;
      break;
    }
    // A failed 64-register read writes no lines and no error; the loop goes on with the next bank.
    if (access.ReadRegisters(static_cast<uint8_t>(start), 64)) WriteBankLines(out, bank, start, access.RegisterBuffer);
  }
  return errors;
}

std::string ForceCsvExtension(const std::string& path) {
  // "dump.txt" becomes "dump.csv" and "dump" becomes "dump.csv".
  return std::filesystem::path(path).replace_extension(".csv").string();
}

SaveAllBanksOutcome SaveAllBanks(AccessLayer& access, Host& host, FormatSettings& format,
                                 const BankDumpPanels& panels, const BankDumpProgress& progress) {
  SaveAllBanksOutcome outcome;
  // No dialog is shown and no file is written when identification fails.
  if (!access.IdentifyEncoder()) {
    host.ShowMessage(MessageKind::Error, "Error reading encoder signature!");
    return outcome;
  }
  // The separator is changed before the dialog, so it stays "." even when the user cancels.
  format.DecimalSeparator.assign(1, '.');
  host.Beep();
  std::optional<FileDialogResult> chosen = host.SaveFileDialog(kBankDumpTitle, kBankDumpFilter, "", 1);
  std::string errors;
  // A cancelled dialog or empty path writes nothing, but the finished label, progress call and
  // cursor reset below still happen.
  if (chosen && !chosen->path.empty()) {
    host.SetBusyCursor(true);
    const std::string path = ForceCsvExtension(chosen->path);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
      errors = "Cannot create the file " + path + kEol;
    } else {
      errors = WriteBankDump(access, file, panels, progress);
      file.close();
      // Checking the stream after close catches write and flush failures; outcome.path is set only
      // when everything was written.
      if (!file) errors += "Writing the file " + path + " failed" + kEol;
      else outcome.path = path;
    }
  }
  outcome.progressLabel = kBankDumpFinished;
  if (progress) progress(kBankDumpFinished);
  if (!errors.empty()) {
    host.ShowMessage(MessageKind::Error, std::string("Errors were encountered during reading banks:") + kEol + errors);
  }
  // The busy cursor is cleared only after any error message box has been shown.
  host.SetBusyCursor(false);
  return outcome;
}

}  // namespace meridot

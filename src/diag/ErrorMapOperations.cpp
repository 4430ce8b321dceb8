/*
 * Saves, loads and clears the encoder's error map. SaveErrorMap identifies the encoder and reads
 * the map, then writes it to a CSV file only when the checksum verdict is Match. LoadErrorMap
 * reads a chosen file and hands the text to LoadErrorMapText, which parses it, writes every bank
 * register by register and then stores the memory; ZeroErrorMap writes zeros the same way. Loading
 * and clearing both pass EightBitLayout first, so a Kyrin-4 or unknown encoder is turned away with
 * a message before any register is written. The feedback callbacks are optional.
 */
#include "diag/ErrorMapOperations.h"

#include <filesystem>
#include <fstream>

#include "tools/ProgressThrottle.h"
#include "tools/TextFile.h"

namespace meridot {

namespace {

// The Kyrin-2 layout of the connected encoder, or a message and nullopt.
std::optional<ErrorMapLayout> EightBitLayout(const AccessLayer& access, Host& host) {
  const auto layout = ErrorMapLayoutFor(access.EncoderType, access.Signature.FWverMinor);
  // Each refusal shows its own message, so callers only return.
  if (!layout) host.ShowMessage(MessageKind::Error, kErrorMapUnknownType);
  else if (layout->wide) host.ShowMessage(MessageKind::Error, kErrorMapKyrin2Only);
  if (!layout || layout->wide) return std::nullopt;
  return layout;
}

void Show(const ErrorMapFeedback& feedback, const std::string& text) {
  if (feedback.label) feedback.label(text);
}

void Toggle(const ErrorMapFeedback& feedback) {
  if (feedback.toggleLight) feedback.toggleLight();
}

std::string CsvPath(const std::string& path) {
  // The chosen name always ends in .csv: "map.txt" becomes "map.csv", and "map" gains the
  // extension.
  return std::filesystem::path(path).replace_extension(".csv").string();
}

}  // namespace

ErrorMapSaveOutcome SaveErrorMap(AccessLayer& access, Host& host, const IdentificationPanels& panels,
                                 const ErrorMapFeedback& feedback) {
  ErrorMapSaveOutcome outcome;
  if (!access.IdentifyEncoder()) {
    host.ShowMessage(MessageKind::Error, "Error reading encoder signature!");
    return outcome;
  }
  outcome.read = ReadErrorMap(access, host, feedback);
  outcome.readRan = true;
  if (outcome.read.refused) return outcome;
  // A map whose checksums do not match is not saved, so a file holds only a map that was read in
  // full.
  if (outcome.read.verdict != ChecksumVerdict::Match) {
    host.ShowMessage(MessageKind::Error, kErrorMapReadFailed);
    return outcome;
  }
  host.Beep();
  const auto chosen = host.SaveFileDialog(kErrorMapSaveTitle, kCsvFilter, "", 1);
  if (!chosen || chosen->path.empty()) return outcome;
  host.SetBusyCursor(true);
  const std::string path = CsvPath(chosen->path);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (file) {
    WriteErrorMapFile(file, MemoryFileHeaderLine(kErrorMapFileTitle, access, panels), outcome.read.points);
    file.close();
  }
  // The stream is checked after close, so a failed write or flush also counts as not saved and the
  // path stays empty.
  if (file) outcome.path = path;
  else host.ShowMessage(MessageKind::Error, "Cannot write the file " + path);
  host.SetBusyCursor(false);
  return outcome;
}

ErrorMapLoadOutcome LoadErrorMap(AccessLayer& access, Host& host, const ErrorMapFeedback& feedback) {
  if (!EightBitLayout(access, host)) return {};
  host.Beep();
  const auto chosen = host.OpenFileDialog(kErrorMapLoadTitle, kCsvFilter);
  // A cancelled dialog or an empty path returns a default outcome with no message.
  if (!chosen || chosen->path.empty()) return {};
  const auto text = ReadWholeFile(chosen->path);
  if (!text) {
    ErrorMapLoadOutcome outcome;
    outcome.errors = "Cannot read the file " + chosen->path;
    host.ShowMessage(MessageKind::Error, outcome.errors);
    return outcome;
  }
  return LoadErrorMapText(access, host, *text, feedback);
}

ErrorMapLoadOutcome LoadErrorMapText(AccessLayer& access, Host& host, std::string_view text,
                                     const ErrorMapFeedback& feedback) {
  ErrorMapLoadOutcome outcome;
  const auto layout = EightBitLayout(access, host);
  if (!layout) return outcome;
  const int banks = layout->bankCount;
  host.SetBusyCursor(true);

  ProgressThrottle throttle(host);
  int lastShown = 0;
  // ProgressThrottle limits how often the label changes while lines are parsed; lastShown records
  // the last number shown.
  ErrorMapFileContent content = ReadErrorMapText(text, banks, [&](int n) {
    if (!throttle.Due()) return;
    lastShown = n;
    Show(feedback, "Loading Line " + std::to_string(n));
  });
  // Shows the final line count when the throttle skipped it.
  if (content.lines != lastShown && content.lines > 0) Show(feedback, "Loading Line " + std::to_string(content.lines));
  std::string& errors = content.errors;

  // Nothing is written unless every line parsed; a file shorter than banks*64 + 2 lines is
  // rejected even with no line errors.
  if (errors.empty()) {
    if (content.lines < ErrorMapFileLinesNeeded(banks)) {
      host.ShowMessage(MessageKind::Error, "Number of lines in the file is not correct (512+2)");
    } else {
      std::string written;
      bool aborted = false;
      for (int k = 0; k < banks && !aborted; ++k) {
        // These are the layout's banks firstBank .. firstBank + bankCount - 1: with 8 banks, k =
        // 0..7 writes banks 8..15.
        const int bank = 16 - banks + k;
        Show(feedback, "Writing Bank " + std::to_string(bank));
        Toggle(feedback);
        // The bank number goes to register 0x40 before its 64 registers are written from address
        // 0.
        if (!access.WriteRegister(0x40, static_cast<uint8_t>(bank))) {
          errors += "Bank " + std::to_string(k) + " select error! Process terminated." + kFileLineEnd;
          aborted = true;
          break;
        }
        for (int i = 0; i < 64; ++i) {
          const auto value = static_cast<uint8_t>(content.buffer[static_cast<std::size_t>(k * 64 + i)]);
          if (!access.WriteRegister(static_cast<uint8_t>(i), value)) {
            errors += "Bank " + std::to_string(bank) + ", Register " + std::to_string(i) +
                      " write error! Process terminated." + kFileLineEnd;
            aborted = true;
            break;
          }
        }
        // Only banks whose 64 writes all succeeded are listed; after a failure, the banks before
        // it keep their new values and the store is not started.
        if (!aborted) written += std::to_string(bank) + ", ";
      }
      if (aborted) {
        outcome.logLine = "Error (" + access.BissErrorText + ")";
      } else {
        // The waits around the store block: nothing else may reach the
        // encoder while it writes its memory.
        Show(feedback, "Saving to non-volatile memory...");
        host.Sleep(500);
        // These two register writes ask the encoder to store; a failure here is added to the
        // errors, but outcome.written is still set.
        if (!access.WriteRegister(0x48, 0xB4))
          errors += std::string("Save to flash: Error writing to KEY register") + kFileLineEnd;
        host.Sleep(500);
        if (!access.WriteRegister(0x49, 0x63))
          errors += std::string("Save to flash: Error writing to CMD register") + kFileLineEnd;
        host.Sleep(500);
        Show(feedback, "Write finished.");
        outcome.written = true;
        host.ShowMessage(MessageKind::Information, "Sucessfully written banks: " + written);
      }
    }
  }
  if (!errors.empty())
    host.ShowMessage(MessageKind::Error,
                     std::string("Errors were encountered during loading / writting error map:") + kFileLineEnd + errors);
  // errors holds either parse errors or write errors, never both, since writing only starts when
  // parsing left it empty.
  outcome.errors = errors;
  host.SetBusyCursor(false);
  return outcome;
}

std::string ZeroErrorMap(AccessLayer& access, Host& host, const ErrorMapFeedback& feedback) {
  const auto layout = EightBitLayout(access, host);
  if (!layout) return {};
  const std::string failed = "Error (";
  for (int k = 0; k < layout->bankCount; ++k) {
    // Uses the same bank numbering as LoadErrorMapText and writes zero to every register of each
    // map bank.
    const int bank = 16 - layout->bankCount + k;
    Show(feedback, "Writing Bank " + std::to_string(bank));
    if (!access.WriteRegister(0x40, static_cast<uint8_t>(bank))) return failed + access.BissErrorText + ")";
    Toggle(feedback);
    for (int i = 0; i < 64; ++i)
      if (!access.WriteRegister(static_cast<uint8_t>(i), 0)) return failed + access.BissErrorText + ")";
  }
  // The store requests follow each other without waits, and a failure ends the clear with the
  // error text; empty is returned both on success and when the layout was refused.
  if (!access.WriteRegister(0x48, 0xB4) || !access.WriteRegister(0x49, 0x63))
    return failed + access.BissErrorText + ")";
  return {};
}

}  // namespace meridot

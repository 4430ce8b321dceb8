/*
 * Runs the user memory operations on banks selected through register 0x40. These are a single byte
 * read or write, a save of every user bank to a semicolon file, and a load that writes a parsed
 * file back bank by bank and stores with 0x75. Each begins with the data sheet's bank range. The
 * bulk operations report progress through the status callback, collect error lines and show them
 * in one message.
 */
#include "config/UserMemory.h"

#include <filesystem>
#include <fstream>

#include "tools/ProgressThrottle.h"
#include "tools/TextFile.h"

namespace meridot {

namespace {

constexpr uint8_t kStoreUserMemory = 0x75;

std::string ErrorLine(const AccessLayer& access) { return "Error (" + access.BissErrorText + ")"; }

void Show(const UserMemoryStatus& status, const std::string& text) {
  if (status) status(text);
}

// Shows the load's messages; W is shown even when empty.
void LoadMessages(Host& host, const UserMemoryLoadOutcome& outcome) {
  // The error message comes first and only when there are errors; the written-banks message always
  // follows.
  if (!outcome.errors.empty())
    host.ShowMessage(MessageKind::Error,
                     std::string("Errors were encountered during loading / writting user memory data:") + kFileLineEnd +
                         outcome.errors);
  host.ShowMessage(MessageKind::Information, "Sucessfully written banks: " + outcome.written);
}

}  // namespace

UserBankRange CheckUserBankRange(const TEdsSummary& eds) {
  // An unknown end is checked first; first 5 and last 4 is unsupported, while first and last both
  // 5 is one usable bank.
  if (eds.UserBankFirst == kUnknownBank || eds.UserBankLast == kUnknownBank) return UserBankRange::Unknown;
  if (eds.UserBankLast < eds.UserBankFirst) return UserBankRange::Unsupported;
  return UserBankRange::Usable;
}

bool UserBankRangeUsable(const TEdsSummary& eds, Host& host) {
  const UserBankRange range = CheckUserBankRange(eds);
  // Only an unsupported range is reported; an unknown one fails silently.
  if (range == UserBankRange::Unsupported) host.ShowMessage(MessageKind::Error, kUserMemoryUnsupported);
  return range == UserBankRange::Usable;
}

UserMemoryByteRead ReadUserMemoryByte(AccessLayer& access, int bank, int address) {
  UserMemoryByteRead read;
  const TEdsSummary& eds = access.EdsSummary;
  // An out-of-range read does nothing and leaves both the value and the log line empty.
  if (CheckUserBankRange(eds) != UserBankRange::Usable || bank < eds.UserBankFirst || bank > eds.UserBankLast)
    return read;
  if (!access.WriteRegister(0x40, static_cast<uint8_t>(bank)) ||
      !access.ReadRegisters(static_cast<uint8_t>(address & 0x3F), 1)) {
    read.logLine = ErrorLine(access);
    return read;
  }
  read.value = access.RegisterBuffer[0];
  return read;
}

UserMemoryByteWrite WriteUserMemoryByte(AccessLayer& access, Host& host, int bank, int address, int value,
                                        bool verify, const std::function<void(bool)>& writeButton) {
  UserMemoryByteWrite write;
  const TEdsSummary& eds = access.EdsSummary;
  if (!UserBankRangeUsable(eds, host)) return write;
  // These early returns come before the button is disabled, so writeButton is not called on them.
  if (bank < eds.UserBankFirst || bank > eds.UserBankLast) return write;
  if (writeButton) writeButton(false);
  const auto reg = static_cast<uint8_t>(address & 0x3F);
  // A value of 300 is written as 44.
  const auto byte = static_cast<uint8_t>(value & 0xFF);
  bool ok = access.WriteRegister(0x40, static_cast<uint8_t>(bank)) && access.WriteRegister(reg, byte) &&
            access.SaveToFlash(kStoreUserMemory);
  if (ok) {
    // The pause follows only a successful store; the read-back relies on the bank selected above,
    // so it reads the register just written.
    host.Sleep(500);
    if (verify) {
      ok = access.ReadRegisters(reg, 1);
      // A failed read-back leaves the label at its default and logs the error.
      if (ok) write.verifyLabel = access.RegisterBuffer[0] == byte ? "Verify OK" : "Verify FAIL";
    }
  }
  if (!ok) write.logLine = ErrorLine(access);
  if (writeButton) writeButton(true);
  return write;
}

UserMemorySaveOutcome SaveUserMemory(AccessLayer& access, Host& host, const IdentificationPanels& panels,
                                     const UserMemoryStatus& status) {
  UserMemorySaveOutcome outcome;
  if (!UserBankRangeUsable(access.EdsSummary, host)) return outcome;
  // The signature read here supplies the serial and part that the header line carries.
  if (!access.IdentifyEncoder()) {
    host.ShowMessage(MessageKind::Error, "Error reading encoder signature!");
    return outcome;
  }
  outcome.ran = true;
  host.Beep();
  const auto chosen = host.SaveFileDialog(kUserMemorySaveTitle, kCsvFilter, "", 1);
  // A cancelled dialog writes nothing but still shows the finish text and clears the busy cursor.
  if (chosen && !chosen->path.empty()) {
    host.SetBusyCursor(true);
    // Any extension becomes .csv: data.txt is saved as data.csv.
    const std::string path = std::filesystem::path(chosen->path).replace_extension(".csv").string();
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
      outcome.errors = "Cannot write the file " + path + kFileLineEnd;
    } else {
      WriteUserMemoryHeader(file, MemoryFileHeaderLine(kUserMemoryFileTitle, access, panels));
      const int first = access.EdsSummary.UserBankFirst;
      const int last = access.EdsSummary.UserBankLast;
      // A failure ends the loop and keeps the banks written so far; the path is still returned
      // when the stream itself succeeded.
      for (int bank = first; bank <= last; ++bank) {
        Show(status, "Reading Bank " + std::to_string(bank));
        if (!access.WriteRegister(0x40, static_cast<uint8_t>(bank))) {
          outcome.errors += std::string("Bank select error! Process terminated.") + kFileLineEnd;
          break;
        }
        if (!access.ReadRegisters(0x00, 64)) {
          outcome.errors += "Bank " + std::to_string(bank) + " read error! Process terminated." + kFileLineEnd;
          break;
        }
        WriteUserMemoryBank(file, bank, access.RegisterBuffer);
      }
      file.close();
      // The stream state is tested after close, so a failed flush is caught too.
      if (!file) outcome.errors += "Writing the file " + path + " failed" + kFileLineEnd;
      else outcome.path = path;
    }
  }
  Show(status, "Reading finished.");
  if (!outcome.errors.empty())
    host.ShowMessage(MessageKind::Error,
                     std::string("Errors were encountered during reading user memory:") + kFileLineEnd + outcome.errors);
  host.SetBusyCursor(false);
  return outcome;
}

UserMemoryLoadOutcome LoadUserMemory(AccessLayer& access, Host& host, const UserMemoryStatus& status) {
  if (!UserBankRangeUsable(access.EdsSummary, host)) return {};
  host.Beep();
  const auto chosen = host.OpenFileDialog(kUserMemoryLoadTitle, kCsvFilter);
  // A cancelled dialog still counts as run and shows the empty written list.
  if (!chosen || chosen->path.empty()) {
    UserMemoryLoadOutcome cancelled;
    cancelled.ran = true;
    LoadMessages(host, cancelled);
    return cancelled;
  }
  const auto text = ReadWholeFile(chosen->path);
  if (!text) {
    UserMemoryLoadOutcome unreadable;
    unreadable.ran = true;
    unreadable.errors = "Cannot read the file " + chosen->path + kFileLineEnd;
    LoadMessages(host, unreadable);
    return unreadable;
  }
  return LoadUserMemoryText(access, host, *text, status);
}

UserMemoryLoadOutcome LoadUserMemoryText(AccessLayer& access, Host& host, std::string_view text,
                                         const UserMemoryStatus& status) {
  UserMemoryLoadOutcome outcome;
  if (!UserBankRangeUsable(access.EdsSummary, host)) return outcome;
  outcome.ran = true;
  host.SetBusyCursor(true);
  access.RegisterWriteBuffer.fill(0);

  ProgressThrottle throttle(host);
  int lastShown = 0;
  UserMemoryFileContent content =
      ReadUserMemoryText(text, access.EdsSummary.UserBankFirst, access.EdsSummary.UserBankLast, [&](int n) {
        if (!throttle.Due()) return;
        lastShown = n;
        Show(status, "Reading Line " + std::to_string(n));
      });
  if (content.lines != lastShown && content.lines > 0) Show(status, "Reading Line " + std::to_string(content.lines));

  // Every bank but the last is finished by the first line of the next one:
  // a failure there ends the load before the lines after it were read.
  const std::size_t count = content.banks.size();
  // For the banks before the last, the first failure keeps only the parse errors from before that
  // bank's end, adds its own line and stops without storing.
  for (std::size_t i = 0; i + 1 < count && !outcome.terminated; ++i) {
    const UserMemoryBankImage& b = content.banks[i];
    Show(status, "Writing Bank  " + std::to_string(b.bank));
    access.RegisterWriteBuffer = b.image;
    if (!access.WriteRegister(0x40, static_cast<uint8_t>(b.bank))) {
      outcome.errors = content.errors.substr(0, b.errorsBefore) + "Bank select error! Process terminated." + kFileLineEnd;
      outcome.terminated = true;
    } else if (!access.WriteRegisterBuffer(0x00, 64)) {
      outcome.errors = content.errors.substr(0, b.errorsBefore) + "Bank " + std::to_string(b.bank) +
                       " write error! Process terminated." + kFileLineEnd;
      outcome.terminated = true;
    } else {
      // Each bank written adds its number, so banks 5 and 6 give "5, 6, ".
      outcome.written += std::to_string(b.bank) + ", ";
    }
  }
  // A terminated load has always had a device failure.
  outcome.deviceFailed = outcome.terminated;
  if (!outcome.terminated) {
    const std::size_t parseErrors = content.errors.size();
    outcome.errors = content.errors;
    // With no banks parsed, nothing is written or stored and no finish text is shown.
    if (count > 0) {
      const UserMemoryBankImage& b = content.banks.back();
      Show(status, "Writing Bank  " + std::to_string(b.bank));
      access.RegisterWriteBuffer = b.image;
      if (!access.WriteRegister(0x40, static_cast<uint8_t>(b.bank)))
        outcome.errors += std::string("Bank select error!") + kFileLineEnd;
      else if (!access.WriteRegisterBuffer(0x00, 64))
        outcome.errors += "Bank " + std::to_string(b.bank) + " write error!" + kFileLineEnd;
      else
        outcome.written += std::to_string(b.bank) + ", ";
      // KEY and CMD are written even when the last bank failed, and each failure adds its own
      // line.
      if (!access.WriteRegister(0x48, 0xB4))
        outcome.errors += std::string("Save to flash: Error writing to KEY register") + kFileLineEnd;
      if (!access.WriteRegister(0x49, kStoreUserMemory))
        outcome.errors += std::string("Save to flash: Error writing to CMD register") + kFileLineEnd;
      host.Sleep(500);
      Show(status, "Write finished.");
    }
    // A device failure means the errors grew past the parse errors.
    outcome.deviceFailed = outcome.errors.size() > parseErrors;
  }
  LoadMessages(host, outcome);
  host.SetBusyCursor(false);
  return outcome;
}

}  // namespace meridot

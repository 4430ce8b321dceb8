#pragma once
// The user memory page's operations: one byte read and written, all user
// banks saved to a file and loaded back, each with the texts the page shows.
// The destructive test is in UserMemoryTest.h.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "biss/AccessLayer.h"
#include "config/MemoryFileHeader.h"
#include "config/UserMemoryFile.h"
#include "tools/Host.h"

namespace meridot {

inline constexpr const char* kUserMemoryUnsupported = "Encoder does not support user memory!";
inline constexpr const char* kUserMemorySaveTitle = "Save user memmory data";
inline constexpr const char* kUserMemoryLoadTitle = "Load user memmory data";
inline constexpr const char* kVerifyUnknown = "Verify ???";

enum class UserBankRange {
  Unknown,      // the data sheet has not given the range: do nothing
  Unsupported,  // last bank below the first
  Usable,
};
UserBankRange CheckUserBankRange(const TEdsSummary& eds);
// The range check of the bulk operations, the test and the single write:
// true when usable; an unsupported range shows kUserMemoryUnsupported.
bool UserBankRangeUsable(const TEdsSummary& eds, Host& host);

struct UserMemoryByteRead {
  std::optional<uint8_t> value;  // the byte read; nullopt when nothing was read
  std::string logLine;           // "Error (" text ")" after a failure
};

// The single read: bank selected, one register read. Does nothing unless
// the range is known and bank lies within it (the page runs it only while
// it is the active page).
UserMemoryByteRead ReadUserMemoryByte(AccessLayer& access, int bank, int address);

struct UserMemoryByteWrite {
  std::string verifyLabel = kVerifyUnknown;  // "Verify ???", "Verify OK" or "Verify FAIL"
  std::string logLine;
};

// The single write: bank, value, store with 0x75, a blocking 500 ms wait,
// then the read-back when verify is set. writeButton(false) disables the
// page's button for the duration; writeButton(true) follows on every path.
UserMemoryByteWrite WriteUserMemoryByte(AccessLayer& access, Host& host, int bank, int address, int value,
                                        bool verify, const std::function<void(bool enabled)>& writeButton = {});

// The bulk status label's text, repainted at once.
using UserMemoryStatus = std::function<void(const std::string&)>;

struct UserMemorySaveOutcome {
  bool ran = false;    // got past the range check and identification
  std::string path;    // the file written; empty when none
  std::string errors;  // the collected errors
};

// "Bulk Read && Save File".
UserMemorySaveOutcome SaveUserMemory(AccessLayer& access, Host& host, const IdentificationPanels& panels,
                                     const UserMemoryStatus& status);

struct UserMemoryLoadOutcome {
  bool ran = false;         // got past the range check
  std::string errors;       // E
  std::string written;      // W: "5, 6, "
  bool terminated = false;  // a bank write failed and reading stopped
  bool deviceFailed = false;  // any register write failed (terminated too)
};

// "Load File && Bulk Write": asks for the file, then as LoadUserMemoryText.
UserMemoryLoadOutcome LoadUserMemory(AccessLayer& access, Host& host, const UserMemoryStatus& status);

// The load once the file's text is there: each bank of the file written as
// it is finished, then the store with 0x75 and a blocking 500 ms wait; one
// message with every error, then "Sucessfully written banks: " W.
UserMemoryLoadOutcome LoadUserMemoryText(AccessLayer& access, Host& host, std::string_view text,
                                         const UserMemoryStatus& status);

}  // namespace meridot

#pragma once
// What a configuration operation works with, and the steps the three
// families share: the write-protect guard, the zero-range check, the store
// to flash and the power restart.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "biss/AccessLayer.h"
#include "config/ConfigView.h"
#include "tools/Host.h"
#include "tools/NumberFormat.h"

namespace meridot {

struct ConfigSession {
  ConfigSession(AccessLayer& access, Host& host, ConfigView& view) : access(access), host(host), view(view) {}

  AccessLayer& access;
  Host& host;
  ConfigView& view;
  FormatSettings format;

  // Switches the encoder supply. The window checks its power radio buttons,
  // whose own handler switches; without a window the supply is switched
  // directly.
  std::function<void(bool on)> switchPower;
  // Shows the view at once (progress texts, "..." of the zero status).
  std::function<void()> repaint;
  // Flips the green component of the activity light.
  std::function<void()> toggleCommLight;
  // Adds a line to the diagnostic log.
  std::function<void(const std::string&)> log;
  // Runs the data-sheet display of the identification page.
  std::function<void()> edsDisplay;
  // The encoder is to be treated as newly connected (a failed Halgo write).
  std::function<void()> encoderLost;

  void SwitchPower(bool on);
  void Repaint() { if (repaint) repaint(); }
  void ToggleCommLight() { if (toggleCommLight) toggleCommLight(); }
  void Log(const std::string& line) { if (log) log(line); }
  void EdsDisplay();
  // "Error (" + BissErrorText + ")" to the log.
  void LogError() { Log("Error (" + access.BissErrorText + ")"); }
  void Inform(const std::string& text) { host.ShowMessage(MessageKind::Information, text); }
  void Refuse(const std::string& text) { host.ShowMessage(MessageKind::Error, text); }
};

// How an operation ended.
enum class ConfigOutcome {
  Done,
  Declined,  // a question was answered No; nothing written
  Refused,   // stopped with a message before anything was stored
  Failed,    // a register operation failed; "Error (...)" is in the log
};

// The busy cursor for the lifetime of the object.
class BusyCursor {
 public:
  explicit BusyCursor(Host& host) : host_(host) { host_.SetBusyCursor(true); }
  ~BusyCursor() { Release(); }
  // Restores the cursor before the end (before a message, for instance).
  void Release() {
    if (busy_) host_.SetBusyCursor(false);
    busy_ = false;
  }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

 private:
  Host& host_;
  bool busy_ = true;
};

inline constexpr const char* kWriteProtectedText = "Encoder is write protected.";
// The three lines of the question before a write-protect value other than
// 0xA6 is stored, joined by CR LF.
extern const std::string kLockQuestion;
inline constexpr const char* kZeroOutOfRangeText = "Zero position is out of range";
inline constexpr const char* kNoConfigRegistersText = "This encoder type has no configuration registers.";
inline constexpr const char* kOtherFamilyText = "This configuration page does not serve the connected encoder type.";

// The guard before a configuration write, on the page's write-protect edit:
// the information when it does not read "0xA6", the question when it is not
// empty either. False when the question was not answered Yes.
bool WriteProtectGuard(ConfigSession& s, std::string_view writeProtectEdit);

// The zero-offset edit as a number (a text that is not a number counts as 0)
// within 0 ... 2^stLength - 1.
bool ZeroInRange(std::string_view zeroEdit, unsigned stLength);

// The singleturn range 2^L as a 64-bit number.
inline uint64_t SingleturnRange(unsigned stLength) { return uint64_t{1} << (stLength > 62 ? 62 : stLength); }

// Store the configuration: KEY, then command 0x63.
inline constexpr uint8_t kCommandStore = 0x63;
inline constexpr uint8_t kCommandMultiturn = 0x6D;
inline constexpr uint8_t kCommandFactoryReset = 0x72;

// The restart after a store: Delay 500 ms, supply off, 1200 ms blocking,
// supply on, 200 ms blocking.
void RestartEncoder(ConfigSession& s);

// A number of an edit for the presets (a text that is not a number is 0).
int64_t EditNumber(std::string_view text);

// A big-endian field of a bank read as an edit shows it (unsigned decimal).
std::string UnsignedField(const TBiSS_bank& bank, int first, int count);

// Selects bank 4 and reads the self-calibration time-out (0x0C) into
// edCAL_timeout, enabled. False on a failed register operation.
bool ReadBank4CalibrationTimeout(ConfigSession& s);

// One field of a configuration write: nullopt when it was written (or left
// alone, empty). Refused after the "not a valid integer value" message;
// Failed after the "Error (...)" line.
std::optional<ConfigOutcome> WriteFieldStep(ConfigSession& s, const std::string& text, uint8_t first, int count);

// The end of every configuration write: store to flash (a failure logs and
// gives Failed), restart the encoder, then reread shows what it stored.
ConfigOutcome StoreRestartReread(ConfigSession& s, bool (*reread)(ConfigSession&));

}  // namespace meridot

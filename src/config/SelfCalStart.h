#pragma once
// Starting the encoder's self-calibration: the arc and time-out parameters,
// the completion counter recorded before the start, KEY and the start
// command, and the wait until the encoder answers again or the deadline has
// passed. The Calibration page and `meridot-cli calibrate` both run it; what
// the encoder reports afterwards is the loop's self-calibration step.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace meridot {

class AccessLayer;
class Host;

// The start command written to the COMMAND register after KEY.
inline constexpr uint8_t kCommandSelfCalibration = 0x41;
// The deadline when no time-out was written, and the time-out then assumed.
inline constexpr uint32_t kDefaultSelfCalDeadlineMs = 10500;
inline constexpr uint32_t kDefaultSelfCalTimeoutS = 10;
// Milliseconds of deadline per second of time-out: the encoder's time-out
// and five per cent to spare.
inline constexpr uint32_t kDeadlineMsPerSecond = 1050;

// Where the parameters go for the connected encoder.
struct SelfCalParameters {
  std::optional<uint8_t> arcBank;      // the arc is written (2 bytes) to this bank...
  uint8_t arcRegister = 0;             // ...from this register
  std::optional<uint8_t> timeoutBank;  // the time-out is written (1 byte)
  uint8_t timeoutRegister = 0;
};
// Kyrin-2: arc bank 0 0x19 above build 2588, time-out bank 0 0x21 above 9567.
// Kyrin-4: time-out bank 4 0x0C, arc bank 4 0x04 from firmware 4.2 on.
// Halgo BBM 4: time-out bank 4 0x0C. Others write nothing.
SelfCalParameters SelfCalParametersFor(uint8_t encoderType, uint32_t fwMajor, uint32_t fwMinor, uint32_t fwSvn);

// How the start polls the encoder and where its counter comes from: the same
// source the loop's self-calibration step reads for the type. Kyrin-4, Halgo
// BBM 4 and Sorel: bank 4 from 0x00 (4 bytes, counter in the last); Halgo:
// register 0x50; Kyrin-2 and others: register 0x52.
struct SelfCalPoll {
  bool bank4 = false;
  uint8_t address = 0x52;
  uint8_t count = 1;
  // Sorel Linear reports no counter to the loop's step; recording its bits
  // would light "Procedure finished" at once after a later start.
  bool counterReported = true;
};
SelfCalPoll SelfCalPollFor(uint8_t encoderType);

// The deadline for a time-out of seconds: 1050 x seconds.
uint32_t SelfCalDeadlineMs(uint32_t timeoutSeconds);
// "Timeout - " + (deadline div 1000) + " seconds expired".
std::string SelfCalTimeoutCaption(uint32_t deadlineMs);

struct SelfCalStartResult {
  // The start command was sent: wait, then let the loop show the status.
  bool started = false;
  // Set from the point the start reached: the progress bar's maximum (only
  // when a time-out was written), the time-out panel's caption.
  std::optional<int> progressMaximum;
  std::optional<std::string> timeoutCaption;
  uint32_t deadlineMs = kDefaultSelfCalDeadlineMs;
  uint8_t counterStart = 0;  // for SelfCalCounterStart
  // A parameter text that cannot be written; nothing was written then and
  // the encoder stays connected.
  std::optional<std::string> message;
  // A failed register operation: "Error (" + BissErrorText + ")" for the
  // diagnostic log; the encoder is to be treated as disconnected.
  std::optional<std::string> logLine;
  bool disconnect = false;
};

inline constexpr const char* kNegativeTimeoutText = "Calibration timeout cannot be negative";

// Steps up to the start command: empty BissErrorText, check the texts (a
// text that is not an integer, or a negative time-out, stops before any
// write with a message), write the arc and the time-out as the type takes
// them, set the deadline from the time-out byte actually written (the text
// "300" writes 44 and gives 46.2 s; an empty text writes nothing and counts
// as 10 s), record the counter, KEY 0xB4 and command 0x41 (whose write is
// not checked).
SelfCalStartResult StartSelfCalibration(AccessLayer& layer, std::string_view arcText, std::string_view timeoutText);

// One status read of the wait; true when the encoder answered.
bool PollSelfCalStatus(AccessLayer& layer, uint8_t encoderType);

struct SelfCalWaitResult {
  bool answered = false;     // a status read succeeded
  bool terminating = false;  // the application is closing: nothing more is to be done
  uint32_t elapsedMs = 0;
};

// The wait after the start, in rounds: report the elapsed time (progress
// position = elapsed div 100), let the window process its events, read the
// status, wait 100 ms with the window live. Ends when a read succeeded, when
// the elapsed time exceeds the deadline, or at once when the application is
// closing. startTick is the tick count taken when the command was sent.
SelfCalWaitResult WaitForSelfCalibration(AccessLayer& layer, Host& host, uint32_t startTick, uint32_t deadlineMs,
                                         const std::function<void(uint32_t elapsedMs)>& progress);

// After the wait: 100 ms pause and an input purge, before the
// configuration reads.
void SettleAfterSelfCalibration(AccessLayer& layer, Host& host);

}  // namespace meridot

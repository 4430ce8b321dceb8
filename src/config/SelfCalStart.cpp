/*
 * Starts the encoder's self-calibration and waits for it to answer. The type and firmware decide
 * where the arc and the time-out go and where the completion counter is read. Both texts are
 * checked, the parameters written, the counter recorded, then KEY and the start command sent; a
 * failed register operation after the checks ends with an error line and a disconnect. The wait
 * polls the same source until a read succeeds or the deadline passes, and the settle step purges
 * input before later reads.
 */
#include "config/SelfCalStart.h"

#include "biss/AccessLayer.h"
#include "config/ConfigField.h"
#include "tools/Host.h"

namespace meridot {
namespace {

constexpr uint8_t kCalibrationBank = 4;
constexpr uint32_t kRoundMs = 100;
constexpr uint32_t kSettleMs = 100;

}  // namespace

SelfCalParameters SelfCalParametersFor(uint8_t type, uint32_t fwMajor, uint32_t fwMinor, uint32_t fwSvn) {
  SelfCalParameters p;
  switch (type) {
    case kTypeKyrin2:
      // Builds strictly above 2588 and 9567: build 2588 itself gets no arc register.
      if (fwSvn > 2588) {
        p.arcBank = 0;
        p.arcRegister = 0x19;
      }
      if (fwSvn > 9567) {
        p.timeoutBank = 0;
        p.timeoutRegister = 0x21;
      }
      break;
    case kTypeKyrin4:
      // Only major version 4 with minor 2 or more writes the arc; every Kyrin-4 gets the time-out
      // register.
      if (fwMajor == 4 && fwMinor >= 2) {
        p.arcBank = kCalibrationBank;
        p.arcRegister = 0x04;
      }
      p.timeoutBank = kCalibrationBank;
      p.timeoutRegister = 0x0C;
      break;
    case kTypeHalgoBbm4:
      p.timeoutBank = kCalibrationBank;
      p.timeoutRegister = 0x0C;
      break;
    default: break;
  }
  return p;
}

SelfCalPoll SelfCalPollFor(uint8_t type) {
  SelfCalPoll p;
  switch (type) {
    case kTypeKyrin4:
    case kTypeHalgoBbm4:
    case kTypeSorelRotary:
    case kTypeSorelLinear:
      p.bank4 = true;
      p.address = 0x00;
      p.count = 4;
      // Sorel Linear is polled like the others but records no counter.
      p.counterReported = type != kTypeSorelLinear;
      break;
    case kTypeHalgo: p.address = 0x50; break;
    default: break;
  }
  return p;
}

uint32_t SelfCalDeadlineMs(uint32_t timeoutSeconds) {
  // The register keeps one byte; anything wider is cut to it first.
  return kDeadlineMsPerSecond * (timeoutSeconds & 0xFFu);
}

std::string SelfCalTimeoutCaption(uint32_t deadlineMs) {
  return "Timeout - " + std::to_string(deadlineMs / 1000) + " seconds expired";
}

SelfCalStartResult StartSelfCalibration(AccessLayer& layer, std::string_view arcText, std::string_view timeoutText) {
  SelfCalStartResult r;
  layer.BissErrorText.clear();
  const uint8_t type = layer.EncoderType;
  const TEncoderSignature& sig = layer.Signature;
  const SelfCalParameters params = SelfCalParametersFor(type, sig.FWverMajor, sig.FWverMinor, sig.FWverSVN);

  // Both texts are checked before anything is written, so that a bad one
  // leaves the encoder as it was.
  if (params.arcBank && !arcText.empty() && !ParseConfigInteger(arcText)) {
    r.message = NotAnIntegerText(arcText);
    return r;
  }
  if (params.timeoutBank && !timeoutText.empty()) {
    const auto number = ParseConfigNumber(timeoutText);
    if (!number || !ParseConfigInteger(timeoutText)) {
      r.message = NotAnIntegerText(timeoutText);
      return r;
    }
    if (*number < 0) {
      r.message = kNegativeTimeoutText;
      return r;
    }
  }

  // Shared exit for any register failure after the checks; parameters already written stay
  // written.
  auto fail = [&r, &layer]() -> SelfCalStartResult& {
    r.logLine = "Error (" + layer.BissErrorText + ")";
    r.disconnect = true;
    return r;
  };
  auto writeField = [&layer](uint8_t bank, std::string_view text, uint8_t address, int bytes) {
    return layer.SelectBank(bank) && WriteConfigField(layer, text, address, bytes).ok();
  };

  if (params.arcBank && !writeField(*params.arcBank, arcText, params.arcRegister, 2)) return fail();
  if (params.timeoutBank) {
    if (!writeField(*params.timeoutBank, timeoutText, params.timeoutRegister, 1)) return fail();
    // The deadline follows the byte the encoder now holds.
    const auto written = ParseConfigInteger(timeoutText);
    // Only the low byte counts: "300" gives 44 s, a progress maximum of 440 tenths and a 46200 ms
    // deadline; text that does not parse gives 10 s, 100 and 10500 ms.
    const uint32_t seconds = written ? (*written & 0xFFu) : kDefaultSelfCalTimeoutS;
    r.progressMaximum = static_cast<int>(10 * seconds);
    r.deadlineMs = SelfCalDeadlineMs(seconds);
  }
  // Without a time-out register the caption comes from the default 10500 ms: "Timeout - 10 seconds
  // expired".
  r.timeoutCaption = SelfCalTimeoutCaption(r.deadlineMs);

  const SelfCalPoll poll = SelfCalPollFor(type);
  if (poll.bank4 && !layer.SelectBank(kCalibrationBank)) return fail();
  if (!layer.ReadRegisters(poll.address, poll.count)) return fail();
  // The counter is bits 0-1 of the status value: of its last byte when it
  // is a 32-bit value.
  r.counterStart = poll.counterReported ? static_cast<uint8_t>(layer.RegisterBuffer[poll.count - 1] & 3) : 0;

  // A failed KEY write stops before the start command is sent.
  if (!layer.WriteRegister(kKeyRegister, kKeyUnlock)) return fail();
  layer.WriteRegister(kCommandRegister, kCommandSelfCalibration);
  r.started = true;
  return r;
}

bool PollSelfCalStatus(AccessLayer& layer, uint8_t type) {
  const SelfCalPoll poll = SelfCalPollFor(type);
  // Bank 4 is still selected from the counter read.
  return layer.ReadRegisters(poll.address, poll.count);
}

SelfCalWaitResult WaitForSelfCalibration(AccessLayer& layer, Host& host, uint32_t startTick, uint32_t deadlineMs,
                                         const std::function<void(uint32_t elapsedMs)>& progress) {
  SelfCalWaitResult w;
  const uint8_t type = layer.EncoderType;
  for (;;) {
    // Elapsed time is taken before the poll for the progress report, and again after the 100 ms
    // pause for the deadline test.
    w.elapsedMs = host.TickCount() - startTick;
    if (progress) progress(w.elapsedMs);
    host.ProcessEvents();
    if (host.Terminating()) break;
    const bool answered = PollSelfCalStatus(layer, type);
    host.Delay(kRoundMs);
    w.elapsedMs = host.TickCount() - startTick;
    if (host.Terminating()) break;
    // An answer is returned only after the pause, and the deadline is tested only when no answer
    // came, so a late answer still counts.
    if (answered) {
      w.answered = true;
      return w;
    }
    if (w.elapsedMs > deadlineMs) return w;
  }
  // Reached only through the two terminating breaks.
  w.terminating = true;
  return w;
}

void SettleAfterSelfCalibration(AccessLayer& layer, Host& host) {
  host.Sleep(kSettleMs);
  layer.link.transport.PurgeInput(layer.link.InterfaceHandle());
}

}  // namespace meridot

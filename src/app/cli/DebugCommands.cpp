/*
 * Runs the debug and hardfault commands. Each command checks its arguments, connects, and builds
 * an AccessLayer and a Monitor over the link. It writes its texts to standard output and sends
 * failures through DeviceError. The debug command first reads the direct registers, rejects any
 * encoder that is not a Kyrin, and copies the optional code length and clock into the monitor. It
 * then unlocks the debug page and fills the Tukey window for that code length. After each
 * KyrinDebugRead, DebugReadoutLine reads the monitor and prints one semicolon-separated line.
 */
#include "app/cli/DebugCommands.h"

#include <ostream>

#include "biss/AccessLayer.h"
#include "biss/DirectRead.h"
#include "diag/KyrinDebugReadout.h"
#include "monitor/Monitor.h"
#include "window/TukeyWindow.h"

namespace meridot::cli {

namespace {

// A text's CR LF line breaks as single blanks.
std::string OneLine(const std::string& text) {
  std::string line;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only a CR directly followed by LF becomes one blank; a lone CR or a lone LF is kept as it
    // is. For example, "a\r\nb" gives "a b".
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      line += ' ';
      // Skips the LF so that the pair yields a single blank.
      ++i;
    } else {
      line += text[i];
    }
  }
  return line;
}

}  // namespace

std::string DebugReadoutLine(const Monitor& monitor) {
  const TKyrinDebug& f = monitor.KyrinDebug;
  // The first field has no separator before it; the lambda puts ";" in front of every later field,
  // so the line never ends with ";".
  std::string line = f.lblKyrindbg_dekod;
  auto field = [&line](const std::string& text) {
    line.push_back(';');
    line.append(text);
  };
  field(f.Kyrindbg_k1);
  field(f.Kyrindbg_k2);
  field(OneLine(f.lblKyrindbg_cycle));
  field(std::to_string(f.Kyrindbg_ResetCnt));
  // One field for each Harmonics entry, in order.
  for (int64_t h : f.Harmonics) field(std::to_string(h));
  field(f.lblKyrindbg_NaklonSenzorja);
  // Only the first MisSensors entries of Kyrindbg_MIS are written.
  for (std::size_t i = 0; i < f.MisSensors; ++i) field(std::to_string(f.Kyrindbg_MIS[i]));
  return line;
}

int RunDebug(Context& context) {
  const char* usage = "debug [--count N]";
  long long count = 1;
  const auto& args = context.args;
  // Only the exact form "--count N" is accepted, and any other non-empty argument list is a usage
  // error. With no arguments, one readout is taken.
  if (args.size() == 2 && args[0] == "--count") {
    if (!ParseNumber(args[1], count) || count < 1 || count > 100000000) {
      context.err << "The count must be a number from 1 to 100000000, not \"" << args[1] << "\"\n";
      return Usage(context, usage);
    }
  } else if (!args.empty()) {
    return Usage(context, usage);
  }
  // Arguments are checked before connecting, so a usage error never reaches the device.
  if (!context.Connect()) return kExitDevice;

  AccessLayer layer(context.link);
  FormatSettings format;
  Monitor monitor(layer, format);
  const DirectReadResult id = ReadDirectRegisters(layer);
  if (!id.ok) return DeviceError(context, layer.BissErrorText);
  for (const std::string& message : id.messages) context.err << message << '\n';
  if (!IsKyrin(layer.EncoderType))
    return DeviceError(context, "the debug page is read from Kyrin encoders only, not from " + id.pnlEncoderType);
  // These optional values overwrite the monitor's own only when the register read produced them.
  if (id.EncDolzinaKode) monitor.EncDolzinaKode = *id.EncDolzinaKode;
  if (id.EncClockMhz) monitor.EncClockMhz = *id.EncClockMhz;

  // The unlock must come before any readout; a failed unlock ends the command with the layer's
  // error text.
  const DebugUnlockOutcome unlock = KyrinDebugUnlock(layer);
  if (!unlock.ok) return DeviceError(context, layer.BissErrorText);
  // What the page change after the window's unlock does: the analysis window
  // for this code length.
  window::TukeyTable tukey{};
  window::FillTukeyWindow(monitor.EncDolzinaKode, tukey);

  // Readouts run back to back. A Locked or Failed readout returns at once, and lines already
  // printed stay on standard output.
  for (long long i = 0; i < count; ++i) {
    const KyrinDebugView v = KyrinDebugRead(layer, monitor, tukey, true);
    if (v.outcome == KyrinDebugView::Outcome::Locked)
      return DeviceError(context, "the debug page is locked (bank 0xDF does not read back after the unlock)");
    if (v.outcome == KyrinDebugView::Outcome::Failed) return DeviceError(context, layer.BissErrorText);
    context.out << DebugReadoutLine(monitor) << '\n';
  }
  return kExitOk;
}

int RunHardFault(Context& context) {
  if (!context.args.empty()) return Usage(context, "hardfault");
  if (!context.Connect()) return kExitDevice;
  AccessLayer layer(context.link);
  FormatSettings format;
  Monitor monitor(layer, format);
  const HardFaultOutcome o = ReadHardFault(layer, monitor);
  switch (o.outcome) {
    // Only a dump prints, and its text is written unchanged with no newline added.
    case HardFaultOutcome::Outcome::Dumped: context.out << o.text; return kExitOk;
    case HardFaultOutcome::Outcome::Locked:
      return DeviceError(context, "the hard-fault page " + std::to_string(o.lockedBank) +
                                      " is locked (the bank select does not read back " +
                                      std::to_string(o.lockedBank) + ")");
    // A failure leaves the switch and ends with the layer's error text, as does any outcome the
    // switch does not list.
    case HardFaultOutcome::Outcome::Failed: break;
  }
  return DeviceError(context, layer.BissErrorText);
}

}  // namespace meridot::cli

/*
 * Runs the self-calibration from the command line in the order the window's Calibration page uses.
 * It checks the --arc and --timeout options, identifies the encoder and refuses families without
 * self-calibration. It then reads the family's configuration to get the default arc and timeout,
 * starts the calibration and waits with one progress line a second. After settling, it takes one
 * reading and prints the result's copy text. The exit code is OK only when the Successful
 * indicator ends up lime.
 */
#include "app/cli/CalibrateCommand.h"

#include <cstdio>
#include <optional>
#include <ostream>

#include "biss/AccessLayer.h"
#include "biss/DirectRead.h"
#include "biss/EdsDisplay.h"
#include "config/ConfigField.h"
#include "config/ConfigSession.h"
#include "config/HalgoConfig.h"
#include "config/KyrinConfig.h"
#include "config/SelfCalStart.h"
#include "config/SorelConfig.h"
#include "monitor/SelfCalPanels.h"
#include "monitor/SelfCalProgress.h"

namespace meridot::cli {

namespace {

constexpr const char* kUsage = "usage: meridot-cli [--port PATH | --simulate TYPE] calibrate [--arc DEG] [--timeout S]";

int Usage(Context& context, const std::string& why = {}) {
  if (!why.empty()) context.err << why << '\n';
  context.err << kUsage << '\n';
  return kExitUsage;
}

// A text of the window with its CR LF line breaks as plain line ends, ended
// with one line end.
std::string Lines(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '\r') out += c;
  if (out.empty() || out.back() != '\n') out += '\n';
  return out;
}

// "2.0 s"
std::string Seconds(uint32_t ms) {
  char buf[32];
  // The tenths are truncated: 2345 ms gives "2.3 s", and 999 ms gives "0.9 s".
  std::snprintf(buf, sizeof buf, "%u.%u s", ms / 1000, (ms % 1000) / 100);
  return buf;
}

// The configuration read of the connected family fills the two calibration
// edits, as the page change to the Calibration page does in the window.
bool ReadConfiguration(Context& context, AccessLayer& access, ConfigView& view) {
  ConfigSession session(access, context.host, view);
  session.log = [&context](const std::string& line) { context.err << line << '\n'; };
  const uint8_t type = access.EncoderType;
  if (IsKyrin(type)) return ReadKyrinConfig(session);
  if (IsHalgo(type)) return ReadHalgoConfig(session);
  if (IsSorel(type)) return ReadSorelConfig(session);
  // Other families read nothing, leaving the view's own defaults for the arc and timeout.
  return true;
}

}  // namespace

int RunCalibrate(Context& context) {
  std::optional<std::string> arc, timeout;
  for (std::size_t i = 0; i < context.args.size(); ++i) {
    const std::string& a = context.args[i];
    // Every argument must be --arc or --timeout followed by a value; anything else is a usage
    // error.
    if ((a != "--arc" && a != "--timeout") || i + 1 >= context.args.size()) return Usage(context);
    const std::string& value = context.args[++i];
    const auto number = ParseConfigNumber(value);
    // The value must parse both as a number and as an integer. It is kept as text and passed on as
    // typed.
    if (!number || !ParseConfigInteger(value)) return Usage(context, NotAnIntegerText(value));
    // Only the timeout must not be negative; a negative arc passes this check.
    if (a == "--timeout" && *number < 0) return Usage(context, kNegativeTimeoutText);
    (a == "--arc" ? arc : timeout) = value;
  }

  if (!context.Connect()) return kExitDevice;
  AccessLayer access(context.link);
  const DirectReadResult id = ReadDirectRegisters(access);
  if (!id.ok) {
    context.err << "Error: " << access.BissErrorText << '\n';
    return kExitDevice;
  }
  for (const std::string& line : id.messages) context.err << line << '\n';
  if (access.EncoderType != kTypeBrenna)
    for (const std::string& line : ReadEdsDisplay(access).logLines) context.err << line << '\n';
  const uint8_t type = access.EncoderType;
  if (!HasSelfCalibration(type)) {
    context.err << "Error: " << EncoderTypeText(type) << " encoders have no self-calibration\n";
    return kExitDevice;
  }

  ConfigView view;
  if (!ReadConfiguration(context, access, view)) return kExitDevice;
  const TEncoderSignature& sig = access.Signature;
  const SelfCalParameters params = SelfCalParametersFor(type, sig.FWverMajor, sig.FWverMinor, sig.FWverSVN);
  // An option the encoder cannot take is still accepted, only reported as unused.
  if (arc && !params.arcBank) context.err << "Note: this encoder takes no calibration arc; --arc is not written\n";
  if (timeout && !params.timeoutBank)
    context.err << "Note: this encoder takes no calibration timeout; --timeout is not written\n";

  const SelfCalStartResult start =
      StartSelfCalibration(access, arc.value_or(view.edCAL_arc), timeout.value_or(view.edCAL_timeout));
  if (start.message) {
    context.err << "Error: " << *start.message << '\n';
    return kExitDevice;
  }
  // A refused start prints the start's own log line when it has one, otherwise the layer's error
  // text.
  if (!start.started) {
    context.err << start.logLine.value_or("Error (" + access.BissErrorText + ")") << '\n';
    return kExitDevice;
  }

  const uint32_t startTick = context.host.TickCount();
  // Starting from UINT32_MAX means the first call, in second 0, already prints a line.
  uint32_t shown = UINT32_MAX;
  const std::string deadline = Seconds(start.deadlineMs);
  WaitForSelfCalibration(access, context.host, startTick, start.deadlineMs, [&](uint32_t elapsedMs) {
    // One line per whole second that has passed.
    if (elapsedMs / 1000 == shown) return;
    shown = elapsedMs / 1000;
    context.err << "Calibrating: " << shown << " s elapsed, deadline " << deadline << '\n';
  });
  SettleAfterSelfCalibration(access, context.host);

  // One reading as the page's tick takes it: the frame (its error bit takes
  // part in the verdict of Kyrin-2 and Halgo), then the status.
  access.ReadPosition();
  SelfCalPanels panels;
  if (start.timeoutCaption) panels.timeoutCaption = *start.timeoutCaption;
  int32_t status = 0;
  const FormatSettings format;
  const SelfCalStepResult step = ReadSelfCalProgress(access, context.host, format, start.counterStart,
                                                     id.PremerKodeRinga.value_or(0.0f), status);
  if (step.view) step.view->ApplyTo(panels);
  // A failed or final step prints the error, but the copy text below is still printed.
  if (!step.view || step.outcome != StepOutcome::Continue)
    context.err << "Error (" << access.BissErrorText << ")\n";
  context.out << Lines(SelfCalCopyText(sig, status, panels));
  if (type == kTypeSorelLinear) context.err << "Note: Sorel Linear encoders report no calibration verdict\n";
  // Any indicator colour other than lime, including an unset one, gives the device-error exit.
  return panels.Colour(SelfCalPanel::Successful) == IndicatorColour::Lime ? kExitOk : kExitDevice;
}

}  // namespace meridot::cli

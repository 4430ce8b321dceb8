/*
 * Runs the record, noise and power-cycle commands, which keep CliLoop ticking until a duration, a
 * failure or an interrupt ends them. While an InterruptGuard lives, SIGINT and SIGTERM only set
 * the interrupted flag; the loops and InterruptibleHost poll that flag, so files get closed and
 * the supply is switched back on before returning. Options are parsed into ArgOptions and
 * range-checked with NumberIn before connecting. Fast recordings call RunFastRecording directly.
 * The other recording modes hook the Monitor's RecordLine into a LoopRecording and tick the loop.
 */
#include "app/cli/RecordCommands.h"

#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <ostream>

#include "app/cli/CliLoop.h"
#include "config/ConfigSession.h"
#include "config/KyrinConfig.h"
#include "diag/KyrinDebugReadout.h"
#include "link/ClockPower.h"
#include "monitor/PowerCycling.h"
#include "record/FastRecording.h"
#include "record/LoopRecording.h"
#include "record/NoiseAnalysis.h"
#include "record/RecordingFileName.h"
#include "record/RecordingFolder.h"
#include "tools/Host.h"

namespace meridot::cli {

namespace {

// The flag is volatile sig_atomic_t so the loops see the handler's write; the handler does nothing
// else.
volatile std::sig_atomic_t interrupted = 0;
void OnInterrupt(int) { interrupted = 1; }

// Ctrl+C or a termination request ends a running recording or test cleanly:
// the file is closed with every line in it.
class InterruptGuard {
 public:
  InterruptGuard() {
    // The flag is cleared whenever a guard is made, so an earlier Ctrl+C does not end this run.
    interrupted = 0;
    oldInt_ = std::signal(SIGINT, OnInterrupt);
    oldTerm_ = std::signal(SIGTERM, OnInterrupt);
  }
  ~InterruptGuard() {
    // The previous handlers come back when the guard leaves scope, so the guard must outlive every
    // loop that polls interrupted.
    std::signal(SIGINT, oldInt_);
    std::signal(SIGTERM, oldTerm_);
  }

 private:
  void (*oldInt_)(int);
  void (*oldTerm_)(int);
};

// A Host whose Terminating() follows the interrupt flag.
class InterruptibleHost : public Host {
 public:
  explicit InterruptibleHost(Host& inner) : h_(inner) {}
  uint32_t TickCount() override { return h_.TickCount(); }
  double StopwatchMs() override { return h_.StopwatchMs(); }
  void Sleep(uint32_t ms) override { h_.Sleep(ms); }
  void Delay(uint32_t ms) override { h_.Delay(ms); }
  // Either the interrupt flag or the inner host's own Terminating ends the run; every other call
  // is passed on unchanged.
  bool Terminating() const override { return interrupted != 0 || h_.Terminating(); }
  void ShowMessage(MessageKind k, const std::string& t) override { h_.ShowMessage(k, t); }
  bool Confirm(const std::string& t) override { return h_.Confirm(t); }
  std::optional<FileDialogResult> OpenFileDialog(const std::string& a, const std::string& b) override {
    return h_.OpenFileDialog(a, b);
  }
  std::optional<FileDialogResult> SaveFileDialog(const std::string& a, const std::string& b, const std::string& c,
                                                 int d) override {
    return h_.SaveFileDialog(a, b, c, d);
  }
  void SetClipboardText(const std::string& t) override { h_.SetClipboardText(t); }
  void Beep() override { h_.Beep(); }
  void SetBusyCursor(bool b) override { h_.SetBusyCursor(b); }
  uint32_t Random(uint32_t range) override { return h_.Random(range); }

 private:
  Host& h_;
};

// "--name value" options and "--flag" switches; false on anything else.
struct ArgOptions {
  std::vector<std::pair<std::string, std::string>> values;
  std::vector<std::string> flags;
  // When a name appears more than once, the last value wins: "--seconds 5 --seconds 9" gives "9".
  std::optional<std::string> Get(const std::string& name) const {
    std::optional<std::string> v;
    for (const auto& [n, value] : values)
      if (n == name) v = value;
    return v;
  }
  bool Has(const std::string& flag) const {
    for (const auto& f : flags)
      if (f == flag) return true;
    return false;
  }
};

bool ParseOptions(const std::vector<std::string>& args, std::initializer_list<const char*> valued,
                  std::initializer_list<const char*> switches, ArgOptions& out) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    bool known = false;
    // Switches are checked first, so a word that matches a switch is never taken as a valued
    // option.
    for (const char* s : switches)
      if (args[i] == s) {
        out.flags.push_back(args[i]);
        known = true;
      }
    for (const char* v : valued)
      if (!known && args[i] == v) {
        // A valued option at the end with no value after it rejects the whole list.
        if (i + 1 >= args.size()) return false;
        out.values.emplace_back(args[i], args[i + 1]);
        ++i;
        known = true;
      }
    // Any word that is not known, including a stray value, rejects the whole list.
    if (!known) return false;
  }
  return true;
}

bool NumberIn(Context& context, const std::string& what, const std::optional<std::string>& text, long long low,
              long long high, long long& value) {
  // An absent option keeps the caller's default in value and counts as valid; the bounds are
  // inclusive.
  if (!text) return true;
  if (!ParseNumber(*text, value) || value < low || value > high) {
    context.err << what << " must be a number from " << low << " to " << high << ", not \"" << *text << "\"\n";
    return false;
  }
  return true;
}

std::optional<RecordingMode> LoopMode(const std::string& name) {
  if (name == "position") return RecordingMode::Position;
  if (name == "detail") return RecordingMode::Detail;
  if (name == "debug") return RecordingMode::Debug;
  return std::nullopt;
}

std::string ProgramFolder() {
  std::error_code ec;
  // The folder is found through the /proc link to the running executable. If reading it fails, the
  // folder is empty and ChooseRecordingFolder decides.
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : self.parent_path().string();
}

// The recording folder: --dir as given, else the program's folder or
// Meridot in the documents folder.
RecordingFolderChoice FolderFor(const std::optional<std::string>& dir) {
  if (!dir) return ChooseRecordingFolder(ProgramFolder(), DefaultDocumentsFolder());
  // An empty --dir means the current folder, and a slash is appended so the file name joins
  // directly: "out" becomes "out/". The error text is left empty.
  std::string folder = dir->empty() ? std::string(".") : *dir;
  if (folder.back() != '/') folder += '/';
  return {folder, {}};
}

// A progress line on standard error, rewritten in place about once a second.
class Progress {
 public:
  Progress(Context& context) : context_(context) {}
  void Show(double ms, const std::string& text) {
    // The first call always shows its text because last_ starts negative. After that, a text shows
    // only when 1000 ms have passed since the last shown one, so calls at 0, 500, 1000 and 1700 ms
    // show at 0 and 1000.
    if (ms - last_ < 1000 && last_ >= 0) return;
    last_ = ms;
    // The CR returns to the start of the line so each text overwrites the last one, and the flush
    // makes it appear at once.
    context_.err << '\r' << text << std::flush;
    shown_ = true;
  }
  void End() {
    // A newline ends the rewritten line only if something was shown.
    if (shown_) context_.err << '\n';
    shown_ = false;
  }

 private:
  Context& context_;
  double last_ = -1;
  bool shown_ = false;
};

int RecordFast(Context& context, CliLoop& loop, const std::string& path, long long seconds) {
  RecordingFile file;
  // The header is written before any data; a failure at creation or at the header ends the command
  // with the file's error.
  if (!file.Create(path) || !file.WriteLine(PositionHeader())) {
    context.err << "Error: " << file.Error() << '\n';
    return kExitDevice;
  }
  InterruptGuard guard;
  InterruptibleHost host(context.host);
  Progress progress(context);
  FormatSettings format;
  // The duration is passed in milliseconds, and the callback turns each sample's elapsed time into
  // the progress text.
  const FastRecordingResult r =
      RunFastRecording(loop.layer, host, file, static_cast<double>(seconds) * 1000.0,
                       [&](const TEncoderPosition&, double ms) { progress.Show(ms, ElapsedSecondsText(ms, format)); });
  progress.End();
  // The path and the finished text are printed even when the run failed, so a partial file can be
  // found.
  context.out << path << '\n' << r.finishedText << '\n';
  if (!r.writeError.empty()) {
    context.err << "Error: " << r.writeError << '\n';
    return kExitDevice;
  }
  // A timeout takes precedence over a communication failure in the message; the latter shows the
  // layer's ErrComm code.
  if (r.timedOut || r.commFailed) {
    context.err << "Error: the recording ended early: "
                << (r.timedOut ? std::string("ENCODER TIMEOUT ERROR")
                               : "COMMUNICATION ERROR (" + std::to_string(loop.layer.Position.ErrComm) + ")")
                << '\n';
    return kExitDevice;
  }
  return kExitOk;
}

int RecordLoop(Context& context, CliLoop& loop, RecordingMode mode, const std::string& path, long long seconds,
               long long delayMs) {
  LoopRecording rec;
  rec.DurationSeconds = static_cast<int>(seconds);
  bool timeUp = false;
  std::string failure;
  Progress progress(context);
  // DisplayText reads the loop's shown control texts, and ShowElapsed measures from
  // ShraniStartTick, which Started sets.
  rec.window.DisplayText = [&loop](const std::string& control) { return loop.Shown(control); };
  rec.window.ShowElapsed = [&](const std::string& text) {
    progress.Show(static_cast<double>(context.host.TickCount() - rec.ShraniStartTick), text);
  };
  // TimeUp and WriteFailed only set flags; the while loop checks them after each tick.
  rec.window.TimeUp = [&](RecordingMode) { timeUp = true; };
  rec.window.WriteFailed = [&](RecordingMode, const std::string& message) { failure = message; };
  // The lambda holds rec by reference, so the hook must be cleared after the loop, before rec goes
  // out of scope.
  loop.monitor.Hooks.RecordLine = [&rec](RecordingMode m, TickContext& ctx) { return rec.RecordLine(m, ctx); };

  // Debug recordings on a Kyrin unlock the debug page before the file is opened; other encoder
  // types skip the unlock.
  if (mode == RecordingMode::Debug && IsKyrin(loop.layer.EncoderType)) {
    const DebugUnlockOutcome unlock = KyrinDebugUnlock(loop.layer);
    if (!unlock.ok) {
      context.err << "Error: the debug unlock failed: " << loop.layer.BissErrorText << '\n';
      return kExitDevice;
    }
  }
  if (!rec.Open(mode, path, loop.layer.EncoderType)) {
    context.err << "Error: " << rec.Error() << '\n';
    return kExitDevice;
  }
  InterruptGuard guard;
  // Exactly one record flag is set, the one matching the mode.
  loop.input.RecordPosition = mode == RecordingMode::Position;
  loop.input.RecordDetail = mode == RecordingMode::Detail;
  loop.input.RecordDebug = mode == RecordingMode::Debug;
  // Started is called right before the first tick, so elapsed time counts from here.
  rec.Started(context.host.TickCount());
  int interfaceLost = 0;
  while (!timeUp && failure.empty() && !interrupted) {
    const TickResult r = loop.Tick();
    // The box is gone: the window would search for it; here the recording ends.
    if (r.next == NextTimer::InitTimer && ++interfaceLost >= 3) {
      failure = "the interface does not answer (" + loop.layer.BissErrorText + ")";
      break;
    }
    if (r.next != NextTimer::InitTimer) interfaceLost = 0;
    // The delay between ticks is 50 ms unless --delay gives another.
    context.host.Sleep(static_cast<uint32_t>(delayMs));
  }
  loop.monitor.Hooks.RecordLine = nullptr;
  // The file is closed even after a failure, and a failed close replaces any earlier failure text.
  const bool closed = rec.Close();
  progress.End();
  context.out << path << '\n';
  if (!closed) failure = rec.Error();
  if (!failure.empty()) {
    context.err << "Error: " << failure << '\n';
    return kExitDevice;
  }
  return kExitOk;
}

}  // namespace

int RunRecord(Context& context) {
  const char* usage = "record --mode position|detail|debug|fast --seconds S [--dir DIR] [--delay MS]";
  ArgOptions o;
  // record has no switches; every option takes a value.
  if (!ParseOptions(context.args, {"--mode", "--seconds", "--dir", "--delay"}, {}, o)) return Usage(context, usage);
  const auto modeName = o.Get("--mode");
  // --mode and --seconds are required, while --dir and --delay are optional.
  if (!modeName || !o.Get("--seconds")) return Usage(context, usage);
  const bool fast = *modeName == "fast";
  const auto mode = LoopMode(*modeName);
  if (!fast && !mode) return Usage(context, usage, "Unknown mode \"" + *modeName + "\"");
  long long seconds = 20, delay = 50;
  // The duration may be 0 to 10000 s and the delay 1 to 10000 ms; a zero duration is accepted only
  // for the loop modes.
  if (!NumberIn(context, "The duration", o.Get("--seconds"), 0, 10000, seconds) ||
      !NumberIn(context, "The delay", o.Get("--delay"), 1, 10000, delay))
    return Usage(context, usage);
  if (fast && seconds == 0) return Usage(context, usage, "A fast recording needs a duration of 1 second or more");

  // The folder is resolved before connecting, so a bad folder fails without touching the device.
  const RecordingFolderChoice folder = FolderFor(o.Get("--dir"));
  if (folder.folder.empty()) {
    context.err << "Error: " << folder.error << '\n';
    return kExitDevice;
  }
  if (!context.Connect()) return kExitDevice;
  CliLoop loop(context);
  if (fast) {
    // Identification only: every position command of the run is a line of the file.
    loop.btnReadDirectClick();
    if (!loop.identification || !loop.identification->ok) {
      context.err << "Error: " << loop.layer.BissErrorText << '\n';
      return kExitDevice;
    }
    if (loop.layer.EncoderType != kTypeBrenna) loop.btnReadEDSClick();
  } else if (!loop.Identify()) {
    return kExitDevice;
  }
  // Without identification, the part and serial parts of the file name are empty.
  const std::string part = loop.identification ? loop.identification->pnlNorvaIdent : std::string();
  const std::string serial = loop.identification ? loop.identification->pnlNorvaSerial : std::string();
  // A fast recording uses the Position prefix.
  const std::string path = RecordingFileName(folder.folder, RecordingPrefix(fast ? RecordingMode::Position : *mode),
                                             part, serial, LocalTimeNow());
  if (fast) return RecordFast(context, loop, path, seconds);
  return RecordLoop(context, loop, *mode, path, seconds, delay);
}

int RunNoise(Context& context) {
  const char* usage = "noise [--signal]";
  ArgOptions o;
  if (!ParseOptions(context.args, {}, {"--signal"}, o)) return Usage(context, usage);
  if (!context.Connect()) return kExitDevice;
  CliLoop loop(context);
  if (!loop.Identify()) return kExitDevice;
  InterruptGuard guard;
  InterruptibleHost host(context.host);
  std::string lastCaption;
  NoiseFrontEnd fe;
  fe.Tick = [&loop] { loop.Tick(); };
  fe.Connected = [&loop] { return loop.monitor.EncoderConnected; };
  fe.Progress = [&](const std::string& caption) {
    // Repeated captions are skipped, and each new caption overwrites the progress line.
    if (caption == lastCaption) return;
    lastCaption = caption;
    context.err << '\r' << caption << std::flush;
  };
  fe.FilterTexts = [&] {
    // Each call reads the Kyrin configuration into a fresh view to get the position and velocity
    // filter texts; the session's log lines go to standard error.
    ConfigView view;
    ConfigSession session(loop.layer, context.host, view);
    session.log = [&context](const std::string& line) { context.err << line << '\n'; };
    ReadKyrinConfig(session);
    return std::make_pair(view.edKC_PosFiltVal, view.edKC_VelFiltVal);
  };
  const NoiseResult r = RunNoiseAnalysis(loop.layer, loop.monitor.LiveStatus, host, loop.format, o.Has("--signal"), fe);
  if (!lastCaption.empty()) context.err << '\n';
  context.out << r.report;
  // When fewer samples than planned were taken, the report is still printed and then the command
  // fails.
  if (r.taken < r.planned) {
    context.err << "Error: the encoder was lost after " << r.taken << " of " << r.planned << " samples\n";
    return kExitDevice;
  }
  return kExitOk;
}

namespace {

// The power cycling test's view of the command line: the supply through the
// box's power commands, the log on standard output.
class CliPowerCycle : public PowerCycleControls {
 public:
  CliPowerCycle(Context& c, CliLoop& loop) : context_(c), loop_(loop) {}
  int Cycles() override { return cycles; }
  void SetCycles(int n) override { cycles = n; }
  int DelayMin() override { return delayMin; }
  int DelayMax() override { return delayMax; }
  bool Stationary() override { return stationary; }
  // Running turns false once the test stops or an interrupt arrives.
  bool Running() override { return running && !interrupted; }
  void StopByUncheck() override {
    running = false;
    // Stopping the test always switches the supply back on.
    SelectSupply(true);
  }
  bool SupplyOn() override { return supplyOn; }
  void SelectSupply(bool on) override {
    // A power command is sent only on a change. Since supplyOn starts true, a first request for on
    // sends nothing.
    if (on == supplyOn) return;
    supplyOn = on;
    SwitchEncoderPower(context_.link, on);
  }
  double Tick() override {
    loop_.Tick();
    // Each tick hands the test the current position in units.
    return loop_.layer.Position.Position_unit;
  }
  void AddLine(const std::string& line) override {
    context_.out << line << '\n' << std::flush;
    // A line starting with "Position jump" marks the run, and RunPowerCycle then exits with
    // kExitDevice.
    if (line.starts_with("Position jump")) jumps = true;
  }

  int cycles = 0, delayMin = 150, delayMax = 400;
  bool stationary = false, running = true, supplyOn = true, jumps = false;

 private:
  Context& context_;
  CliLoop& loop_;
};

}  // namespace

int RunPowerCycle(Context& context) {
  const char* usage = "power-cycle --cycles N [--min MS] [--max MS] [--still]";
  ArgOptions o;
  if (!ParseOptions(context.args, {"--cycles", "--min", "--max"}, {"--still"}, o) || !o.Get("--cycles"))
    return Usage(context, usage);
  // The cycles may be 0 to 100000 and the delays 10 to 10000 ms; that the minimum does not exceed
  // the maximum is checked afterwards.
  long long cycles = 0, lo = 150, hi = 400;
  if (!NumberIn(context, "The number of cycles", o.Get("--cycles"), 0, 100000, cycles) ||
      !NumberIn(context, "The minimum delay", o.Get("--min"), 10, 10000, lo) ||
      !NumberIn(context, "The maximum delay", o.Get("--max"), 10, 10000, hi))
    return Usage(context, usage);
  if (lo > hi) return Usage(context, usage, "The minimum delay must not exceed the maximum delay");
  if (!context.Connect()) return kExitDevice;
  CliLoop loop(context);
  if (!loop.Identify()) return kExitDevice;

  InterruptGuard guard;
  CliPowerCycle controls(context, loop);
  controls.cycles = static_cast<int>(cycles);
  controls.delayMin = static_cast<int>(lo);
  controls.delayMax = static_cast<int>(hi);
  controls.stationary = o.Has("--still");
  // The loop input is flagged for power cycling before the test starts.
  loop.input.PowerCycling = true;
  PowerCycling test;
  double old = 0;
  // The starting click returns the first timers. The loop sleeps for each interval and calls
  // timerOnOffTimer until timerOnOff turns false.
  PowerCycleTimers t = test.cbCiklirajIzklopeClick(true, controls, context.host, old, {});
  while (t.timerOnOff) {
    context.host.Sleep(t.interval);
    // The interrupt is checked after each sleep, and the supply is switched on before leaving.
    if (interrupted) {
      controls.SelectSupply(true);
      context.err << "Interrupted\n";
      break;
    }
    t = test.timerOnOffTimer(controls, context.host, old, loop.format);
  }
  // The exit code depends only on position jumps, so an interrupted run without jumps still exits
  // with kExitOk.
  return controls.jumps ? kExitDevice : kExitOk;
}

}  // namespace meridot::cli

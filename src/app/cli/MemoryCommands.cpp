/*
 * Runs the error map and user memory commands by driving the same operations the window's pages
 * use, with CommandHost in place of the window. Each command parses its words with ParseWords,
 * connects, and identifies the encoder with Identify. The user memory commands also require a bank
 * range from the data sheet. The operation then gets a CommandHost whose file dialogs return the
 * path from the command line and whose confirmations follow --yes. Operation texts go to standard
 * error, only the error map's checksum label goes to standard output, and each exit code comes
 * from the operation's outcome struct.
 */
#include "app/cli/MemoryCommands.h"

#include <ostream>

#include "biss/DirectRead.h"
#include "config/UserMemory.h"
#include "config/UserMemoryTest.h"
#include "diag/ErrorMapOperations.h"
#include "link/ClockPower.h"

namespace meridot::cli {

namespace {

// A text of the window (CR LF line breaks) as lines of the terminal.
void PrintText(std::ostream& out, const std::string& text) {
  // Every CR is dropped, so CR LF becomes LF and a lone CR disappears.
  std::string lines;
  for (char c : text)
    if (c != '\r') lines += c;
  out << lines;
  // A newline is added when the text is empty or does not end in one, so each text ends its own
  // line and an empty text gives a blank line.
  if (lines.empty() || lines.back() != '\n') out << '\n';
}

// The window's services for a command: time from the real host, messages
// as they stand on standard error, the file dialogs answered with the file
// named on the command line, the confirmation with --yes.
class CommandHost : public Host {
 public:
  CommandHost(Context& context, std::string path, bool yes) : context_(context), path_(std::move(path)), yes_(yes) {}
  uint32_t TickCount() override { return context_.host.TickCount(); }
  double StopwatchMs() override { return context_.host.StopwatchMs(); }
  void Sleep(uint32_t ms) override { context_.host.Sleep(ms); }
  void Delay(uint32_t ms) override { context_.host.Delay(ms); }
  void ShowMessage(MessageKind, const std::string& text) override {
    PrintText(context_.err, text);
    // Counts every message text shown through this host.
    ++messages;
  }
  bool Confirm(const std::string& text) override {
    // The answer is printed after the question so the log shows the choice; the host returns yes_
    // without waiting for any input.
    PrintText(context_.err, text + (yes_ ? " yes (--yes)" : " no"));
    return yes_;
  }
  std::optional<FileDialogResult> OpenFileDialog(const std::string&, const std::string&) override {
    // Every open and save dialog answers with the same path and index 1, whatever its title,
    // filter or default name. With an empty path, as in usermem-test, it still returns a result.
    return FileDialogResult{path_, 1};
  }
  std::optional<FileDialogResult> SaveFileDialog(const std::string&, const std::string&, const std::string&,
                                                 int) override {
    return FileDialogResult{path_, 1};
  }
  // Clipboard, beep and busy cursor have no effect on the command line.
  void SetClipboardText(const std::string&) override {}
  void Beep() override {}
  void SetBusyCursor(bool) override {}
  uint32_t Random(uint32_t range) override { return context_.host.Random(range); }

  int messages = 0;

 private:
  Context& context_;
  std::string path_;
  bool yes_;
};

// The words after the command: one file name and/or "--yes".
struct Words {
  std::string file;
  bool yes = false;
  bool ok = true;
};

Words ParseWords(const std::vector<std::string>& args, bool wantFile) {
  Words w;
  for (const std::string& a : args) {
    // --yes may appear anywhere and more than once.
    if (a == "--yes") w.yes = true;
    else if (wantFile && w.file.empty() && !a.empty() && a.rfind("--", 0) != 0) w.file = a;
    else w.ok = false;
  }
  // When a file is required, having none is a usage error.
  if (wantFile && w.file.empty()) w.ok = false;
  return w;
}

// Identification as the window runs it when it finds an encoder: the direct
// registers, identification and the data sheet. The register page's device
// and manufacturer texts go to panels.
bool Identify(Context& context, AccessLayer& access, IdentificationPanels& panels) {
  const DirectReadResult r = ReadDirectRegisters(access);
  if (!r.ok) {
    context.err << "Error: " << access.BissErrorText << '\n';
    return false;
  }
  for (const std::string& m : r.messages) PrintText(context.err, m);
  // Only the 0x78 and 0x7E panel texts are kept; the save operations take them as the
  // identification.
  panels = {r.panels.pnl0x78, r.panels.pnl0x7E};
  return true;
}

// The user memory commands need the range the data sheet gives.
bool UserBanksKnown(Context& context, const AccessLayer& access) {
  // Any range other than Unknown lets the command go on.
  if (CheckUserBankRange(access.EdsSummary) != UserBankRange::Unknown) return true;
  context.err << "Error: the encoder's data sheet gives no user memory banks\n";
  return false;
}

ErrorMapFeedback LabelOnStderr(Context& context) {
  return {[&context](const std::string& text) {
            // Texts starting with "Checksum:" are not printed here; every other label text goes to
            // standard error. The second member of the feedback is left empty.
            if (!text.starts_with("Checksum:")) PrintText(context.err, text);
          },
          {}};
}

}  // namespace

int RunErrorMap(Context& context) {
  const Words w = ParseWords(context.args, true);
  // --yes is a usage error for commands that ask for no confirmation.
  if (!w.ok || w.yes) return Usage(context, "errormap FILE");
  if (!context.Connect()) return kExitDevice;
  AccessLayer access(context.link);
  IdentificationPanels panels;
  if (!Identify(context, access, panels)) return kExitDevice;
  // Because yes is false, any confirmation the save asks for is answered no.
  CommandHost host(context, w.file, false);
  const ErrorMapSaveOutcome outcome = SaveErrorMap(access, host, panels, LabelOnStderr(context));
  if (!outcome.read.logLine.empty()) PrintText(context.err, outcome.read.logLine);
  // The checksum label goes to standard output only when the read produced a verdict.
  if (outcome.read.verdict != ChecksumVerdict::None) PrintText(context.out, outcome.read.label);
  // Success depends only on the save returning a path; the checksum verdict does not change the
  // exit code.
  return outcome.path.empty() ? kExitDevice : kExitOk;
}

int RunErrorMapLoad(Context& context) {
  const Words w = ParseWords(context.args, true);
  if (!w.ok) return Usage(context, "errormap-load FILE --yes");
  // The command stops without --yes before connecting, so the map is never overwritten
  // unconfirmed.
  if (!w.yes)
    return Usage(context, "errormap-load FILE --yes",
                 "errormap-load overwrites the encoder's error map and stores it: give --yes to go ahead");
  if (!context.Connect()) return kExitDevice;
  AccessLayer access(context.link);
  IdentificationPanels panels;
  if (!Identify(context, access, panels)) return kExitDevice;
  CommandHost host(context, w.file, true);
  const ErrorMapLoadOutcome outcome = LoadErrorMap(access, host, LabelOnStderr(context));
  if (!outcome.logLine.empty()) PrintText(context.err, outcome.logLine);
  // Success needs both a completed write and an empty error list.
  return outcome.written && outcome.errors.empty() ? kExitOk : kExitDevice;
}

int RunUserMemorySave(Context& context) {
  const Words w = ParseWords(context.args, true);
  if (!w.ok || w.yes) return Usage(context, "usermem-save FILE");
  if (!context.Connect()) return kExitDevice;
  AccessLayer access(context.link);
  IdentificationPanels panels;
  if (!Identify(context, access, panels) || !UserBanksKnown(context, access)) return kExitDevice;
  CommandHost host(context, w.file, false);
  const UserMemorySaveOutcome outcome =
      SaveUserMemory(access, host, panels, [&](const std::string& text) { PrintText(context.err, text); });
  // The command fails when nothing was saved or when any error was collected.
  return outcome.path.empty() || !outcome.errors.empty() ? kExitDevice : kExitOk;
}

int RunUserMemoryLoad(Context& context) {
  const Words w = ParseWords(context.args, true);
  if (!w.ok || w.yes) return Usage(context, "usermem-load FILE");
  if (!context.Connect()) return kExitDevice;
  AccessLayer access(context.link);
  IdentificationPanels panels;
  if (!Identify(context, access, panels) || !UserBanksKnown(context, access)) return kExitDevice;
  CommandHost host(context, w.file, false);
  const UserMemoryLoadOutcome outcome =
      LoadUserMemory(access, host, [&](const std::string& text) { PrintText(context.err, text); });
  // Unusable lines are reported but do not fail the command; a failed
  // register write, or a file that gave nothing to write, does.
  return !outcome.ran || outcome.deviceFailed || outcome.written.empty() ? kExitDevice : kExitOk;
}

int RunUserMemoryTest(Context& context) {
  const Words w = ParseWords(context.args, false);
  if (!w.ok) return Usage(context, "usermem-test --yes");
  if (!w.yes)
    return Usage(context, "usermem-test --yes", "usermem-test erases every user memory bank: give --yes to go ahead");
  if (!context.Connect()) return kExitDevice;
  AccessLayer access(context.link);
  IdentificationPanels panels;
  if (!Identify(context, access, panels) || !UserBanksKnown(context, access)) return kExitDevice;
  // The path is empty because the test uses no file; every confirmation is answered yes.
  CommandHost host(context, {}, true);
  UserMemoryTestFeedback feedback;
  feedback.result = [&](const std::string& text) { PrintText(context.err, text); };
  // The test switches the encoder supply through the box's power command, and the returned label
  // is ignored.
  feedback.power = [&](bool on) { SwitchEncoderPower(context.link, on); };
  const UserMemoryTestOutcome outcome = TestUserMemory(access, host, feedback);
  if (!outcome.logLine.empty()) PrintText(context.err, outcome.logLine);
  // The exit code follows only the test's passed flag.
  return outcome.passed ? kExitOk : kExitDevice;
}

}  // namespace meridot::cli

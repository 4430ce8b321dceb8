#include "app/cli/BankCommands.h"

#include <ostream>

#include "biss/BankDump.h"
#include "biss/DirectRead.h"

namespace meridot::cli {

namespace {

// Forwards everything to the real host, but answers the save dialog with the
// file named on the command line, so the dump runs exactly as the window's.
class PresetFileHost : public Host {
 public:
  PresetFileHost(Host& inner, std::string path) : inner_(inner), path_(std::move(path)) {}
  uint32_t TickCount() override { return inner_.TickCount(); }
  double StopwatchMs() override { return inner_.StopwatchMs(); }
  void Sleep(uint32_t ms) override { inner_.Sleep(ms); }
  void Delay(uint32_t ms) override { inner_.Delay(ms); }
  void ShowMessage(MessageKind kind, const std::string& text) override {
    if (kind == MessageKind::Error) failed = true;
    inner_.ShowMessage(kind, text);
  }
  bool Confirm(const std::string& text) override { return inner_.Confirm(text); }
  std::optional<FileDialogResult> OpenFileDialog(const std::string& t, const std::string& f) override {
    return inner_.OpenFileDialog(t, f);
  }
  std::optional<FileDialogResult> SaveFileDialog(const std::string&, const std::string&, const std::string&,
                                                 int) override {
    return FileDialogResult{path_, 1};
  }
  void SetClipboardText(const std::string& text) override { inner_.SetClipboardText(text); }
  void Beep() override {}
  void SetBusyCursor(bool) override {}
  uint32_t Random(uint32_t range) override { return inner_.Random(range); }

  bool failed = false;

 private:
  Host& inner_;
  std::string path_;
};

}  // namespace

int RunDumpBanks(Context& context) {
  if (context.args.size() != 1 || context.args[0].empty()) {
    context.err << "usage: meridot-cli [--port PATH | --simulate TYPE] dump-banks FILE\n";
    return kExitUsage;
  }
  if (!context.Connect()) return kExitDevice;
  AccessLayer access(context.link);
  // The first line names the device and manufacturer as the register page
  // shows them, from the direct registers.
  BankDumpPanels panels;
  if (access.ReadRegisters(0x40, 64)) {
    DirectRegisterPanels direct = MakeDirectRegisterPanels(access.RegisterBuffer);
    panels = {direct.pnl0x78, direct.pnl0x7E};
  }
  PresetFileHost host(context.host, context.args[0]);
  FormatSettings format;
  SaveAllBanksOutcome outcome =
      SaveAllBanks(access, host, format, panels, [&](const std::string& progress) { context.err << progress << '\n'; });
  if (!outcome.path.empty()) context.out << outcome.path << '\n';
  return host.failed || outcome.path.empty() ? kExitDevice : kExitOk;
}

}  // namespace meridot::cli

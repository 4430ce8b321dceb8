/*
 * Implements the config, zero, multiturn and factory-reset commands on top of the configuration
 * page code. Each command splits its words with SplitArgs and checks what it can before
 * connecting. It then builds a ConfigRun, whose Start connects, identifies the encoder and picks
 * the Kyrin, Halgo or Sorel page; the page's session then reads, writes or presets. FlagHost
 * answers the session's questions from --yes and --lock-encoder, and Exit turns the outcome and
 * the recorded decline into an exit code and a message.
 */
#include "app/cli/ConfigCommands.h"

#include <functional>
#include <optional>
#include <ostream>

#include "biss/AccessLayer.h"
#include "biss/DirectRead.h"
#include "biss/EdsDisplay.h"
#include "config/ConfigField.h"
#include "config/FactoryReset.h"
#include "config/HalgoConfig.h"
#include "config/KyrinConfig.h"
#include "config/SorelConfig.h"
#include "config/ZeroPreset.h"

namespace meridot::cli {

namespace {

// The context's host with the questions answered by the flags and the
// messages on standard error.
class FlagHost : public Host {
 public:
  // Timing, sleeping and random numbers pass through to the inner host; everything that would need
  // a person or a window is answered here.
  FlagHost(Host& inner, std::ostream& err, bool yes, bool lock) : inner_(inner), err_(err), yes_(yes), lock_(lock) {}
  uint32_t TickCount() override { return inner_.TickCount(); }
  double StopwatchMs() override { return inner_.StopwatchMs(); }
  void Sleep(uint32_t ms) override { inner_.Sleep(ms); }
  void Delay(uint32_t ms) override { inner_.Delay(ms); }
  void ShowMessage(MessageKind, const std::string& text) override { err_ << OneLine(text) << '\n'; }
  bool Confirm(const std::string& text) override {
    // The lock question is recognised by its exact text; any other text counts as an ordinary
    // question.
    const bool locks = text == kLockQuestion;
    // With --yes alone, ordinary questions are confirmed but the lock question is declined;
    // without --yes, every question is declined.
    const bool answer = yes_ && (!locks || lock_);
    // Only declines are recorded, and a later decline overwrites an earlier one, so Exit reports
    // the last one.
    if (!answer) declined = locks ? Declined::Lock : Declined::Question;
    return answer;
  }
  // No file is ever chosen here: both dialogs return nothing.
  std::optional<FileDialogResult> OpenFileDialog(const std::string&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<FileDialogResult> SaveFileDialog(const std::string&, const std::string&, const std::string&,
                                                 int) override {
    return std::nullopt;
  }
  void SetClipboardText(const std::string&) override {}
  void Beep() override {}
  void SetBusyCursor(bool) override {}
  uint32_t Random(uint32_t range) override { return inner_.Random(range); }

  enum class Declined { None, Question, Lock };
  Declined declined = Declined::None;

  // CR LF line breaks of a message as plain line ends.
  static std::string OneLine(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
      // Only the CR of a CR LF pair is dropped, so "a\r\nb" becomes "a\nb", while a lone CR or LF
      // is kept.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
      out += text[i];
    }
    return out;
  }

 private:
  Host& inner_;
  std::ostream& err_;
  bool yes_, lock_;
};

// One configuration field of the command line and the edit it stands for.
struct CliField {
  const char* name;
  // present decides, from the identified encoder, whether the field is printed and accepted; get
  // and set move the text between the command line and the page's edit.
  std::function<bool(const AccessLayer&)> present;
  std::function<std::string(const ConfigView&)> get;
  std::function<void(ConfigView&, const std::string&)> set;
};

// Builds the getter from a pointer to one of ConfigView's string edits, so most fields need only
// the member's name; Set does the same for writing.
std::function<std::string(const ConfigView&)> Get(std::string ConfigView::*edit) {
  return [edit](const ConfigView& v) { return v.*edit; };
}
std::function<void(ConfigView&, const std::string&)> Set(std::string ConfigView::*edit) {
  return [edit](ConfigView& v, const std::string& text) { v.*edit = text; };
}

uint32_t Svn(const AccessLayer& a) { return a.Signature.FWverSVN; }
bool Kyrin2(const AccessLayer& a) { return a.EncoderType == kTypeKyrin2; }
bool Kyrin4(const AccessLayer& a) { return a.EncoderType == kTypeKyrin4; }

// The fields of each page, in the order they are printed.
std::vector<CliField> PageFields(ConfigPage page) {
  auto always = [](const AccessLayer&) { return true; };
  switch (page) {
    case ConfigPage::Kyrin:
      return {
          {"zero-offset", always, Get(&ConfigView::edKC_ZeroOffset), Set(&ConfigView::edKC_ZeroOffset)},
          {"position-filter", always, Get(&ConfigView::edKC_PosFiltVal), Set(&ConfigView::edKC_PosFiltVal)},
          {"position-filter-speed", always, Get(&ConfigView::edKC_PosFiltSpeed),
           Set(&ConfigView::edKC_PosFiltSpeed)},
          {"velocity-filter", always, Get(&ConfigView::edKC_VelFiltVal), Set(&ConfigView::edKC_VelFiltVal)},
          {"velocity-filter-speed", Kyrin2, Get(&ConfigView::edKC_VelFiltSpeed), Set(&ConfigView::edKC_VelFiltSpeed)},
          {"mt-arc", [](const AccessLayer& a) { return Kyrin4(a) || Svn(a) > kSvnMtArc; },
           Get(&ConfigView::edKC_MTarc), Set(&ConfigView::edKC_MTarc)},
          {"write-protect", [](const AccessLayer& a) { return Kyrin4(a) || Svn(a) > kSvnWriteProtect; },
           Get(&ConfigView::edKC_WriteProtect), Set(&ConfigView::edKC_WriteProtect)},
      };
    case ConfigPage::Halgo: {
      // The filter and acceleration fields appear only when the type equals kTypeHalgoBbm4; other
      // Halgo types get zero-offset and write-protect only.
      auto bbm4 = [](const AccessLayer& a) { return a.EncoderType == kTypeHalgoBbm4; };
      return {
          {"zero-offset", always, Get(&ConfigView::edHC_ZeroOffset), Set(&ConfigView::edHC_ZeroOffset)},
          {"position-filter", bbm4, Get(&ConfigView::edHC_PosFiltVal), Set(&ConfigView::edHC_PosFiltVal)},
          {"position-filter-speed", bbm4, Get(&ConfigView::edHC_PosFiltSpeed), Set(&ConfigView::edHC_PosFiltSpeed)},
          {"velocity-filter", bbm4, Get(&ConfigView::edHC_VelFiltVal), Set(&ConfigView::edHC_VelFiltVal)},
          {"write-protect", always, Get(&ConfigView::edHC_WriteProtect), Set(&ConfigView::edHC_WriteProtect)},
          {"max-acceleration", bbm4,
           [](const ConfigView& v) {
             // A negative value prints as an empty value.
             return v.ddBBM4maxAcceleration >= 0 ? std::to_string(v.ddBBM4maxAcceleration) : std::string();
           },
           [](ConfigView& v, const std::string& text) { v.ddBBM4maxAcceleration = std::stoi(text); }},
      };
    }
    case ConfigPage::Sorel:
      return {
          {"zero-offset", always, Get(&ConfigView::edSorelZero), Set(&ConfigView::edSorelZero)},
          {"velocity-filter", always, Get(&ConfigView::edSorelVelFilt), Set(&ConfigView::edSorelVelFilt)},
          {"write-protect", always, Get(&ConfigView::edSorelWriteProt), Set(&ConfigView::edSorelWriteProt)},
          {"invert-direction", always, [](const ConfigView& v) { return std::string(v.cbSorelCountDir ? "1" : "0"); },
           [](ConfigView& v, const std::string& text) { v.cbSorelCountDir = text == "1"; }},
          {"led-off-temp", always, Get(&ConfigView::edSorelLedOffTemp), Set(&ConfigView::edSorelLedOffTemp)},
          {"led-on-temp", always, Get(&ConfigView::edSorelLedOnTemp), Set(&ConfigView::edSorelLedOnTemp)},
      };
  }
  // Reached only for a page value outside the three cases, which yields no fields.
  return {};
}

// Every name used by any page. CheckAssignment tests against this list before connecting, so a
// field added to PageFields must be added here too, or it is refused as unknown.
const char* const kFieldNames[] = {"zero-offset",     "position-filter",       "position-filter-speed",
                                   "velocity-filter", "velocity-filter-speed", "mt-arc",
                                   "write-protect",   "max-acceleration",      "invert-direction",
                                   "led-off-temp",    "led-on-temp"};

struct Assignment {
  std::string name, value;
};

struct ConfigArgs {
  std::vector<Assignment> assignments;
  std::vector<std::string> positional;
  bool yes = false, lock = false;
};

// Splits the words after the command into NAME=VALUE, plain words and the
// two flags; an unknown option is a usage error.
std::optional<ConfigArgs> SplitArgs(Context& context, bool assignments) {
  ConfigArgs a;
  for (const std::string& word : context.args) {
    // The flags are recognised anywhere among the words, not only at the end.
    if (word == "--yes") a.yes = true;
    else if (word == "--lock-encoder") a.lock = true;
    else if (word.rfind("--", 0) == 0) {
      context.err << "Unknown option " << word << '\n';
      return std::nullopt;
    } else if (auto eq = word.find('='); assignments && eq != std::string::npos) {
      a.assignments.push_back({word.substr(0, eq), word.substr(eq + 1)});
    } else {
      a.positional.push_back(word);
    }
  }
  return a;
}

// Checks one NAME=VALUE before anything is sent; the write-protect value is
// put the way the page shows it (166 becomes 0xA6). Empty: fine.
std::string CheckAssignment(Assignment& a) {
  bool known = false;
  // Names are compared exactly and case-sensitively, so "Zero-Offset" is unknown.
  for (const char* n : kFieldNames) known = known || a.name == n;
  if (!known) return "Unknown configuration field \"" + a.name + "\"";
  if (a.name == "max-acceleration") {
    // These two fields are checked as exact texts, so "01", " 1" and an empty value are all
    // refused.
    if (a.value != "0" && a.value != "1" && a.value != "2") return "max-acceleration must be 0, 1 or 2";
    return {};
  }
  if (a.name == "invert-direction") {
    if (a.value != "0" && a.value != "1") return "invert-direction must be 0 or 1";
    return {};
  }
  if (a.value.empty()) return {};  // an empty edit: the registers stay as they are
  const auto value = ParseConfigInteger(a.value);
  if (!value) return a.name + " must be an integer (decimal or 0x hexadecimal), not \"" + a.value + "\"";
  // Masked to the low byte: "0x1A6" ends up as the same text as "166".
  if (a.name == "write-protect") a.value = WriteProtectText(static_cast<uint8_t>(*value & 0xFF));
  return {};
}

// The page that serves the identified encoder, or nothing (with the reason
// printed). Kyrin-2 OLD and Tavo reach the Kyrin page, whose reset to factory
// they may use; its other operations need configuration registers.
std::optional<ConfigPage> PageFor(Context& context, const AccessLayer& a, bool withoutRegisters) {
  const uint8_t type = a.EncoderType;
  // These two types are tested before IsKyrin, so they are refused, or admitted only for the
  // factory reset, however IsKyrin classes them.
  if (type == kTypeKyrin2Old || type == kTypeTavo) {
    if (withoutRegisters) return ConfigPage::Kyrin;
    context.err << "Error: " << kNoConfigRegistersText << '\n';
    return std::nullopt;
  }
  if (IsKyrin(type)) return ConfigPage::Kyrin;
  if (IsHalgo(type)) return ConfigPage::Halgo;
  if (IsSorel(type)) return ConfigPage::Sorel;
  context.err << "Error: no configuration page serves this encoder (" << EncoderTypeText(type) << ")\n";
  return std::nullopt;
}

// A connected, identified encoder with a session on it.
struct ConfigRun {
  Context& context;
  FlagHost host;
  AccessLayer access;
  ConfigView view;
  ConfigSession session;
  ConfigPage page = ConfigPage::Kyrin;

  // Members are built in declaration order: host, access and view come before session, which is
  // given all three, so moving session above them would hand it unbuilt objects.
  ConfigRun(Context& c, const ConfigArgs& args)
      : context(c), host(c.host, c.err, args.yes, args.lock), access(c.link), session(access, host, view) {
    // Session log lines go to standard error with their CR LF breaks flattened.
    session.log = [&c](const std::string& line) { c.err << FlagHost::OneLine(line) << '\n'; };
  }

  // Connects and identifies; false with the reason printed.
  bool Start(bool withoutRegisters = false) {
    if (!context.Connect()) return false;
    // Identification is read through this run's access layer, whose EncoderType and Signature then
    // drive PageFor and each field's presence.
    const DirectReadResult r = ReadDirectRegisters(access);
    if (!r.ok) {
      context.err << "Error: " << FlagHost::OneLine(access.BissErrorText) << '\n';
      return false;
    }
    for (const std::string& line : r.messages) context.err << line << '\n';
    // Only the EDS read's log lines are used here.
    for (const std::string& line : ReadEdsDisplay(access).logLines) context.err << line << '\n';
    const auto p = PageFor(context, access, withoutRegisters);
    if (!p) return false;
    page = *p;
    return true;
  }

  bool Read() {
    switch (page) {
      case ConfigPage::Kyrin: return ReadKyrinConfig(session);
      case ConfigPage::Halgo: return ReadHalgoConfig(session);
      case ConfigPage::Sorel: return ReadSorelConfig(session);
    }
    // Reached only for a page value outside the enum, and counted as a failed read.
    return false;
  }

  ConfigOutcome Write() {
    switch (page) {
      case ConfigPage::Kyrin: return WriteKyrinConfig(session);
      case ConfigPage::Halgo: return WriteHalgoConfig(session);
      case ConfigPage::Sorel: return WriteSorelConfig(session);
    }
    // Likewise for a page value outside the enum: refused without anything being sent.
    return ConfigOutcome::Refused;
  }

  const LabelView& Checksum() const {
    switch (page) {
      case ConfigPage::Halgo: return view.lblCkecksumConfigHalgo;
      case ConfigPage::Sorel: return view.lblSorelChecksum;
      // The Kyrin label also serves any other page value.
      default: return view.lblCkecksumConfigKyrin;
    }
  }

  const std::string& ZeroStatus() const {
    switch (page) {
      case ConfigPage::Halgo: return view.lblHalgoZeroStatus;
      case ConfigPage::Sorel: return view.lblSorelZeroStatus;
      default: return view.lblKyrinZeroStatus;
    }
  }

  void PrintPage() {
    for (const CliField& f : PageFields(page))
      if (f.present(access)) context.out << f.name << ": " << f.get(view) << '\n';
    context.out << Checksum().text << '\n';
  }

  // The exit code of an operation's outcome, with a word on what was not done.
  int Exit(ConfigOutcome outcome, const char* what) {
    switch (outcome) {
      case ConfigOutcome::Done: return kExitOk;
      case ConfigOutcome::Declined:
        // The message depends on the last question FlagHost declined.
        if (host.declined == FlagHost::Declined::Lock)
          context.err << "Not done: " << what
                      << "; the write-protect value is not 0xA6 and storing it locks the encoder for good"
                         " (give --yes --lock-encoder to store it)\n";
        else
          context.err << "Not done: " << what << " (give --yes to confirm)\n";
        return kExitDevice;
      // Refused and any other outcome exit with 1, with no message added here.
      default: return kExitDevice;
    }
  }
};

}  // namespace

int RunConfig(Context& context) {
  constexpr const char* kUsage = "config [NAME=VALUE ...] [--yes] [--lock-encoder]";
  auto args = SplitArgs(context, true);
  // config takes only NAME=VALUE words and flags; any plain word is a usage error.
  if (!args || !args->positional.empty()) return Usage(context, kUsage);
  // Every value is checked, and write-protect normalised, before connecting, so a bad value causes
  // no device traffic.
  for (Assignment& a : args->assignments)
    if (std::string why = CheckAssignment(a); !why.empty()) return Usage(context, kUsage, why);
  // A value that locks the encoder is stored only when both flags say so;
  // without them nothing is sent at all.
  for (const Assignment& a : args->assignments)
    if (a.name == "write-protect" && !a.value.empty() && a.value != kWriteAllowedText && !(args->yes && args->lock)) {
      context.err << "Not done: write-protect " << a.value
                  << " locks the encoder for good (give --yes --lock-encoder to store it)\n";
      return kExitDevice;
    }

  // The box is touched only after every offline check has passed.
  ConfigRun run(context, *args);
  if (!run.Start()) return kExitDevice;
  // Every named field must exist for this encoder before anything is written.
  const std::vector<CliField> fields = PageFields(run.page);
  for (const Assignment& a : args->assignments) {
    bool has = false;
    for (const CliField& f : fields) has = has || (a.name == f.name && f.present(run.access));
    if (!has)
      return Usage(context, kUsage,
                   "This encoder (" + EncoderTypeText(run.access.EncoderType) + ") has no field \"" + a.name + "\"");
  }
  // The current configuration is read first, so fields that are not named keep the values the
  // encoder already has.
  if (!run.Read()) return kExitDevice;
  if (!args->assignments.empty()) {
    // Assignments are applied in order, so a field named twice takes its last value.
    for (const Assignment& a : args->assignments)
      for (const CliField& f : fields)
        if (a.name == f.name) f.set(run.view, a.value);
    // This is where the session's questions reach FlagHost; a decline stops here with the "nothing
    // was written" message.
    const ConfigOutcome outcome = run.Write();
    if (outcome != ConfigOutcome::Done) return run.Exit(outcome, "nothing was written");
  }
  // The page is printed from the view: after the write, or straight after the read when no
  // assignment was given.
  run.PrintPage();
  return kExitOk;
}

int RunZero(Context& context) {
  constexpr const char* kUsage = "zero [--yes] [--lock-encoder]";
  auto args = SplitArgs(context, false);
  if (!args || !args->positional.empty()) return Usage(context, kUsage);
  ConfigRun run(context, *args);
  if (!run.Start()) return kExitDevice;
  const ConfigOutcome outcome =
      run.page == ConfigPage::Sorel ? SetZeroSorel(run.session) : SetZeroKyrinHalgo(run.session, run.page);
  // The zero status label goes to standard output whatever the outcome.
  context.out << FlagHost::OneLine(run.ZeroStatus()) << '\n';
  return run.Exit(outcome, "the zero position was not written");
}

int RunMultiturn(Context& context) {
  constexpr const char* kUsage = "multiturn VALUE [--yes]";
  auto args = SplitArgs(context, false);
  if (!args || args->positional.size() != 1) return Usage(context, kUsage);
  const std::string& value = args->positional[0];
  // ParseConfigNumber alone is not enough: a value containing blanks or tabs is refused as well.
  if (!ParseConfigNumber(value) || value.find_first_of(" \t") != std::string::npos)
    return Usage(context, kUsage, "VALUE must be an integer (decimal or 0x hexadecimal), not \"" + value + "\"");
  ConfigRun run(context, *args);
  if (!run.Start()) return kExitDevice;
  // Checked after connecting, because the page is known only after identification.
  if (run.page == ConfigPage::Sorel) {
    context.err << "Error: Sorel encoders have no multiturn preset\n";
    return kExitDevice;
  }
  // Both pages' multiturn edits get the value, so it is there for Kyrin and Halgo alike.
  run.view.edKC_multiturn = run.view.edHC_multiturn = value;
  return run.Exit(ApplyMultiturn(run.session, run.page), "the multiturn counter was not written");
}

int RunFactoryReset(Context& context) {
  constexpr const char* kUsage = "factory-reset [--yes]";
  auto args = SplitArgs(context, false);
  if (!args || !args->positional.empty()) return Usage(context, kUsage);
  // Asked before anything is sent, as the window asks first.
  if (!args->yes) {
    context.err << "Not done: the encoder was not reset to factory settings (give --yes to confirm)\n";
    return kExitDevice;
  }
  ConfigRun run(context, *args);
  // Passing true lets Kyrin-2 OLD and Tavo encoders, which have no configuration registers, reach
  // the Kyrin page for the reset.
  if (!run.Start(true)) return kExitDevice;
  const ConfigOutcome outcome = ResetToFactory(run.session, run.page);
  // As with zero, the page's zero status label is printed after the reset, whatever the outcome.
  context.out << FlagHost::OneLine(run.ZeroStatus()) << '\n';
  return run.Exit(outcome, "the encoder was not reset to factory settings");
}

}  // namespace meridot::cli

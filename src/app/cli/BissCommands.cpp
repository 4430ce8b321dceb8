/*
 * Implements the command-line commands that talk to the encoder behind the box. Each Run function
 * first checks its own arguments with Split and Number and returns the usage exit code before
 * connecting. It then connects and builds an AccessLayer on the link, and all but read and write
 * identify the encoder through Identify first. position and stats pass every frame to
 * FrameStatistics and print its summary lines. stats uses FindEncoder to find the encoder again
 * after a lost frame. Results go to context.out and messages to context.err.
 */
#include "app/cli/BissCommands.h"

#include <cstdio>
#include <optional>
#include <ostream>

#include "biss/AccessLayer.h"
#include "biss/DirectRead.h"
#include "biss/EdsDisplay.h"
#include "biss/IdText.h"
#include "biss/RegisterPage.h"
#include "monitor/FrameStatistics.h"

namespace meridot::cli {

namespace {

// Positional arguments and "--name value" options after the command name.
struct Arguments {
  std::vector<std::string> positional;
  std::vector<std::pair<std::string, std::string>> options;
  bool ok = true;
};

// Any argument not starting with "--" is positional, "-5" included. An option outside known, or
// one with no value after it, clears ok and stops the parse. A repeated option is kept each time,
// and the callers' loops let the last one win.
Arguments Split(const std::vector<std::string>& args, std::initializer_list<const char*> known) {
  Arguments a;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i].rfind("--", 0) != 0) {
      a.positional.push_back(args[i]);
      continue;
    }
    bool isKnown = false;
    for (const char* k : known) isKnown = isKnown || args[i] == k;
    if (!isKnown || i + 1 >= args.size()) {
      a.ok = false;
      return a;
    }
    a.options.emplace_back(args[i], args[i + 1]);
    ++i;
  }
  return a;
}

// A number within [low, high] or nullopt (with the reason printed).
std::optional<long long> Number(Context& context, const std::string& what, const std::string& text, long long low,
                                long long high) {
  long long v = 0;
  // The range is inclusive at both ends; a failed parse and an out-of-range value print the same
  // message.
  if (!ParseNumber(text, v) || v < low || v > high) {
    context.err << what << " must be a number from " << low << " to " << high << " (decimal or 0x hexadecimal), not \""
                << text << "\"\n";
    return std::nullopt;
  }
  return v;
}

// Optional "--bank B": selects the bank before the register access.
bool BankOption(Context& context, const Arguments& a, std::optional<uint8_t>& bank) {
  // A repeated --bank keeps the last valid value, and any invalid one fails the whole command.
  for (const auto& [name, value] : a.options) {
    if (name != "--bank") continue;
    auto b = Number(context, "The bank", value, 0, 255);
    if (!b) return false;
    bank = static_cast<uint8_t>(*b);
  }
  return true;
}

void PrintMessages(Context& context, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) context.err << line << '\n';
}

// Identification as the window runs it when it finds an encoder: the direct
// registers, identification and data sheet, then (but for a Brenna encoder)
// the data-sheet display. False after the error exit, which is printed.
bool Identify(Context& context, AccessLayer& layer, DirectReadResult& result,
              std::optional<EdsDisplay>* eds = nullptr) {
  result = ReadDirectRegisters(layer);
  if (!result.ok) {
    DeviceError(context, layer.BissErrorText);
    return false;
  }
  PrintMessages(context, result.messages);
  // Non-Brenna encoders always get the data-sheet read. A Brenna encoder gets it only when the
  // caller asks for the display.
  if (layer.EncoderType != kTypeBrenna || eds != nullptr) {
    EdsDisplay display = ReadEdsDisplay(layer);
    // When the caller takes the display, its log lines are left for the caller to print.
    if (eds != nullptr) *eds = display;
    else PrintMessages(context, display.logLines);
  }
  return true;
}

// Lines of a text with CR LF breaks, printed as they are, each item ended once.
void PrintItem(Context& context, const std::string& text) {
  context.out << text;
  // An item already ending in CR LF gets no extra line end, and any text shorter than two
  // characters always gets one.
  if (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0) context.out << '\n';
}

std::string ChecksumLine(const ChecksumLabel& c) { return c.text + (c.match ? " (match)" : " (mismatch)"); }

// The super-fast recording's error text of one frame.
std::string FrameErrorText(const TEncoderPosition& p) {
  // A communication error outranks a timeout, which outranks the frame's bits. The bit texts are
  // concatenated with trailing spaces, and a clean frame gives an empty text.
  if (p.ErrComm != 0) return "COMMUNICATION ERROR (" + std::to_string(p.ErrComm) + ")";
  if (p.ErrTimeout) return "ENCODER TIMEOUT ERROR";
  std::string text;
  if (p.ErrBit) text += "Error bit ";
  if (p.WarnBit) text += "Warning bit ";
  if (p.ErrCRC) text += "CRC error ";
  return text;
}

std::string Milliseconds(double ms) {
  char buf[40];
  // %.15g drops trailing zeros, so 12.5 prints as "12.5" and 3.0 as "3".
  std::snprintf(buf, sizeof buf, "%.15g", ms);
  return buf;
}

void PrintStatistics(std::ostream& to, const FrameStatistics& statistics, uint32_t now) {
  for (const std::string& line : FrameStatisticsLines(statistics, now)) to << line << '\n';
}

// After a lost frame, as the monitoring loop does: look for an encoder that
// answers register 0x42 with a profile and identify it again; nobody there,
// wait a little and throw away what trickles in.
enum class Search { Found, NotYet, BoxLost };

Search FindEncoder(Context& context, AccessLayer& layer, FrameStatistics& statistics) {
  constexpr uint32_t kNobodyThereMs = 150;
  // A negative ErrComm below -1 is taken as the box itself being gone, both here and at the other
  // checks.
  if (layer.ReadRegisters(0x42, 1) && layer.RegisterBuffer[0] != 0) {
    statistics.CountReidentification();
    const DirectReadResult r = ReadDirectRegisters(layer);
    // The data-sheet read runs only after a successful direct read and not for Brenna. Its result
    // is discarded; only the layer's state matters.
    if (r.ok && layer.EncoderType != kTypeBrenna) ReadEdsDisplay(layer);
    if (layer.Position.ErrComm < -1) return Search::BoxLost;
    // Without a whole identification the frame lengths are unknown: try again.
    if (!r.ok || !layer.BissErrorText.empty()) {
      context.err << "Error (" << layer.BissErrorText << ")\n";
      return Search::NotYet;
    }
    return Search::Found;
  }
  if (layer.Position.ErrComm < -1) return Search::BoxLost;
  // With no encoder present, the 150 ms pause plus a 100 ms read and a purge keep stray bytes out
  // of the next attempt.
  context.host.Delay(kNobodyThereMs);
  std::string stray;
  context.link.transport.ReadReply(context.link.InterfaceHandle(), 100, stray);
  context.link.transport.PurgeInput(context.link.InterfaceHandle());
  return Search::NotYet;
}

}  // namespace

int RunIdentify(Context& context) {
  if (!context.args.empty()) return Usage(context, "identify");
  if (!context.Connect()) return kExitDevice;
  AccessLayer layer(context.link);
  DirectReadResult r;
  if (!Identify(context, layer, r)) return kExitDevice;
  // The clipboard text's items, one a line.
  for (char c : IdentificationCopyText(r.pnlEncoderType, layer.Signature, r.panels.pnl0x78, r.panels.pnl0x44))
    if (c != '\r') context.out << c;
  context.out << "Manufacturer: " << r.panels.lblManufIDTxt << '\n';
  return kExitOk;
}

int RunEds(Context& context) {
  if (!context.args.empty()) return Usage(context, "eds");
  if (!context.Connect()) return kExitDevice;
  AccessLayer layer(context.link);
  DirectReadResult r;
  std::optional<EdsDisplay> eds;
  if (!Identify(context, layer, r, &eds)) return kExitDevice;
  // Without the first data-sheet text the command fails. An unknown data-sheet bank gets its own
  // message, any other case the layer's error text.
  if (!eds->lblEDS1) {
    if (layer.DirectRegisterSummary.EdsBank == kUnknownBank) return DeviceError(context, "EDS common unknown bank");
    return DeviceError(context, layer.BissErrorText);
  }
  PrintItem(context, *eds->lblEDS1);
  if (eds->lblEDS1checksum) PrintItem(context, ChecksumLine(*eds->lblEDS1checksum));
  if (eds->lblEDS2) PrintItem(context, *eds->lblEDS2);
  if (eds->lblEDS2checksum) PrintItem(context, ChecksumLine(*eds->lblEDS2checksum));
  if (!eds->logLines.empty()) {
    PrintMessages(context, eds->logLines);
    // Log lines are only a failure when the second data-sheet text is missing too.
    if (!eds->lblEDS2) return kExitDevice;
  }
  return kExitOk;
}

int RunPosition(Context& context) {
  const char* usage = "position [--count N]";
  const Arguments a = Split(context.args, {"--count"});
  if (!a.ok || !a.positional.empty()) return Usage(context, usage);
  long long count = 1;
  for (const auto& [name, value] : a.options) {
    auto n = Number(context, "The count", value, 1, 100000000);
    if (!n) return Usage(context, usage);
    count = *n;
  }
  if (!context.Connect()) return kExitDevice;
  AccessLayer layer(context.link);
  DirectReadResult r;
  if (!Identify(context, layer, r)) return kExitDevice;

  context.out << "Time(ms);RX;MT;ST;Error;\n";
  FrameStatistics statistics;
  // The time column counts from the moment just before the first frame.
  const double start = context.host.StopwatchMs();
  for (long long i = 0; i < count; ++i) {
    layer.ReadPosition();
    const TEncoderPosition& p = layer.Position;
    statistics.Count(p, context.host.TickCount());
    const std::string error = FrameErrorText(p);
    context.out << Milliseconds(context.host.StopwatchMs() - start) << ";0x" << p.RxData << ';' << p.MT_value << ';'
                << p.ST_value << ';' << error << ";\n";
    // A lost box or a silent encoder ends the recording after its line.
    if (p.ErrComm != 0 || p.ErrTimeout) {
      context.out.flush();
      // Statistics go to the error stream, so standard output holds only the semicolon-separated
      // table.
      PrintStatistics(context.err, statistics, context.host.TickCount());
      return kExitDevice;
    }
  }
  context.out.flush();
  PrintStatistics(context.err, statistics, context.host.TickCount());
  return kExitOk;
}

int RunStats(Context& context) {
  const char* usage = "stats [--seconds S]";
  const Arguments a = Split(context.args, {"--seconds"});
  if (!a.ok || !a.positional.empty()) return Usage(context, usage);
  long long seconds = 10;
  for (const auto& [name, value] : a.options) {
    auto n = Number(context, "The time in seconds", value, 1, 86400);
    if (!n) return Usage(context, usage);
    seconds = *n;
  }
  if (!context.Connect()) return kExitDevice;
  AccessLayer layer(context.link);
  DirectReadResult r;
  if (!Identify(context, layer, r)) return kExitDevice;

  FrameStatistics statistics;
  Host& host = context.host;
  const uint32_t start = host.TickCount();
  // The duration is in milliseconds and compared with an unsigned tick difference, which stays
  // correct across tick wrap-around.
  const uint64_t duration = static_cast<uint64_t>(seconds) * 1000;
  bool connected = true;
  bool boxLost = false;
  while (!boxLost && host.TickCount() - start < duration) {
    if (!connected) {
      const Search found = FindEncoder(context, layer, statistics);
      connected = found == Search::Found;
      boxLost = found == Search::BoxLost;
      continue;
    }
    layer.ReadPosition();
    statistics.Count(layer.Position, host.TickCount());
    const TEncoderPosition& p = layer.Position;
    boxLost = p.ErrComm < -1;
    // After a communication error or timeout, the next turn of the loop searches for the encoder
    // instead of reading a frame.
    connected = p.ErrComm == 0 && !p.ErrTimeout;
  }
  if (boxLost) {
    // The statistics are printed even when the box is lost, before the error message.
    PrintStatistics(context.out, statistics, host.TickCount());
    return DeviceError(context, "the interface was lost (" + layer.BissErrorText + ")");
  }
  PrintStatistics(context.out, statistics, host.TickCount());
  return kExitOk;
}

int RunRead(Context& context) {
  const char* usage = "read ADDR COUNT [--bank B]";
  const Arguments a = Split(context.args, {"--bank"});
  if (!a.ok || a.positional.size() != 2) return Usage(context, usage);
  // Both numbers are checked before the bank, so both messages can appear. The bank is checked
  // only when both numbers are valid.
  const auto address = Number(context, "The address", a.positional[0], 0, 127);
  const auto count = Number(context, "The count", a.positional[1], 1, 64);
  std::optional<uint8_t> bank;
  if (!address || !count || !BankOption(context, a, bank)) return Usage(context, usage);
  if (!context.Connect()) return kExitDevice;
  AccessLayer layer(context.link);
  // The bank is selected first, so the access that follows goes to that bank.
  if (bank && !layer.SelectBank(*bank)) return DeviceError(context, layer.BissErrorText);
  if (!layer.ReadRegisters(static_cast<uint8_t>(*address), static_cast<uint8_t>(*count)))
    return DeviceError(context, layer.BissErrorText);
  // Each byte prints as two hex digits, separated by single spaces on one line.
  for (long long i = 0; i < *count; ++i) context.out << (i ? " " : "") << HexText(layer.RegisterBuffer[i], 2);
  context.out << '\n';
  return kExitOk;
}

int RunWrite(Context& context) {
  const char* usage = "write ADDR VALUE [--bank B]";
  const Arguments a = Split(context.args, {"--bank"});
  if (!a.ok || a.positional.size() != 2) return Usage(context, usage);
  const auto address = Number(context, "The address", a.positional[0], 0, 127);
  const auto value = Number(context, "The value", a.positional[1], 0, 255);
  std::optional<uint8_t> bank;
  if (!address || !value || !BankOption(context, a, bank)) return Usage(context, usage);
  if (!context.Connect()) return kExitDevice;
  AccessLayer layer(context.link);
  if (bank && !layer.SelectBank(*bank)) return DeviceError(context, layer.BissErrorText);
  if (!layer.WriteRegister(static_cast<uint8_t>(*address), static_cast<uint8_t>(*value)))
    return DeviceError(context, layer.BissErrorText);
  // A successful write prints nothing.
  return kExitOk;
}

}  // namespace meridot::cli

/*
 * Turns text into actions on the emulated box. ApplyControlLine splits one standard-input line
 * into whitespace-separated words and dispatches on the first word to the Box, its encoder and the
 * optional PtyServer, returning a ControlResult that carries a message or an error.
 * ApplyFaultSetting takes the command-line "NAME=RATE" form and shares SetFault with the "fault"
 * control line, so both forms are checked the same way. ParseSimOptions fills SimOptions from the
 * argument vector, and SimUsage and SimHelp return fixed texts.
 */
#include "sim/ControlLine.h"

#include <cstdlib>
#include <sstream>

#include "sim/PtyServer.h"

namespace meridot::sim {
namespace {

// Succeeds only when strtod consumes every character, so "1.5x" or "1.5 " fail while "1.5" and
// "-2e3" pass.
bool ToDouble(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end && *end == '\0';
}

// strtoul would wrap "-1" into a huge value, so a leading minus is refused separately; the whole
// string must still be consumed.
bool ToUnsigned(const std::string& s, unsigned long& out, int base) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtoul(s.c_str(), &end, base);
  return end && *end == '\0' && s[0] != '-';
}

// bankrefuse is appended after the names FaultNames returns, so error messages and help list it as
// well.
std::string FaultList() {
  std::string s;
  for (const auto& n : FaultNames()) s += n + " ";
  return s + "bankrefuse";
}

// "once" arms a one-shot fault count times, one when count is empty; any other value must be a
// number. The 0..1 range is skipped for bankrefuse, whose value is a bank number. An unknown name
// is detected only by the Box returning false.
bool SetFault(Box& box, const std::string& name, const std::string& value, const std::string& count,
              std::string& error) {
  if (value == "once") {
    unsigned long n = 1;
    if (!count.empty() && !ToUnsigned(count, n, 10)) {
      error = "bad count '" + count + "'";
      return false;
    }
    if (!box.SetFaultOnce(name, static_cast<int>(n))) {
      error = "unknown fault '" + name + "' (known: " + FaultList() + ")";
      return false;
    }
    return true;
  }
  double rate = 0;
  if (!ToDouble(value, rate)) {
    error = "bad rate '" + value + "'";
    return false;
  }
  if (name != "bankrefuse" && (rate < 0 || rate > 1)) {
    error = "rate must lie from 0 to 1";
    return false;
  }
  if (!box.SetFault(name, rate)) {
    error = "unknown fault '" + name + "' (known: " + FaultList() + ")";
    return false;
  }
  return true;
}

}  // namespace

// Splits at the first '=': "crc=0.5" gives name "crc" and rate "0.5", and "crc=once" fires once
// because the count is passed empty.
bool ApplyFaultSetting(const std::string& setting, Box& box, std::string& error) {
  const auto eq = setting.find('=');
  if (eq == std::string::npos) {
    error = "fault '" + setting + "' needs NAME=RATE";
    return false;
  }
  return SetFault(box, setting.substr(0, eq), setting.substr(eq + 1), "", error);
}

// bad marks the result failed, stores the text and returns a copy, so each error branch ends the
// call in one statement.
ControlResult ApplyControlLine(const std::string& line, Box& box, PtyServer* server) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string t; in >> t;) w.push_back(t);
  ControlResult r;
  auto bad = [&r](std::string text) {
    r.ok = false;
    r.message = std::move(text);
    return r;
  };
  // A blank or whitespace-only line gives ok with an empty message.
  if (w.empty()) return r;
  const std::string& cmd = w[0];
  if (cmd == "quit" || cmd == "exit") {
    r.quit = true;
  } else if (cmd == "unplug") {
    box.Unplug();
    // The box is unplugged first, then the terminal is closed, so a client sees the device vanish.
    if (server) server->Close();
    r.message = "unplugged";
  } else if (cmd == "replug") {
    box.Replug();
    // The terminal is reopened only when closed; if that fails the box is already replugged but
    // the error is reported.
    if (server && !server->IsOpen()) {
      std::string error;
      if (!server->Open(error)) return bad("replug failed: " + error);
    }
    r.message = "replugged";
  } else if (cmd == "fault" && w.size() == 2 && w[1] == "clear") {
    box.ClearFaults();
    r.message = "faults cleared";
  } else if (cmd == "fault" && (w.size() == 3 || w.size() == 4)) {
    std::string error;
    if (!SetFault(box, w[1], w[2], w.size() == 4 ? w[3] : "", error)) return bad(error);
    r.message = "fault " + w[1] + " " + w[2];
  } else if (cmd == "status" && w.size() == 2) {
    std::string hex = w[1];
    // "0xFF" and "FF" both become 255; the bound keeps the value within 32 bits where unsigned
    // long is wider.
    if (hex.rfind("0x", 0) == 0 || hex.rfind("0X", 0) == 0) hex = hex.substr(2);
    unsigned long bits = 0;
    if (!ToUnsigned(hex, bits, 16) || bits > 0xFFFFFFFFul) return bad("bad status '" + w[1] + "'");
    box.ForceStatus(static_cast<uint32_t>(bits));
    r.message = "status forced";
  } else if ((cmd == "rpm" || cmd == "noise") && w.size() == 2) {
    double v = 0;
    if (!ToDouble(w[1], v)) return bad("bad number '" + w[1] + "'");
    if (cmd == "rpm") box.SetRpm(v);
    else box.SetNoise(v);
    r.message = cmd + " " + w[1];
  } else if ((cmd == "signal" || cmd == "temp") && w.size() == 2) {
    double v = 0;
    // A negative signal factor is refused; a temperature may be any number, below zero included.
    if (!ToDouble(w[1], v) || (cmd == "signal" && v < 0)) return bad("bad number '" + w[1] + "'");
    // The encoder may be absent, so both commands check it before use.
    if (!box.encoder()) return bad("no encoder behind the box");
    if (cmd == "signal") box.encoder()->SetSignalScale(v);
    else box.encoder()->SetTemperature(v);
    r.message = cmd + " " + w[1];
  } else if (cmd == "old" && w.size() == 2 && (w[1] == "on" || w[1] == "off")) {
    box.SetOldVersion(w[1] == "on");
    r.message = "version " + std::string(w[1] == "on" ? "0.02" : "current");
  } else if (cmd == "help") {
    r.message =
        "unplug | replug | fault NAME RATE | fault NAME once [N] | fault clear | status HEX | rpm R | "
        "noise COUNTS | signal FACTOR | temp CELSIUS | old on|off | quit\nfaults: " + FaultList();
  } else {
    // The whole line is echoed back in the error.
    return bad("unknown control line '" + line + "' (try help)");
  }
  return r;
}

// value advances i past the option's argument, so "--seed 7" consumes two entries and a trailing
// "--seed" fails with "--seed needs a value". A repeated option overrides the earlier one, except
// --fault, which accumulates.
bool ParseSimOptions(const std::vector<std::string>& args, SimOptions& o, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--list") {
      o.list = true;
    } else if (a == "--old") {
      o.old = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version" || a == "-V") {
      o.version = true;
    } else if (a == "--encoder") {
      if (!value(o.encoder)) return false;
    } else if (a == "--link") {
      if (!value(o.link)) return false;
    } else if (a == "--rpm" || a == "--noise") {
      if (!value(v)) return false;
      double d = 0;
      if (!ToDouble(v, d)) {
        error = "bad number for " + a + ": '" + v + "'";
        return false;
      }
      if (a == "--rpm") {
        o.rpm = d;
        // rpmGiven tells an explicit "--rpm 0" from the default.
        o.rpmGiven = true;
      } else {
        o.noise = d;
      }
    } else if (a == "--seed") {
      if (!value(v)) return false;
      unsigned long s = 0;
      if (!ToUnsigned(v, s, 10)) {
        error = "bad seed '" + v + "'";
        return false;
      }
      // Values above the range of unsigned are truncated.
      o.seed = static_cast<unsigned>(s);
    } else if (a == "--fault") {
      if (!value(v)) return false;
      // Kept as unparsed NAME=RATE text; it is checked only when applied.
      o.faults.push_back(v);
    } else {
      error = "unknown option '" + a + "'";
      return false;
    }
  }
  return true;
}

std::string SimUsage() {
  return "usage: meridot-sim [--encoder TYPE] [--link PATH] [--rpm R | --noise COUNTS] [--seed S]\n"
         "                   [--fault NAME=RATE ...] [--old] | --list\n"
         "Serves a T554-3D box with the encoder TYPE (default kyrin2) on a pty and prints its path.\n"
         "Control lines on standard input: unplug, replug, fault NAME RATE, fault NAME once [N],\n"
         "fault clear, status HEX, rpm R, noise COUNTS, signal FACTOR, temp CELSIUS, old on|off, quit.\n";
}

std::string SimHelp() {
  return "Usage: meridot-sim [OPTION]...\n"
         "Serves an emulated T554-3D BiSS interface box with an encoder behind it on a\n"
         "pseudo-terminal and prints the terminal's path (/dev/pts/N).\n"
         "\n"
         "Options:\n"
         "      --encoder TYPE     the encoder profile (default kyrin2; --list names them)\n"
         "      --link PATH        make PATH a symbolic link to the terminal\n"
         "      --rpm R            turn the shaft at R revolutions per minute\n"
         "      --noise COUNTS     stand still with this much position noise\n"
         "      --seed S           seed of the emulator's random generators (default 1)\n"
         "      --fault NAME=RATE  switch a fault on: timeout, crc, error, warning, garbage,\n"
         "                         short, noreply or bankrefuse, with a rate from 0 to 1\n"
         "      --old              answer the version query as the old box 0.02\n"
         "      --list             print the encoder profiles and exit\n"
         "  -h, --help             show this help and exit\n"
         "  -V, --version          show the version and exit\n"
         "\n"
         "Control lines on standard input:\n"
         "  unplug, replug, fault NAME RATE, fault NAME once [N], fault clear, status HEX,\n"
         "  rpm R, noise COUNTS, signal FACTOR, temp CELSIUS, old on|off, help, quit.\n"
         "\n"
         "Exit status:\n"
         "  0   stopped by quit, SIGINT or SIGTERM\n"
         "  1   the pseudo-terminal or the link could not be made\n"
         "  2   usage error\n";
}

}  // namespace meridot::sim

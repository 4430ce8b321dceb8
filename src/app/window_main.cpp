// The meridot window. Options:
//   --simulate[=TYPE]   run against the built-in emulator with the encoder
//                       profile TYPE (default kyrin2); without it the window
//                       searches the USB serial ports and MERIDOT_PORTS
//   --screenshot=FILE   save a picture of the window after --screenshot-delay
//                       milliseconds (default 2000) and quit; with
//                       --screenshot-page=NAME that page is brought to the
//                       front first (e.g. TabEncoderIdentification); each
//                       --screenshot-click=NAME then clicks the button of
//                       that name and the picture waits another delay
//   --rpm=R             with --simulate: the simulated shaft turns at R rpm
#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>
#include <string>

#include "sim/Profiles.h"
#include "ui/DeviceOpener.h"
#include "ui/MainWindow.h"
#include "ui/QtHost.h"

namespace {

// Settings gathered from the command line by ParseOptions; the defaults here apply to any option
// that is not given.
struct Options {
  bool simulate = false;
  std::string simulateType;
  std::string screenshot;
  std::string screenshotPage;
  // Used twice when buttons are clicked: once before the page and clicks, then again before the
  // picture.
  int screenshotDelayMs = 2000;
  std::vector<std::string> screenshotClicks;
  // Zero leaves the emulator's own speed alone; only a non-zero value reaches SetRpm.
  double rpm = 0;
};

// Returns false after printing usage for an unknown dash option. Arguments that do not start with
// a dash are skipped silently, and "-platform" is let through as well.
bool ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Accepts either "--name=value" or "--name value". In the second form the next argument is
    // consumed through ++i. A bare "--rpm" as the last argument matches neither form, so it falls
    // through to the unknown-option error.
    auto value = [&](const char* name, std::string& out) {
      const std::string prefix = std::string(name) + "=";
      if (a.rfind(prefix, 0) == 0) {
        out = a.substr(prefix.size());
        return true;
      }
      if (a == name && i + 1 < argc) {
        out = argv[++i];
        return true;
      }
      return false;
    };
    std::string v;
    // A bare --simulate leaves simulateType empty, and main then picks kyrin2; "--simulate=" with
    // nothing after it does the same.
    if (a == "--simulate") o.simulate = true;
    else if (a.rfind("--simulate=", 0) == 0) {
      o.simulate = true;
      // 11 is the length of "--simulate=", so "--simulate=halgo" leaves "halgo".
      o.simulateType = a.substr(11);
    } else if (value("--screenshot", o.screenshot)) {
    } else if (value("--screenshot-page", o.screenshotPage)) {
    } else if (value("--screenshot-delay", v)) {
      // atoi gives 0 for text that is not a number, so "--screenshot-delay=abc" means no delay.
      o.screenshotDelayMs = std::atoi(v.c_str());
    } else if (value("--screenshot-click", v)) {
      o.screenshotClicks.push_back(v);
    } else if (value("--rpm", v)) {
      // atof likewise gives 0 for bad text, which leaves the rpm unchanged.
      o.rpm = std::atof(v.c_str());
    } else if (a.rfind("-", 0) == 0 && a != "-platform") {
      std::fprintf(stderr, "meridot: unknown option %s\n", a.c_str());
      std::fprintf(stderr, "usage: meridot [--simulate[=TYPE]] [--rpm=R] [--screenshot=FILE [--screenshot-delay=MS] [--screenshot-page=NAME] [--screenshot-click=NAME]...]\n");
      std::fprintf(stderr, "Try 'meridot --help' for more information.\n");
      return false;
    }
  }
  return true;
}

const char* kHelp =
    "Usage: meridot [OPTION]...\n"
    "Meridot: watch, identify, configure and diagnose absolute position encoders\n"
    "(bidirectional BiSS C) on a T554-3D USB interface box.\n"
    "\n"
    "Options:\n"
    "      --simulate[=TYPE]       run against the built-in emulator with the encoder\n"
    "                              profile TYPE (default kyrin2; meridot-sim --list\n"
    "                              names the profiles)\n"
    "      --screenshot=FILE       save a picture of the window after the delay and quit\n"
    "      --screenshot-delay=MS   milliseconds before the picture (default 2000)\n"
    "      --screenshot-page=NAME  bring the page with this component name to the front\n"
    "                              first (for example TabEncoderIdentification)\n"
    "      --screenshot-click=NAME click the button with this component name after the\n"
    "                              page is in front, then wait another delay (repeatable)\n"
    "      --rpm=R                 with --simulate: the simulated shaft turns at R rpm\n"
    "  -h, --help                  show this help and exit\n"
    "  -V, --version               show the version and exit\n"
    "\n"
    "Environment:\n"
    "  MERIDOT_PORTS   colon-separated paths searched for a box besides the USB serial\n"
    "                  ports (cdc_acm), for example a meridot-sim link\n"
    "\n"
    "Exit status:\n"
    "  0   the window was closed\n"
    "  2   usage error (an unknown option or encoder type)\n";

// --help and --version are answered before the window system starts, so
// they work without a display.
bool AnswerWithoutWindow(int argc, char** argv, int& code) {
  // Every argument is scanned, so "--help" is honoured even after an unknown option; whichever of
  // help or version comes first wins.
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kHelp, stdout);
      code = 0;
      return true;
    }
    if (a == "--version" || a == "-V") {
      // MERIDOT_VERSION_TEXT must expand to a string literal, since it is joined to "meridot " at
      // compile time.
      std::puts("meridot " MERIDOT_VERSION_TEXT);
      code = 0;
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (int code = 0; AnswerWithoutWindow(argc, argv, code)) return code;
  // Qt removes the options it recognises from argc and argv here, so ParseOptions runs afterwards
  // and sees only the remaining ones.
  QApplication app(argc, argv);
  // QApplication takes the user's locale for the C library too; numbers in
  // files and texts are always written with a decimal point.
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setApplicationName("T554-3D bidirectional BiSS interface");

  Options options;
  // Exit status 2 is the usage error named in the help text.
  if (!ParseOptions(argc, argv, options)) return 2;

  meridot::ui::QtHost host;
  meridot::PosixPortOpener posixOpener;
  std::unique_ptr<meridot::sim::Box> box;
  std::unique_ptr<meridot::ui::DeviceOpener> simOpener;
  // box and simOpener are declared before the window so they are destroyed after it, because the
  // window holds references to them.
  meridot::PortOpener* opener = &posixOpener;
  // Stays empty unless simulating.
  meridot::InterfaceSearch::CandidateSource candidates;
  if (options.simulate) {
    const std::string profile = options.simulateType.empty() ? "kyrin2" : options.simulateType;
    box = meridot::sim::MakeBox(profile, host, static_cast<uint32_t>(host.TickCount()));
    if (!box) {
      // An unknown profile is a usage error, exit 2, after listing every known profile name.
      std::fprintf(stderr, "meridot: unknown encoder type \"%s\"; known types:", profile.c_str());
      for (const auto& name : meridot::sim::ProfileNames()) std::fprintf(stderr, " %s", name.c_str());
      std::fprintf(stderr, "\n");
      return 2;
    }
    if (options.rpm != 0) box->SetRpm(options.rpm);
    simOpener = std::make_unique<meridot::ui::DeviceOpener>(*box, host);
    opener = simOpener.get();
    // Name() is captured by value when the lambda is made, so the candidate list is always that
    // single simulated device name.
    candidates = [name = simOpener->Name()] { return std::vector<std::string>{name}; };
  }
  meridot::ui::MainWindow window(host, *opener, candidates);
  host.SetWindow(&window);
  // The host learns the window is going away as soon as closing fires.
  QObject::connect(&window, &meridot::ui::MainWindow::closing, [&host] { host.SetTerminating(); });
  window.show();

  if (!options.screenshot.empty()) {
    // The window is closed even when saving fails, which ends app.exec, so the run always
    // finishes.
    auto shoot = [&] {
      const bool ok = window.grab().save(QString::fromStdString(options.screenshot));
      if (!ok) std::fprintf(stderr, "meridot: could not save %s\n", options.screenshot.c_str());
      window.close();
    };
    // shoot is copied into the timer lambda because the local one is gone by the time the timer
    // fires. The [&] captures options and window, which live until main returns.
    QTimer::singleShot(options.screenshotDelayMs, &window, [&, shoot] {
      if (!options.screenshotPage.empty()) {
        window.ShowTabByName(options.screenshotPage, true, true);
        // Lets the page switch take effect before buttons are clicked or the window is grabbed.
        QApplication::processEvents();
      }
      // Without clicks the picture is taken after one delay. With clicks it comes one more delay
      // later: by default about 4000 ms after start.
      if (options.screenshotClicks.empty()) return shoot();
      for (const std::string& name : options.screenshotClicks) {
        // A missing button is reported but does not stop the remaining clicks or the picture.
        auto* button = window.findChild<QAbstractButton*>(QString::fromStdString(name));
        if (button) button->click();
        else std::fprintf(stderr, "meridot: no button %s\n", name.c_str());
      }
      QTimer::singleShot(options.screenshotDelayMs, &window, shoot);
    });
  }
  return app.exec();
}

/*
 * Runs the main window for a set time against an emulator child process, which unplugs and replugs
 * its link on a schedule, and reports whether the soak goals are met. The window's timer slots are
 * replaced by wrappers that time each call, add frame-count changes into one running total, and
 * measure each replug's time to the first shown position. A 200 ms watcher counts and closes any
 * modal box. After the event loop quits, the observations are printed and turned into exit code 0
 * or 1.
 */
#include "SoakRun.h"

#include <unistd.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <vector>

#include "SimProcess.h"
#include "monitor/FrameStatistics.h"
#include "ui/MainWindow.h"
#include "ui/QtHost.h"

namespace meridot::soak {
namespace {

// Any timed call longer than this counts as a hang.
constexpr double kHangMs = 2000;
constexpr double kReconnectGoalMs = 2000;
// The minimum percentage of ticks outside unplugged periods that must show a position.
constexpr double kPositionShareGoal = 90.0;

// Adds after minus base for each field. For example, before.frames 500 and after.frames 40 means a
// reset happened, so base is zero and 40 frames are added. Only the frames field decides whether a
// reset happened.
void Add(FrameCounts& total, const FrameCounts& before, const FrameCounts& after) {
  // Statistics start again with every new connection: counts that went
  // down were reset between the two looks.
  const FrameCounts base = after.frames < before.frames ? FrameCounts{} : before;
  total.frames += after.frames - base.frames;
  total.crcErrors += after.crcErrors - base.crcErrors;
  total.timeouts += after.timeouts - base.timeouts;
  total.errorBits += after.errorBits - base.errorBits;
  total.warningBits += after.warningBits - base.warningBits;
  total.transportFailures += after.transportFailures - base.transportFailures;
  total.reidentifications += after.reidentifications - base.reidentifications;
}

// Formats with a fixed number of decimals, e.g. Fixed(12.345, 1) gives "12.3".
std::string Fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

}  // namespace

int RunSoak(const SoakOptions& o, std::ostream& out) {
  // The link path carries this process's id, and the window is later pointed to it through
  // MERIDOT_PORTS.
  const std::string link = "/tmp/meridot-soak-" + std::to_string(::getpid());
  std::vector<std::string> simArgs{"--encoder", o.encoder, "--link", link, "--seed", std::to_string(o.seed)};
  // Each fault is passed to the emulator as its own "--fault" pair.
  for (const std::string& f : o.faults) simArgs.insert(simArgs.end(), {"--fault", f});
  SimProcess sim(o.simProgram, simArgs);
  if (!sim.Started() || sim.path().empty()) {
    out << "meridot-sim did not start (" << o.simProgram << ")\n";
    return 2;
  }
  setenv("MERIDOT_PORTS", link.c_str(), 1);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int argc = 1;
  char name[] = "soak";
  char* argv[] = {name, nullptr};
  // QApplication keeps references to argc and argv, so both are locals that outlive app.exec.
  QApplication app(argc, argv);

  ui::QtHost host;
  PosixPortOpener opener;
  ui::MainWindow w(host, opener);
  host.SetWindow(&w);
  w.show();

  // What the run observes.
  uint64_t ticks = 0, ticksCounted = 0, ticksShown = 0, hangs = 0, modalSeen = 0, loopBoxes = 0;
  double longestTick = 0;
  FrameCounts total;
  bool unplugged = false;  // from the unplug until the first position after the replug
  // Set at the replug and cleared at the first shown position; the time between them goes into
  // reconnects.
  bool awaitingReconnect = false;
  double replugAt = 0;
  std::vector<double> reconnects;
  int replugs = 0;
  QMessageBox* lastLoopBox = nullptr;
  std::vector<std::string> modalTexts;

  // Runs a handler, keeps the longest time seen, and counts every run over kHangMs.
  auto timed = [&](auto&& handler) {
    const double start = host.StopwatchMs();
    handler();
    const double ms = host.StopwatchMs() - start;
    longestTick = std::max(longestTick, ms);
    if (ms > kHangMs) ++hangs;
  };
  // The box pointer is remembered, so one loop box that stays visible over many ticks is counted
  // once.
  auto noteLoopBox = [&] {
    QMessageBox* box = host.LoopMessageBox();
    if (box && box != lastLoopBox && box->isVisible()) {
      ++loopBoxes;
      lastLoopBox = box;
    }
  };

  // The window's own connections from LoopTimer are removed first, so that each timeout runs the
  // tick once, inside the wrapper.
  QObject::disconnect(&w.LoopTimer, &QTimer::timeout, &w, nullptr);
  QObject::connect(&w.LoopTimer, &QTimer::timeout, &w, [&] {
    const FrameCounts before = w.monitor().Statistics.Counts();
    timed([&] { w.LoopTimerTimer(); });
    const FrameCounts after = w.monitor().Statistics.Counts();
    Add(total, before, after);
    // A tick shows a position only when the frame count rose with no new timeout and no new
    // transport failure.
    const bool newFrame = after.frames > before.frames;
    const bool shown = newFrame && after.timeouts == before.timeouts &&
                       after.transportFailures == before.transportFailures;
    ++ticks;
    // The first shown tick after a replug ends the unplugged period, so that tick already counts
    // toward the share.
    if (awaitingReconnect && shown) {
      reconnects.push_back(host.StopwatchMs() - replugAt);
      awaitingReconnect = false;
      unplugged = false;
    }
    if (!unplugged) {
      ++ticksCounted;
      if (shown) ++ticksShown;
    }
    noteLoopBox();
  });
  QObject::disconnect(&w.initTimer, &QTimer::timeout, &w, nullptr);
  QObject::connect(&w.initTimer, &QTimer::timeout, &w, [&] { timed([&] { w.initTimerTimer(); }); });

  // A person who would have to answer a modal box: there should be none;
  // one that appears is counted and answered, so the run goes on.
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    noteLoopBox();
    if (auto* modal = QApplication::activeModalWidget()) {
      ++modalSeen;
      if (auto* box = qobject_cast<QMessageBox*>(modal)) modalTexts.push_back(box->text().toStdString());
      modal->close();
    }
  });
  watch.start(200);

  // Unplug every replugEverySeconds, plug in again unpluggedMs later; none
  // so late that the reconnect would fall after the end.
  const double endMs = host.StopwatchMs() + o.seconds * 1000.0;
  QTimer unplugTimer;
  QObject::connect(&unplugTimer, &QTimer::timeout, [&] {
    // An unplug is skipped if its replug plus 10 s would pass the end. For example, in a 60 s run
    // with 500 ms unplugged, no unplug starts after 49.5 s.
    if (host.StopwatchMs() + o.unpluggedMs + 10000 > endMs) return;
    sim.Control("unplug");
    unplugged = true;
    awaitingReconnect = false;
    QTimer::singleShot(o.unpluggedMs, [&] {
      sim.Control("replug");
      ++replugs;
      // The reconnect time is measured from when the replug line was sent.
      replugAt = host.StopwatchMs();
      awaitingReconnect = true;
    });
  });
  unplugTimer.start(o.replugEverySeconds * 1000);
  QTimer::singleShot(o.seconds * 1000, &app, &QApplication::quit);
  app.exec();
  watch.stop();
  unplugTimer.stop();

  const bool modalOpenAtEnd = QApplication::activeModalWidget() != nullptr;
  const bool loopBoxOpenAtEnd = host.LoopMessageBox() && host.LoopMessageBox()->isVisible();
  // For example, 950 shown out of 1000 counted ticks gives 95.00 %. With no counted ticks the
  // share is 0, which misses the goal.
  const double share = ticksCounted ? 100.0 * static_cast<double>(ticksShown) / static_cast<double>(ticksCounted) : 0;
  std::vector<double> sorted = reconnects;
  std::sort(sorted.begin(), sorted.end());
  // Every replug must have a reconnect, and each reconnect must take at most 2000 ms; a replug
  // with no reconnect fails the check.
  const bool reconnectsOk = static_cast<int>(reconnects.size()) == replugs &&
                            std::all_of(reconnects.begin(), reconnects.end(), [](double ms) { return ms <= kReconnectGoalMs; });

  out << "soak: " << o.seconds << " s, encoder " << o.encoder << ", faults " << o.faults[0] << ' ' << o.faults[1]
      << ' ' << o.faults[2] << ", unplugged for " << o.unpluggedMs << " ms every " << o.replugEverySeconds << " s\n";
  out << "hangs (ticks over 2 s): " << hangs << " (longest tick " << Fixed(longestTick, 1) << " ms)\n";
  out << "ticks: " << ticks << ", outside the unplugged periods: " << ticksCounted << ", with a position: "
      << ticksShown << " (" << Fixed(share, 2) << " %)\n";
  out << "replugs: " << replugs << ", reconnected: " << reconnects.size();
  // For an even count the upper middle value is used: with 4 times, sorted[2].
  if (!sorted.empty())
    out << ", ms after the replug: min " << Fixed(sorted.front(), 0) << ", median "
        << Fixed(sorted[sorted.size() / 2], 0) << ", max " << Fixed(sorted.back(), 0);
  out << "\nreconnect times (ms):";
  for (double ms : reconnects) out << ' ' << Fixed(ms, 0);
  out << "\nmodal boxes: seen " << modalSeen << ", open at the end " << (modalOpenAtEnd ? 1 : 0) << '\n';
  for (const std::string& t : modalTexts) out << "  modal: " << t << '\n';
  out << "loop message boxes (not modal) shown: " << loopBoxes << ", open at the end "
      << (loopBoxOpenAtEnd ? 1 : 0) << '\n';
  out << "frame statistics over the run:\n";
  // Frames per second over the whole run, unplugged time included: 60000 frames over 60 s gives
  // 1000.
  const auto rate = static_cast<uint32_t>(o.seconds > 0 ? total.frames / static_cast<uint64_t>(o.seconds) : 0);
  for (const std::string& line : FrameStatisticsLines(total, rate)) out << "  " << line << '\n';

  w.close();
  // The goals are met only if there were no hangs, the share reached 90 %, reconnects were
  // complete and fast, and no modal box was seen or left open.
  const bool ok = hangs == 0 && share >= kPositionShareGoal && reconnectsOk && modalSeen == 0 && !modalOpenAtEnd;
  out << "goals " << (ok ? "met" : "NOT met") << '\n';
  return ok ? 0 : 1;
}

}  // namespace meridot::soak

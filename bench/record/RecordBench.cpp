// Recordings against meridot-sim on a pty (MERIDOT_BIN names the folder of
// meridot-sim, build/bin by default):
//   BM_FastVsBare        the super-fast recording (frame read, line, file,
//                        display every 20 ms) against a bare poll() client's
//                        round trips of the position command, alternating
//                        batches in the same run; rate_ratio = fast / bare
//                        (goal at least 0.8).
//   BM_WindowLoopRecording the window (offscreen, shown) with a position
//                        recording running at the default 50 ms loop delay:
//                        the window process's CPU use in percent of one core.
//   build/bin/bench_record
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <memory>

#include "BarePtyClient.h"
#include "SimOnPty.h"
#include "biss/AccessLayer.h"
#include "biss/DirectRead.h"
#include "biss/EdsDisplay.h"
#include "link/Discovery.h"
#include "link/Link.h"
#include "link/PosixSerialPort.h"
#include "record/FastRecording.h"
#include "record/RecordingLines.h"
#include "tools/StdHost.h"
#include "ui/MainWindow.h"
#include "ui/QtHost.h"
#include "ui/TestPage.h"

namespace {

using meridot::testing::BarePtyClient;
using meridot::testing::SimOnPty;

// Adds user and system CPU time for the whole process (every thread), as whole seconds plus
// microseconds, so that BM_WindowLoopRecording can set it against wall time.
double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The same name always gives the same path under the temporary folder, so a later run reuses the
// file or folder.
std::string Scratch(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::string("meridot-bench-") + name)).string();
}

// Each iteration runs one 300 ms batch of fast recording and one 300 ms batch of bare round trips.
// The side that goes first swaps on every iteration, so over 6 iterations each side leads 3 times
// and a change in machine load falls on both.
void BM_FastVsBare(benchmark::State& state) {
  SimOnPty sim({"--encoder", "kyrin2"});
  if (sim.path().empty()) {
    state.SkipWithError("meridot-sim did not start (set MERIDOT_BIN)");
    return;
  }
  BarePtyClient bare(sim.path());  // before the port takes its lock
  meridot::StdHost host;
  meridot::Link link(host);
  link.transport.ReplyTimeout = 500;
  link.port = meridot::PosixSerialPort::Open(sim.path());
  if (!bare.ok() || !link.port) {
    state.SkipWithError("cannot open the pty");
    return;
  }
  meridot::AccessLayer layer(link);
  // If identification fails, the benchmark stops with an error instead of recording.
  if (!meridot::ReadDirectRegisters(layer).ok) {
    state.SkipWithError("identification failed");
    return;
  }
  meridot::ReadEdsDisplay(layer);
  const std::string path = Scratch("fast.csv");
  int displays = 0;
  double fastMs = 0, bareMs = 0;
  uint64_t fastFrames = 0, bareTrips = 0;
  bool fastFirst = true;
  for (auto _ : state) {
    for (int half = 0; half < 2; ++half) {
      if ((half == 0) == fastFirst) {
        // Each fast batch opens the scratch file again and writes the position header before any
        // samples.
        meridot::RecordingFile file;
        file.Create(path);
        file.WriteLine(meridot::PositionHeader());
        // The display callback only counts its calls; that count becomes display_per_s over the
        // fast batches' own elapsed time.
        const auto r = meridot::RunFastRecording(layer, host, file, 300.0,
                                                 [&](const meridot::TEncoderPosition&, double) { ++displays; });
        if (r.timedOut || r.commFailed) {
          state.SkipWithError("the box stopped answering");
          return;
        }
        fastMs += r.elapsedMs;
        fastFrames += r.samples;
      } else {
        const auto start = std::chrono::steady_clock::now();
        const auto until = start + std::chrono::milliseconds(300);
        // The clock is checked before each trip, so a batch can run one round trip past 300 ms;
        // bareMs takes the measured time, not 300.
        while (std::chrono::steady_clock::now() < until) {
          if (!bare.RoundTrip("4")) {
            state.SkipWithError("no reply to the bare client");
            return;
          }
          ++bareTrips;
        }
        bareMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      }
    }
    fastFirst = !fastFirst;
  }
  std::filesystem::remove(path);
  // For example, 6000 frames in 1800 ms gives 6000 / 1800 * 1000 = 3333.3 frames per second.
  const double fastRate = static_cast<double>(fastFrames) / fastMs * 1000.0;
  const double bareRate = static_cast<double>(bareTrips) / bareMs * 1000.0;
  state.counters["fast_per_s"] = fastRate;
  state.counters["bare_per_s"] = bareRate;
  state.counters["rate_ratio"] = fastRate / bareRate;
  // For example, 90 display calls over 1800 ms of fast recording gives 50 per second.
  state.counters["display_per_s"] = displays / (fastMs / 1000.0);
}
BENCHMARK(BM_FastVsBare)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(6);

// Connects the window to the emulator's pty, turns on position recording, then lets the Qt event
// loop run 2 s per iteration while process CPU time and wall time are summed.
void BM_WindowLoopRecording(benchmark::State& state) {
  SimOnPty sim({"--encoder", "kyrin2"});
  if (sim.path().empty()) {
    state.SkipWithError("meridot-sim did not start (set MERIDOT_BIN)");
    return;
  }
  meridot::ui::QtHost host;
  meridot::PosixPortOpener opener;
  const std::string port = sim.path();
  // The port lister returns only the pty path, so the window sees just the emulator.
  meridot::ui::MainWindow window(host, opener, [port] { return std::vector<std::string>{port}; });
  host.SetWindow(&window);
  window.show();
  // Both timer slots are called directly, so the encoder is connected before the check below
  // instead of waiting for the timers to fire.
  window.initTimerTimer();
  window.LoopTimerTimer();
  if (!window.monitor().EncoderConnected) {
    state.SkipWithError("no encoder");
    return;
  }
  const std::string folder = Scratch("loop");
  std::filesystem::create_directories(folder);
  // Recordings go into the scratch folder, given with a trailing slash.
  window.test->recordingFolder = [folder] { return meridot::RecordingFolderChoice{folder + "/", {}}; };
  window.test->seCasShranjevanja->setValue(0);
  window.test->cbShranjujMeritvePos->setChecked(true);
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    const double cpuStart = ProcessCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    QEventLoop loop;
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    loop.exec();
    cpu += ProcessCpuSeconds() - cpuStart;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  window.test->cbShranjujMeritvePos->setChecked(false);
  std::uintmax_t lines = 0;
  // Adds the sizes in bytes of every file the recording left in the folder.
  for (const auto& e : std::filesystem::directory_iterator(folder)) lines += std::filesystem::file_size(e.path());
  std::filesystem::remove_all(folder);
  // For example, 0.3 s of CPU over 4 s of wall time gives 7.5 percent of one core.
  state.counters["cpu_percent"] = cpu / wall * 100.0;
  state.counters["file_bytes"] = static_cast<double>(lines);
  state.counters["connected"] = window.monitor().EncoderConnected ? 1 : 0;
}
BENCHMARK(BM_WindowLoopRecording)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  // The offscreen platform is used unless the caller already chose one, and QApplication must
  // exist before any window is built.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

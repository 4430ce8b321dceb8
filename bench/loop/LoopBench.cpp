// The monitoring loop in the real window (offscreen platform, the window
// shown and painting) against the in-process emulator:
//   BM_LoopRate       ticks per second with "Delay between readings" at 1 ms,
//                     the loop driven by its own timer;
//   BM_LoopRateStatusPage/FAMILY  the same with the family's status page in
//                     front (status registers read and shown every tick);
//   BM_LoopRateKyrinDebug the same with the unlocked Kyrin Debug page in
//                     front: every tick also reads the debug page (a bank
//                     register read and 64 registers) and redraws its chart;
//   BM_TickOutsideBox one tick called directly; the time the box spends
//                     answering is taken out, leaving the window's and the
//                     core's own share of a tick.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <memory>

#include "sim/Profiles.h"
#include "ui/DeviceOpener.h"
#include "ui/KyrinDebugPage.h"
#include "ui/MainWindow.h"
#include "ui/QtHost.h"
#include "ui/SystemConfigPage.h"

namespace {

using meridot::ui::MainWindow;

// Passes commands to the emulated box and adds up the time it takes to answer.
class TimedDevice : public meridot::CommandDevice {
 public:
  TimedDevice(meridot::CommandDevice& inner, meridot::Host& host) : inner_(inner), host_(host) {}
  std::string Exchange(std::string_view command) override {
    const double start = host_.StopwatchMs();
    std::string reply = inner_.Exchange(command);
    boxMs += host_.StopwatchMs() - start;
    ++exchanges;
    return reply;
  }
  bool Plugged() const override { return inner_.Plugged(); }

  double boxMs = 0;
  uint64_t exchanges = 0;

 private:
  meridot::CommandDevice& inner_;
  meridot::Host& host_;
};

struct Rig {
  // The encoder profile, and the page in front while the loop runs.
  explicit Rig(const char* profile = "kyrin2", const char* page = "TabPosition") {
    box = meridot::sim::MakeBox(profile, host, 3);
    timed = std::make_unique<TimedDevice>(*box, host);
    opener = std::make_unique<meridot::ui::DeviceOpener>(*timed, host);
    window = std::make_unique<MainWindow>(host, *opener, [] { return std::vector<std::string>{"sim"}; });
    host.SetWindow(window.get());
    window->show();
    window->initTimerTimer();  // finds the box, supply on
    window->LoopTimerTimer();  // identifies the encoder: its status page in front
    // The position page in front: the loop reads frames only; a status page:
    // frames and the family's status registers.
    window->ShowTabByName(page, true, true);
    window->systemConfig->seFrekvencaBranja->setValue(1);
  }

  meridot::ui::QtHost host;
  std::unique_ptr<meridot::sim::Box> box;
  std::unique_ptr<TimedDevice> timed;
  std::unique_ptr<meridot::ui::DeviceOpener> opener;
  std::unique_ptr<MainWindow> window;
};

void LoopRate(benchmark::State& state, Rig& rig) {
  uint64_t ticks = 0;
  QObject::connect(&rig.window->LoopTimer, &QTimer::timeout, [&] { ++ticks; });
  double seconds = 0;
  for (auto _ : state) {
    const uint64_t before = ticks;
    const double start = rig.host.StopwatchMs();
    rig.window->LoopTimer.start();
    QEventLoop loop;
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    loop.exec();
    rig.window->LoopTimer.stop();
    const double ms = rig.host.StopwatchMs() - start;
    seconds += ms / 1000.0;
    state.SetIterationTime(ms / 1000.0);
    benchmark::DoNotOptimize(ticks - before);
  }
  state.counters["ticks_per_s"] = static_cast<double>(ticks) / seconds;
  state.counters["connected"] = rig.window->monitor().EncoderConnected ? 1 : 0;
}
void BM_LoopRate(benchmark::State& state) {
  Rig rig;
  LoopRate(state, rig);
}
BENCHMARK(BM_LoopRate)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The same with a family status page in front (to compare with BM_LoopRate
// in the same run).
void BM_LoopRateStatusPage(benchmark::State& state, const char* profile, const char* page) {
  Rig rig(profile, page);
  LoopRate(state, rig);
}
BENCHMARK_CAPTURE(BM_LoopRateStatusPage, kyrin2, "kyrin2", "TabKyrinStatus")
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_LoopRateStatusPage, halgo, "halgo", "TabHalgoStatus")
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_LoopRateStatusPage, sorel, "sorel-rotary", "TabSorelStatus")
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The same with the Kyrin Debug page in front, unlocked as a person does
// it: every tab, the debug page picked, Shift+Alt+D and "Debug Unlock"
// (whose page change puts the loop back to 50 ms).
void BM_LoopRateKyrinDebug(benchmark::State& state) {
  Rig rig;
  MainWindow& w = *rig.window;
  w.FormKeyUp('A', true, false, true);
  w.Page->setCurrentIndex(w.Page->indexOf(w.kyrinDebug));
  w.FormKeyUp('D', true, true, false);
  w.kyrinDebug->btnKyrinDebugUnlock->click();
  w.systemConfig->seFrekvencaBranja->setValue(1);
  LoopRate(state, rig);
  state.counters["mis_points"] = w.kyrinDebug->seriesMIS->count();
}
BENCHMARK(BM_LoopRateKyrinDebug)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TickOutsideBox(benchmark::State& state) {
  Rig rig;
  rig.window->LoopTimer.stop();
  rig.timed->boxMs = 0;
  double totalMs = 0;
  uint64_t ticks = 0;
  for (auto _ : state) {
    const double start = rig.host.StopwatchMs();
    rig.window->LoopTimerTimer();
    QCoreApplication::processEvents();  // the repaint the tick asked for
    totalMs += rig.host.StopwatchMs() - start;
    rig.window->LoopTimer.stop();
    ++ticks;
  }
  state.counters["tick_us"] = totalMs * 1000.0 / ticks;
  state.counters["box_us"] = rig.timed->boxMs * 1000.0 / ticks;
  state.counters["outside_box_us"] = (totalMs - rig.timed->boxMs) * 1000.0 / ticks;
}
BENCHMARK(BM_TickOutsideBox)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

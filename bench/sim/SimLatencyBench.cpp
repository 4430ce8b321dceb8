// Reply latency of the in-process emulator: one command in, the reply out,
// straight through the box and through the port and transport a client uses.
// The goal is under 20 us per command.

#include <benchmark/benchmark.h>

#include "FakeHost.h"
#include "link/InProcessPort.h"
#include "link/Transport.h"
#include "sim/Profiles.h"

namespace {

void BoxExchange(benchmark::State& state, const char* command) {
  meridot::testing::FakeHost host;
  auto box = meridot::sim::MakeBox("kyrin2", host, 1);
  box->SetNoise(2);
  box->SetRpm(100);
  for (auto _ : state) {
    host.Advance(1);
    benchmark::DoNotOptimize(box->Exchange(command));
  }
}
BENCHMARK_CAPTURE(BoxExchange, position, "4");
BENCHMARK_CAPTURE(BoxExchange, read_one, "R01:066");
BENCHMARK_CAPTURE(BoxExchange, read_direct_64, "R64:064");
BENCHMARK_CAPTURE(BoxExchange, read_bank_64, "R64:000");
BENCHMARK_CAPTURE(BoxExchange, write_one, "Ws000:064");
BENCHMARK_CAPTURE(BoxExchange, version, "v");

void DebugPageRead(benchmark::State& state) {
  meridot::testing::FakeHost host;
  auto box = meridot::sim::MakeBox("kyrin2", host, 1);
  box->Exchange("Ws180:072");
  box->Exchange("Ws217:072");
  box->Exchange("Ws071:073");
  box->Exchange("Ws223:064");
  for (auto _ : state) benchmark::DoNotOptimize(box->Exchange("R64:000"));
}
BENCHMARK(DebugPageRead);

void ThroughTransport(benchmark::State& state, const char* command) {
  meridot::testing::FakeHost host;
  auto box = meridot::sim::MakeBox("kyrin4", host, 1);
  meridot::InProcessPort port(*box, host);
  meridot::Transport transport(host);
  std::string reply;
  for (auto _ : state) {
    transport.SendCommand(&port, command, 0, reply);
    benchmark::DoNotOptimize(reply);
  }
}
BENCHMARK_CAPTURE(ThroughTransport, position, "4");
BENCHMARK_CAPTURE(ThroughTransport, read_direct_64, "R64:064");

}  // namespace

BENCHMARK_MAIN();

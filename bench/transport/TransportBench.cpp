// Round trips of the position command (17-byte reply) over a pty served by a
// minimal poll() responder: the transport against a bare poll() client on the
// same responder, in the same run.
//   build/bin/bench_transport --benchmark_min_time=2
// BM_TransportVsBare alternates batches of both so they share the machine's
// load; its counters give both rates, the rate ratio (transport / bare, goal
// at least 0.9) and the CPU time per round trip and its ratio (goal at most
// 1.2).

#include <benchmark/benchmark.h>

#include <chrono>

#include "BarePtyClient.h"
#include "PtyResponder.h"
#include "link/PosixSerialPort.h"
#include "link/Transport.h"
#include "tools/StdHost.h"

namespace {

using meridot::testing::BarePtyClient;
using meridot::testing::PtyResponder;
using meridot::testing::ThreadCpuSeconds;

std::string Frame(const std::string&) { return "0123456789ABCDEF\r"; }

void BM_TransportSendCommand(benchmark::State& state) {
  PtyResponder box(Frame);
  meridot::StdHost host;
  meridot::Transport transport(host);
  transport.ReplyTimeout = 500;
  auto port = meridot::PosixSerialPort::Open(box.path());
  if (!port) {
    state.SkipWithError("cannot open pty");
    return;
  }
  std::string reply;
  for (auto _ : state) {
    if (transport.SendCommand(port.get(), "4", 0, reply) != 0) {
      state.SkipWithError("no reply");
      return;
    }
    benchmark::DoNotOptimize(reply);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_BarePollClient(benchmark::State& state) {
  PtyResponder box(Frame);
  BarePtyClient client(box.path());
  for (auto _ : state) {
    if (!client.RoundTrip("4")) {
      state.SkipWithError("no reply");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_TransportVsBare(benchmark::State& state) {
  PtyResponder box(Frame);
  BarePtyClient client(box.path());  // before the port takes its lock
  meridot::StdHost host;
  meridot::Transport transport(host);
  transport.ReplyTimeout = 500;
  auto port = meridot::PosixSerialPort::Open(box.path());
  if (!client.ok() || !port) {
    state.SkipWithError("cannot open pty");
    return;
  }
  constexpr int kBatch = 500;
  std::string reply;
  auto viaTransport = [&] {
    for (int n = 0; n < kBatch; ++n)
      if (transport.SendCommand(port.get(), "4", 0, reply) != 0) return false;
    return true;
  };
  auto bare = [&] {
    for (int n = 0; n < kBatch; ++n)
      if (!client.RoundTrip("4")) return false;
    return true;
  };
  double wall[2] = {0, 0}, cpu[2] = {0, 0};  // [0] transport, [1] bare
  bool transportFirst = true;
  for (auto _ : state) {
    for (int half = 0; half < 2; ++half) {
      const int which = (half == 0) == transportFirst ? 0 : 1;
      const auto start = std::chrono::steady_clock::now();
      const double cpuStart = ThreadCpuSeconds();
      if (!(which == 0 ? viaTransport() : bare())) {
        state.SkipWithError("no reply");
        return;
      }
      cpu[which] += ThreadCpuSeconds() - cpuStart;
      wall[which] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    transportFirst = !transportFirst;
  }
  const double trips = static_cast<double>(state.iterations()) * kBatch;
  state.counters["transport_per_s"] = trips / wall[0];
  state.counters["bare_per_s"] = trips / wall[1];
  state.counters["rate_ratio"] = wall[1] / wall[0];
  state.counters["transport_cpu_us"] = cpu[0] / trips * 1e6;
  state.counters["bare_cpu_us"] = cpu[1] / trips * 1e6;
  state.counters["cpu_ratio"] = cpu[0] / cpu[1];
}

BENCHMARK(BM_BarePollClient)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TransportSendCommand)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TransportVsBare)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace

BENCHMARK_MAIN();

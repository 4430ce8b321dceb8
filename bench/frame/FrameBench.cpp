// The position frame read: the decode alone, ReadPosition over the
// in-process emulator, and ReadPosition over a pty to meridot-sim next to a
// bare poll() client on the same pty, in the same run.
//   build/bin/bench_frame --benchmark_min_time=2
// Over the pty, BM_PtyRateRatio's counter "ratio" is ReadPosition frames/s
// over bare round trips/s, both measured in alternating batches.

#include <benchmark/benchmark.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "BarePtyClient.h"
#include "SimOnPty.h"
#include "biss/AccessLayer.h"
#include "biss/FrameLengths.h"
#include "biss/PositionFrame.h"
#include "link/InProcessPort.h"
#include "link/PosixSerialPort.h"
#include "sim/Profiles.h"
#include "tools/StdHost.h"

namespace {

using meridot::AccessLayer;

// The emulator program for the pty benchmarks, started once.
meridot::testing::SimOnPty& Sim() {
  static meridot::testing::SimOnPty sim({"--encoder", "kyrin2"});
  return sim;
}

std::vector<std::string> RandomReplies() {
  std::mt19937_64 random(3);
  std::vector<std::string> replies;
  char buf[24];
  for (int i = 0; i < 1024; ++i) {
    std::snprintf(buf, sizeof buf, "%016llX\r", static_cast<unsigned long long>(random()));
    replies.push_back(buf);
  }
  return replies;
}

void BM_DecodeFrame(benchmark::State& state) {
  std::mt19937_64 random(5);
  std::vector<uint64_t> frames(1024);
  for (auto& f : frames) f = random();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(meridot::DecodeFrame(frames[i++ & 1023], 16, 19));
  }
  state.SetItemsProcessed(state.iterations());
}

// The reply checks, hexadecimal parse, bit text and split of one reply.
void BM_ApplyPositionReply(benchmark::State& state) {
  const std::vector<std::string> replies = RandomReplies();
  meridot::TEncoderPosition position;
  std::string errors;
  std::size_t i = 0;
  for (auto _ : state) {
    position.RxData = replies[i++ & 1023];
    meridot::ApplyPositionReply(0, 16, 19, position, errors);
    benchmark::DoNotOptimize(position);
  }
  state.SetItemsProcessed(state.iterations());
}

// ReadPosition back to back on an open link, as the fast recording does.
void ReadFrames(benchmark::State& state, meridot::Link& link) {
  link.transport.ReplyTimeout = 500;
  AccessLayer layer(link);
  meridot::SetFrameLengths(layer, 16, 19);
  for (auto _ : state) {
    layer.ReadPosition();
    if (layer.Position.ErrComm != 0 || layer.Position.ErrCRC) {
      state.SkipWithError("bad frame");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_ReadPositionInProcess(benchmark::State& state) {
  meridot::StdHost host;
  auto box = meridot::sim::MakeBox("kyrin2", host, 1);
  meridot::Link link(host);
  link.port = std::make_unique<meridot::InProcessPort>(*box, host);
  ReadFrames(state, link);
}

void BM_ReadPositionSimPty(benchmark::State& state) {
  if (Sim().path().empty()) {
    state.SkipWithError("meridot-sim did not start");
    return;
  }
  meridot::StdHost host;
  meridot::Link link(host);
  link.port = meridot::PosixSerialPort::Open(Sim().path());
  if (!link.port) {
    state.SkipWithError("cannot open the pty");
    return;
  }
  ReadFrames(state, link);
}

// The position command and its reply with nothing but write, poll and read.
void BM_BareRoundTripSimPty(benchmark::State& state) {
  if (Sim().path().empty()) {
    state.SkipWithError("meridot-sim did not start");
    return;
  }
  meridot::testing::BarePtyClient bare(Sim().path());
  if (!bare.ok()) {
    state.SkipWithError("cannot open the pty");
    return;
  }
  for (auto _ : state) {
    if (!bare.RoundTrip("4")) {
      state.SkipWithError("no reply");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}

// Bare round trips and ReadPosition frames in alternating batches on the same
// pty, so that both see the same load on a shared machine; the counters give
// both rates and their ratio.
void BM_PtyRateRatio(benchmark::State& state) {
  if (Sim().path().empty()) {
    state.SkipWithError("meridot-sim did not start");
    return;
  }
  // The bare descriptor first: the port's exclusive lock then keeps others
  // out but not this one.
  meridot::testing::BarePtyClient client(Sim().path());
  meridot::StdHost host;
  meridot::Link link(host);
  link.port = meridot::PosixSerialPort::Open(Sim().path());
  if (!client.ok() || !link.port) {
    state.SkipWithError("cannot open the pty");
    return;
  }
  link.transport.ReplyTimeout = 500;
  AccessLayer layer(link);
  meridot::SetFrameLengths(layer, 16, 19);

  constexpr int kBatch = 200;
  auto bare = [&client]() {
    for (int n = 0; n < kBatch; ++n)
      if (!client.RoundTrip("4")) return false;
    return true;
  };
  auto frames = [&layer]() {
    for (int n = 0; n < kBatch; ++n) {
      layer.ReadPosition();
      if (layer.Position.ErrComm != 0 || layer.Position.ErrCRC) return false;
    }
    return true;
  };
  double bareSeconds = 0, frameSeconds = 0;
  bool bareFirst = true;
  for (auto _ : state) {
    for (int half = 0; half < 2; ++half) {
      const bool doBare = (half == 0) == bareFirst;
      const auto start = std::chrono::steady_clock::now();
      if (!(doBare ? bare() : frames())) {
        state.SkipWithError("no reply or a bad frame");
        return;
      }
      const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      (doBare ? bareSeconds : frameSeconds) += s;
    }
    bareFirst = !bareFirst;
  }
  const double count = static_cast<double>(state.iterations()) * kBatch;
  const double bareRate = count / bareSeconds, frameRate = count / frameSeconds;
  state.counters["bare_per_s"] = bareRate;
  state.counters["frames_per_s"] = frameRate;
  state.counters["ratio"] = frameRate / bareRate;
}

BENCHMARK(BM_DecodeFrame);
BENCHMARK(BM_ApplyPositionReply);
BENCHMARK(BM_ReadPositionInProcess);
BENCHMARK(BM_BareRoundTripSimPty)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadPositionSimPty)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareRoundTripSimPty)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadPositionSimPty)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PtyRateRatio)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace

int main(int argc, char** argv) {
  // meridot-sim lies next to this program unless MERIDOT_BIN says otherwise.
  if (std::getenv("MERIDOT_BIN") == nullptr) {
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
      std::string dir(self, static_cast<std::size_t>(n));
      setenv("MERIDOT_BIN", dir.substr(0, dir.rfind('/')).c_str(), 0);
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

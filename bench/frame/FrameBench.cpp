// The position frame read: the decode alone, ReadPosition over the
// in-process emulator, and ReadPosition over a pty to meridot-sim next to a
// bare poll() client on the same pty, in the same run.
//   build/bin/bench_frame --benchmark_min_time=2
// Over the pty, compare items_per_second (frames/s) of BM_ReadPositionSimPty
// with BM_BareRoundTripSimPty.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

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

void BM_ReadPositionInProcess(benchmark::State& state) {
  meridot::StdHost host;
  auto box = meridot::sim::MakeBox("kyrin2", host, 1);
  meridot::Link link(host);
  link.port = std::make_unique<meridot::InProcessPort>(*box, host);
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

// The position command and its reply with nothing but write, poll and read.
void BM_BareRoundTripSimPty(benchmark::State& state) {
  if (Sim().path().empty()) {
    state.SkipWithError("meridot-sim did not start");
    return;
  }
  const int fd = open(Sim().path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    state.SkipWithError("cannot open the pty");
    return;
  }
  termios tio{};
  tcgetattr(fd, &tio);
  cfmakeraw(&tio);
  tcsetattr(fd, TCSANOW, &tio);
  char buffer[64];
  for (auto _ : state) {
    if (write(fd, "4", 1) != 1) {
      state.SkipWithError("write failed");
      break;
    }
    std::size_t got = 0;
    bool done = false;
    while (!done) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 500) <= 0) break;
      const ssize_t n = read(fd, buffer + got, sizeof buffer - got);
      if (n > 0) got += static_cast<std::size_t>(n);
      done = got > 0 && buffer[got - 1] == '\r';
    }
    if (!done) {
      state.SkipWithError("no reply");
      break;
    }
  }
  close(fd);
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_DecodeFrame);
BENCHMARK(BM_ApplyPositionReply);
BENCHMARK(BM_ReadPositionInProcess);
BENCHMARK(BM_BareRoundTripSimPty)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadPositionSimPty)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareRoundTripSimPty)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadPositionSimPty)->UseRealTime()->Unit(benchmark::kMicrosecond);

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

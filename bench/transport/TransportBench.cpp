// Round trips of the position command over a pty: the transport against a
// bare poll() client on the same responder, in the same run.
//   build/bin/bench_transport --benchmark_min_time=2
// Compare items_per_second (round trips/s) and CPU time per iteration.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "PtyResponder.h"
#include "link/PosixSerialPort.h"
#include "link/Transport.h"
#include "tools/StdHost.h"

namespace {

using meridot::testing::PtyResponder;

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
  int fd = open(box.path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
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
      if (poll(&p, 1, 500) <= 0) {
        state.SkipWithError("no reply");
        break;
      }
      ssize_t n = read(fd, buffer + got, sizeof buffer - got);
      if (n > 0) got += static_cast<std::size_t>(n);
      done = got > 0 && buffer[got - 1] == '\r';
    }
    if (!done) break;
    benchmark::DoNotOptimize(buffer);
  }
  close(fd);
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_BarePollClient)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TransportSendCommand)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BarePollClient)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TransportSendCommand)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

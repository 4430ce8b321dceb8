// Loading big user memory and error map files: a file of 100,000 lines,
// nearly all of them unusable, read and (for user memory) written into the
// emulated encoder. The goal is well under a second per file, with one
// message at the end.

#include <benchmark/benchmark.h>

#include <string>

#include "FakeHost.h"
#include "biss/DirectRead.h"
#include "config/UserMemory.h"
#include "diag/ErrorMapFile.h"
#include "link/InProcessPort.h"
#include "sim/Profiles.h"

namespace {

// 100,000 lines: every thousandth a good "35;a;v" line, the rest garbage.
std::string MostlyBadUserMemoryFile() {
  std::string text;
  for (int n = 1; n <= 100000; ++n) {
    if (n % 1000 == 0) text += "35;" + std::to_string(n / 1000 % 64) + ";" + std::to_string(n / 1000) + "\r\n";
    else text += "garbage line " + std::to_string(n) + ";x\r\n";
  }
  return text;
}

void BM_ReadUserMemoryText(benchmark::State& state) {
  const std::string text = MostlyBadUserMemoryFile();
  for (auto _ : state) {
    auto content = meridot::ReadUserMemoryText(text, 34, 41);
    benchmark::DoNotOptimize(content.errors.data());
  }
  state.SetLabel("100000 lines");
}
BENCHMARK(BM_ReadUserMemoryText)->Unit(benchmark::kMillisecond);

// The whole load as the button runs it, against the emulator in process:
// reading, the error text, the bank write and the store, both messages.
void BM_LoadUserMemoryText(benchmark::State& state) {
  const std::string text = MostlyBadUserMemoryFile();
  meridot::testing::FakeHost host;
  auto box = meridot::sim::MakeBox("kyrin2", host, 1);
  meridot::Link link(host);
  link.port = std::make_unique<meridot::InProcessPort>(*box, host);
  meridot::AccessLayer access(link);
  meridot::ReadDirectRegisters(access);
  for (auto _ : state) {
    host.messages.clear();
    auto outcome = meridot::LoadUserMemoryText(access, host, text, {});
    if (host.messages.size() != 2 || outcome.written != "35, ") state.SkipWithError("unexpected outcome");
  }
  state.SetLabel("100000 lines, one bank written");
}
BENCHMARK(BM_LoadUserMemoryText)->Unit(benchmark::kMillisecond);

void BM_ReadErrorMapText(benchmark::State& state) {
  std::string text = "Kyrin Error Map\r\nPoint;Value\r\n";
  for (int n = 3; n <= 100000; ++n) text += n % 200 == 0 ? std::to_string(n % 512) + ";1\r\n" : "bad;line;x\r\n";
  for (auto _ : state) {
    auto content = meridot::ReadErrorMapText(text, 8);
    benchmark::DoNotOptimize(content.errors.data());
  }
  state.SetLabel("100000 lines");
}
BENCHMARK(BM_ReadErrorMapText)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

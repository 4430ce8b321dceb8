#pragma once
// meridot-cli: the core without a window, for scripts and production lines.

namespace meridot::cli {

// Exit codes: 0 success, 1 device failure, 2 usage error.
constexpr int kExitOk = 0;
constexpr int kExitDevice = 1;
constexpr int kExitUsage = 2;

int Run(int argc, char** argv);

}  // namespace meridot::cli

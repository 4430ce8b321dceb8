#pragma once
// meridot-cli calibrate: the Calibration page's start, wait and verdict.

#include "app/cli/Cli.h"

namespace meridot::cli {

// calibrate [--arc DEG] [--timeout S]: identify, read the configuration,
// write the given parameters, start, wait with a progress line on standard
// error, read the status once and print the "Copy results" text. Exit 0
// when the encoder reports a successful calibration, 1 otherwise.
int RunCalibrate(Context& context);

}  // namespace meridot::cli

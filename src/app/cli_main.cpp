/*
 * Command-line entry point: all parsing and the exit code come from meridot::cli::Run.
 */
#include "app/cli/Cli.h"

int main(int argc, char** argv) { return meridot::cli::Run(argc, argv); }

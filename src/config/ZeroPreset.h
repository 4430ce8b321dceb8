#pragma once
// "Set zero here" of the three configuration pages and "Apply" of a new
// multiturn counter on the Kyrin and Halgo pages.

#include <cstdint>
#include <string>

#include "config/ConfigSession.h"

namespace meridot {

// The configuration page an operation was started from.
enum class ConfigPage { Kyrin, Halgo, Sorel };

// The offset that puts position p at zero: z + p - 2 brought into
// 0 ... range - 1 (range > 0).
int64_t NewZeroOffset(int64_t z, int64_t p, uint64_t range);

// "Unable to set zero position. Errors encountered: " and the list of what
// is wrong with the last frame and the data sheet (each item ending ", "),
// or empty when nothing is.
std::string ZeroPresetErrors(const AccessLayer& access);

// btnKC_HC_NewMultiturnClick from page (Kyrin or Halgo): writes the page's
// multiturn field to the counter registers and takes it over (KEY, 0x6D).
// A failure is logged and left in BissErrorText.
ConfigOutcome ApplyMultiturn(ConfigSession& s, ConfigPage page);

// btnKyrinHalgoSetZeroClick from the Kyrin or the Halgo page.
ConfigOutcome SetZeroKyrinHalgo(ConfigSession& s, ConfigPage page);

// btnSorelSetZeroClick.
ConfigOutcome SetZeroSorel(ConfigSession& s);

inline constexpr const char* kZeroNotWrittenText = "Zero position not written";

}  // namespace meridot

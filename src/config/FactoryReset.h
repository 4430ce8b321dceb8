#pragma once
// "Reset to factory settings" of the three configuration pages.

#include "config/ConfigSession.h"
#include "config/ZeroPreset.h"

namespace meridot {

extern const std::string kFactoryResetQuestion;
inline constexpr const char* kFactoryResetDoneText = "Reset to factory settings is complete.";

// btnResetToFactoryClick from page: the question, the page's read and its
// write-protect notice, KEY and 0x72, the restart, the three reads.
ConfigOutcome ResetToFactory(ConfigSession& s, ConfigPage page);

}  // namespace meridot

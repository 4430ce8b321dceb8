#pragma once
// The Sorel Config page: the Sorel configuration in banks 4 and 3, with the
// counting direction and the signed LED temperatures.

#include "config/ConfigSession.h"

namespace meridot {

// btnSorelReadConfigClick. Acts for Sorel Rotary and Sorel Linear only.
bool ReadSorelConfig(ConfigSession& s);

// btnSorelWriteConfigClick.
ConfigOutcome WriteSorelConfig(ConfigSession& s);

// The refusal for a type this page cannot configure; empty for the Sorel types.
std::string SorelRefusal(uint8_t type);

}  // namespace meridot

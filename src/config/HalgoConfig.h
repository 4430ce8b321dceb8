#pragma once
// The Halgo Config page: the Halgo configuration in bank 0 and the Halgo
// BBM 4 configuration in banks 4 and 3, with its acceleration list.

#include "config/ConfigSession.h"

namespace meridot {

// btnHalgoConfigReadClick. Acts for Halgo and Halgo BBM 4 only. False when
// a register operation failed ("Error (...)" logged).
bool ReadHalgoConfig(ConfigSession& s);

// btnHalgoConfigWriteClick. A failed register operation also marks the
// encoder as lost (session.encoderLost).
ConfigOutcome WriteHalgoConfig(ConfigSession& s);

// The refusal for a type this page cannot configure; empty for the Halgo types.
std::string HalgoRefusal(uint8_t type);

}  // namespace meridot

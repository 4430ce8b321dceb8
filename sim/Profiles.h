#pragma once
// The encoder profiles the emulator offers, and the factory that puts one
// behind a box.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/Box.h"
#include "sim/Profile.h"
#include "tools/Host.h"

namespace meridot::sim {

// Every profile name, the documented ones first ("kyrin2-old", "kyrin2",
// "kyrin4", "halgo", "halgo-bbm4", "tavo", "brenna", "fw4", "sorel-rotary",
// "sorel-linear", "foreign", "none"), then firmware variants.
std::vector<std::string> ProfileNames();

// The encoder profile of a name; nullopt for "none" and unknown names.
std::optional<EncoderProfile> FindProfile(const std::string& name);

// A box with the named encoder behind it ("none": an empty BiSS line);
// nullptr for an unknown name.
std::unique_ptr<Box> MakeBox(const std::string& profile, meridot::Host& host, uint32_t seed = 1);

}  // namespace meridot::sim

#pragma once
// The BiSS clock divider and the encoder supply, both held by the box.

#include <optional>
#include <string>

#include "link/Link.h"

namespace meridot {

// The frequency in MHz shown for a divider code: "10.00" for 0 ... "0.063"
// for 31, "N/A" for 16, "???" for anything else.
std::string ClockFrequencyText(int code);

// The clock command for the divider spin edit's text: "M" and two digits
// ("M04" for "4", "M12" for "12"); empty when the text is empty.
std::string ClockCommand(const std::string& spinText);

// Sends the clock command for spinText and returns the result label's text:
// the reply, "  (", the frequency of code, " MHz)"; or "Error " and the
// transport result. Nothing is sent (and nullopt returned) for an empty text.
std::optional<std::string> SetClockDivider(Link& link, const std::string& spinText, int code);

// Switches the encoder supply: drains what the box still sends (ReadReply of
// 100 bytes, the full reply time-out unless they come), purges the input,
// sends "N" (on) or "F" (off). Returns the result label's text: the reply as
// received, or "Error " and the transport result.
std::string SwitchEncoderPower(Link& link, bool on);

}  // namespace meridot

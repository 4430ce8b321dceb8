/*
 * Builds the box's text commands for the clock divider and the encoder supply, sends them through
 * the link's transport, and turns the reply, or a nonzero transport result, into label text.
 */
#include "link/ClockPower.h"

#include <array>

namespace meridot {

std::string ClockFrequencyText(int code) {
  static constexpr std::array<const char*, 32> kTexts = {
      "10.00", "5.00",  "3.33",  "2.50",  "2.00",  "1.67",  "1.43",  "1.25",
      "1.11",  "1.00",  "0.91",  "0.83",  "0.77",  "0.71",  "0.67",  "0.63",
      "N/A",   "0.50",  "0.333", "0.250", "0.200", "0.167", "0.143", "0.125",
      "0.111", "0.100", "0.091", "0.083", "0.077", "0.071", "0.067", "0.063"};
  if (code < 0 || code >= static_cast<int>(kTexts.size())) return "???";
  return kTexts[static_cast<std::size_t>(code)];
}

std::string ClockCommand(const std::string& spinText) {
  if (spinText.empty()) return {};
  // A single character gets a leading zero ("4" becomes "M04"); longer text passes unchanged, so
  // "123" becomes "M123".
  return spinText.size() > 1 ? "M" + spinText : "M0" + spinText;
}

std::optional<std::string> SetClockDivider(Link& link, const std::string& spinText, int code) {
  const std::string command = ClockCommand(spinText);
  if (command.empty()) return std::nullopt;
  std::string reply;
  // Only a result of 0 counts as success; any other value gives "Error n" without the frequency.
  const int32_t result = link.transport.SendCommand(link.InterfaceHandle(), command, 0, reply);
  if (result != 0) return "Error " + std::to_string(result);
  return reply + "  (" + ClockFrequencyText(code) + " MHz)";
}

std::string SwitchEncoderPower(Link& link, bool on) {
  std::string stray;
  // Whatever the box still sends is read and thrown away, then the input is purged, so earlier
  // output does not mix into the power reply.
  link.transport.ReadReply(link.InterfaceHandle(), 100, stray);
  link.transport.PurgeInput(link.InterfaceHandle());
  std::string reply;
  const int32_t result = link.transport.SendCommand(link.InterfaceHandle(), on ? "N" : "F", 0, reply);
  if (result != 0) return "Error " + std::to_string(result);
  return reply;
}

}  // namespace meridot

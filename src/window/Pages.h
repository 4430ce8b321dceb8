#pragma once
// The fifteen pages of the main window in tab order, with the component name
// each page carries and the caption of its tab.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace meridot::window {

struct PageInfo {
  std::string_view name;     // component name, e.g. "TabSystemConfig"
  std::string_view caption;  // tab caption
};

inline constexpr std::array<PageInfo, 15> kPages{{
    {"TabSystemConfig", "System Config"},
    {"TabEncoderIdentification", "Encoder identification"},
    {"TabPosition", "Encoder Position"},
    {"TabKyrinStatus", "Kyrin Status"},
    {"TabKyrinConfig", "Kyrin Config"},
    {"TabKyrinErrorMap", "Kyrin Error Map"},
    {"TabKyrinDebug", "Kyrin Debug"},
    {"TabHalgoStatus", "Halgo Status"},
    {"TabHalgoConfig", "Halgo Config"},
    {"TabSorelStatus", "Sorel Status"},
    {"TabSorelConfig", "Sorel Config"},
    {"TabCalibration", "Calibration"},
    {"TabBissRegisters", "BiSS Registers"},
    {"TabUserMem", "User memory"},
    {"TabTest", "Test"},
}};

// Index of the page with exactly this component name.
std::optional<int> PageIndex(std::string_view name);

// The diagnostic-log line for a page name that no page carries.
std::string PageNotFoundLine(std::string_view name);

}  // namespace meridot::window

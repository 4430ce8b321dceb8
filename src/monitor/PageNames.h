#pragma once
// Component names of the pages the loop looks at (objectName of each page).

namespace meridot::pages {

inline constexpr const char* kSystemConfig = "TabSystemConfig";
inline constexpr const char* kPosition = "TabPosition";
inline constexpr const char* kKyrinStatus = "TabKyrinStatus";
inline constexpr const char* kKyrinDebug = "TabKyrinDebug";
inline constexpr const char* kHalgoStatus = "TabHalgoStatus";
inline constexpr const char* kSorelStatus = "TabSorelStatus";
inline constexpr const char* kCalibration = "TabCalibration";
inline constexpr const char* kBissRegisters = "TabBissRegisters";
inline constexpr const char* kTest = "TabTest";

}  // namespace meridot::pages

#pragma once
// What the main window does each time another page is selected: the texts
// it refreshes and the register work it starts.

#include <cstdint>
#include <string>
#include <string_view>

namespace meridot::window {

// The four data-length lines of the Encoder Position page.
std::string EdsReportDataLenText(unsigned edsDataLength, unsigned scdLength, unsigned mtLength,
                                 unsigned stLength);

// The bank range of the User memory page.
std::string UserBankRangeText(unsigned firstBank, unsigned lastBank);

enum class ConfigRead { None, Kyrin, Halgo, Sorel };

struct PageChangeInput {
  bool encoderConnected = false;
  std::string_view activePage;        // component name of the page now in front
  uint8_t encoderType = 2;
  bool showPersistentStatus = false;  // cbKyrinShowPersistentStatus
  int loopDelayMs = 50;               // "Delay between readings (ms)"
  bool searching = false;             // initTimer running
};

struct PageChangePlan {
  bool selectDebugBank = false;   // write bank 0xDF to register 0x40
  bool selectBankZero = false;    // then bank 0 to 0x40 (persistent status shown)
  ConfigRead configRead = ConfigRead::None;
  bool resetLoopDelay = false;    // 1 ms goes back to 50 ms
  bool enableLoop = false;
};

inline constexpr uint8_t kDebugBank = 0xDF;
inline constexpr int kRestoredLoopDelayMs = 50;

PageChangePlan PlanPageChange(const PageChangeInput& in);

}  // namespace meridot::window

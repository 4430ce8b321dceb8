/*
 * Builds the texts the main window shows after a page change, and turns the page-change input into
 * a plan of flags. It decides what to do but does no register work itself.
 */
#include "window/PageChange.h"

namespace meridot::window {

std::string EdsReportDataLenText(unsigned edsDataLength, unsigned scdLength, unsigned mtLength,
                                 unsigned stLength) {
  return "Total data length\r\nwritten in EDS:  " + std::to_string(edsDataLength) +
         "\r\nwritten in 0x43: " + std::to_string(scdLength) +
         "\r\nMultiturn:       " + std::to_string(mtLength) +
         "\r\nSingleturn:      " + std::to_string(stLength);
}

std::string UserBankRangeText(unsigned firstBank, unsigned lastBank) {
  return "First user bank: " + std::to_string(firstBank) + "\r\nLast user bank:  " +
         std::to_string(lastBank);
}

PageChangePlan PlanPageChange(const PageChangeInput& in) {
  PageChangePlan plan;
  const auto type = in.encoderType;
  const auto page = in.activePage;
  // The bank selection and the config read are planned only while an encoder is connected. The two
  // loop flags below are set either way.
  if (in.encoderConnected) {
    if (page == "TabKyrinDebug") {
      plan.selectDebugBank = true;
      plan.selectBankZero = in.showPersistentStatus;
    }
    // The Calibration page reads whichever family's config matches the type. For example, type 8
    // on Calibration gives Halgo, and type 5 gives None.
    const bool calibration = page == "TabCalibration";
    if ((page == "TabKyrinConfig" || calibration) && (type == 2 || type == 7))
      plan.configRead = ConfigRead::Kyrin;
    else if ((page == "TabHalgoConfig" || calibration) && (type == 3 || type == 8))
      plan.configRead = ConfigRead::Halgo;
    else if ((page == "TabSorelConfig" || calibration) && (type == 9 || type == 10))
      plan.configRead = ConfigRead::Sorel;
  }
  // Only a delay of exactly 1 ms is reset. A delay of 2 ms stays as it is.
  plan.resetLoopDelay = in.loopDelayMs == 1;
  plan.enableLoop = !in.searching;
  return plan;
}

}  // namespace meridot::window

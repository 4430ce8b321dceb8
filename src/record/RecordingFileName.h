#pragma once
// The name of a recording file: prefix, part number, "_", serial number, "_",
// the local date and time as YYYYMMDDHHMMSS, ".csv".

#include <ctime>
#include <string>

namespace meridot {

// 14 digits of the local time t, with every blank removed.
std::string RecordingTimeStamp(const std::tm& local);
std::string RecordingFileName(const std::string& folder, const std::string& prefix, const std::string& partNumber,
                              const std::string& serialNumber, const std::tm& local);
// The local time now.
std::tm LocalTimeNow();

}  // namespace meridot

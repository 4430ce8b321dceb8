/*
 * Builds a recording file's name from folder, prefix, part and serial numbers and a local time
 * stamp, and reads the current local time that the stamp is taken from.
 */
#include "record/RecordingFileName.h"

#include <cstdio>

namespace meridot {

std::string RecordingTimeStamp(const std::tm& t) {
  char buf[64];
  // tm_year counts from 1900 and tm_mon from 0, hence the offsets.
  std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                t.tm_min, t.tm_sec);
  std::string s;
  for (const char* c = buf; *c; ++c)
    if (*c != ' ') s += *c;
  return s;
}

std::string RecordingFileName(const std::string& folder, const std::string& prefix, const std::string& partNumber,
                              const std::string& serialNumber, const std::tm& local) {
  return folder + prefix + partNumber + "_" + serialNumber + "_" + RecordingTimeStamp(local) + ".csv";
}

std::tm LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return t;
}

}  // namespace meridot

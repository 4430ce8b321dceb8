/*
 * Turns the values one recording tick has gathered into semicolon-separated lines, along with the
 * matching first lines and file prefixes. Loop-mode lines start with the common fields and then
 * add status display texts or debug fields, chosen by mode and encoder kind. Super-fast lines are
 * built straight from one position record. Every line is assembled through Line.
 * SetStatusDisplayText finds a field by its position in kStatusDisplays.
 */
#include "record/RecordingLines.h"

#include <cstdio>

#include "biss/EncoderType.h"
#include "monitor/PositionDisplay.h"

namespace meridot {

namespace {

constexpr const char* kPositionHeader = "Time(ms);RX;MT;ST;Error;";
constexpr const char* kDetailHeader = "Time(ms);RX;MT;ST;Error;DetailedStatus;SignalLevel;";
constexpr const char* kDebugHeaderKyrin4 =
    "Time(ms);RX;MT;ST;Error;Status;Supply;Signal;Temperature;CodeA;CodeB;DecodeTreshold;DecodeWarning;DecodSelect;";
constexpr const char* kDebugHeaderOther =
    "Time(ms);RX;MT;ST;Error;Status;Supply;Signal;Temperature;CodeA;CodeB;ResetCnt;CycleTime(clks);DecodSelect;";

// Same order as the pointer table in SetStatusDisplayText, since the shared index is what links a
// name to its field.
constexpr std::array<const char*, 8> kStatusDisplays = {
    "pnlKyrinstatus", "pnlKyrinsignalLvl", "pnlKyrintemp", "pnlHalgoStatus",
    "pnlHalgoSignalLvl", "pnlHalgoTemp", "pnlSorelStatus", "lblRXe",
};

// Closes every field with ";", so a data line ends in a separator just as the headers do.
class Line {
 public:
  Line& operator<<(const std::string& field) {
    text_ += field;
    text_ += ';';
    return *this;
  }
  Line& operator<<(long long v) { return *this << std::to_string(v); }
  // Strips only leading and trailing blanks; separators and inner blanks stay.
  std::string Trimmed() const {
    const auto first = text_.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const auto last = text_.find_last_not_of(' ');
    return text_.substr(first, last - first + 1);
  }

 private:
  std::string text_;
};

bool IsKyrin2Or4(uint8_t t) { return t == kTypeKyrin2 || t == kTypeKyrin4; }

}  // namespace

uint8_t MisSensorsFor(uint8_t encoderType) { return encoderType == kTypeKyrin4 ? 56 : 53; }

std::string RecordingPrefix(RecordingMode mode) {
  switch (mode) {
    case RecordingMode::Position: return "POSITION_";
    case RecordingMode::Detail: return "POSITION_D_";
    case RecordingMode::Debug: return "TEST_";
  }
  return {};
}

std::string PositionHeader() { return kPositionHeader; }

std::string LoopHeader(RecordingMode mode, uint8_t encoderType) {
  switch (mode) {
    case RecordingMode::Position: return kPositionHeader;
    case RecordingMode::Detail: return kDetailHeader;
    case RecordingMode::Debug: {
      // Example: a Kyrin-4 gets the fourteen fixed columns and then MIS1 to MIS56; any other type
      // gets the other fourteen and ends with MIS53.
      std::string h = encoderType == kTypeKyrin4 ? kDebugHeaderKyrin4 : kDebugHeaderOther;
      const unsigned n = MisSensorsFor(encoderType);
      for (unsigned i = 1; i <= n; ++i) h += "MIS" + std::to_string(i) + ";";
      return h;
    }
  }
  return {};
}

const std::array<const char*, 8>& StatusDisplayNames() { return kStatusDisplays; }

void SetStatusDisplayText(StatusDisplayTexts& t, const std::string& control, std::string text) {
  std::string* fields[] = {&t.pnlKyrinstatus, &t.pnlKyrinsignalLvl, &t.pnlKyrintemp, &t.pnlHalgoStatus,
                           &t.pnlHalgoSignalLvl, &t.pnlHalgoTemp, &t.pnlSorelStatus, &t.lblRXe};
  for (std::size_t i = 0; i < kStatusDisplays.size(); ++i)
    if (control == kStatusDisplays[i]) *fields[i] = std::move(text);
}

std::string LoopLine(RecordingMode mode, uint8_t type, const LoopLineCommon& c, const StatusDisplayTexts& s,
                     const DebugRecordFields& d, uint8_t misSensors) {
  Line line;
  line << static_cast<long long>(c.elapsedMs) << c.rx << c.mt << c.st << c.error;
  if (mode == RecordingMode::Detail) {
    if (IsKyrin2Or4(type)) line << s.pnlKyrinstatus << s.pnlKyrinsignalLvl;
    else if (IsHalgo(type)) line << s.pnlHalgoStatus << s.pnlHalgoSignalLvl;
    else if (IsSorel(type)) line << s.pnlSorelStatus;
  } else if (mode == RecordingMode::Debug) {
    const std::string rxe = CsvFieldText(s.lblRXe);
    if (IsKyrin2Or4(type)) {
      line << s.pnlKyrinstatus << rxe << s.pnlKyrinsignalLvl << s.pnlKyrintemp << CsvFieldText(d.k1)
           << CsvFieldText(d.k2);
      // The Kyrin-4 columns are threshold, warning and decoder; other types write reset count and
      // cycle time before the decoder, matching the two debug headers.
      if (type == kTypeKyrin4)
        line << d.komparacijski_nivo << d.komp_warning << d.IzbranDekod;
      else
        line << d.ResetCnt << d.CycleTime << d.IzbranDekod;
      // Writes at most misSensors values and never past the MIS array. The int8_t values go
      // through the long long overload, so they print as numbers, not characters. Halgo debug
      // lines carry no MIS columns.
      for (std::size_t i = 0; i < misSensors && i < d.MIS.size(); ++i) line << d.MIS[i];
    } else if (IsHalgo(type)) {
      line << s.pnlHalgoStatus << rxe << s.pnlHalgoSignalLvl << s.pnlHalgoTemp;
    }
  }
  return line.Trimmed();
}

std::string FastErrorText(const TEncoderPosition& p) {
  // A communication error code outranks the timeout flag, which outranks the frame flags.
  if (p.ErrComm != 0) return "COMMUNICATION ERROR (" + std::to_string(p.ErrComm) + ")";
  if (p.ErrTimeout) return "ENCODER TIMEOUT ERROR";
  return FrameFlagsText(p);
}

std::string FastMilliseconds(double ms) {
  char buf[64];
  // %.15g drops trailing zeros, so 2.5 prints "2.5" and 1000 prints "1000".
  std::snprintf(buf, sizeof buf, "%.15g", ms);
  if (std::string(buf).find('e') == std::string::npos) return buf;
  // Tiny or huge values: plain digits, never an exponent in a time column.
  std::snprintf(buf, sizeof buf, "%.15f", ms);
  // Example: 1e-7 gives "0.000000100000000", and the zero strip leaves "0.0000001".
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  // A whole number such as 1e16 would otherwise end in a bare point.
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

std::string FastLine(double elapsedMs, const TEncoderPosition& p) {
  Line line;
  // RxData gets a "0x" prefix here, while loop lines write rx as given.
  line << FastMilliseconds(elapsedMs) << "0x" + p.RxData << static_cast<long long>(p.MT_value)
       << static_cast<long long>(p.ST_value) << FastErrorText(p);
  return line.Trimmed();
}

std::string CsvFieldText(std::string text) {
  for (char& ch : text)
    if (ch == ';' || ch == '"') ch = ',';
  return text;
}

}  // namespace meridot

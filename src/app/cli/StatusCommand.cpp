// meridot-cli status [--persistent] [--clear]: identify, read one frame (the
// status pages follow its error and warning bits), then one status read of
// the family's page, printed as the page shows it:
//   the value displays as "Label: text" (the air-gap and battery labels as
//   their own text), one "Caption: colour" line per lit panel in the family's
//   table order, then the lines "Log Encoder Errors" would write.
// --clear then clears the persistent status (KEY 0xB4, then 0x62), after
// the read, so what was latched is printed before it goes.
#include "app/cli/StatusCommand.h"

#include <ostream>
#include <span>

#include "biss/AccessLayer.h"
#include "biss/DirectRead.h"
#include "biss/EdsDisplay.h"
#include "monitor/HalgoStatus.h"
#include "monitor/KyrinStatus.h"
#include "monitor/PersistentStatus.h"
#include "monitor/SorelStatus.h"

namespace meridot::cli {
namespace {

constexpr const char* kUsage = "usage: meridot-cli [--port PATH | --simulate TYPE] status [--persistent] [--clear]";

// A value display: printed as "label: text", or as its own text when the
// label is null; optional ones only when the read set them.
struct Display {
  const char* control;
  const char* label;
  bool optional = false;
};

constexpr Display kKyrinDisplays[] = {
    {"pnlKyrinstatus", "Status"},        {"pnlKyrintemp", "Temperature"}, {"pnlKyrinsignalLvl", "Signal level"},
    {"pnlKyrinvelocity", "Velocity"},    {"lblKyrinairGap", nullptr},
};
constexpr Display kHalgoDisplays[] = {
    {"pnlHalgoStatus", "Status"},        {"pnlHalgoTemp", "Temperature"}, {"pnlHalgoSignalLvl", "Signal level"},
    {"pnlHalgoVelocity", "Velocity"},    {"lblHalgoAirGap", nullptr},     {"pnlHalgoBBMstatus", "BBM status"},
    {"lblHalgoBattVolt", nullptr, true},
};
constexpr Display kSorelDisplays[] = {
    {"pnlSorelStatus", "Status"},
    {"pnlSorelTemperature", "Temperature"},
    {"pnlSorelVelocity", "Velocity"},
};

const char* Caption(const std::string& panel, std::initializer_list<std::span<const StatusPanel>> tables) {
  for (auto table : tables)
    for (const StatusPanel& p : table)
      if (panel == p.name) return p.caption;
  return nullptr;
}

void Print(Context& context, const StatusShown& shown, std::span<const Display> displays,
           std::initializer_list<std::span<const StatusPanel>> captions) {
  for (const Display& d : displays) {
    const std::string* text = shown.TextOf(d.control);
    if (!text && d.optional) continue;
    if (d.label) context.out << d.label << ": ";
    context.out << (text ? *text : std::string()) << '\n';
  }
  for (const auto& p : shown.panels) {
    if (p.colour == IndicatorColour::Grey) continue;
    const char* caption = Caption(p.control, captions);
    context.out << (caption ? caption : p.control.c_str()) << ": " << ColourWord(p.colour) << '\n';
  }
  for (const std::string& line : shown.logLines) context.out << line << '\n';
}

}  // namespace

int RunStatus(Context& context) {
  bool persistent = false, clear = false;
  for (const std::string& a : context.args) {
    if (a == "--persistent") persistent = true;
    else if (a == "--clear") clear = true;
    else {
      context.err << kUsage << '\n';
      return kExitUsage;
    }
  }
  if (!context.Connect()) return kExitDevice;
  AccessLayer layer(context.link);
  const DirectReadResult id = ReadDirectRegisters(layer);
  if (!id.ok) return DeviceError(context, layer.BissErrorText);
  for (const std::string& m : id.messages) context.err << m << '\n';
  const uint8_t type = layer.EncoderType;
  if (!IsKyrin(type) && !IsHalgo(type) && !IsSorel(type))
    return DeviceError(context, "no status page for this encoder (" + EncoderTypeText(type) + ")");
  ReadEdsDisplay(layer);  // frame lengths

  layer.ReadPosition();
  const TEncoderPosition& pos = layer.Position;
  if (pos.ErrComm != 0) return DeviceError(context, layer.BissErrorText);
  if (pos.ErrTimeout) return DeviceError(context, "Timeout error");

  FormatSettings format;
  TLiveStatus live;
  if (IsKyrin(type)) {
    KyrinStatusInput in{type, persistent, pos.ErrBit, pos.WarnBit, id.AirGapK.value_or(0), id.AirGapN.value_or(0)};
    const StatusShown shown = ReadKyrinStatus(layer, in, live, format);
    if (!shown.ok) return DeviceError(context, layer.BissErrorText);
    Print(context, shown, kKyrinDisplays, {KyrinStatusPanels()});
  } else if (IsHalgo(type)) {
    HalgoStatusInput in{type, persistent, pos.ErrBit, pos.WarnBit, layer.Signature.RingMagnetSize,
                        layer.Signature.NominalInstallationDistance};
    uint16_t accumulated = 0;
    const HalgoStatusShown shown = ReadHalgoStatus(layer, in, accumulated, live, format);
    if (!shown.ok) return DeviceError(context, layer.BissErrorText);
    Print(context, shown, kHalgoDisplays, {HalgoStatusPanels(), HalgoBbmPanels(), HalgoBbm4Panels()});
  } else {
    const StatusShown shown = ReadSorelStatus(layer, {persistent, layer.Signature.PartNumber}, live, format);
    if (!shown.ok) return DeviceError(context, layer.BissErrorText);
    Print(context, shown, kSorelDisplays, {SorelStatusPanels()});
  }

  if (clear)
    if (const auto line = btnClearPersistentStatusClick(layer)) {
      context.err << *line << '\n';
      return kExitDevice;
    }
  return kExitOk;
}

}  // namespace meridot::cli

/*
 * Drives the Kyrin debug bank through the access layer. KyrinDebugUnlock writes the key and
 * command sequence and selects the bank. KyrinDebugRead checks that the bank reads back, reads its
 * 64 bytes and decodes them into Monitor::KyrinDebug fields and chart series. ReadHardFault dumps
 * two fixed banks as hex text. Every failed register access becomes the "Error (...)" line; the
 * MIS envelope and cycle-time history in the monitor build up over successive readings.
 */
#include "diag/KyrinDebugReadout.h"

#include <cstdio>

#include "biss/AccessLayer.h"
#include "diag/CycleTime.h"
#include "diag/DebugPageDecoder.h"
#include "diag/HarmonicAnalysis.h"
#include "monitor/Monitor.h"
#include "monitor/PageNames.h"

namespace meridot {
namespace {

constexpr uint8_t kBankSelect = kBankSelectRegister;
// The second KEY of the debug unlock (a Kyrin-4 takes the first one only).
constexpr uint8_t kDebugKey = 0xD9;
constexpr uint8_t kDebugUnlockCommand = 0x47;
constexpr int kHardFaultBanks[] = {224, 225};

}  // namespace

std::string AccessErrorLine(const AccessLayer& layer) { return "Error (" + layer.BissErrorText + ")"; }

DebugUnlockOutcome KyrinDebugUnlock(AccessLayer& layer) {
  DebugUnlockOutcome o;
  // The && chain stops at the first failed write. For a Kyrin-4 the || is already true, so the
  // second key is never written.
  o.ok = layer.WriteRegister(kKeyRegister, kKeyUnlock) &&
         (layer.EncoderType == kTypeKyrin4 || layer.WriteRegister(kKeyRegister, kDebugKey)) &&
         layer.WriteRegister(kCommandRegister, kDebugUnlockCommand) &&
         layer.WriteRegister(kBankSelect, kKyrinDebugBank);
  if (!o.ok) o.errorLine = AccessErrorLine(layer);
  return o;
}

bool DebugBankSelectNeeded(const std::string& activePage, bool persistentStatusChecked) {
  // Example: with the debug page in front and the box unchecked this gives false; any other page,
  // or a checked box, gives true.
  return !(activePage == pages::kKyrinDebug && !persistentStatusChecked);
}

KyrinDebugView KyrinDebugRead(AccessLayer& layer, Monitor& m, const window::TukeyTable& tukey, bool selectBank) {
  KyrinDebugView v;
  auto failed = [&] {
    v.outcome = KyrinDebugView::Outcome::Failed;
    v.errorLine = AccessErrorLine(layer);
    return v;
  };
  if (selectBank && !layer.WriteRegister(kBankSelect, kKyrinDebugBank)) return failed();
  // Reading the bank register back shows whether the selection took; another value counts as
  // locked and returns the default Locked view with no error line.
  if (!layer.ReadRegisters(kBankSelect, 1)) return failed();
  if (layer.RegisterBuffer[0] != kKyrinDebugBank) return v;  // locked: silently as it was
  if (!layer.ReadRegisters(0x00, 64)) return failed();
  v.outcome = KyrinDebugView::Outcome::Shown;

  TKyrinDebug& f = m.KyrinDebug;
  const int32_t codeLength = m.EncDolzinaKode;
  const CodeLengthRow row = CodeLengthFor(codeLength);
  // The layout follows the encoder type and the firmware comm version; the level count comes from
  // the code-length row.
  const DecodedDebugPage page =
      DecodeDebugPage(layer.RegisterBuffer, DebugLayoutFor(layer.EncoderType, layer.Signature.FWverComm), row.levels, f);
  // When the phase is also available, the decoding text below replaces this speed text.
  if (page.speed) f.lblKyrindbg_dekod = "Speed: " + std::to_string(*page.speed);

  // The monitor's max and min arrays are raised and lowered in place, so the envelope keeps
  // growing across readings.
  v.envelope = UpdateEnvelope(f.Kyrindbg_MIS, f.MisSensors, m.MISovojnicaMax, m.MISovojnicaMin);

  if (page.phaseAvailable) {
    f.lblKyrindbg_dekod = "Decoding: " + std::to_string(f.Kyrindbg_IzbranDekod);
    v.decodingShown = true;
    v.decoding = DecodingPoints(f.Kyrindbg_MIS, f.MisSensors, codeLength, row.levels, f.Kyrindbg_IzbranDekod);
    v.comparison = ComparisonBand(f.Kyrindbg_komparacijski_nivo, f.Kyrindbg_komp_warning, f.MisSensors);
  } else if (!page.speed) {
    // A phase layout with a code length the table does not cover.
    f.lblKyrindbg_dekod.clear();
    v.decodingCleared = true;
  }

  f.Kyrindbg_k1 = CodeWordBits(codeLength, page.wordA);
  f.Kyrindbg_k2 = CodeWordBits(codeLength, page.wordB);
  f.lblKodaNaGrafu = CodeWordsText(f.Kyrindbg_k1, f.Kyrindbg_k2, row.fillerBlanks);

  // The new sample joins the history, and the shortest time is returned; the label changes only
  // when CycleTimeText yields a text.
  const uint16_t shortest = PushCycleTime(m.EncCycSample, f.Kyrindbg_CycleTime);
  if (auto text = CycleTimeText(shortest, m.EncClockMhz, m.format)) f.lblKyrindbg_cycle = *text;
  f.lblSensorResetCounter = "Sensor reset counter: " + std::to_string(f.Kyrindbg_ResetCnt);

  f.Harmonics = HarmonicAmplitudes(f.Kyrindbg_MIS, f.MisSensors, codeLength, tukey);
  v.bars = f.Harmonics;

  // The tilt is taken from the envelope after this reading has updated it.
  v.tilt = SensorTilt(m.MISovojnicaMax, m.MISovojnicaMin, f.MisSensors, m.format);
  f.Tilt = v.tilt.tilt;
  f.lblKyrindbg_NaklonSenzorja = v.tilt.text;
  return v;
}

std::string HardFaultPageText(int bank, const std::array<uint8_t, 64>& bytes) {
  std::string text = "Page " + std::to_string(bank) + "\r\n";
  // 16 lines of 4 bytes cover all 64 bytes: 0x01 0x2A 0xFF 0x00 print as "012AFF00".
  for (std::size_t line = 0; line < 16; ++line) {
    char hex[12];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X%02X", bytes[line * 4], bytes[line * 4 + 1], bytes[line * 4 + 2],
                  bytes[line * 4 + 3]);
    text += hex;
    text += "\r\n";
  }
  return text;
}

HardFaultOutcome ReadHardFault(AccessLayer& layer, Monitor& monitor) {
  HardFaultOutcome o;
  // Bank 224 is read before 225; each bank is selected and then read back before its bytes are
  // read.
  for (int bank : kHardFaultBanks) {
    const auto b = static_cast<uint8_t>(bank);
    if (!layer.WriteRegister(kBankSelect, b) || !layer.ReadRegisters(kBankSelect, 1)) {
      o.outcome = HardFaultOutcome::Outcome::Failed;
      break;
    }
    // Clearing the text drops bank 224's dump when only 225 is locked; lockedBank records which
    // bank failed to read back.
    if (layer.RegisterBuffer[0] != b) {
      o.outcome = HardFaultOutcome::Outcome::Locked;
      o.lockedBank = b;
      o.text.clear();
      return o;
    }
    if (!layer.ReadRegisters(0x00, 64)) {
      o.outcome = HardFaultOutcome::Outcome::Failed;
      break;
    }
    o.text += HardFaultPageText(bank, layer.RegisterBuffer);
    // Set after each bank, so the outcome ends as Dumped only when both banks succeed.
    o.outcome = HardFaultOutcome::Outcome::Dumped;
  }
  // A failure discards any partial dump and marks the encoder disconnected.
  if (o.outcome == HardFaultOutcome::Outcome::Failed) {
    o.text.clear();
    o.errorLine = AccessErrorLine(layer);
    monitor.EncoderConnected = false;
  }
  return o;
}

}  // namespace meridot

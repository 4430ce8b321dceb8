/*
 * Resets the connected encoder to factory settings. It asks the question, runs the page's own read
 * to warn of write protection, sends the reset command through SaveToFlash and restarts the
 * encoder, then rereads all three pages.
 */
#include "config/FactoryReset.h"

#include "config/HalgoConfig.h"
#include "config/KyrinConfig.h"
#include "config/SorelConfig.h"

namespace meridot {

const std::string kFactoryResetQuestion =
    "Reset the complete encoder to factory settings?\r\n"
    "Filters, zero position, error map, auto-calibration will be reset!\r\n"
    "Are you sure?";

ConfigOutcome ResetToFactory(ConfigSession& s, ConfigPage page) {
  if (!s.host.Confirm(kFactoryResetQuestion)) return ConfigOutcome::Declined;
  // The busy cursor starts only after the question is answered Yes.
  BusyCursor busy(s.host);
  AccessLayer& a = s.access;
  ConfigView& v = s.view;
  switch (page) {
    case ConfigPage::Kyrin:
      ReadKyrinConfig(s);
      if (a.Signature.FWverSVN > kSvnWriteProtect && v.edKC_WriteProtect != "0xA6")
        s.Inform("Kyrin Encoder is write protected.");
      break;
    case ConfigPage::Halgo:
      ReadHalgoConfig(s);
      if (v.edHC_WriteProtect != "0xA6") s.Inform("Halgo Encoder is write protected.");
      break;
    case ConfigPage::Sorel:
      ReadSorelConfig(s);
      if (v.edSorelWriteProt != "0xA6") s.Inform("Sorel Encoder is write protected.");
      break;
  }
  if (!a.SaveToFlash(kCommandFactoryReset)) {
    s.LogError();
    return ConfigOutcome::Failed;
  }
  RestartEncoder(s);
  s.Inform(kFactoryResetDoneText);
  // Each page read returns true for a type it does not serve. ok comes last in each line, so every
  // read runs even after one fails.
  bool ok = ReadKyrinConfig(s);
  ok = ReadHalgoConfig(s) && ok;
  ok = ReadSorelConfig(s) && ok;
  v.lblKyrinZeroStatus = v.lblHalgoZeroStatus = v.lblSorelZeroStatus = "...";
  return ok ? ConfigOutcome::Done : ConfigOutcome::Failed;
}

}  // namespace meridot

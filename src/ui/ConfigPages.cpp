/*
 * Connects the buttons of the Kyrin, Halgo and Sorel configuration pages to configuration
 * operations that work on a plain ConfigView instead of on widgets. Every click goes through Run.
 * Load copies control texts, checksum colours and some enabled flags into a ConfigView, finding
 * controls by object name through the window. A ConfigSession gets that view and callbacks into
 * the window, the operation runs, and Show writes the view back. Write-type operations stop the
 * loop timer while they run and restart it afterwards unless the host is terminating.
 */
#include "ui/ConfigPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <utility>

#include "config/FactoryReset.h"
#include "config/HalgoConfig.h"
#include "config/KyrinConfig.h"
#include "config/SorelConfig.h"
#include "ui/HalgoConfigPage.h"
#include "ui/KyrinConfigPage.h"
#include "ui/MainWindow.h"
#include "ui/PositionPanel.h"
#include "ui/SorelConfigPage.h"
#include "ui/SystemConfigPage.h"
#include "ui/Widgets.h"

namespace meridot::ui {

namespace {

using Text = std::string ConfigView::*;

// Object name to ConfigView text member; Load and Show walk this same table, and a control the
// window lacks is skipped both ways, leaving the member at its default.
const std::pair<const char*, Text> kTexts[] = {
    {"edKC_ZeroOffset", &ConfigView::edKC_ZeroOffset},
    {"edKC_PosFiltVal", &ConfigView::edKC_PosFiltVal},
    {"edKC_PosFiltSpeed", &ConfigView::edKC_PosFiltSpeed},
    {"edKC_VelFiltVal", &ConfigView::edKC_VelFiltVal},
    {"edKC_VelFiltSpeed", &ConfigView::edKC_VelFiltSpeed},
    {"edKC_MTarc", &ConfigView::edKC_MTarc},
    {"lblKC_MTarc", &ConfigView::lblKC_MTarc},
    {"edKC_WriteProtect", &ConfigView::edKC_WriteProtect},
    {"lblKC_WriteProtect", &ConfigView::lblKC_WriteProtect},
    {"edKC_multiturn", &ConfigView::edKC_multiturn},
    {"lblKyrinZeroStatus", &ConfigView::lblKyrinZeroStatus},
    {"edHC_ZeroOffset", &ConfigView::edHC_ZeroOffset},
    {"edHC_PosFiltVal", &ConfigView::edHC_PosFiltVal},
    {"edHC_PosFiltSpeed", &ConfigView::edHC_PosFiltSpeed},
    {"edHC_VelFiltVal", &ConfigView::edHC_VelFiltVal},
    {"edHC_WriteProtect", &ConfigView::edHC_WriteProtect},
    {"lblHC_WriteProtect", &ConfigView::lblHC_WriteProtect},
    {"edHC_multiturn", &ConfigView::edHC_multiturn},
    {"lblHalgoZeroStatus", &ConfigView::lblHalgoZeroStatus},
    {"edSorelZero", &ConfigView::edSorelZero},
    {"edSorelVelFilt", &ConfigView::edSorelVelFilt},
    {"edSorelLedOffTemp", &ConfigView::edSorelLedOffTemp},
    {"edSorelLedOnTemp", &ConfigView::edSorelLedOnTemp},
    {"edSorelWriteProt", &ConfigView::edSorelWriteProt},
    {"lblSorelWriteProt", &ConfigView::lblSorelWriteProt},
    {"lblSorelZeroStatus", &ConfigView::lblSorelZeroStatus},
    {"edCAL_arc", &ConfigView::edCAL_arc},
    {"edCAL_timeout", &ConfigView::edCAL_timeout},
};

// Checksum labels carry a colour besides their text.
const std::pair<const char*, LabelView ConfigView::*> kChecksums[] = {
    {"lblCkecksumConfigKyrin", &ConfigView::lblCkecksumConfigKyrin},
    {"lblCkecksumConfigHalgo", &ConfigView::lblCkecksumConfigHalgo},
    {"lblSorelChecksum", &ConfigView::lblSorelChecksum},
};

// Enabled with the Halgo filters: the three edits and their captions.
const char* const kHalgoFilterControls[] = {"edHC_PosFiltVal", "edHC_PosFiltSpeed", "edHC_VelFiltVal",
                                            "lblHPosFilVal",   "lblHPosFilSpd",     "lblHVelFilt"};

// Widgets other than edits and labels read as empty text.
std::string TextOf(QWidget* c) {
  if (auto* e = qobject_cast<QLineEdit*>(c)) return FromQt(e->text());
  if (auto* l = qobject_cast<QLabel*>(c)) return FromQt(l->text());
  return {};
}

// An edit is only written when its text differs, so an unchanged edit keeps its cursor and undo
// history and emits no textChanged; labels are always set.
void SetTextOf(QWidget* c, const std::string& text) {
  if (auto* e = qobject_cast<QLineEdit*>(c)) {
    if (FromQt(e->text()) != text) e->setText(ToQt(text));
  } else if (auto* l = qobject_cast<QLabel*>(c)) {
    l->setText(ToQt(text));
  }
}

}  // namespace

// Set-zero and multiturn are shared by the Kyrin and Halgo buttons, and factory reset by all three
// pages. Those slots choose the page from the active tab, not from the button.
ConfigPages::ConfigPages(MainWindow& window)
    : QObject(&window), kyrin(new KyrinConfigPage), halgo(new HalgoConfigPage), sorel(new SorelConfigPage),
      w_(window) {
  connect(kyrin->btnKyrinconfigRead, &QPushButton::clicked, this, &ConfigPages::btnKyrinconfigReadClick);
  connect(kyrin->btnKyrinconfigWrite, &QPushButton::clicked, this, &ConfigPages::btnKyrinconfigWriteClick);
  connect(halgo->btnHalgoConfigRead, &QPushButton::clicked, this, &ConfigPages::btnHalgoConfigReadClick);
  connect(halgo->btnHalgoConfigWrite, &QPushButton::clicked, this, &ConfigPages::btnHalgoConfigWriteClick);
  connect(sorel->btnSorelReadConfig, &QPushButton::clicked, this, &ConfigPages::btnSorelReadConfigClick);
  connect(sorel->btnSorelWriteConfig, &QPushButton::clicked, this, &ConfigPages::btnSorelWriteConfigClick);
  for (QPushButton* b : {kyrin->btnKyrinSetZero, halgo->btnHalgoZero})
    connect(b, &QPushButton::clicked, this, &ConfigPages::btnKyrinHalgoSetZeroClick);
  connect(sorel->btnSorelSetZero, &QPushButton::clicked, this, &ConfigPages::btnSorelSetZeroClick);
  for (QPushButton* b : {kyrin->btnKC_NewMultiturn, halgo->btnHC_NewMultiturn})
    connect(b, &QPushButton::clicked, this, &ConfigPages::btnKC_HC_NewMultiturnClick);
  for (QPushButton* b : {kyrin->btnKC_ResetToFactory, halgo->btnHC_ResetToFactory, sorel->btnSorelResetFactory})
    connect(b, &QPushButton::clicked, this, &ConfigPages::btnResetToFactoryClick);
}

// Every name Load and Show look up through the window, plus the two controls they reach through
// page members.
std::vector<std::string> ConfigPages::ControlNames() {
  std::vector<std::string> names;
  for (const auto& [name, member] : kTexts) names.emplace_back(name);
  for (const auto& [name, member] : kChecksums) names.emplace_back(name);
  for (const char* name : kHalgoFilterControls) names.emplace_back(name);
  names.emplace_back("cbSorelCountDir");
  names.emplace_back("ddBBM4maxAcceleration");
  return names;
}

ConfigView ConfigPages::Load() {
  ConfigView v;
  for (const auto& [name, member] : kTexts)
    if (QWidget* c = w_.Control(name)) v.*member = TextOf(c);
  for (const auto& [name, member] : kChecksums)
    if (QWidget* c = w_.Control(name)) {
      (v.*member).text = TextOf(c);
      const QColor colour = ColourOf(c);
      // A colour equal to ButtonFace stays unset, and Show turns unset back into ButtonFace, so an
      // uncoloured label survives the round trip unchanged.
      if (colour != ButtonFace())
        (v.*member).colour = Rgb{static_cast<uint8_t>(colour.red()), static_cast<uint8_t>(colour.green()),
                                 static_cast<uint8_t>(colour.blue())};
    }
  // Read from one edit only, while Show applies the flag to all six filter controls.
  v.halgoFiltersEnabled = halgo->edHC_PosFiltVal->isEnabled();
  v.ddBBM4maxAcceleration = halgo->ddBBM4maxAcceleration->currentIndex();
  v.cbSorelCountDir = sorel->cbSorelCountDir->isChecked();
  // The calibration edits are looked up by name and may be absent, which leaves the flags at their
  // defaults.
  if (QWidget* c = w_.Control("edCAL_arc")) v.edCAL_arcEnabled = c->isEnabled();
  if (QWidget* c = w_.Control("edCAL_timeout")) v.edCAL_timeoutEnabled = c->isEnabled();
  return v;
}

void ConfigPages::Show(const ConfigView& v) {
  for (const auto& [name, member] : kTexts)
    if (QWidget* c = w_.Control(name)) SetTextOf(c, v.*member);
  for (const auto& [name, member] : kChecksums)
    if (QWidget* c = w_.Control(name)) {
      SetTextOf(c, (v.*member).text);
      const auto& rgb = (v.*member).colour;
      SetColour(c, rgb ? QColor(rgb->r, rgb->g, rgb->b) : ButtonFace());
    }
  for (const char* name : kHalgoFilterControls)
    if (QWidget* c = w_.Control(name)) c->setEnabled(v.halgoFiltersEnabled);
  halgo->ddBBM4maxAcceleration->setCurrentIndex(v.ddBBM4maxAcceleration);
  sorel->cbSorelCountDir->setChecked(v.cbSorelCountDir);
  if (QWidget* c = w_.Control("edCAL_arc")) c->setEnabled(v.edCAL_arcEnabled);
  if (QWidget* c = w_.Control("edCAL_timeout")) c->setEnabled(v.edCAL_timeoutEnabled);
}

template <typename Op>
auto ConfigPages::Run(Op op, bool exclusive) {
  ConfigView view = Load();
  ConfigSession s(w_.access(), w_.host(), view);
  s.format = w_.formatSettings;
  s.switchPower = [this](bool on) {
    (on ? w_.systemConfig->rbEncoderPowerOn : w_.systemConfig->rbEncoderPowerOff)->setChecked(true);
  };
  // Captures view by reference; this is valid because the session is only used inside this call.
  // It lets the operation show intermediate states.
  s.repaint = [this, &view] {
    Show(view);
    if (QWidget* page = w_.Page->currentWidget()) page->repaint();
  };
  s.toggleCommLight = [this] { w_.pnlPositionUnits->ToggleComm(); };
  s.log = [this](const std::string& line) { w_.AddLogLine(line); };
  s.edsDisplay = [this] { w_.btnReadEDSClick(); };
  s.encoderLost = [this] { w_.monitor().EncoderConnected = false; };
  // Only exclusive operations stop the loop, and only if it was running, so the timer is never
  // started here when it was off before.
  const bool looping = exclusive && w_.LoopTimer.isActive();
  if (looping) w_.LoopTimer.stop();
  auto result = op(s);
  // The final view is shown whatever the operation returned.
  Show(view);
  // The loop stays stopped when the host is terminating.
  if (looping && !w_.host().Terminating()) w_.LoopTimer.start();
  return result;
}

// Any page other than the Halgo and Sorel tabs counts as Kyrin.
ConfigPage ConfigPages::ActiveConfigPage() const {
  const std::string active = w_.ActivePageName();
  if (active == "TabHalgoConfig") return ConfigPage::Halgo;
  if (active == "TabSorelConfig") return ConfigPage::Sorel;
  return ConfigPage::Kyrin;
}

// Reads pass false, so the loop timer keeps running during them.
void ConfigPages::btnKyrinconfigReadClick() { Run([](ConfigSession& s) { return ReadKyrinConfig(s); }, false); }
void ConfigPages::btnHalgoConfigReadClick() { Run([](ConfigSession& s) { return ReadHalgoConfig(s); }, false); }
void ConfigPages::btnSorelReadConfigClick() { Run([](ConfigSession& s) { return ReadSorelConfig(s); }, false); }

void ConfigPages::btnKyrinconfigWriteClick() { Run([](ConfigSession& s) { return WriteKyrinConfig(s); }, true); }
void ConfigPages::btnHalgoConfigWriteClick() { Run([](ConfigSession& s) { return WriteHalgoConfig(s); }, true); }
void ConfigPages::btnSorelWriteConfigClick() { Run([](ConfigSession& s) { return WriteSorelConfig(s); }, true); }

void ConfigPages::btnKyrinHalgoSetZeroClick() {
  // Anything but Halgo maps to Kyrin, so a click while the Sorel tab is active acts as Kyrin.
  const ConfigPage page = ActiveConfigPage() == ConfigPage::Halgo ? ConfigPage::Halgo : ConfigPage::Kyrin;
  Run([page](ConfigSession& s) { return SetZeroKyrinHalgo(s, page); }, true);
}

void ConfigPages::btnSorelSetZeroClick() { Run([](ConfigSession& s) { return SetZeroSorel(s); }, true); }

void ConfigPages::btnKC_HC_NewMultiturnClick() {
  const ConfigPage page = ActiveConfigPage() == ConfigPage::Halgo ? ConfigPage::Halgo : ConfigPage::Kyrin;
  Run([page](ConfigSession& s) { return ApplyMultiturn(s, page); }, true);
}

void ConfigPages::btnResetToFactoryClick() {
  // The active page is passed unchanged, so all three families can be reset.
  const ConfigPage page = ActiveConfigPage();
  Run([page](ConfigSession& s) { return ResetToFactory(s, page); }, true);
}

}  // namespace meridot::ui

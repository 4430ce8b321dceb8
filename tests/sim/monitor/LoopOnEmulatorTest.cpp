// The monitoring loop against the emulated box: detection, identification
// through the access layer, live frames, a lost encoder and a lost box.

#include <gtest/gtest.h>

#include <memory>

#include "FakeHost.h"
#include "biss/AccessLayer.h"
#include "biss/DirectRead.h"
#include "biss/EdsDisplay.h"
#include "link/InProcessPort.h"
#include "monitor/Monitor.h"
#include "monitor/PageNames.h"
#include "sim/Profiles.h"

namespace meridot {
namespace {

using testing::FakeHost;

// The window's side of identification, as far as the loop can see it: the
// page brought to the front, the unit, the connection flag.
class EmulatorWindow : public LoopWindow {
 public:
  // The window starts on the system configuration page with the layer's unit, so the first tick
  // sees it as it is before any identification.
  EmulatorWindow(AccessLayer& layer, Monitor& monitor) : layer_(layer), monitor_(monitor) {
    input.ActivePage = pages::kSystemConfig;
    input.Unit = layer.Settings.Unit;
  }
  TickInput CurrentInput() override { return input; }
  // Each call counts as an identification. The last visible, active ShowTab step picks the page.
  // The unit is refreshed only when position settings changed, optional values reach the monitor
  // only when present, and a failed read marks the encoder disconnected.
  void btnReadDirectClick() override {
    ++identifications;
    DirectReadResult r = ReadDirectRegisters(layer_);
    for (const PageStep& s : r.pages)
      if (s.kind == PageStep::ShowTab && s.visible && s.active) input.ActivePage = s.tab;
    if (r.positionSettingsChanged) input.Unit = layer_.Settings.Unit;
    if (r.EncDolzinaKode) monitor_.EncDolzinaKode = *r.EncDolzinaKode;
    if (r.EncClockMhz) monitor_.EncClockMhz = *r.EncClockMhz;
    if (!r.ok) monitor_.EncoderConnected = false;
    log.insert(log.end(), r.logLines.begin(), r.logLines.end());
  }
  // An EDS read touches only the unit and the log and is not counted as an identification.
  void btnReadEDSClick() override {
    EdsDisplay d = ReadEdsDisplay(layer_);
    if (d.positionSettingsChanged) input.Unit = layer_.Settings.Unit;
    log.insert(log.end(), d.logLines.begin(), d.logLines.end());
  }

  TickInput input;
  int identifications = 0;
  std::vector<std::string> log;

 private:
  AccessLayer& layer_;
  Monitor& monitor_;
};

class LoopOnEmulator : public ::testing::Test {
 protected:
  void Use(const std::string& profile) {
    box = sim::MakeBox(profile, host, 7);
    // A failing ASSERT returns only from Use; the test body still runs afterwards.
    ASSERT_NE(box, nullptr);
    link.transport.ReplyTimeout = 500;
    link.port = std::make_unique<InProcessPort>(*box, host);
  }
  TickResult Tick() { return monitor.LoopTimerTimer(window); }

  // Members are built in this order: link needs host, layer needs link, monitor needs layer and
  // format, and window needs layer and monitor.
  FakeHost host;
  std::unique_ptr<sim::Box> box;
  Link link{host};
  AccessLayer layer{link};
  FormatSettings format;
  Monitor monitor{layer, format};
  EmulatorWindow window{layer, monitor};
};

TEST_F(LoopOnEmulator, KyrinTwoIsFoundIdentifiedAndShownInTheFirstTick) {
  Use("kyrin2");
  TickResult r = Tick();
  // When the tick fails, its first output line becomes the failure message.
  EXPECT_FALSE(r.errorExit) << (r.Lines().empty() ? "" : r.Lines().front());
  EXPECT_TRUE(monitor.EncoderConnected);
  EXPECT_EQ(window.identifications, 1);
  EXPECT_EQ(layer.EncoderType, kTypeKyrin2);
  EXPECT_EQ(window.input.ActivePage, pages::kKyrinStatus);
  EXPECT_TRUE(r.TextOf("lblInterfaceVer")->starts_with("T554-3D"));
  EXPECT_NE(r.TextOf("pnl0x42"), "0x00");
  EXPECT_EQ(r.next, NextTimer::LoopTimer);
  ASSERT_TRUE(r.TextOf("lblPositionUnits"));
  EXPECT_TRUE(r.TextOf("lblPositionUnits")->ends_with(" deg")) << *r.TextOf("lblPositionUnits");
  EXPECT_EQ(r.TextOf("lblPosST"), std::to_string(layer.Position.ST_value));

  // Later ticks only read the frame.
  for (int i = 0; i < 50; ++i) {
    r = Tick();
    ASSERT_FALSE(r.errorExit) << i;
    EXPECT_EQ(r.ColourOf("pnlPositionUnits"), IndicatorColour::ButtonFace);
  }
  EXPECT_EQ(window.identifications, 1);
}

TEST_F(LoopOnEmulator, EmptyLineStaysDisconnected) {
  // With an empty line, every tick shows the disconnected text, keeps the loop timer and never
  // identifies.
  Use("none");
  for (int i = 0; i < 3; ++i) {
    TickResult r = Tick();
    EXPECT_EQ(r.TextOf("lblPositionUnits"), "ENCODER DISCONNECTED");
    EXPECT_EQ(r.next, NextTimer::LoopTimer);
  }
  EXPECT_FALSE(monitor.EncoderConnected);
  EXPECT_EQ(window.identifications, 0);
}

TEST_F(LoopOnEmulator, KyrinTwoRidesOutTimeoutsOnItsStatusPage) {
  Use("kyrin2");
  Tick();
  ASSERT_EQ(window.input.ActivePage, pages::kKyrinStatus);
  // With the timeout fault set, the connection holds through twenty ticks and is lost on the
  // twenty-first.
  box->SetFault("timeout", 1.0);
  for (int i = 0; i < 20; ++i) Tick();
  EXPECT_TRUE(monitor.EncoderConnected);
  TickResult r = Tick();
  EXPECT_FALSE(monitor.EncoderConnected);
  // Back again: detected and identified anew.
  box->ClearFaults();
  r = Tick();
  EXPECT_TRUE(monitor.EncoderConnected);
  EXPECT_EQ(window.identifications, 2);
  EXPECT_FALSE(r.errorExit);
}

TEST_F(LoopOnEmulator, UnpluggedBoxStartsTheInterfaceSearch) {
  Use("halgo");
  Tick();
  ASSERT_TRUE(monitor.EncoderConnected);
  // Losing the whole box ends the loop with an error and hands over to the init timer.
  box->Unplug();
  TickResult r = Tick();
  EXPECT_TRUE(r.errorExit);
  EXPECT_EQ(r.next, NextTimer::InitTimer);
  EXPECT_LT(layer.Position.ErrComm, -1);
  EXPECT_FALSE(monitor.EncoderConnected);
}

TEST_F(LoopOnEmulator, FrameFaultsColourTheBarAndAreLogged) {
  Use("kyrin2");
  window.input.ActivePage = pages::kPosition;
  Tick();
  // Identification on the first tick may move ActivePage to the status page, so the position page
  // is set again.
  window.input.ActivePage = pages::kPosition;
  window.input.LogEncoderErrors = true;
  // The one-shot CRC fault colours the bar and, with LogEncoderErrors on, gives exactly one log
  // line.
  box->SetFaultOnce("crc");
  TickResult r = Tick();
  EXPECT_EQ(r.ColourOf("pnlPositionUnits"), IndicatorColour::Red);
  EXPECT_EQ(r.ColourOf("pnlCRCerror"), IndicatorColour::LightRed);
  ASSERT_EQ(r.Lines().size(), 1u);
  EXPECT_TRUE(r.Lines()[0].starts_with("CRC error  (")) << r.Lines()[0];
}

}  // namespace
}  // namespace meridot

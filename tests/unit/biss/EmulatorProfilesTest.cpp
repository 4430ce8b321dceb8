// Identification of every emulator profile over the in-process port, as the
// window runs it when it finds an encoder, then a few position frames.

#include <gtest/gtest.h>

#include "FakeHost.h"
#include "biss/DirectRead.h"
#include "biss/EdsDisplay.h"
#include "link/InProcessPort.h"
#include "sim/Profiles.h"

namespace meridot {
namespace {

// One row per emulator profile. An empty unit skips the scaling checks, and `messages` is the
// number of message boxes identification must produce.
struct Expected {
  const char* profile;
  uint8_t type;
  std::vector<std::string> familyTabs;  // tabs shown after the three generic ones
  const char* unit;
  int32_t nominator;
  int32_t denominator;
  int messages;  // message boxes at identification
};

void PrintTo(const Expected& e, std::ostream* os) { *os << e.profile; }

class EmulatorProfiles : public ::testing::TestWithParam<Expected> {
 protected:
  testing::FakeHost host;
  std::unique_ptr<sim::Box> box;
  Link link{host};
  AccessLayer layer{link};

  // The ASSERT inside SetUp stops the test before the body runs if the profile name builds no box.
  void SetUp() override {
    box = sim::MakeBox(GetParam().profile, host, 1);
    ASSERT_NE(box, nullptr);
    link.port = std::make_unique<InProcessPort>(*box, host);
    link.transport.ReplyTimeout = 500;
  }
};

TEST_P(EmulatorProfiles, IdentifyThenReadFrames) {
  const Expected& e = GetParam();
  // The profile table entry supplies the expected type text, part number, serials and frame
  // lengths that the checks below compare against.
  const sim::EncoderProfile p = *sim::FindProfile(e.profile);
  const DirectReadResult r = ReadDirectRegisters(layer);
  ASSERT_TRUE(r.ok) << layer.BissErrorText;
  // The family's scaling as identification sets it (the data-sheet display
  // that follows sets the denominator from the data sheet again).
  if (e.unit[0] != '\0') {
    EXPECT_EQ(layer.Settings.Unit, e.unit);
    EXPECT_EQ(layer.Settings.Nominator, e.nominator);
    EXPECT_EQ(layer.Settings.Denominator, e.denominator);
  }
  // The data-sheet display is not run for the kTypeBrenna type, which gets its lengths from its
  // chip.
  if (layer.EncoderType != kTypeBrenna) {
    const EdsDisplay eds = ReadEdsDisplay(layer);
    // gtest evaluates the streamed message only when the check fails, that is only when logLines
    // has a first element.
    EXPECT_TRUE(eds.logLines.empty()) << eds.logLines[0];
    EXPECT_EQ(eds.lblEDS2.has_value(), true);
    // Checksum matches are required of every family except the foreign profile.
    if (p.family != sim::Family::Foreign) {
      EXPECT_TRUE(eds.lblEDS1checksum->match);
      EXPECT_TRUE(eds.lblEDS2checksum->match);
    }
  }
  EXPECT_EQ(layer.EncoderType, e.type);
  EXPECT_EQ(r.pnlEncoderType, p.typeText);
  if (p.family != sim::Family::Brenna) {
    EXPECT_EQ(layer.Signature.PartNumber, p.partNumber);
    EXPECT_EQ(layer.Signature.SerialNumber, p.serialNumber);
  }
  EXPECT_EQ(r.maker, p.family != sim::Family::Foreign);
  if (r.maker) {
    EXPECT_EQ(layer.DirectRegisterSummary.BissSerial, p.bissSerial);
  }
  EXPECT_EQ(r.messages.size(), static_cast<std::size_t>(e.messages)) << (r.messages.empty() ? "" : r.messages[0]);

  // Tabs the family set-up shows, after the generic pages.
  std::vector<std::string> tabs;
  // Tab steps before the first ShowPageControl step belong to the generic pages. Only visible tabs
  // after it are collected as family tabs, in order.
  bool generic = true;
  for (const PageStep& step : r.pages) {
    if (step.kind == PageStep::ShowPageControl) generic = false;
    if (!generic && step.kind == PageStep::ShowTab && step.visible) tabs.push_back(step.tab);
  }
  EXPECT_EQ(tabs, e.familyTabs);

  if (p.family != sim::Family::Foreign) {
    EXPECT_EQ(layer.MtLength, p.mtLength);
    EXPECT_EQ(layer.StLength, p.stLength);
    // Five frames in a row must arrive without communication, CRC or time-out errors, with the
    // single-turn value below its maximum count.
    for (int i = 0; i < 5; ++i) {
      layer.ReadPosition();
      ASSERT_EQ(layer.Position.ErrComm, 0) << layer.BissErrorText;
      EXPECT_FALSE(layer.Position.ErrCRC);
      EXPECT_FALSE(layer.Position.ErrTimeout);
      EXPECT_LT(layer.Position.ST_value, layer.Position.STmaxCount);
    }
  }
}

// The two families show their tabs in a different order, and the vector comparison checks order
// too.
const std::vector<std::string> kKyrinTabs = {"TabEncoderIdentification", "TabKyrinConfig", "TabCalibration",
                                             "TabKyrinStatus"};
const std::vector<std::string> kHalgoTabs = {"TabEncoderIdentification", "TabHalgoConfig", "TabHalgoStatus",
                                             "TabCalibration"};

INSTANTIATE_TEST_SUITE_P(
    Profiles, EmulatorProfiles,
    ::testing::Values(
        Expected{"kyrin2-old", kTypeKyrin2Old, kKyrinTabs, "deg", 360, 32 * 4096, 1},
        Expected{"kyrin2", kTypeKyrin2, kKyrinTabs, "deg", 360, 128 * 4096, 0},
        Expected{"kyrin4", kTypeKyrin4, kKyrinTabs, "deg", 360, 256 * 4096, 0},
        Expected{"halgo", kTypeHalgo, kHalgoTabs, "deg", 360, 32 * 4096, 0},
        Expected{"halgo-bbm4", kTypeHalgoBbm4, kHalgoTabs, "deg", 360, 64 * 4096, 0},
        Expected{"tavo", kTypeTavo, {"TabKyrinConfig", "TabKyrinStatus"}, "mm", 100, 10000, 0},
        Expected{"brenna", kTypeBrenna, {}, "", 0, 0, 0},
        Expected{"fw4", kTypeGenericFw4, {}, "", 0, 0, 0},
        Expected{"sorel-rotary", kTypeSorelRotary,
                 {"TabEncoderIdentification", "TabSorelStatus", "TabSorelConfig", "TabCalibration"}, "", 0, 0, 0},
        Expected{"sorel-linear", kTypeSorelLinear, {"TabEncoderIdentification", "TabSorelStatus", "TabSorelConfig"},
                 "mm", 1, 1024, 0},
        Expected{"foreign", kTypeNone, {}, "", 0, 0, 0},
        Expected{"kyrin2-fw2.2", kTypeKyrin2, kKyrinTabs, "deg", 360, 128 * 4096, 1}),
    [](const auto& info) {
      // Test names must be valid identifiers, so for example "kyrin2-fw2.2" becomes
      // "kyrin2_fw2_2".
      std::string n = info.param.profile;
      for (char& c : n)
        if (c == '-' || c == '.') c = '_';
      return n;
    });

// With no encoder behind the box, the first 64-register read times out. Only the start of the text
// is compared because more may follow it.
TEST(EmulatorWithoutEncoder, IdentificationFailsWithTheRegisterText) {
  testing::FakeHost host;
  auto box = sim::MakeBox("none", host, 1);
  Link link(host);
  link.port = std::make_unique<InProcessPort>(*box, host);
  AccessLayer layer(link);
  const DirectReadResult r = ReadDirectRegisters(layer);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(layer.BissErrorText.rfind("BiSS Timeout\r\nCMD: R64:064 RCV: 3", 0), 0u) << layer.BissErrorText;
}

}  // namespace
}  // namespace meridot

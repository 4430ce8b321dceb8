// The Calibration page's step of the loop: decoding the self-calibration
// status of each type, the results and estimates, and the tick around it.

#include <gtest/gtest.h>

#include <map>

#include "../monitor/LoopFixture.h"
#include "monitor/SelfCalProgress.h"

namespace meridot {
namespace {

using C = IndicatorColour;
using P = SelfCalPanel;

// Flattens the decoded (panel, colour) list so panels can be looked up; if a panel appeared twice,
// its last colour would win.
std::map<P, C> Colours(const SelfCalDecoded& d) {
  std::map<P, C> m;
  for (const auto& [p, c] : d.colours) m[p] = c;
  return m;
}

// Builds the 12-byte status block: a 4-byte big-endian status, two zero bytes, then e, angle and
// shift as big-endian 16-bit values. Block(0x00100021, 50, 100, -10) is 00 10 00 21 00 00 00 32 00
// 64 FF F6, the same bytes as the scripted R12:000 reply.
std::vector<uint8_t> Block(uint32_t status, uint16_t e = 0, uint16_t angle = 0, int16_t shift = 0) {
  return {static_cast<uint8_t>(status >> 24), static_cast<uint8_t>(status >> 16), static_cast<uint8_t>(status >> 8),
          static_cast<uint8_t>(status), 0, 0, static_cast<uint8_t>(e >> 8), static_cast<uint8_t>(e),
          static_cast<uint8_t>(angle >> 8), static_cast<uint8_t>(angle), static_cast<uint8_t>(uint16_t(shift) >> 8),
          static_cast<uint8_t>(shift)};
}

struct DecodeCase {
  const char* what;
  uint8_t type;
  std::vector<uint8_t> block;
  // The counter value read when calibration started; the decoded counter is compared against it.
  uint8_t counterStart;
  // The frame's error bit; Kyrin-2 success is only shown when it is clear.
  bool errBit;
  int counter;
  int progress;
  std::map<P, C> expected;  // panels checked; a panel absent from the decode counts as untouched
};

// For one-byte Kyrin-2 statuses the counter is the low two bits: 0x02 gives 2, which differs from
// the start of 1, so the procedure is finished with progress 100. 0x06 gives 2 as well but also
// sets the timeout bit, so success stays grey. With a start of 3, a status of 0x00 still counts as
// moved on and succeeds.
TEST(SelfCalDecode, PanelsCounterAndProgressByType) {
  const std::vector<DecodeCase> cases = {
      {"Kyrin-2 counter moved on, nothing else set", kTypeKyrin2, {0x02}, 1, false, 2, 100,
       {{P::Finished, C::Green}, {P::Successful, C::Lime}, {P::Timeout, C::Grey}}},
      {"Kyrin-2 counter unchanged", kTypeKyrin2, {0x01}, 1, false, 1, 0,
       {{P::Finished, C::Grey}, {P::Successful, C::Grey}}},
      {"Kyrin-2 finished with a time-out", kTypeKyrin2, {0x06}, 1, false, 2, 0,
       {{P::Finished, C::Green}, {P::Successful, C::Grey}, {P::Timeout, C::Red}}},
      {"Kyrin-2 success needs the frame's error bit clear", kTypeKyrin2, {0x02}, 1, true, 2, 100,
       {{P::Successful, C::Grey}, {P::Finished, C::Green}}},
      {"Kyrin-2 counter wrapped to 0", kTypeKyrin2, {0x00}, 3, false, 0, 100, {{P::Successful, C::Lime}}},
      {"Halgo bits 3 to 6", kTypeHalgo, {0x7B}, 0, false, 3, 0,
       {{P::OutOfRange, C::Red}, {P::ParamOutOfRange, C::Red}, {P::NoCorrection, C::Orange},
        {P::UserErrMap, C::Lime}, {P::Timeout, C::Grey}, {P::Finished, C::Green}}},
      {"Kyrin-4 bits 6 and 4: failed", kTypeKyrin4, Block((1u << 6) | (1u << 4) | 1), 0, false, 1, 0,
       {{P::Successful, C::Red}}},
      {"Kyrin-4 success and saved", kTypeKyrin4, Block((1u << 4) | (1u << 20) | 1), 0, false, 1, 0,
       {{P::Successful, C::Lime}, {P::UserErrMap, C::Lime}, {P::Finished, C::Green}, {P::Timeout, C::Grey}}},
      {"Halgo BBM 4 error bits", kTypeHalgoBbm4,
       Block((1u << 8) | (1u << 13) | (1u << 9) | (1u << 12) | (1u << 15) | (1u << 21) | (1u << 5) | 2), 2, false, 2,
       0,
       {{P::Successful, C::Grey}, {P::Timeout, C::Red}, {P::OutOfRange, C::Red}, {P::EncoderError, C::Red},
        {P::NumericalErr, C::Red}, {P::RadialDisp, C::Red}, {P::WriteErr, C::Red}, {P::NoCorrection, C::Orange},
        {P::UserErrMap, C::Grey}, {P::Finished, C::Grey}}},
      {"Sorel Rotary counter only", kTypeSorelRotary, Block(3), 2, false, 3, 100,
       {{P::Finished, C::Green}, {P::Successful, C::Grey}}},
  };
  // Every case decodes with a previous status of 0, so only the Sorel Linear test shows that
  // argument mattering.
  for (const DecodeCase& c : cases) {
    const SelfCalDecoded d = DecodeSelfCalStatus(c.type, c.block, 0, c.counterStart, c.errBit);
    EXPECT_EQ(d.counter, c.counter) << c.what;
    EXPECT_EQ(d.progress, c.progress) << c.what;
    const auto got = Colours(d);
    for (const auto& [panel, colour] : c.expected) {
      // ASSERT stops the case before at() could throw for a panel that was left out.
      ASSERT_TRUE(got.count(panel)) << c.what << ": " << PanelInfo(panel).name;
      EXPECT_EQ(got.at(panel), colour) << c.what << ": " << PanelInfo(panel).name;
    }
  }
}

// Each type reports a colour only for its own panels: 7 for the one-byte type and 10 for the
// 32-bit type.
TEST(SelfCalDecode, EachTypeTouchesOnlyItsOwnPanels) {
  // Kyrin-2 and Halgo know no encoder, numerical, radial or write error; the
  // 32-bit types no parameter error.
  auto touched = [](uint8_t type, std::vector<uint8_t> block) {
    std::set<P> s;
    for (const auto& [p, c] : DecodeSelfCalStatus(type, block, 0, 0, false).colours) s.insert(p);
    return s;
  };
  const auto narrow = touched(kTypeKyrin2, {0});
  EXPECT_EQ(narrow.size(), 7u);
  EXPECT_FALSE(narrow.count(P::EncoderError));
  EXPECT_FALSE(narrow.count(P::WriteErr));
  const auto wide = touched(kTypeKyrin4, Block(0));
  EXPECT_EQ(wide.size(), 10u);
  EXPECT_FALSE(wide.count(P::ParamOutOfRange));
}

// For this type the block is ignored: the status stays at the previous value passed in, the
// counter is 0, and only Finished is reported.
TEST(SelfCalDecode, SorelLinearKeepsTheStatusAndCountsZero) {
  const SelfCalDecoded d = DecodeSelfCalStatus(kTypeSorelLinear, Block(0x13), 0x40, 1, false);
  EXPECT_EQ(d.counter, 0);
  EXPECT_EQ(d.status, 0x40);  // the previous value, not the block
  ASSERT_EQ(d.colours.size(), 1u);
  EXPECT_EQ(d.colours[0], std::make_pair(P::Finished, C::Green));
  EXPECT_EQ(d.progress, 0);  // bit 6 of the kept status
}

// The four status bytes form one big-endian word stored as int32, so 0x80102011 comes out
// negative. A one-byte status is just that byte.
TEST(SelfCalDecode, StatusIsTheWholeBigEndianWord) {
  EXPECT_EQ(DecodeSelfCalStatus(kTypeKyrin4, Block(0x80102011), 0, 0, false).status,
            static_cast<int32_t>(0x80102011u));
  EXPECT_EQ(DecodeSelfCalStatus(kTypeHalgo, std::vector<uint8_t>{0xC1}, 0, 0, false).status, 0xC1);
}

// The figures show After at about a sixth of Before (0.18138 / 6 ≈ 0.03023) when that stays above
// the floor. The lines show three decimals with "±" and "°", joined by CR LF with none at the end.
TEST(SelfCalEstimates, FiftyMicronsOnA33Point4MillimetreRing) {
  const SelfCalEstimate e = EstimateAccuracy(50, 33.4f, false);
  EXPECT_NEAR(e.floor, 0.00983, 0.00001);
  EXPECT_NEAR(e.before, 0.18138, 0.00002);
  EXPECT_NEAR(e.after, 0.030229, 0.000002);
  EXPECT_EQ(SelfCalEstimateLines(e, FormatSettings{}),
            "Est. accuracy before calib.: ±0.181°\r\nEst. accuracy after calib.: ±0.030°");
}

// Zero eccentricity gives zeros throughout, even the floor. A third argument of true makes After
// equal Before.
TEST(SelfCalEstimates, EdgeCases) {
  const SelfCalEstimate zero = EstimateAccuracy(0, 33.4f, false);
  EXPECT_EQ(zero.floor, 0.0f);
  EXPECT_EQ(zero.before, 0.0);
  EXPECT_EQ(zero.after, 0.0);

  const SelfCalEstimate same = EstimateAccuracy(50, 33.4f, true);
  EXPECT_EQ(same.after, same.before);

  // A small eccentricity on a big ring: After is held at the floor.
  const SelfCalEstimate floor = EstimateAccuracy(1, 100.0f, false);
  // After is held at the floor whenever a sixth of Before would fall below it.
  EXPECT_EQ(floor.after, static_cast<double>(floor.floor));
  EXPECT_GT(floor.after, floor.before / 6);

  // No ring size known: a wide but finite figure, no NaN.
  const SelfCalEstimate unknown = EstimateAccuracy(10, 0.0f, false);
  // A zero ring size still gives a finite Before, and the lines format as zeros when eccentricity
  // is zero too.
  EXPECT_NEAR(unknown.before, 90.0259, 0.0001);
  EXPECT_EQ(SelfCalEstimateLines(EstimateAccuracy(0, 0.0f, false), FormatSettings{}),
            "Est. accuracy before calib.: ±0.000°\r\nEst. accuracy after calib.: ±0.000°");
}

// Every measurement line ends in CR LF, and the shift keeps its minus sign.
TEST(SelfCalEstimates, MeasurementLinesShowTheShiftSigned) {
  EXPECT_EQ(SelfCalMeasurementLines(12, 140, -8),
            "Ring eccentricity: 12 µm\r\nEccentricity angle: 140 deg\r\nReadhead radial shift: -8 µm\r\n");
}

// The step on a scripted box.
struct SelfCalStep : ::testing::Test, testing::LoopFixture {
  // The fixture makes Calibration the active page and wraps the loop's hook, so each step's view
  // is applied to the local panels and the steps are counted.
  SelfCalStep() {
    window.input.ActivePage = pages::kCalibration;
    monitor.Hooks.SelfCalibrationProgress = [this](TickContext& ctx) {
      SelfCalStepResult r = SelfCalibrationProgress(ctx);
      if (r.view) r.view->ApplyTo(panels);
      ++steps;
      return r.outcome;
    };
    // The two bank selections the step may send, bank 0 and bank 4, are answered as successful.
    replies["Ws000:064"] = "0:00\r";
    replies["Ws004:064"] = "0:00\r";
  }
  // The SVN decides how far the step reads: 2588 reads only the counter, while 2589 and 9860 go on
  // to the result registers in bank 0. The 33.4 mm ring size makes the estimates match the 50 µm
  // example.
  void Kyrin2(uint32_t svn) {
    Connected(kTypeKyrin2);
    layer.Signature.FWverSVN = svn;
    monitor.PremerKodeRinga = 33.4f;
  }
  std::vector<std::string> Written() const {
    auto w = port->written();
    // Every tick sends the position command first; dropping it leaves only the calibration step's
    // commands.
    w.erase(w.begin());  // the position command
    return w;
  }
  SelfCalPanels panels;
  int steps = 0;
};

// A counter of 2 against a start of 1 means finished, so progress is 100. The status is also
// copied into LiveStatus.
TEST_F(SelfCalStep, Kyrin2BeforeResultRegistersShowsTheCounterOnly) {
  Kyrin2(2588);
  monitor.SelfCalCounterStart = 1;
  replies["R01:082"] = "0:00:02\r";
  const TickResult r = Tick();
  EXPECT_FALSE(r.errorExit);
  EXPECT_EQ(Written(), std::vector<std::string>{"R01:082"});
  EXPECT_EQ(panels.resultText, "Counter: 2\r\n");
  EXPECT_EQ(panels.Colour(P::Finished), C::Green);
  EXPECT_EQ(panels.progress, 100);
  EXPECT_EQ(panels.noteText, kSelfCalNoteText);
  EXPECT_EQ(monitor.LiveStatus.SelfCalStatus, 2);
}

// 0x0032 is 50 µm, 0x008C is 140° and 0xFFF8 is -8 µm. Because NoCorrection is lit, After equals
// Before (0.181), as EstimateAccuracy gives with its third argument true.
TEST_F(SelfCalStep, Kyrin2ResultsComeFromBankZeroWithTheEstimates) {
  Kyrin2(2589);
  monitor.SelfCalCounterStart = 0;
  replies["R01:082"] = "0:00:21\r";  // counter 1, no correction necessary
  replies["R02:027"] = "0:00:0032\r";
  replies["R02:029"] = "0:00:008C\r";
  replies["R02:031"] = "0:00:FFF8\r";
  const TickResult r = Tick();
  EXPECT_FALSE(r.errorExit);
  // The status is read first, then bank 0 is selected and the three two-byte result registers are
  // read in order.
  EXPECT_EQ(Written(), (std::vector<std::string>{"R01:082", "Ws000:064", "R02:027", "R02:029", "R02:031"}));
  EXPECT_EQ(panels.resultText,
            "Counter: 1\r\nRing eccentricity: 50 µm\r\nEccentricity angle: 140 deg\r\nReadhead radial shift: -8 µm\r\n"
            "Est. accuracy before calib.: ±0.181°\r\nEst. accuracy after calib.: ±0.181°");
  EXPECT_EQ(panels.Colour(P::NoCorrection), C::Orange);
}

TEST_F(SelfCalStep, Kyrin2FailedResultReadTakesTheErrorExit) {
  Kyrin2(9860);
  panels.resultText = "before";
  replies["R01:082"] = "0:00:01\r";
  replies["R02:027"] = "0:00:0032\r";
  // An error reply to the second result read ends the tick through the error exit and disconnects,
  // leaving the result text as it was.
  replies["R02:029"] = "3:00:\r";
  const TickResult r = Tick();
  EXPECT_TRUE(r.errorExit);
  EXPECT_FALSE(monitor.EncoderConnected);
  EXPECT_EQ(panels.resultText, "before");
  EXPECT_EQ(panels.Colour(P::Finished), C::Green);  // the panels were coloured before the read
}

TEST_F(SelfCalStep, Kyrin4ResultsFromTheStatusBlock) {
  Connected(kTypeKyrin4);
  monitor.PremerKodeRinga = 33.4f;
  // Bank 4 is selected and the whole 12-byte block is read at once; the geometry comes from the
  // same block as the status.
  replies["R12:000"] = "0:00:00100021000000320064FFF6\r";  // bits 20, 5, counter 1; 50 um, 100 deg, -10 um
  Tick();
  EXPECT_EQ(Written(), (std::vector<std::string>{"Ws004:064", "R12:000"}));
  EXPECT_EQ(panels.resultText,
            "Counter: 1\r\nRing eccentricity: 50 µm\r\nEccentricity angle: 100 deg\r\nReadhead radial shift: -10 µm\r\n"
            "Est. accuracy before calib.: ±0.181°\r\nEst. accuracy after calib.: ±0.181°");
  EXPECT_EQ(panels.Colour(P::UserErrMap), C::Lime);
}

// The same block is used for each type: the Sorel Rotary type gives the counter and geometry,
// while Halgo BBM 4 and Sorel Linear give no result text. The panels are reset before each type's
// tick.
TEST_F(SelfCalStep, ResultTextByType) {
  struct Case {
    uint8_t type;
    std::string text;
  };
  const std::vector<Case> cases = {
      {kTypeSorelRotary,
       "Counter: 2\r\nRing eccentricity: 12 µm\r\nEccentricity angle: 140 deg\r\nReadhead radial shift: -8 µm\r\n"},
      {kTypeHalgoBbm4, ""},
      {kTypeSorelLinear, ""},
  };
  // Status 0x00100012 (counter 2) with 0x000C = 12 µm, 0x008C = 140° and 0xFFF8 = -8 µm.
  replies["R12:000"] = "0:00:001000120000000C008CFFF8\r";
  for (const Case& c : cases) {
    Connected(c.type);
    panels = SelfCalPanels{};
    Tick();
    EXPECT_EQ(panels.resultText, c.text) << int(c.type);
    EXPECT_EQ(panels.noteText, kSelfCalNoteText);
  }
  // Halgo BBM 4 still lights its panels.
  Connected(kTypeHalgoBbm4);
  Tick();
  EXPECT_EQ(panels.Colour(P::Successful), C::Lime);
}

// Halgo reads a single byte at 0x50 (decimal 80) with no bank selection. 0x44 lights Timeout and
// UserErrMap but gives no result text.
TEST_F(SelfCalStep, HalgoReadsRegister0x50) {
  Connected(kTypeHalgo);
  replies["R01:080"] = "0:00:44\r";
  Tick();
  EXPECT_EQ(Written(), std::vector<std::string>{"R01:080"});
  EXPECT_EQ(panels.Colour(P::Timeout), C::Red);
  EXPECT_EQ(panels.Colour(P::UserErrMap), C::Lime);
  EXPECT_EQ(panels.resultText, "");
}

// A busy reply "3:00:" makes the step sleep at least 100 on the host and purge the port once, then
// continue on the loop timer without changing any panel.
TEST_F(SelfCalStep, FailedStatusReadPausesPurgesAndChangesNothing) {
  Kyrin2(9860);
  panels.SetColour(P::Finished, C::Green);
  panels.resultText = "kept";
  replies["R01:082"] = "3:00:\r";  // the encoder is busy
  const uint64_t slept = host.slept;
  const int purges = port->purges;
  const int delays = host.delays;
  const TickResult r = Tick();
  EXPECT_FALSE(r.errorExit);  // the box answered: the tick goes on
  EXPECT_EQ(r.next, NextTimer::LoopTimer);
  EXPECT_EQ(Written(), std::vector<std::string>{"R01:082"});
  EXPECT_GE(host.slept - slept, 100u);
  // The pause goes to host.slept, not host.delays, so no window events are handled during it.
  EXPECT_EQ(host.delays, delays);  // a blocking pause, no window events
  EXPECT_EQ(port->purges, purges + 1);
  EXPECT_EQ(panels.resultText, "kept");
  EXPECT_EQ(panels.Colour(P::Finished), C::Green);

  // A read the box never answered leaves the transport's result: the tick
  // ends through the error exit after its recordings.
  replies.erase("R01:082");
  const TickResult lost = Tick();
  EXPECT_TRUE(lost.errorExit);
  EXPECT_EQ(panels.resultText, "kept");
}

// Each type without self-calibration disconnects and ends the tick with the same error line. A
// final count of 4 steps shows the hook ran once per type.
TEST_F(SelfCalStep, TypesWithoutSelfCalibrationEndTheTick) {
  for (uint8_t type : {kTypeKyrin2Old, kTypeTavo, kTypeBrenna, kTypeGenericFw4}) {
    Connected(type);
    const TickResult r = Tick();
    EXPECT_TRUE(r.errorExit) << int(type);
    EXPECT_EQ(r.Lines(), std::vector<std::string>{"Error (CAL - Unknown encoder type))"}) << int(type);
    EXPECT_FALSE(monitor.EncoderConnected);
  }
  EXPECT_EQ(steps, 4);
}

TEST(SelfCalCopy, TextOfTheResults) {
  TEncoderSignature sig;
  sig.PartNumber = "QD049AFB19BLA10";
  sig.FWverStr = "2.9.12.9860";
  sig.SerialNumber = "12345678";
  SelfCalPanels panels;
  panels.timeoutCaption = "Timeout - 42 seconds expired";
  panels.SetColour(P::Finished, C::Green);
  panels.SetColour(P::Successful, C::Red);
  panels.SetColour(P::Timeout, C::Red);
  panels.SetColour(P::ParamOutOfRange, C::Red);
  panels.SetColour(P::UserErrMap, C::Lime);
  panels.resultText = "Counter: 2\r\n";
  // The status is printed as the eight-hex-digit pattern of the 32-bit value: -0x10000 becomes
  // 0xFFFF0000. Only panels that are not grey add a line: Successful red gives "Self-cal FAILED",
  // Timeout red gives the caption, UserErrMap lime gives "saved and active" and ParamOutOfRange
  // red gives "out of range". The result text comes last.
  EXPECT_EQ(SelfCalCopyText(sig, -0x10000, panels),
            "Part number: QD049AFB19BLA10\r\nFW version: 2.9.12.9860\r\nSerial number: 12345678\r\n"
            "Self-cal status: 0xFFFF0000\r\nProcedure finished\r\nSelf-cal FAILED\r\n"
            "Timeout - 42 seconds expired\r\nCalibration is saved and active\r\nInput parameters out of range\r\n"
            "Counter: 2\r\n");

  // With everything grey except a lime Successful, only the success line follows the status.
  panels.AllGrey();
  panels.SetColour(P::Successful, C::Lime);
  panels.resultText.clear();
  EXPECT_EQ(SelfCalCopyText(sig, 0x41, panels),
            "Part number: QD049AFB19BLA10\r\nFW version: 2.9.12.9860\r\nSerial number: 12345678\r\n"
            "Self-cal status: 0x00000041\r\nCalibration successful\r\n");
}

}  // namespace
}  // namespace meridot

// The error map against the emulated Kyrin encoders: layouts, checksums,
// the file, the load's checks and the store.

#include "MemoryFixture.h"
#include "diag/ErrorMapOperations.h"

namespace meridot::testing {
namespace {

// Each helper runs the real error map operation against the box that Start built, answering
// dialogs through the host's queued answers.
class ErrorMap : public MemoryFixture {
 protected:
  ErrorMapReadResult Read() { return ReadErrorMap(access, host, {}); }

  // Saves through the save dialog; the file's text, empty when none.
  std::string Save(const std::string& name = "map.csv") {
    host.saveAnswers.push_back(FileDialogResult{Path(name), 1});
    const ErrorMapSaveOutcome outcome = SaveErrorMap(access, host, panels, {});
    return outcome.path.empty() ? std::string() : ReadFile(outcome.path);
  }
  // Writes the text to load.csv and queues that path as the open dialog's answer, so LoadErrorMap
  // reads exactly this text.
  ErrorMapLoadOutcome Load(const std::string& text) {
    WriteFile(Path("load.csv"), text);
    host.openAnswers.push_back(FileDialogResult{Path("load.csv"), 1});
    return LoadErrorMap(access, host, {});
  }
  // A clean file for `banks` banks, with value(p) at point p.
  static std::string MapFile(int banks, int (*value)(int), int skip = -1) {
    // Two header lines, then one "point;value" line per point, banks*64 in all; the point equal to
    // skip gets no line.
    std::string text = "Kyrin Error Map;Serial: x\r\nPoint;Value\r\n";
    for (int p = 0; p < banks * 64; ++p)
      if (p != skip) text += std::to_string(p) + ";" + std::to_string(value(p)) + "\r\n";
    return text;
  }
  // Gives values from -100 to 99 that include negatives, e.g. point 250 gives 250 % 200 - 100 =
  // -50.
  static int Ramp(int p) { return (p % 200) - 100; }
};

// The unwrap looks at the step between consecutive raw bytes: a step larger than 150 in size
// shifts the offset by 256 against it, and the offset persists until an opposite jump cancels it.
TEST(ErrorMapUnwrapTest, StepsBeyond150WrapTheByte) {
  struct Case {
    std::vector<int> raw, charted;
  };
  // Traced: {127, -128, -1} steps by -255 first, so the offset becomes +256 and gives 128. The
  // next step is +127, so the offset stays and gives -1 + 256 = 255.
  const Case cases[] = {
      {{120, -120, 120}, {120, 136, 120}},
      {{-120, 120, -120}, {-120, -136, -120}},
      {{0, 150, 0, -150}, {0, 150, 0, -150}},  // exactly 150 is no wrap
      {{100, -100, 60}, {100, 156, 60}},        // -200 wraps, then +160 unwraps
      {{127, -128, -1}, {127, 128, 255}},
  };
  for (const Case& c : cases) {
    ErrorMapUnwrap unwrap;
    std::vector<int> charted;
    for (int v : c.raw) charted.push_back(unwrap.Next(v));
    EXPECT_EQ(charted, c.charted);
  }
}

TEST_F(ErrorMap, LayoutsFollowTypeAndFirmware) {
  struct Case {
    const char* profile;
    int points;
    std::string labelStart;
    std::string labelEnd;
  };
  // kyrin2-fw2.2 has 256 one-byte points with four page checksums (12 to 15). fw2.3 has 512
  // points. kyrin4 has 512 two-byte points over banks 8 to 23.
  const Case cases[] = {
      {"kyrin2-fw2.2", 256, "Checksum:\r\nPage 12: ", "\r\nPage 15: "},
      {"kyrin2-fw2.3", 512, "Checksum:\r\nPage  8: ", "\r\nPage  9: "},
      {"kyrin4", 512, "Checksum:\r\nBank 8: ", "Bank 23: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.profile);
    Start(c.profile);
    LogTraffic();
    std::vector<std::string> labels;
    ErrorMapFeedback feedback{[&](const std::string& t) { labels.push_back(t); }, {}};
    const ErrorMapReadResult r = ReadErrorMap(access, host, feedback);
    ASSERT_EQ(r.points.size(), static_cast<std::size_t>(c.points));
    EXPECT_EQ(r.points.front().x, 0);
    EXPECT_EQ(r.points.back().x, c.points - 1);
    EXPECT_EQ(r.verdict, ChecksumVerdict::Match) << r.label;
    EXPECT_TRUE(r.label.starts_with(c.labelStart)) << r.label;
    EXPECT_NE(r.label.find(c.labelEnd), std::string::npos) << r.label;
    EXPECT_EQ(r.computed, r.stored);
    // The first progress label names the first bank read: 12 for the four-bank layout, 8 for the
    // others. The last label is the checksum label itself.
    EXPECT_EQ(labels.front(), c.points == 256 ? "Reading Bank 12" : "Reading Bank 8");
    EXPECT_EQ(labels.back(), r.label);
    const std::string sent = Sent();
    // The stored checksums: bank 0 from 0x37 first, then the layout's own place.
    const std::string tail = c.points == 256 ? "Ws000:064\nR08:055\nR04:059\n"
                             : c.labelStart.find("Bank") != std::string::npos
                                 ? "Ws000:064\nR08:055\nWs024:064\nR16:000\n"
                                 : "Ws000:064\nR08:055\nR08:055\n";
    // Commands read as "Ws<value>:<register>" and "R<count>:<register>": "Ws000:064" selects bank
    // 0 through register 0x40, and "R08:055" reads 8 bytes from register 55 (0x37).
    EXPECT_TRUE(sent.ends_with(tail)) << sent;
    EXPECT_TRUE(host.messages.empty());
  }
}

TEST_F(ErrorMap, TheWholeLabelOfFourBanks) {
  Start("kyrin2-fw2.2");
  const ErrorMapReadResult r = Read();
  // There is one "Page N: computed / stored" pair per bank, and the pages are numbered from 12.
  ASSERT_EQ(r.stored.size(), 4u);
  std::string expected = "Checksum:";
  for (int k = 0; k < 4; ++k)
    expected += "\r\nPage " + std::to_string(12 + k) + ": " + std::to_string(r.computed[k]) + " / " +
                std::to_string(r.stored[k]);
  EXPECT_EQ(r.label, expected);
}

TEST_F(ErrorMap, SixteenBitPointsAndOneBadChecksum) {
  Start("kyrin4");
  // On kyrin4 each point takes two bytes, so byte 0 of bank 9 is point (9 - 8) * 32 = 32.
  Poke(9, 0, 0xFF);  // point 32, not stored: its bank's checksum no longer agrees
  Poke(9, 1, 0xFE);
  const ErrorMapReadResult r = Read();
  ASSERT_EQ(r.points.size(), 512u);
  // 0xFF then 0xFE reads as 0xFFFE = -2, so the high byte comes first.
  EXPECT_EQ(r.points[32].y, -2);
  EXPECT_EQ(r.verdict, ChecksumVerdict::Mismatch);
  // Index 1 of computed and stored is bank 9, the only bank poked.
  EXPECT_NE(r.computed[1], r.stored[1]);
  for (std::size_t k = 0; k < r.computed.size(); ++k)
    if (k != 1) {
      EXPECT_EQ(r.computed[k], r.stored[k]) << k;
    }
  EXPECT_TRUE(r.label.ends_with("\r\n"));

  // The save reads afresh and refuses, before any dialog.
  EXPECT_EQ(Save(), "");
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Error reading Error Map from encoder!"});
  EXPECT_TRUE(host.dialogTitles.empty());
}

TEST_F(ErrorMap, SavedFileHasHeaderAndOneLinePerPoint) {
  Start("kyrin2-fw2.2");
  // The dialog answer says map.txt, yet the file is checked under map.csv, so the save writes
  // under the .csv extension.
  const std::string text = Save("map.txt");
  ASSERT_FALSE(text.empty());
  EXPECT_TRUE(std::filesystem::exists(Path("map.csv")));
  EXPECT_EQ(host.dialogTitles, std::vector<std::string>{"Save Error Map data"});
  EXPECT_EQ(host.lastSaveFilter, "Comma separated (*.csv)|*.csv");
  char serial[16];
  std::snprintf(serial, sizeof serial, "%08X", access.DirectRegisterSummary.BissSerial);
  const std::string header = "Kyrin Error Map;Serial: " + access.Signature.SerialNumber + ";Part: " +
                             access.Signature.PartNumber + ";Serial#: 0x" + serial + ";DeviID: " + panels.deviceId +
                             ";ManufID: " + panels.manufacturer + "\r\nPoint;Value\r\n";
  ASSERT_TRUE(text.starts_with(header)) << text.substr(0, 200);
  const ErrorMapReadResult r = Read();
  std::string body;
  for (const auto& p : r.points) body += std::to_string(p.x) + ";" + std::to_string(p.y) + "\r\n";
  // The body must match a fresh read point for point, in the same "x;y" form, with CRLF line ends.
  EXPECT_EQ(text.substr(header.size()), body);
  EXPECT_NE(body.find(";-"), std::string::npos);  // negative values carry their sign
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(ErrorMap, RoundTripThroughTheFileAndTheStore) {
  Start("kyrin2");
  const std::string saved = Save();
  ASSERT_FALSE(saved.empty());
  const std::vector<ErrorMapPoint> before = Read().points;
  // Byte 5 is changed in every bank from 8 to 15 and flashed, so point 5 differs from the saved
  // file before the load.
  for (int bank = 8; bank <= 15; ++bank) Poke(bank, 5, 33);
  Store(0x63);
  ASSERT_NE(Read().points[5].y, before[5].y);

  LogTraffic();
  const ErrorMapLoadOutcome outcome = Load(saved);
  EXPECT_TRUE(outcome.written);
  EXPECT_EQ(outcome.errors, "");
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Sucessfully written banks: 8, 9, 10, 11, 12, 13, 14, 15, "});
  const std::string sent = Sent();
  EXPECT_TRUE(sent.starts_with("Ws008:064\n")) << sent.substr(0, 40);
  // The load ends with the store sequence. Register 73 gets 99, the same value that Store(0x63)
  // sends.
  EXPECT_TRUE(sent.ends_with("Ws180:072\nWs099:073\n")) << sent;
  EXPECT_EQ(host.dialogTitles.back(), "Load error map");
  PowerCycle();
  const ErrorMapReadResult after = Read();
  EXPECT_EQ(after.verdict, ChecksumVerdict::Match);
  ASSERT_EQ(after.points.size(), before.size());
  // Only after a power cycle do the values come from flash, which proves the load was stored and
  // not just written.
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after.points[i].y, before[i].y) << i;
}

TEST_F(ErrorMap, UnwrappedValuesAreSavedAsChartedAndRefusedOnLoad) {
  Start("kyrin2");
  // Byte 136 (-120) between two bytes of 120 makes raw steps of -240 and +240, so the middle point
  // is charted as 120 + 16 = 136.
  Poke(8, 0, 120);
  Poke(8, 1, static_cast<uint8_t>(-120));
  Poke(8, 2, 120);
  Store(0x63);
  const std::string saved = Save();
  ASSERT_NE(saved.find("\r\n1;136\r\n"), std::string::npos);
  host.messages.clear();
  const auto b8 = encoder().StoredBank(8);
  LogTraffic();
  const ErrorMapLoadOutcome outcome = Load(saved);
  EXPECT_FALSE(outcome.written);
  EXPECT_EQ(outcome.errors, "Point value out of range at line 4): 1;136");
  EXPECT_EQ(Sent(), "");
  EXPECT_EQ(encoder().StoredBank(8), b8);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Errors were encountered during loading / writting error map:\r\n"
                                                     "Point value out of range at line 4): 1;136"});
}

TEST_F(ErrorMap, FileRulesDecideWhetherAnythingIsWritten) {
  Start("kyrin2-fw2.2");  // 4 banks: 256 points, 258 lines
  const std::string clean = MapFile(4, Ramp);
  struct Case {
    const char* what;
    std::string text;
    bool written;
    std::vector<std::string> messages;
  };
  // Cuts the file just before the line for point 255, which leaves 257 lines.
  std::string oneShort = clean.substr(0, clean.rfind("255;"));
  // A 259th line that repeats point 7 with a valid value is accepted. The later line wins, as
  // checked after the loop.
  std::string twice = clean + "7;-60\r\n";
  // 257 lines: one short, so one more correct line makes it long enough.
  std::string missing = MapFile(4, Ramp, 3) + "9;" + std::to_string(Ramp(9)) + "\r\n";
  const std::string errorsTitle = "Errors were encountered during loading / writting error map:\r\n";
  const Case cases[] = {
      {"clean", clean, true, {"Sucessfully written banks: 12, 13, 14, 15, "}},
      {"one line short", oneShort, false, {"Number of lines in the file is not correct (512+2)"}},
      {"extra correct line, point given twice", twice, true, {"Sucessfully written banks: 12, 13, 14, 15, "}},
      {"trailing separator", clean + "5;1;\r\n", false, {errorsTitle + "Ignoring data at line 259: 5;1;\r\n"}},
      {"empty last line", clean + "\r\n", false, {errorsTitle + "Ignoring data at line 259: \r\n"}},
      {"point -1", clean + "-1;5\r\n", false, {errorsTitle + "Bank number out of allowed range at line 259): -1;5"}},
      {"point 256 of a 4-bank map", clean + "256;5\r\n", false,
       {errorsTitle + "Bank number out of allowed range at line 259): 256;5"}},
      {"not a number", clean + "x;5\r\n", false, {errorsTitle + "Convert Error at line 259: x;5\r\n"}},
      {"first line", "Kyrin Map\r\nPoint;Value\r\n", false, {errorsTitle + "Can't find \"Kyrin Error Map\" on Line 1!"}},
      {"second line", "Kyrin Error Map\r\nPoint,Value\r\n0;1\r\n", false,
       {errorsTitle + "Can't find \"Point;Value\" on Line 2!"}},
      {"empty file", "", false, {"Number of lines in the file is not correct (512+2)"}},
  };
  // Whenever a case is refused, Sent() must be empty, so no bank is written in part. The host must
  // also be left not busy after every case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.messages.clear();
    LogTraffic();
    const ErrorMapLoadOutcome outcome = Load(c.text);
    EXPECT_EQ(outcome.written, c.written);
    EXPECT_EQ(MessageTexts(), c.messages);
    if (!c.written) {
      EXPECT_EQ(Sent(), "");
    }
    EXPECT_FALSE(host.busy);
  }
  // The last clean load: point 7 took its second value, point 3 was missing.
  ASSERT_EQ(Load(twice).written, true);
  PowerCycle();
  ErrorMapReadResult r = Read();
  EXPECT_EQ(r.points[7].y, -60);
  EXPECT_EQ(r.points[8].y, Ramp(8));
  ASSERT_TRUE(Load(missing).written);
  r = Read();
  // Point 3 had no line in the file and reads back as 0, while its neighbours keep their Ramp
  // values.
  EXPECT_EQ(r.points[3].y, 0);
  EXPECT_EQ(r.points[4].y, Ramp(4));
}

TEST_F(ErrorMap, CancelledDialogsChangeNothing) {
  Start("kyrin2");
  LogTraffic();
  EXPECT_FALSE(LoadErrorMap(access, host, {}).written);  // no answer queued: cancelled
  const ErrorMapSaveOutcome save = SaveErrorMap(access, host, panels, {});
  EXPECT_EQ(save.path, "");
  // The cancelled save still reads the map; only the file is skipped.
  EXPECT_EQ(save.read.verdict, ChecksumVerdict::Match);
  EXPECT_EQ(host.dialogTitles, (std::vector<std::string>{"Load error map", "Save Error Map data"}));
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(Sent().find("Ws180:072"), std::string::npos);  // nothing stored
  EXPECT_TRUE(std::filesystem::is_empty(dir));
}

TEST_F(ErrorMap, OtherEncodersAreRefusedWithoutTouchingRegisters) {
  // Each of these profiles is refused by read, zero and load alike, with no register traffic and
  // one kErrorMapUnknownType message per call.
  for (const char* profile : {"halgo", "kyrin2-old", "sorel-rotary"}) {
    SCOPED_TRACE(profile);
    Start(profile);
    host.messages.clear();
    LogTraffic();
    EXPECT_TRUE(Read().refused);
    EXPECT_EQ(ZeroErrorMap(access, host, {}), "");
    EXPECT_FALSE(Load(MapFile(8, Ramp)).written);
    EXPECT_EQ(Sent(), "");
    EXPECT_EQ(MessageTexts(), std::vector<std::string>(3, kErrorMapUnknownType));
  }
  // A Kyrin-4 reads its map but neither loads nor clears it.
  Start("kyrin4");
  host.messages.clear();
  LogTraffic();
  EXPECT_FALSE(Load(MapFile(8, Ramp)).written);
  EXPECT_EQ(ZeroErrorMap(access, host, {}), "");
  EXPECT_EQ(Sent(), "");
  // Kyrin-4 is refused only for load and zero, so exactly two kErrorMapKyrin2Only messages appear.
  EXPECT_EQ(MessageTexts(), std::vector<std::string>(2, kErrorMapKyrin2Only));
}

TEST_F(ErrorMap, ZeroAllClearsAndStores) {
  Start("kyrin2-fw2.2");
  std::vector<std::string> labels;
  LogTraffic();
  EXPECT_EQ(ZeroErrorMap(access, host, {[&](const std::string& t) { labels.push_back(t); }, {}}), "");
  // One label per bank, in order from 12 to 15.
  EXPECT_EQ(labels, (std::vector<std::string>{"Writing Bank 12", "Writing Bank 13", "Writing Bank 14", "Writing Bank 15"}));
  // After the banks, register 63 gets 0, then the store sequence with 99 follows.
  EXPECT_TRUE(Sent().ends_with("Ws000:063\nWs180:072\nWs099:073\n"));
  PowerCycle();
  const ErrorMapReadResult r = Read();
  EXPECT_EQ(r.verdict, ChecksumVerdict::Match);
  for (const auto& p : r.points) EXPECT_EQ(p.y, 0);
}

TEST_F(ErrorMap, AFailedAccessKeepsThePointsAndReportsIt) {
  Start("kyrin2");
  int toggles = 0;
  std::vector<std::string> labels;
  // The read of the third bank times out.
  ErrorMapFeedback feedback{[&](const std::string& t) { labels.push_back(t); },
                            [&] {
                              if (++toggles == 3) box->SetFaultOnce("timeout");
                            }};
  const ErrorMapReadResult r = ReadErrorMap(access, host, feedback);
  EXPECT_EQ(r.verdict, ChecksumVerdict::None);
  EXPECT_EQ(r.logLine, "Error (" + access.BissErrorText + ")");
  EXPECT_FALSE(access.BissErrorText.empty());
  EXPECT_EQ(r.label, "Reading Bank 10");
  EXPECT_EQ(labels.back(), "Reading Bank 10");
  // The two banks read before the failure, 2 * 64 points, are kept. The error goes to logLine
  // instead of a message box.
  EXPECT_EQ(r.points.size(), 128u);
  EXPECT_TRUE(host.messages.empty());
}

}  // namespace
}  // namespace meridot::testing

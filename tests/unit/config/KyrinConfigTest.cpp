// The Kyrin page's read and write: register traces by firmware build on a
// scripted device, the guard and the range check, and round trips through
// the emulator's store and power cycle.

#include <gtest/gtest.h>

#include "ConfigWorld.h"
#include "config/KyrinConfig.h"

namespace meridot {
namespace {

using testing::ConfigWorld;
using Strings = std::vector<std::string>;

// A Kyrin-2 on the scripted device (every read answers zeros).
void ScriptedKyrin2(ConfigWorld& w, uint32_t svn, unsigned stLength = 19) {
  // Sets up a Kyrin-2 with a chosen firmware build and a singleturn length of 19 unless given.
  w.access().EncoderType = kTypeKyrin2;
  w.access().Signature.FWverSVN = svn;
  w.access().StLength = static_cast<uint8_t>(stLength);
  w.access().MtLength = 16;
}

// The build number, the exact read trace it should produce, and whether the arc and timeout edits
// end up enabled.
struct ReadCase {
  uint32_t svn;
  Strings sent;
  bool arcEnabled, timeoutEnabled;
};

class Kyrin2Read : public ::testing::TestWithParam<ReadCase> {};

TEST_P(Kyrin2Read, ReadsTheRegistersTheBuildHas) {
  const ReadCase& c = GetParam();
  ConfigWorld w;
  ScriptedKyrin2(w, c.svn);
  ASSERT_TRUE(ReadKyrinConfig(w.s()));
  // The build decides which single registers are read between the filters and the bank read. Per
  // the cases, 2210 adds 46, 2211 adds 24, 2589 adds two bytes at 25 and enables the arc, and 9568
  // adds 33 and enables the timeout.
  EXPECT_EQ(w.sent(), c.sent);
  EXPECT_EQ(w.view.edCAL_arcEnabled, c.arcEnabled);
  EXPECT_EQ(w.view.edCAL_timeoutEnabled, c.timeoutEnabled);
  // All-zero replies give a sum of 0 against a stored byte of 0.
  EXPECT_EQ(w.view.lblCkecksumConfigKyrin.text, "Checksum: 0 / 0");
}

// Selects bank 0, then reads the five 32-bit fields, four bytes each, at registers 0, 4, 8, 12 and
// 16.
const Strings kFilters = {"Ws000:064", "R04:000", "R04:004", "R04:008", "R04:012", "R04:016"};
// Takes head by value, so each call appends to its own copy and kFilters stays as it is.
Strings With(Strings head, const Strings& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// Every build selects bank 0 again just before the 64-byte read; the builds differ only in the
// single reads placed before it.
INSTANTIATE_TEST_SUITE_P(
    Builds, Kyrin2Read,
    ::testing::Values(ReadCase{1522, With(kFilters, {"Ws000:064", "R64:000"}), false, false},
                      ReadCase{2210, With(kFilters, {"R01:046", "Ws000:064", "R64:000"}), false, false},
                      ReadCase{2211, With(kFilters, {"R01:024", "R01:046", "Ws000:064", "R64:000"}), false, false},
                      ReadCase{2588, With(kFilters, {"R01:024", "R01:046", "Ws000:064", "R64:000"}), false, false},
                      ReadCase{2589, With(kFilters, {"R01:024", "R02:025", "R01:046", "Ws000:064", "R64:000"}),
                               true, false},
                      ReadCase{9567, With(kFilters, {"R01:024", "R02:025", "R01:046", "Ws000:064", "R64:000"}),
                               true, false},
                      ReadCase{9568,
                               With(kFilters, {"R01:024", "R02:025", "R01:033", "R01:046", "Ws000:064", "R64:000"}),
                               true, true}));

TEST(KyrinRead, ShowsTheEmulatorsBankAndItsChecksum) {
  ConfigWorld w("kyrin2");
  // The stale edit shows that the read overwrites each field it reads.
  w.view.edKC_VelFiltSpeed = "stale";
  ASSERT_TRUE(ReadKyrinConfig(w.s()));
  EXPECT_EQ(w.view.edKC_ZeroOffset, "0");
  EXPECT_EQ(w.view.edKC_PosFiltVal, "8");
  EXPECT_EQ(w.view.edKC_PosFiltSpeed, "1000");
  EXPECT_EQ(w.view.edKC_VelFiltVal, "16");
  EXPECT_EQ(w.view.edKC_VelFiltSpeed, "500");
  EXPECT_EQ(w.view.edKC_MTarc, "64");
  // Arc 64 shows as plus or minus 90.0 degrees, with the plus-minus sign written as its two UTF-8
  // bytes.
  EXPECT_EQ(w.view.lblKC_MTarc, "\xC2\xB1" "90.0 deg");
  EXPECT_EQ(w.view.edCAL_arc, "360");
  EXPECT_EQ(w.view.edCAL_timeout, "10");
  EXPECT_EQ(w.view.edKC_WriteProtect, "0xA6");
  EXPECT_EQ(w.view.lblKC_WriteProtect, "Write allowed");
  // RegisterBuffer holds the last full bank read, so on a match its byte 63 is both the sum and
  // the stored value.
  const TBiSS_bank& bank = w.access().RegisterBuffer;
  EXPECT_TRUE(w.view.lblCkecksumConfigKyrin.text.starts_with("Checksum: "));
  EXPECT_EQ(w.view.lblCkecksumConfigKyrin.colour, (Rgb{174, 255, 215}));
  EXPECT_EQ(w.view.lblCkecksumConfigKyrin.text,
            "Checksum: " + std::to_string(bank[63]) + " / " + std::to_string(bank[63]));
}

TEST(KyrinRead, Kyrin4ReadsBanks4Then3) {
  ConfigWorld w("kyrin4");
  std::vector<std::string> progress;
  // repaint runs during the read and captures the checksum label, which shows progress text before
  // each bank.
  w.s().repaint = [&] { progress.push_back(w.view.lblCkecksumConfigKyrin.text); };
  ASSERT_TRUE(ReadKyrinConfig(w.s()));
  // Kyrin-4 reads one byte at 12 and two at 4 in bank 4, then all of bank 3, and skips the Kyrin-2
  // filter reads. Its velocity filter speed stays blank.
  EXPECT_EQ(w.sent(), (Strings{"Ws004:064", "R01:012", "R02:004", "Ws003:064", "R64:000"}));
  EXPECT_EQ(progress, (Strings{"Reading Bank 4...", "Reading Bank 3..."}));
  EXPECT_EQ(w.view.edKC_PosFiltSpeed, "1000");
  EXPECT_EQ(w.view.edKC_VelFiltSpeed, "");
  EXPECT_EQ(w.view.edCAL_arc, "360");
  EXPECT_EQ(w.view.edCAL_timeout, "10");
  EXPECT_EQ(w.view.edKC_WriteProtect, "0xA6");
  EXPECT_EQ(w.view.lblCkecksumConfigKyrin.colour, (Rgb{174, 255, 215}));
}

TEST(KyrinRead, WriteProtectTextsAndChecksumMismatch) {
  ConfigWorld w;
  ScriptedKyrin2(w, 9000);
  // Register 46 answers 0x0A. The bank reply below is "01" followed by 126 zero digits, which fill
  // bytes 1 to 63.
  w.rec.device.replies["R01:046"] = "0:00:0A";
  // Byte 0 = 1, byte 63 = 0: sum 1 against 0.
  w.rec.device.replies["R64:000"] = "0:00:01" + std::string(126, '0');
  ASSERT_TRUE(ReadKyrinConfig(w.s()));
  // 0x0A shows without padding and is not 0xA6, so the state reads read only.
  EXPECT_EQ(w.view.edKC_WriteProtect, "0xA");
  EXPECT_EQ(w.view.lblKC_WriteProtect, "Read Only");
  EXPECT_EQ(w.view.lblCkecksumConfigKyrin.text, "Checksum: 1 / 0");
  EXPECT_EQ(w.view.lblCkecksumConfigKyrin.colour, (Rgb{255, 91, 91}));
}

TEST(KyrinRead, FailureKeepsWhatWasFilledAndTheChecksumLine) {
  ConfigWorld w;
  ScriptedKyrin2(w, 9000);
  w.view.lblCkecksumConfigKyrin = {"Checksum: 5 / 5", Rgb{174, 255, 215}};
  // The reply carries four bytes, 00000007, so the zero offset reads 7.
  w.rec.device.replies["R04:000"] = "0:00:00000007";
  // A "3:00:" reply fails the third filter read; the access layer's text for it is "BiSS Timeout".
  w.rec.device.replies["R04:008"] = "3:00:";
  EXPECT_FALSE(ReadKyrinConfig(w.s()));
  // The read stops at the failure: no later register, no bank reselect and no full read.
  EXPECT_EQ(w.sent(), (Strings{"Ws000:064", "R04:000", "R04:004", "R04:008"}));
  EXPECT_EQ(w.view.edKC_ZeroOffset, "7");
  EXPECT_EQ(w.view.edKC_PosFiltVal, "0");
  EXPECT_EQ(w.view.edKC_PosFiltSpeed, "");
  EXPECT_EQ(w.log, (Strings{"Error (BiSS Timeout\r\nCMD: R04:008 RCV: 3:00:)"}));
  // With no full bank read, the earlier checksum line stays as it was.
  EXPECT_EQ(w.view.lblCkecksumConfigKyrin.text, "Checksum: 5 / 5");
}

TEST(KyrinRead, OldKyrin2ReadsNothingAndShowsNoStaleChecksum) {
  ConfigWorld w;
  w.access().EncoderType = kTypeKyrin2Old;
  // A leftover buffer byte and a filled edit check that nothing stale is shown for a type without
  // configuration registers.
  w.access().RegisterBuffer[0] = 9;
  w.view.edKC_ZeroOffset = "12";
  // The read succeeds with no traffic, blanks the edits and replaces the checksum line with a
  // notice that has no colour.
  EXPECT_TRUE(ReadKyrinConfig(w.s()));
  EXPECT_TRUE(w.sent().empty());
  EXPECT_EQ(w.view.edKC_ZeroOffset, "");
  EXPECT_EQ(w.view.lblCkecksumConfigKyrin.text, "No configuration registers");
  EXPECT_FALSE(w.view.lblCkecksumConfigKyrin.colour);
}

// --- write ------------------------------------------------------------------

void FillKyrin2Page(ConfigView& v) {
  // The five 32-bit fields get 5, 1, 2, 3 and 4, so each field's last register carries the value
  // and its other three carry 0.
  v.edKC_ZeroOffset = "5";
  v.edKC_PosFiltVal = "1";
  v.edKC_PosFiltSpeed = "2";
  v.edKC_VelFiltVal = "3";
  v.edKC_VelFiltSpeed = "4";
  v.edKC_MTarc = "64";
  v.edKC_WriteProtect = "0xA6";
}

// The field writes of the page filled above, bank select first.
const Strings kKyrin2Fields = {"Ws000:064", "Ws000:000", "Ws000:001", "Ws000:002", "Ws005:003",
                               "Ws000:004", "Ws000:005", "Ws000:006", "Ws001:007", "Ws000:008",
                               "Ws000:009", "Ws000:010", "Ws002:011", "Ws000:012", "Ws000:013",
                               "Ws000:014", "Ws003:015", "Ws000:016", "Ws000:017", "Ws000:018",
                               "Ws004:019"};
// The store sequence is two register writes followed by F and N. The restart test below shows F is
// not sent when the session has its own power switch.
const Strings kStore = {"Ws180:072", "Ws099:073", "F", "N"};

// A build number and the single-register writes it adds after the 32-bit fields.
struct WriteCase {
  uint32_t svn;
  Strings extra;  // field writes after the five 32-bit fields
};

class Kyrin2Write : public ::testing::TestWithParam<WriteCase> {};

// Kyrin-2 writes go to bank 0 and end with the store sequence, after which the page is read back.
TEST_P(Kyrin2Write, WritesTheFieldsTheBuildHasThenStoresAndRestarts) {
  ConfigWorld w;
  ScriptedKyrin2(w, GetParam().svn);
  FillKyrin2Page(w.view);
  ASSERT_EQ(WriteKyrinConfig(w.s()), ConfigOutcome::Done);
  Strings expected = With(With(kKyrin2Fields, GetParam().extra), kStore);
  ASSERT_GE(w.sent().size(), expected.size());
  EXPECT_EQ(Strings(w.sent().begin(), w.sent().begin() + static_cast<long>(expected.size())), expected);
  // Then the page is read again.
  EXPECT_EQ(w.sent()[expected.size()], "Ws000:064");
  // The reread ends with the full bank read.
  EXPECT_EQ(w.sent().back(), "R64:000");
  // A completed write leaves the host no longer busy.
  EXPECT_FALSE(w.host().busy);
}

// Per the cases, builds 1523 to 9572 write the write-protect byte to 46, and 2211 onwards write
// the arc, 64, to 24. Build 9573 writes the arc but not register 46.
INSTANTIATE_TEST_SUITE_P(Builds, Kyrin2Write,
                         ::testing::Values(WriteCase{1522, {}}, WriteCase{1523, {"Ws166:046"}},
                                           WriteCase{2210, {"Ws166:046"}},
                                           WriteCase{2211, {"Ws064:024", "Ws166:046"}},
                                           WriteCase{9572, {"Ws064:024", "Ws166:046"}},
                                           WriteCase{9573, {"Ws064:024"}}));

TEST(KyrinWrite, RestartWaitsAndSwitchesThroughThePowerSwitch) {
  ConfigWorld w;
  ScriptedKyrin2(w, 9000);
  FillKyrin2Page(w.view);
  std::vector<std::string> steps;
  // onDelay records each non-blocking delay; blocking waits are counted in slept instead.
  w.host().onDelay = [&](uint32_t ms) { steps.push_back("Delay " + std::to_string(ms)); };
  uint64_t sleptBefore = 0;
  w.s().switchPower = [&](bool on) {
    steps.push_back(on ? "on" : "off");
    // The blocking time is measured from the moment power goes off.
    if (!on) sleptBefore = w.host().slept;
    else steps.push_back("blocked " + std::to_string(w.host().slept - sleptBefore));
  };
  const int delaysBefore = w.host().delays;
  ASSERT_EQ(WriteKyrinConfig(w.s()), ConfigOutcome::Done);
  // One 500 ms delay comes before power goes off, and 1200 ms of blocking sleep separates off from
  // on.
  EXPECT_EQ(steps, (Strings{"Delay 500", "off", "on", "blocked 1200"}));
  EXPECT_EQ(w.host().delays - delaysBefore, 1);  // the other waits block
  EXPECT_FALSE(w.Sent("F"));  // the session's switch did the switching
}

TEST(KyrinWrite, WriteProtectGuard) {
  struct Case {
    const char* edit;
    std::deque<bool> answers;
    bool informed, asked;
    ConfigOutcome outcome;
  };
  // "0xA6" goes straight through, and an empty edit only informs. "0x0" informs, then asks, and
  // the answer decides between Declined and Done.
  for (const Case& c : {Case{"0xA6", {}, false, false, ConfigOutcome::Done},
                        Case{"", {}, true, false, ConfigOutcome::Done},
                        Case{"0x0", {false}, true, true, ConfigOutcome::Declined},
                        Case{"0x0", {true}, true, true, ConfigOutcome::Done}}) {
    ConfigWorld w;
    ScriptedKyrin2(w, 9000);
    FillKyrin2Page(w.view);
    w.view.edKC_WriteProtect = c.edit;
    w.host().confirmAnswers = c.answers;
    EXPECT_EQ(WriteKyrinConfig(w.s()), c.outcome) << c.edit;
    EXPECT_EQ(!w.host().messages.empty(), c.informed) << c.edit;
    if (c.informed) {
      EXPECT_EQ(w.host().messages[0].text, "Encoder is write protected.");
    }
    EXPECT_EQ(!w.host().confirmations.empty(), c.asked) << c.edit;
    if (c.asked) {
      EXPECT_EQ(w.host().confirmations[0],
                "Encoder Write Protect register contents is not 0xA6.\r\n"
                "This operation will irreversibly lock the encoder!\r\nAre you sure?");
    }
    if (c.outcome == ConfigOutcome::Declined) {
      EXPECT_TRUE(w.sent().empty());
    }
    // An empty edit leaves register 0x2E alone.
    if (c.outcome == ConfigOutcome::Done) {
      // Whichever value the edit holds is written to register 46; with an empty edit, neither
      // write appears.
      EXPECT_EQ(w.Sent("Ws166:046") || w.Sent("Ws000:046"), std::string(c.edit) != "") << c.edit;
    }
    // Every outcome, declined included, leaves the host not busy.
    EXPECT_FALSE(w.host().busy);
  }
}

TEST(KyrinWrite, ZeroRangeByTheSingleturnLength) {
  struct Case {
    const char* zero;
    unsigned st;
    bool accepted;
  };
  // The zero must lie in 0 to 2^st - 1. With 12 bits, 4095 passes and 4096 fails. 32 bits allow
  // 4294967295, 31 bits stop at 2147483647, and -1 is refused. Empty and non-numeric text pass
  // this check.
  for (const Case& c : {Case{"4095", 12, true}, Case{"4096", 12, false}, Case{"-1", 12, false},
                        Case{"", 12, true}, Case{"junk", 12, true}, Case{"4294967295", 32, true},
                        Case{"4294967296", 32, false}, Case{"2147483648", 31, false},
                        Case{"2147483647", 31, true}}) {
    ConfigWorld w;
    ScriptedKyrin2(w, 9000, c.st);
    FillKyrin2Page(w.view);
    w.view.edKC_ZeroOffset = c.zero;
    const ConfigOutcome outcome = WriteKyrinConfig(w.s());
    if (c.accepted) {
      // The write goes on to the registers ("junk" then stops at the field).
      EXPECT_TRUE(w.Sent("Ws000:064")) << c.zero;
      // An accepted zero may still raise a message, such as the integer error for "junk", but not
      // the range one.
      EXPECT_TRUE(w.host().messages.empty() || w.host().messages[0].text != "Zero position is out of range") << c.zero;
    } else {
      EXPECT_EQ(outcome, ConfigOutcome::Refused) << c.zero;
      ASSERT_EQ(w.host().messages.size(), 1u) << c.zero;
      EXPECT_EQ(w.host().messages[0].text, "Zero position is out of range");
      // A range refusal comes before the bank select.
      EXPECT_TRUE(w.sent().empty()) << c.zero;
    }
  }
}

TEST(KyrinWrite, EmptyZeroIsNotWritten) {
  ConfigWorld w;
  ScriptedKyrin2(w, 9000);
  FillKyrin2Page(w.view);
  w.view.edKC_ZeroOffset = "";
  ASSERT_EQ(WriteKyrinConfig(w.s()), ConfigOutcome::Done);
  // An empty zero skips registers 0 to 3, so right after the bank select comes the first byte of
  // the position filter.
  EXPECT_EQ(w.sent()[1], "Ws000:004");
}

TEST(KyrinWrite, InvalidFieldStopsBeforeTheStore) {
  ConfigWorld w;
  ScriptedKyrin2(w, 9000);
  FillKyrin2Page(w.view);
  // "12a" goes in the third field, registers 8 to 11.
  w.view.edKC_PosFiltSpeed = "12a";
  EXPECT_EQ(WriteKyrinConfig(w.s()), ConfigOutcome::Refused);
  // Nine commands went out (the bank select, the zero and the position filter) before the bad
  // field stopped the write.
  EXPECT_EQ(w.sent(), Strings(kKyrin2Fields.begin(), kKyrin2Fields.begin() + 9));
  ASSERT_EQ(w.host().messages.size(), 1u);
  EXPECT_EQ(w.host().messages[0].text, "'12a' is not a valid integer value");
  // A text error reaches the user through the host, not the log, and gives Refused rather than
  // Failed.
  EXPECT_TRUE(w.log.empty());
}

TEST(KyrinWrite, RefusedRegisterStopsBeforeTheStore) {
  ConfigWorld w;
  ScriptedKyrin2(w, 9000);
  FillKyrin2Page(w.view);
  // "3:00" refuses the second byte of the position filter value.
  w.rec.device.replies["Ws000:009"] = "3:00";
  EXPECT_EQ(WriteKyrinConfig(w.s()), ConfigOutcome::Failed);
  // Nothing after the refused register is sent.
  EXPECT_EQ(w.sent().back(), "Ws000:009");
  EXPECT_FALSE(w.Sent("Ws180:072"));
  EXPECT_EQ(w.log, (Strings{"Error (BiSS Timeout\r\nCMD: Ws000:009 RCV: 3:00)"}));
}

TEST(KyrinWrite, HighestUnsignedValuesGoBackAsTheyWereRead) {
  // A filter read as 4294967295 is written back whole and stored.
  ConfigWorld w;
  ScriptedKyrin2(w, 9000);
  // FFFFFFFF shows unsigned as 4294967295, not -1.
  w.rec.device.replies["R04:004"] = "0:00:FFFFFFFF";
  // Write protect read as A6 lets the write go on without a question.
  w.rec.device.replies["R01:046"] = "0:00:A6";
  ASSERT_TRUE(ReadKyrinConfig(w.s()));
  EXPECT_EQ(w.view.edKC_PosFiltVal, "4294967295");
  w.rec.device.Clear();
  EXPECT_EQ(WriteKyrinConfig(w.s()), ConfigOutcome::Done);
  // All four bytes of the field, registers 4 to 7, go back as 255.
  EXPECT_TRUE(w.Sent("Ws255:004") && w.Sent("Ws255:007"));
  // The second store write shows the write reached the store.
  EXPECT_TRUE(w.Sent("Ws099:073"));
}

TEST(KyrinWrite, TypesWithoutConfigurationRegistersAreRefused) {
  // Both types are refused before any traffic, whatever the firmware build.
  for (uint8_t type : {kTypeKyrin2Old, kTypeTavo}) {
    ConfigWorld w;
    w.access().EncoderType = type;
    w.access().Signature.FWverSVN = 1400;
    FillKyrin2Page(w.view);
    EXPECT_EQ(WriteKyrinConfig(w.s()), ConfigOutcome::Refused);
    EXPECT_TRUE(w.sent().empty());
    ASSERT_EQ(w.host().messages.size(), 1u);
    EXPECT_EQ(w.host().messages[0].text, "This encoder type has no configuration registers.");
  }
}

// --- through the emulator ----------------------------------------------------

TEST(KyrinEmulator, WrittenValuesSurviveStoreAndPowerCycle) {
  // The same steps run on a Kyrin-2 build and a Kyrin-4; their configuration lives in bank 0 and
  // bank 3.
  for (const char* profile : {"kyrin2-fw2.5", "kyrin4"}) {
    ConfigWorld w(profile);
    ASSERT_TRUE(ReadKyrinConfig(w.s())) << profile;
    w.view.edKC_ZeroOffset = "1234";
    w.view.edKC_PosFiltVal = "9";
    w.view.edKC_PosFiltSpeed = "4294967295";
    w.view.edKC_VelFiltVal = "17";
    w.view.edKC_MTarc = "32";
    w.rec.device.Clear();
    ASSERT_EQ(WriteKyrinConfig(w.s()), ConfigOutcome::Done) << profile << " " << (w.log.empty() ? "" : w.log[0]);
    // Stored, restarted, read again.
    const Strings tail = w.From("Ws180:072");
    // The tail starts at the first store write, so the traffic before it does not matter here.
    ASSERT_GE(tail.size(), 4u);
    EXPECT_EQ(Strings(tail.begin(), tail.begin() + 4), kStore) << profile;
    EXPECT_EQ(w.view.edKC_ZeroOffset, "1234") << profile;
    EXPECT_EQ(w.view.edKC_PosFiltVal, "9");
    EXPECT_EQ(w.view.edKC_PosFiltSpeed, "4294967295");
    EXPECT_EQ(w.view.edKC_VelFiltVal, "17");
    EXPECT_EQ(w.view.edKC_WriteProtect, "0xA6");
    EXPECT_EQ(w.view.lblCkecksumConfigKyrin.colour, (Rgb{174, 255, 215})) << profile;
    const int bank = std::string(profile) == "kyrin4" ? 3 : 0;
    // 1234 is 0x04D2, so its least significant byte, 0xD2 = 210, lands in register 3, the last of
    // the zero field.
    EXPECT_EQ(w.encoder().StoredBank(bank)[3], 1234 & 0xFF);
    // The Kyrin-4 write leaves the arc alone; the Kyrin-2 write of this
    // build stores it.
    EXPECT_EQ(w.view.edKC_MTarc, bank == 0 ? "32" : "64") << profile;
  }
}

TEST(KyrinEmulator, BoxUnpluggedMidWriteStoresNothing) {
  ConfigWorld w("kyrin4");
  ASSERT_TRUE(ReadKyrinConfig(w.s()));
  const auto stored = w.encoder().StoredBank(3);
  w.view.edKC_ZeroOffset = "99";
  // The hook fires as the second zero-offset byte goes out, unplugging the box in the middle of
  // the field.
  w.rec.device.onCommand = [&](const std::string& c) {
    if (c == "Ws000:001") w.box->Unplug();
  };
  EXPECT_EQ(WriteKyrinConfig(w.s()), ConfigOutcome::Failed);
  ASSERT_EQ(w.log.size(), 1u);
  // A lost USB link gives a different error text from a device refusal.
  EXPECT_TRUE(w.log[0].starts_with("Error (USB Comm Err ")) << w.log[0];
  EXPECT_FALSE(w.Sent("Ws180:072"));
  w.box->Replug();
  // After replugging, bank 3 as stored equals what it was before the write began.
  EXPECT_EQ(w.encoder().StoredBank(3), stored);
}

TEST(KyrinEmulator, LockingTheEncoderIsForGood) {
  ConfigWorld w("kyrin2-fw2.5");
  ASSERT_TRUE(ReadKyrinConfig(w.s()));
  // "0x0" with a confirmed question locks the encoder, and the reread then shows it as read only.
  w.view.edKC_WriteProtect = "0x0";
  w.host().confirmAnswers = {true};
  ASSERT_EQ(WriteKyrinConfig(w.s()), ConfigOutcome::Done);
  EXPECT_EQ(w.view.edKC_WriteProtect, "0x0");
  EXPECT_EQ(w.view.lblKC_WriteProtect, "Read Only");

  // The locked encoder refuses the next write, and nothing is stored.
  w.view.edKC_ZeroOffset = "77";
  w.host().confirmAnswers = {true};
  w.rec.device.Clear();
  w.log.clear();
  // The locked device refuses the first zero-offset byte with "1:00", so the write fails there.
  EXPECT_EQ(WriteKyrinConfig(w.s()), ConfigOutcome::Failed);
  ASSERT_EQ(w.log.size(), 1u);
  EXPECT_EQ(w.log[0], "Error (Non-writable address\r\nCMD: Ws000:000 RCV: 1:00)");
  // Nothing is stored once the lock refuses a write.
  EXPECT_FALSE(w.Sent("Ws180:072"));
}

}  // namespace
}  // namespace meridot

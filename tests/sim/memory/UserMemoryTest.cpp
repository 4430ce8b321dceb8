// User memory against the emulated encoder: single byte read and write,
// bulk save and load with their per-line rules, and the destructive test.

#include "MemoryFixture.h"
#include "config/UserMemory.h"
#include "config/UserMemoryTest.h"

namespace meridot::testing {
namespace {

// Drives the user memory operations through queued dialog answers. The fields record the status
// texts and progress callbacks for the tests to check.
class UserMemory : public MemoryFixture {
 protected:
  std::string Save(const std::string& name = "user.csv") {
    host.saveAnswers.push_back(FileDialogResult{Path(name), 1});
    const UserMemorySaveOutcome outcome =
        SaveUserMemory(access, host, panels, [&](const std::string& t) { status.push_back(t); });
    return outcome.path.empty() ? std::string() : ReadFile(outcome.path);
  }
  UserMemoryLoadOutcome Load(const std::string& text) {
    WriteFile(Path("load.csv"), text);
    host.openAnswers.push_back(FileDialogResult{Path("load.csv"), 1});
    return LoadUserMemory(access, host, [&](const std::string& t) { status.push_back(t); });
  }
  UserMemoryTestOutcome Test(UserMemoryTestFeedback feedback = {}) {
    // The test's power switching always goes through the link. Progress recorders are filled in
    // only where the caller passed none.
    feedback.power = [&](bool on) { SwitchEncoderPower(link, on); };
    if (!feedback.progressMaximum) feedback.progressMaximum = [&](int m) { progressMaximum = m; };
    if (!feedback.progress) feedback.progress = [&](int p) { progress.push_back(p); };
    return TestUserMemory(access, host, feedback);
  }
  std::vector<std::string> status;
  // -1 means the progress maximum was never reported.
  int progressMaximum = -1;
  std::vector<int> progress;
};

// Prefix that the load puts before its accumulated errors in the message box.
const std::string kLoadErrors = "Errors were encountered during loading / writting user memory data:\r\n";

TEST_F(UserMemory, OneBankSavesTwoPlusSixtyFourLines) {
  // Narrows the user range to bank 5 alone, so the file has 2 header lines plus 64 data lines.
  Start("kyrin2", 5, 5);
  ASSERT_EQ(access.EdsSummary.UserBankFirst, 5);
  Poke(5, 0, 200);
  Poke(5, 63, 7);
  const std::string text = Save("user.dat");
  // The file is written as user.csv although the dialog answered user.dat.
  EXPECT_TRUE(std::filesystem::exists(Path("user.csv")));
  EXPECT_EQ(host.dialogTitles, std::vector<std::string>{"Save user memmory data"});
  char serial[16];
  std::snprintf(serial, sizeof serial, "%08X", access.DirectRegisterSummary.BissSerial);
  std::string expected = "Kyrin user memory;Serial: " + access.Signature.SerialNumber + ";Part: " +
                         access.Signature.PartNumber + ";Serial#: 0x" + serial + ";DeviID: " + panels.deviceId +
                         ";ManufID: " + panels.manufacturer + "\r\nBank;Address;Value\r\n";
  for (int a = 0; a < 64; ++a)
    expected += "5;" + std::to_string(a) + ";" + (a == 0 ? "200" : a == 63 ? "7" : "0") + "\r\n";
  EXPECT_EQ(text, expected);
  // Reading one bank gives one "Reading Bank" status, then the closing "Reading finished.".
  EXPECT_EQ(status, (std::vector<std::string>{"Reading Bank 5", "Reading finished."}));
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(UserMemory, SavedFileLoadsBackWithItsHeaderLinesReported) {
  Start("kyrin2");
  // With no range given, kyrin2 has user banks 34 to 41. Bank b gets value b at address b - 30, so
  // every bank differs.
  for (int bank = 34; bank <= 41; ++bank) Poke(bank, bank - 30, bank);
  const std::string saved = Save();
  ASSERT_EQ(std::count(saved.begin(), saved.end(), '\n'), 2 + 8 * 64);
  for (int bank = 34; bank <= 41; ++bank) Poke(bank, bank - 30, 0);
  Store(0x75);
  host.messages.clear();
  status.clear();
  LogTraffic();
  const UserMemoryLoadOutcome outcome = Load(saved);
  const std::string line1 = saved.substr(0, saved.find("\r\n"));
  EXPECT_EQ(outcome.errors, "Ignoring data at line 1: " + line1 + "\r\nConvert Error at line 2: Bank;Address;Value\r\n");
  EXPECT_EQ(outcome.written, "34, 35, 36, 37, 38, 39, 40, 41, ");
  EXPECT_EQ(MessageTexts(), (std::vector<std::string>{kLoadErrors + outcome.errors,
                                                      "Sucessfully written banks: 34, 35, 36, 37, 38, 39, 40, 41, "}));
  const std::string sent = Sent();
  // After the bank select comes "Wbf00:000". The load ends with "Wcn64:000" and the store, where
  // register 73 gets 117 = 0x75.
  EXPECT_TRUE(sent.starts_with("Ws034:064\nWbf00:000\n")) << sent.substr(0, 40);
  EXPECT_TRUE(sent.ends_with("Wcn64:000\nWs180:072\nWs117:073\n")) << sent.substr(sent.size() - 60);
  EXPECT_EQ(status.front(), "Reading Line 1");
  EXPECT_EQ(status.back(), "Write finished.");
  // The written-bank status puts two spaces before the bank number.
  EXPECT_NE(std::find(status.begin(), status.end(), "Writing Bank  41"), status.end());
  PowerCycle();
  // Checked after a power cycle, so the bytes come from flash.
  for (int bank = 34; bank <= 41; ++bank) EXPECT_EQ(encoder().StoredBank(bank)[bank - 30], bank) << bank;
}

TEST_F(UserMemory, LinesAndBanks) {
  Start("kyrin2", 5, 6);
  struct Case {
    const char* what;
    std::string text;
    std::string written;
    std::string errors;
    std::vector<std::pair<int, std::vector<int>>> banks;  // bank, first four stored bytes
  };
  // Traced: "0x1F" parses as 31, value 300 keeps its low 8 bits (300 - 256 = 44), and bank 0x105 =
  // 261 keeps 5. A bank is written whenever lines switch to another bank, so a bank met again is
  // rewritten from zeros.
  const Case cases[] = {
      {"one bank", "5;0;1\r\n5;3;4\r\n", "5, ", "", {{5, {1, 0, 0, 4}}}},
      {"bank 5 then 6", "5;1;2\r\n6;2;3\r\n", "5, 6, ", "", {{5, {0, 2, 0, 0}}, {6, {0, 0, 3, 0}}}},
      {"a bank again is written from zeros", "5;0;9\r\n6;0;1\r\n5;1;8\r\n", "5, 6, 5, ", "",
       {{5, {0, 8, 0, 0}}, {6, {1, 0, 0, 0}}}},
      {"hexadecimal and low 8 bits", "5;0;0x1F\r\n5;1;300\r\n0x105;2;255\r\n", "5, ", "", {{5, {31, 44, 255, 0}}}},
      {"empty line", "5;0;1\r\n\r\n5;1;2\r\n", "5, ", "Ignoring data at line 2: \r\n", {{5, {1, 2, 0, 0}}}},
      {"bank out of range", "7;0;1\r\n5;0;3\r\n", "5, ", "Bank number out of allowed range at line 1): 7;0;1",
       {{5, {3, 0, 0, 0}}}},
      {"address past the bank", "5;0;1\r\n5;64;9\r\n5;255;9\r\n6;99;9\r\n", "5, ",
       "Address out of allowed range at line 2): 5;64;9Address out of allowed range at line 3): 5;255;9"
       "Address out of allowed range at line 4): 6;99;9",
       {{5, {1, 0, 0, 0}}}},  // the line for bank 6 did not start a bank
      {"four fields", "5;0;1;\r\n", "", "Ignoring data at line 1: 5;0;1;\r\n", {}},
      {"quoted", "\"5\";0;1\r\n", "", "Convert Error at line 1: \"5\";0;1\r\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts from banks 5 and 6 full of 0x55, flashed. A byte of 0 therefore proves
    // that its bank was rewritten.
    for (int bank : {5, 6}) {
      for (int a = 0; a < 64; ++a) Poke(bank, a, 0x55);
    }
    Store(0x75);
    host.messages.clear();
    const UserMemoryLoadOutcome outcome = Load(c.text);
    EXPECT_EQ(outcome.written, c.written);
    EXPECT_EQ(outcome.errors, c.errors);
    // The success message always comes last, even when nothing was written. An error message
    // precedes it only when errors occurred.
    EXPECT_EQ(host.messages.back().text, "Sucessfully written banks: " + c.written);
    EXPECT_EQ(host.messages.size(), c.errors.empty() ? 1u : 2u);
    for (const auto& [bank, bytes] : c.banks) {
      const auto stored = encoder().StoredBank(bank);
      EXPECT_EQ(std::vector<int>(stored.begin(), stored.begin() + 4), bytes) << "bank " << bank;
      EXPECT_EQ(stored[63], 0) << "bank " << bank;  // the rest of a written bank is 0
    }
  }
}

TEST_F(UserMemory, AFailedBankWriteStopsTheLoadWithoutStoring) {
  Start("kyrin2");
  access.EdsSummary.UserBankLast = 42;  // one bank more than the encoder takes
  LogTraffic();
  const UserMemoryLoadOutcome outcome = Load("x\r\n34;0;1\r\n42;0;1\r\nbad\r\n34;0;2\r\nworse\r\n");
  EXPECT_TRUE(outcome.terminated);
  EXPECT_EQ(outcome.written, "34, ");
  EXPECT_EQ(outcome.errors, "Ignoring data at line 1: x\r\nIgnoring data at line 4: bad\r\n"
                            "Bank 42 write error! Process terminated.\r\n");
  EXPECT_EQ(Sent().find("Ws180:072"), std::string::npos);  // no store
  EXPECT_EQ(MessageTexts(), (std::vector<std::string>{kLoadErrors + outcome.errors, "Sucessfully written banks: 34, "}));
}

TEST_F(UserMemory, CancelledDialogs) {
  Start("kyrin2");
  LogTraffic();
  const UserMemoryLoadOutcome outcome = LoadUserMemory(access, host, {});
  EXPECT_EQ(outcome.written, "");
  EXPECT_EQ(host.dialogTitles, std::vector<std::string>{"Load user memmory data"});
  // A cancelled load still reports success with an empty bank list.
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Sucessfully written banks: "});
  EXPECT_EQ(Sent(), "");
  // A cancelled save still ends with "Reading finished." and reads no bank.
  host.messages.clear();
  const UserMemorySaveOutcome save =
      SaveUserMemory(access, host, panels, [&](const std::string& t) { status.push_back(t); });
  EXPECT_EQ(save.path, "");
  // A cancelled save reads no bank but still ends with "Reading finished.".
  EXPECT_EQ(status, std::vector<std::string>{"Reading finished."});
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(Sent().find("Ws034:064"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_empty(dir));
}

TEST_F(UserMemory, RangeRules) {
  Start("kyrin2");
  LogTraffic();
  access.EdsSummary.UserBankLast = 30;  // below the first: no user memory
  // UserBankLast 30 is below the first user bank. Save, load, test and byte write each show one
  // message; the byte read returns an empty value without one.
  EXPECT_FALSE(SaveUserMemory(access, host, panels, {}).ran);
  EXPECT_FALSE(LoadUserMemory(access, host, {}).ran);
  EXPECT_FALSE(TestUserMemory(access, host, {}).ran);
  EXPECT_EQ(WriteUserMemoryByte(access, host, 34, 0, 1, true).verifyLabel, "Verify ???");
  EXPECT_FALSE(ReadUserMemoryByte(access, 34, 0).value);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>(4, "Encoder does not support user memory!"));
  // With kUnknownBank every call returns at once, with no message, dialog, confirmation or
  // traffic.
  access.EdsSummary.UserBankLast = kUnknownBank;  // unknown: nothing at all
  host.messages.clear();
  EXPECT_FALSE(LoadUserMemory(access, host, {}).ran);
  EXPECT_FALSE(TestUserMemory(access, host, {}).ran);
  EXPECT_EQ(WriteUserMemoryByte(access, host, 34, 0, 1, true).verifyLabel, "Verify ???");
  EXPECT_TRUE(host.messages.empty());
  EXPECT_TRUE(host.dialogTitles.empty());
  EXPECT_TRUE(host.confirmations.empty());
  EXPECT_EQ(Sent(), "");
}

TEST_F(UserMemory, SingleReadAndWrite) {
  Start("kyrin2");
  LogTraffic();
  std::vector<bool> button;
  // The button callback gets false while the write runs and true when it ends.
  UserMemoryByteWrite w = WriteUserMemoryByte(access, host, 35, 10, 0xAB, true, [&](bool e) { button.push_back(e); });
  EXPECT_EQ(w.verifyLabel, "Verify OK");
  EXPECT_EQ(w.logLine, "");
  EXPECT_EQ(button, (std::vector<bool>{false, true}));
  // Select bank 35, write 171 (0xAB) to register 10, store, then read 1 byte back for the verify.
  EXPECT_EQ(Sent(), "Ws035:064\nWs171:010\nWs180:072\nWs117:073\nR01:010\n");
  EXPECT_EQ(encoder().StoredBank(35)[10], 0xAB);
  const UserMemoryByteRead r = ReadUserMemoryByte(access, 35, 10);
  EXPECT_EQ(r.value, 0xAB);
  EXPECT_EQ(Sent(), "Ws035:064\nR01:010\n");

  w = WriteUserMemoryByte(access, host, 35, 11, 5, false);  // Verify unchecked
  EXPECT_EQ(w.verifyLabel, "Verify ???");
  EXPECT_EQ(Sent(), "Ws035:064\nWs005:011\nWs180:072\nWs117:073\n");
  // Outside the user range: nothing happens.
  EXPECT_EQ(WriteUserMemoryByte(access, host, 33, 0, 5, true).verifyLabel, "Verify ???");
  EXPECT_FALSE(ReadUserMemoryByte(access, 42, 0).value);
  EXPECT_EQ(Sent(), "");
  // A silent encoder: the error reaches the log.
  box->SetFault("timeout", 1);
  w = WriteUserMemoryByte(access, host, 35, 11, 5, true, [&](bool e) { button.push_back(e); });
  EXPECT_EQ(w.logLine, "Error (" + access.BissErrorText + ")");
  EXPECT_EQ(w.verifyLabel, "Verify ???");
  EXPECT_EQ(button.back(), true);
  EXPECT_EQ(ReadUserMemoryByte(access, 35, 10).logLine, "Error (" + access.BissErrorText + ")");
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(UserMemory, TestOfOneBankLeavesZeros) {
  Start("kyrin2", 5, 5);
  Poke(5, 9, 0x77);
  Store(0x75);
  std::vector<std::string> results;
  UserMemoryTestFeedback feedback;
  feedback.result = [&](const std::string& t) { results.push_back(t); };
  const UserMemoryTestOutcome outcome = Test(feedback);
  EXPECT_TRUE(outcome.passed);
  EXPECT_EQ(host.confirmations, std::vector<std::string>{"User memory test will erase all user data!\r\nContinue?"});
  // Two runs of a write and a read per bank give 2 * 2 * 1 = 4 steps for one bank; eight banks
  // give 32.
  EXPECT_EQ(progressMaximum, 4);
  EXPECT_EQ(progress, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(results, (std::vector<std::string>{
                         "Test in progress...", "Test in progress...\r\nRun: 1\r\nWrite Bank: 5",
                         "Test in progress...\r\nSave to FLASH...", "Test in progress...\r\nPower cycle...",
                         "Test in progress...\r\nRun: 1\r\nRead Bank: 5", "Test in progress...\r\nRun: 2\r\nWrite Bank: 5",
                         "Test in progress...\r\nSave to FLASH...", "Test in progress...\r\nPower cycle...",
                         "Test in progress...\r\nRun: 2\r\nRead Bank: 5", "Verify OK."}));
  // The test leaves the bank all zeros, overwriting the 0x77 stored before it.
  EXPECT_EQ(encoder().StoredBank(5), sim::Bank{});
  EXPECT_FALSE(host.busy);
}

TEST_F(UserMemory, TestOfAllBanksPowerCyclesAndVerifies) {
  Start("kyrin2");
  for (int bank = 34; bank <= 41; ++bank) Poke(bank, 0, 0x11);
  Store(0x75);
  LogTraffic();
  const UserMemoryTestOutcome outcome = Test();
  EXPECT_TRUE(outcome.passed);
  EXPECT_EQ(progressMaximum, 32);
  EXPECT_EQ(progress.size(), 32u);
  EXPECT_EQ(progress.back(), 32);
  for (int bank = 34; bank <= 41; ++bank) EXPECT_EQ(encoder().StoredBank(bank), sim::Bank{}) << bank;
  const std::string sent = Sent();
  std::size_t offs = 0, cycles = 0;
  while ((offs = sent.find("F\n", offs)) != std::string::npos) ++cycles, offs += 2;
  EXPECT_EQ(cycles, 2u);
}

TEST_F(UserMemory, TestStopsAtTheFirstDifference) {
  Start("kyrin2", 5, 6);
  // The encoder loses its supply after the first run's writes, before the
  // store: the random pattern is gone, the read after the power cycle finds
  // the zeros of before.
  UserMemoryTestFeedback feedback;
  feedback.progress = [&](int p) {
    progress.push_back(p);
    // At step 2 both banks have been written but not yet flashed. Dropping the supply loses them,
    // so the read after the power cycle finds zeros and fails in bank 5.
    if (p != 2) return;
    box->encoder()->SetSupply(false);
    box->encoder()->SetSupply(true);
    host.Advance(100);
  };
  const UserMemoryTestOutcome outcome = Test(feedback);
  EXPECT_FALSE(outcome.passed);
  EXPECT_TRUE(outcome.result.starts_with("Error\r\nVerify failed\r\nBank: 5\r\nAddress: ")) << outcome.result;
  // Steps 1 and 2 are the writes of banks 5 and 6, so no read step completed.
  EXPECT_EQ(progress, (std::vector<int>{1, 2}));  // no read bank passed
  EXPECT_EQ(outcome.logLine, "Error (" + access.BissErrorText + ")");
  EXPECT_TRUE(access.BissErrorText.ends_with(", Read 0")) << access.BissErrorText;
}

TEST_F(UserMemory, TestStopsAtOnceWhenTheApplicationCloses) {
  Start("kyrin2");
  int rounds = 0;
  // The host reports terminating on the third event pass, which comes during the write of bank 36,
  // the third bank. The test stops there, without an error log line.
  host.onProcessEvents = [&] { host.terminating = ++rounds == 3; };
  LogTraffic();
  const UserMemoryTestOutcome outcome = Test();
  EXPECT_TRUE(outcome.stopped);
  EXPECT_FALSE(outcome.passed);
  EXPECT_EQ(outcome.logLine, "");
  EXPECT_EQ(outcome.result, "Test in progress...\r\nRun: 1\r\nWrite Bank: 36");
  // Nothing after the third bank's write.
  const std::string sent = Sent();
  EXPECT_TRUE(sent.ends_with("Wcn64:000\n"));
  // The last bank select in the log is for bank 36.
  EXPECT_EQ(sent.substr(sent.rfind("Ws"), 10), "Ws036:064\n");
  EXPECT_FALSE(host.busy);
}

TEST_F(UserMemory, DeclinedTestTouchesNothing) {
  Start("kyrin2");
  host.confirmAnswers.push_back(false);
  LogTraffic();
  EXPECT_FALSE(Test().ran);
  EXPECT_EQ(Sent(), "");
  // A declined confirmation stops the test before any traffic or progress setup.
  EXPECT_EQ(progressMaximum, -1);
}

TEST_F(UserMemory, AHundredThousandMostlyBadLinesGiveOneMessage) {
  Start("kyrin2");
  std::string text;
  // Every thousandth line is valid, with bank 35, address n/1000 % 64 and value n/1000. The other
  // 99,900 lines each add one error line.
  for (int n = 1; n <= 100000; ++n) {
    if (n % 1000 == 0) text += "35;" + std::to_string(n / 1000 % 64) + ";" + std::to_string(n / 1000) + "\r\n";
    else text += "garbage line " + std::to_string(n) + "\r\n";
  }
  const UserMemoryLoadOutcome outcome = Load(text);
  EXPECT_EQ(outcome.written, "35, ");
  ASSERT_EQ(host.messages.size(), 2u);
  EXPECT_EQ(std::count(outcome.errors.begin(), outcome.errors.end(), '\n'), 99900);
  EXPECT_EQ(host.messages[1].text, "Sucessfully written banks: 35, ");
  // Without time passing only the first and the last line number show.
  EXPECT_EQ(std::count_if(status.begin(), status.end(), [](const std::string& s) { return s.starts_with("Reading Line"); }),
            2);
  EXPECT_EQ(status[1], "Reading Line 100000");
  EXPECT_EQ(encoder().StoredBank(35)[36], 100);  // line 100000: address 100 % 64, value 100
}

}  // namespace
}  // namespace meridot::testing

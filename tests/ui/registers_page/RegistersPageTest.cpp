// The BiSS Registers page's widgets over the emulated encoder.
#include <gtest/gtest.h>

#include <QPushButton>
#include <filesystem>

#include "FakeHost.h"
#include "biss/AccessLayer.h"
#include "link/InProcessPort.h"
#include "sim/Profiles.h"
#include "tools/NumberFormat.h"
#include "ui/RegistersPage.h"

namespace meridot::ui {
namespace {

// Records every command the page sends, then lets the emulator answer.
struct RecordingDevice : CommandDevice {
  // Holds only a reference to the wrapped device, so the emulated box must outlive the recorder.
  explicit RecordingDevice(CommandDevice& inner) : inner(inner) {}
  // Stores a copy of each command before forwarding it, which keeps the list in send order. The
  // emulator's reply is returned unchanged, so the page sees an ordinary device.
  std::string Exchange(std::string_view command) override {
    commands.emplace_back(command);
    return inner.Exchange(command);
  }
  CommandDevice& inner;
  // Tests clear this list before an action when they want only the commands that action sent.
  std::vector<std::string> commands;
};

class RegistersPageTest : public ::testing::Test {
 protected:
  // Builds the chain page, access layer, link, in-process port, recorder, emulated box. It must
  // run before a test touches box, recorder or page, which stay null until then.
  void Use(const std::string& profile) {
    box = sim::MakeBox(profile, host, 3);
    recorder = std::make_unique<RecordingDevice>(*box);
    link.port = std::make_unique<InProcessPort>(*recorder, host);
    link.transport.ReplyTimeout = 500;
    page = std::make_unique<RegistersPage>(access, host, format);
    // Collects the page's log lines so tests can check write results and errors.
    page->addLogLine = [this](const std::string& l) { log.push_back(l); };
  }
  // Keeps only commands starting with Ws (rfind from position 0 is a prefix test), so reads sent
  // around a write do not affect the comparison.
  std::vector<std::string> Writes() const {
    std::vector<std::string> w;
    for (const std::string& c : recorder->commands)
      if (c.rfind("Ws", 0) == 0) w.push_back(c);
    return w;
  }

  testing::FakeHost host;
  Link link{host};
  AccessLayer access{link};
  FormatSettings format;
  // Members are destroyed in reverse order: page first, then recorder, then box, so no object
  // outlives what it refers to.
  std::unique_ptr<sim::Box> box;
  std::unique_ptr<RecordingDevice> recorder;
  std::unique_ptr<RegistersPage> page;
  std::vector<std::string> log;
};

TEST_F(RegistersPageTest, KeyAndCommandEditsAcceptHexAndDecimal) {
  Use("kyrin2");
  struct Case { const char* text; const char* command; };
  // Hex and decimal input give the same command. 0x0A and 10 both become value 010 for register
  // 072, which is 0x48 in decimal. Entering 0x48 also writes its value as 072.
  for (Case c : {Case{"0x0A", "Ws010:072"}, Case{"10", "Ws010:072"}, Case{"0x48", "Ws072:072"}}) {
    recorder->commands.clear();
    page->ed0x48->setText(c.text);
    page->btn0x48wr->click();
    EXPECT_EQ(Writes(), std::vector<std::string>{c.command}) << c.text;
  }
  // ed0x49 writes register 073 (0x49), so the text 99 becomes Ws099:073.
  recorder->commands.clear();
  page->ed0x49->setText("99");
  page->btn0x49wr->click();
  EXPECT_EQ(Writes(), std::vector<std::string>{"Ws099:073"});
  EXPECT_EQ(log.back(), "Write OK\r\n");
}

TEST_F(RegistersPageTest, RefusedValuesWriteNothingAndSayWhy) {
  Use("kyrin2");
  // abc is not a number and 300 is above 255. Each must give exactly one error message that names
  // the allowed range.
  for (const char* text : {"abc", "300"}) {
    host.messages.clear();
    page->ed0x48->setText(text);
    page->btn0x48wr->click();
    ASSERT_EQ(host.messages.size(), 1u) << text;
    EXPECT_EQ(host.messages[0].kind, MessageKind::Error);
    EXPECT_NE(host.messages[0].text.find("0 to 255"), std::string::npos);
  }
  // Checked after both attempts: neither one sent any command or wrote any log line.
  EXPECT_TRUE(recorder->commands.empty());
  EXPECT_TRUE(log.empty());
}

TEST_F(RegistersPageTest, ChangingTheBankReadsItIntoTheGrid) {
  Use("kyrin2");
  // Changing the spin box alone starts the read, with no button press. Bank 2 is written to
  // register 064, then the two reads follow.
  page->seBankSelect->setValue(2);
  EXPECT_EQ(recorder->commands, (std::vector<std::string>{"Ws002:064", "R01:064", "R64:000"}));
  // Column 0 labels rows 0x00 to 0x3F (64 rows). Column 1 holds the hex value and column 2 the
  // same value in decimal, so 0x1F in column 1 must show 31.
  EXPECT_EQ(page->stgrBank->item(0, 0)->text(), "0x00");
  EXPECT_EQ(page->stgrBank->item(63, 0)->text(), "0x3F");
  EXPECT_TRUE(page->stgrBank->item(5, 1)->text().startsWith("0x"));
  EXPECT_EQ(page->stgrBank->item(5, 2)->text(), QString::number(page->stgrBank->item(5, 1)->text().mid(2).toInt(nullptr, 16)));
  EXPECT_TRUE(log.empty());
}

TEST_F(RegistersPageTest, BankReadWithoutEncoderLogsAndLeavesTheGridEmpty) {
  Use("kyrin2");
  page->btnBankRead->click();
  // The first read fills the grid, so the empty cells after unplugging show that a failed read
  // clears the values instead of keeping the old ones.
  ASSERT_FALSE(page->stgrBank->item(0, 0)->text().isEmpty());
  box->Unplug();
  page->btnBankRead->click();
  ASSERT_EQ(log.size(), 1u);
  // Only the start of the error line is fixed; the rest varies.
  EXPECT_EQ(log[0].rfind("Error (USB Comm Err ", 0), 0u) << log[0];
  for (int r = 0; r < 64; ++r) EXPECT_TRUE(page->stgrBank->item(r, 1)->text().isEmpty());
}

TEST_F(RegistersPageTest, SaveAllBanksShowsProgressAndWritesTheFile) {
  Use("kyrin2");
  // The process id keeps the name distinct between test processes running at the same time. The
  // dialog answer gives the path without an extension, and the page adds .csv.
  const std::string path = (std::filesystem::temp_directory_path() / ("meridot-ui-dump-" + std::to_string(::getpid()))).string();
  host.saveAnswers.push_back(FileDialogResult{path, 1});
  page->btnSaveAllBanks->click();
  EXPECT_EQ(page->lblSaveAllBanks->text(), "Reading finished.");
  EXPECT_TRUE(host.messages.empty());
  EXPECT_TRUE(std::filesystem::exists(path + ".csv"));
  // A size above 60000 bytes shows that all banks were written, not just a header.
  EXPECT_GT(std::filesystem::file_size(path + ".csv"), 60000u);
  std::filesystem::remove(path + ".csv");
  // The busy flag must be cleared again once the save ends.
  EXPECT_FALSE(host.busy);
}

TEST_F(RegistersPageTest, DirectPanelsShowTheTextsIdentificationGives) {
  Use("kyrin2");
  // Reads 64 registers starting at 0x40 into RegisterBuffer, which MakeDirectRegisterPanels turns
  // into panel texts.
  ASSERT_TRUE(access.ReadRegisters(0x40, 64));
  page->ShowDirectRegisters(MakeDirectRegisterPanels(access.RegisterBuffer));
  EXPECT_EQ(page->lblManufIDTxt->text(), "Norva");
  EXPECT_TRUE(page->pnl0x7E->text().startsWith("0x4B56"));
  // DirectRegisterTexts must return the same string the widget displays.
  EXPECT_EQ(page->DirectRegisterTexts().pnl0x78, page->pnl0x78->text().toStdString());
}

}  // namespace
}  // namespace meridot::ui

// The Kyrin Error Map and User memory pages of the real window against the
// in-process emulator: controls, what the buttons show, and files equal to
// the command-line tool's.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTabBar>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../window_sim/EmulatedWindow.h"
#include "RunProgram.h"
#include "ui/ErrorMapPage.h"
#include "ui/LongMessage.h"
#include "ui/QtHost.h"
#include "ui/SystemConfigPage.h"
#include "ui/UserMemoryPage.h"
#include "ui/Widgets.h"

namespace meridot::ui::testing {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Open connects the encoder and creates a folder named after the process id, so concurrent runs do
// not share files; TearDown deletes it with everything written there.
class MemoryPages : public EmulatedWindow {
 protected:
  void Open(const std::string& profile) {
    Start(profile);
    Tick();  // finds and identifies the encoder
    ASSERT_TRUE(w->monitor().EncoderConnected);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  void ShowPage(const std::string& name) {
    w->ShowTabByName(name, true, false);
    const int index = w->Page->indexOf(w->PageByName(name));
    // Changing the tab bar's index goes through the same path as a click, so the page's handling
    // of being shown runs; the single-read test relies on that.
    w->Page->tabBar()->setCurrentIndex(index);  // as a click on the tab
    ASSERT_EQ(w->ActivePageName(), name);
  }
  std::string Path(const std::string& name) const { return (dir / name).string(); }
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const auto& m : host.messages) texts.push_back(m.text);
    return texts;
  }
  ErrorMapPage& map() { return *w->errorMap; }
  UserMemoryPage& user() { return *w->userMemory; }

  fs::path dir = fs::temp_directory_path() / ("meridot-pages-" + std::to_string(::getpid()));
};

TEST_F(MemoryPages, ControlsCarryTheirNamesAndCaptions) {
  Open("kyrin2");
  for (const char* name :
       {"TabKyrinErrorMap", "lblErrMapChecksum", "ChartErrMap", "btnKyrinErrMapRead", "btnErrorMapSaveFile",
        "btnErroMapLoadFile", "btnErrMapZeroAll", "TabUserMem", "lblUserMemPageLimits", "seUserMemBankSel",
        "seUserMemAddr", "seUserMemValue", "btnUserMemRead", "btnUserMemWrite", "cbUserMemWriteVerify",
        "lblUserMemVerifyStatus", "btnUserMemLoadFile", "btnUserMemSaveFile", "lblUserMemBulkStatus", "btnTestUserMem",
        "pbTestUserMem", "lblUserMemTestResult"})
    EXPECT_NE(w->Control(name), nullptr) << name;
  EXPECT_EQ(map().SeriesErrMapZelen->objectName(), "SeriesErrMapZelen");
  EXPECT_EQ(map().lblErrMapChecksum->text(), "...");
  EXPECT_FALSE(map().btnErroMapLoadFile->isEnabled());
  EXPECT_TRUE(map().btnErrMapZeroAll->isHidden());
  EXPECT_EQ(map().btnErrMapZeroAll->text(), "na nulo");
  EXPECT_EQ(map().axisX->titleText(), "Position");
  EXPECT_EQ(map().axisY->titleText(), "Correction");
  EXPECT_FALSE(map().ChartErrMap->chart()->legend()->isVisible());
  EXPECT_EQ(user().btnUserMemLoadFile->text(), "Load File && Bulk Write");
  EXPECT_EQ(user().btnUserMemSaveFile->text(), "Bulk Read && Save File");
  EXPECT_EQ(user().grpUserMemSingle->title(), " Single parameter ");
  EXPECT_EQ(user().grpUserMemBulk->title(), " Bulk read / write ");
  EXPECT_EQ(user().grpUserMemTest->title(), " Test ");
  EXPECT_TRUE(user().cbUserMemWriteVerify->isChecked());
  // The data sheet gave the bank selector its range.
  EXPECT_EQ(user().seUserMemBankSel->minimum(), 34);
  EXPECT_EQ(user().seUserMemBankSel->maximum(), 41);
  ShowPage("TabUserMem");
  EXPECT_EQ(user().lblUserMemPageLimits->text(), "First user bank: 34\nLast user bank:  41");
}

TEST_F(MemoryPages, ReadShowsPointsChecksumsAndVerdict) {
  Open("kyrin2");
  ShowPage("TabKyrinErrorMap");
  map().btnKyrinErrMapReadClick();
  // A good read puts 512 points on the chart and turns the checksum label green.
  EXPECT_EQ(map().SeriesErrMapZelen->count(), 512);
  EXPECT_TRUE(map().lblErrMapChecksum->text().startsWith("Checksum:\nPage  8: ")) << map().lblErrMapChecksum->text().toStdString();
  EXPECT_EQ(ColourOf(map().lblErrMapChecksum), QColor(174, 255, 215));

  // One bank changed without its checksum: light red.
  box->encoder()->WriteRegister(0x40, 11);
  box->encoder()->WriteRegister(4, 99);
  map().btnKyrinErrMapReadClick();
  EXPECT_EQ(ColourOf(map().lblErrMapChecksum), QColor(255, 91, 91));
  // The save reads afresh and refuses.
  map().btnErrorMapSaveFileClick();
  EXPECT_EQ(Messages(), std::vector<std::string>{"Error reading Error Map from encoder!"});
  EXPECT_EQ(ColourOf(map().lblErrMapChecksum), QColor(255, 91, 91));
}

TEST_F(MemoryPages, DoubleClickSavesTheChart) {
  Open("kyrin2");
  ShowPage("TabKyrinErrorMap");
  map().btnKyrinErrMapReadClick();
  map().ChartErrMap->resize(600, 400);
  host.saveAnswers.push_back(FileDialogResult{Path("map"), 2});  // no extension, BMP filter
  QWidget* viewport = map().ChartErrMap->viewport();
  // The double-click is built and sent directly to the chart's viewport, which is where the export
  // handler listens.
  QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(50, 50), viewport->mapToGlobal(QPointF(50, 50)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(viewport, &click);
  EXPECT_EQ(host.dialogTitles, std::vector<std::string>{"Save chart image"});
  // Filter 2 adds ".bmp" to a name without an extension. A BMP of the 600 by 400 chart needs more
  // than 240000 bytes.
  EXPECT_GT(fs::file_size(Path("map.bmp")), 600u * 400u);
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(MemoryPages, FailedReadKeepsButtonFaceAndLogs) {
  Open("kyrin2");
  ShowPage("TabKyrinErrorMap");
  // With the fault set to 1, every read fails. The label keeps its progress text and button-face
  // colour, and the error is logged.
  box->SetFault("timeout", 1);
  map().btnKyrinErrMapReadClick();
  EXPECT_EQ(map().lblErrMapChecksum->text(), "Reading Bank 8");
  EXPECT_EQ(ColourOf(map().lblErrMapChecksum), ButtonFace());
  EXPECT_TRUE(w->systemConfig->LogText().find("Error (") != std::string::npos);
}

TEST_F(MemoryPages, OtherEncodersGetAMessageInsteadOfARead) {
  Open("halgo");
  w->FormKeyUp(Qt::Key_A, true, false, true);  // Ctrl+Shift+A: every page
  ShowPage("TabKyrinErrorMap");
  map().btnKyrinErrMapReadClick();
  // A non-Kyrin encoder is refused before any read, so the chart stays empty.
  EXPECT_EQ(map().SeriesErrMapZelen->count(), 0);
  EXPECT_EQ(Messages(), std::vector<std::string>{"The error map is known for Kyrin-2 and Kyrin-4 encoders only; "
                                                 "nothing was read or written."});
}

TEST_F(MemoryPages, FilesAreTheCommandLineToolsFiles) {
  Open("kyrin2");
  ShowPage("TabKyrinErrorMap");
  host.saveAnswers.push_back(FileDialogResult{Path("window-map.csv"), 1});
  map().btnErrorMapSaveFileClick();
  ASSERT_TRUE(host.messages.empty());
  EXPECT_EQ(map().SeriesErrMapZelen->count(), 512);
  ShowPage("TabUserMem");
  host.saveAnswers.push_back(FileDialogResult{Path("window-user.csv"), 1});
  user().btnUserMemSaveFileClick();
  EXPECT_EQ(user().lblUserMemBulkStatus->text(), "Reading finished.");

  // Runs the command-line tool on its own simulated kyrin2, expects exit code 0, and returns the
  // file it wrote.
  auto cli = [&](const char* command, const std::string& file) {
    const auto r = meridot::testing::RunProgram("meridot-cli", {"--simulate", "kyrin2", command, file});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return ReadFile(file);
  };
  const std::string map = ReadFile(Path("window-map.csv"));
  // The map file has 514 line ends, two more than the chart's 512 points.
  ASSERT_EQ(std::count(map.begin(), map.end(), '\n'), 514);
  EXPECT_EQ(cli("errormap", Path("cli-map.csv")), map);
  const std::string userFile = ReadFile(Path("window-user.csv"));
  // The user memory file holds 8 banks (34 to 41) of 64 values each, plus two further lines.
  ASSERT_EQ(std::count(userFile.begin(), userFile.end(), '\n'), 2 + 8 * 64);
  EXPECT_EQ(cli("usermem-save", Path("cli-user.csv")), userFile);
}

TEST_F(MemoryPages, SingleReadFollowsTheSelectorsOnlyOnThePage) {
  Open("kyrin2");
  box->encoder()->WriteRegister(0x40, 35);
  box->encoder()->WriteRegister(7, 0x42);
  // The log is enabled and emptied so that an empty log proves setting the address on a hidden
  // page sent nothing.
  w->link().transport.CommsLogEnabled = true;
  w->link().transport.CommsLogBuffer.clear();
  user().seUserMemAddr->setValue(7);  // page not shown: nothing is read
  EXPECT_EQ(w->link().transport.CommsLogBuffer, "");
  ShowPage("TabUserMem");
  // Once the page is shown, changing the bank reads at once and shows the value stored at bank 35,
  // address 7.
  user().seUserMemBankSel->setValue(35);
  EXPECT_EQ(user().seUserMemValue->value(), 0x42);

  user().seUserMemValue->setValue(200);
  user().btnUserMemWriteClick();
  EXPECT_EQ(user().lblUserMemVerifyStatus->text(), "Verify OK");
  EXPECT_TRUE(user().btnUserMemWrite->isEnabled());
  user().cbUserMemWriteVerify->setChecked(false);
  user().btnUserMemWriteClick();
  EXPECT_EQ(user().lblUserMemVerifyStatus->text(), "Verify ???");
  EXPECT_EQ(box->encoder()->StoredBank(35)[7], 200);
}

TEST_F(MemoryPages, LoadAndTestThroughThePage) {
  Open("kyrin2");
  ShowPage("TabUserMem");
  // Each row reads bank;address;value: "37;2;8" puts 8 at address 2 of bank 37. The empty second
  // line is reported as ignored, and the written banks are listed afterwards.
  std::ofstream(Path("load.csv"), std::ios::binary) << "36;1;7\r\n\r\n37;2;8\r\n";
  host.openAnswers.push_back(FileDialogResult{Path("load.csv"), 1});
  user().btnUserMemLoadFileClick();
  EXPECT_EQ(user().lblUserMemBulkStatus->text(), "Write finished.");
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "Errors were encountered during loading / writting user memory data:\r\n"
                            "Ignoring data at line 2: \r\n",
                            "Sucessfully written banks: 36, 37, "}));
  EXPECT_EQ(box->encoder()->StoredBank(37)[2], 8);

  // The memory test asks for one confirmation and runs 32 steps. It leaves power on and every user
  // bank zeroed, including the banks just loaded.
  user().btnTestUserMemClick();
  EXPECT_EQ(host.confirmations.size(), 1u);
  EXPECT_EQ(user().pbTestUserMem->maximum(), 32);
  EXPECT_EQ(user().pbTestUserMem->value(), 32);
  EXPECT_EQ(user().lblUserMemTestResult->text(), "Verify OK.");
  EXPECT_TRUE(user().btnTestUserMem->isEnabled());
  EXPECT_TRUE(w->systemConfig->rbEncoderPowerOn->isChecked());
  for (int bank = 34; bank <= 41; ++bank) EXPECT_EQ(box->encoder()->StoredBank(bank), sim::Bank{}) << bank;
}

}  // namespace
}  // namespace meridot::ui::testing

namespace meridot::ui::testing {
namespace {

TEST(LongMessages, ManyLinesGoToTheDetails) {
  QString text = "Errors were encountered:\r\n";
  // 100000 numbered lines plus the header make 100001 lines.
  for (int n = 1; n <= 100000; ++n) text += QString("Ignoring data at line %1: x\r\n").arg(n);
  QtHost host;
  QString shown, details;
  // The zero-delay timer fires inside the modal box's event loop; it reads the box's texts and
  // accepts it so ShowMessage returns.
  QTimer::singleShot(0, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shown = box->text();
      details = box->detailedText();
      box->accept();
    }
  });
  host.ShowMessage(MessageKind::Error, text.toStdString());
  // The details show the first 2000 lines (without their CR) and how many more there are.
  EXPECT_EQ(details.count('\n'), kMessageDetailLines);
  EXPECT_TRUE(details.startsWith("Errors were encountered:\nIgnoring data at line 1: x\n"));
  EXPECT_TRUE(details.endsWith("Ignoring data at line 1999: x\n... and 98001 more lines")) << details.right(80).toStdString();
  EXPECT_EQ(shown.count('\n'), kMessageBoxLines);
  // The box itself holds 25 lines, since 100001 − 99976 = 25; unlike the details, it keeps the CR
  // LF line ends.
  EXPECT_TRUE(shown.endsWith("... and 99976 more lines (Show Details...)")) << shown.right(80).toStdString();
  EXPECT_TRUE(shown.startsWith("Errors were encountered:\r\nIgnoring data at line 1: x\r\n"));
  // A short message is an ordinary box.
  EXPECT_EQ(LongMessageHead("one\r\ntwo\r\n"), QString());
  // A few hundred lines keep all of them in the details.
  const QString some = QString("line\n").repeated(300);
  EXPECT_EQ(LongMessageDetails(some), some);
}

}  // namespace
}  // namespace meridot::ui::testing

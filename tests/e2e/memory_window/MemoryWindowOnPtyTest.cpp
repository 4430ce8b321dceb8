// The window's error map and user memory pages against meridot-sim on a pty:
// the files it saves are the command-line tool's files, and what it loads
// back (stored, power cycled) reads back the same.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "RunProgram.h"
#include "SimOnPty.h"
#include "link/PosixSerialPort.h"
#include "tools/StdHost.h"
#include "ui/ErrorMapPage.h"
#include "ui/MainWindow.h"
#include "ui/SystemConfigPage.h"
#include "ui/UserMemoryPage.h"

namespace meridot::ui {
namespace {

namespace fs = std::filesystem;

// Real time; the file dialogs answered from a script, messages recorded.
class ScriptedHost : public StdHost {
 public:
  void ShowMessage(MessageKind, const std::string& text) override { messages.push_back(text); }
  bool Confirm(const std::string&) override { return true; }
  std::optional<FileDialogResult> OpenFileDialog(const std::string&, const std::string&) override { return Next(); }
  std::optional<FileDialogResult> SaveFileDialog(const std::string&, const std::string&, const std::string&,
                                                 int) override {
    return Next();
  }
  std::deque<std::string> answers;
  std::vector<std::string> messages;

 private:
  std::optional<FileDialogResult> Next() {
    if (answers.empty()) return std::nullopt;
    FileDialogResult r{answers.front(), 1};
    answers.pop_front();
    return r;
  }
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class MemoryWindowOnPty : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(sim.path().empty()) << "meridot-sim did not start";
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // A window that found the box and identified the encoder; its loop is
  // stopped so only the page operations talk to the box.
  std::unique_ptr<MainWindow> OpenWindow() {
    auto w = std::make_unique<MainWindow>(host, opener, [this] { return std::vector<std::string>{sim.path()}; });
    w->initTimerTimer();
    EXPECT_TRUE(w->LoopTimer.isActive()) << "the window did not find the box";
    for (int i = 0; i < 50 && !w->monitor().EncoderConnected; ++i) {
      w->LoopTimerTimer();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(w->monitor().EncoderConnected);
    w->LoopTimer.stop();
    return w;
  }
  void Cli(const std::vector<std::string>& args) {
    std::vector<std::string> all{"--port", sim.path()};
    all.insert(all.end(), args.begin(), args.end());
    const auto r = meridot::testing::RunProgram("meridot-cli", all, 60);
    ASSERT_EQ(r.exitCode, 0) << args[0] << ": " << r.err;
  }
  std::string Path(const std::string& name) const { return (dir / name).string(); }

  meridot::testing::SimOnPty sim{{"--encoder", "kyrin2"}};
  ScriptedHost host;
  PosixPortOpener opener;
  fs::path dir = fs::temp_directory_path() / ("meridot-memwin-" + std::to_string(::getpid()));
};

TEST_F(MemoryWindowOnPty, SaveChangeLoadBackReadBack) {
  Cli({"write", "5", "0x12", "--bank", "34"});
  Cli({"write", "0x48", "0xB4"});
  Cli({"write", "0x49", "0x75"});
  {
    auto w = OpenWindow();
    host.answers = {Path("user.csv"), Path("map.csv")};
    w->userMemory->btnUserMemSaveFileClick();
    w->errorMap->btnErrorMapSaveFileClick();
    EXPECT_TRUE(host.messages.empty());
  }
  const std::string user = ReadFile(Path("user.csv"));
  const std::string map = ReadFile(Path("map.csv"));
  ASSERT_NE(user.find("\r\n34;5;18\r\n"), std::string::npos);
  ASSERT_EQ(std::count(map.begin(), map.end(), '\n'), 514);

  // The command-line tool writes the same files.
  Cli({"usermem-save", Path("cli-user.csv")});
  Cli({"errormap", Path("cli-map.csv")});
  EXPECT_EQ(ReadFile(Path("cli-user.csv")), user);
  EXPECT_EQ(ReadFile(Path("cli-map.csv")), map);

  // The encoder changes: user bytes and a map bank, both stored.
  Cli({"write", "5", "0x99", "--bank", "34"});
  Cli({"write", "9", "0x44", "--bank", "40"});
  Cli({"write", "0x48", "0xB4"});
  Cli({"write", "0x49", "0x75"});
  Cli({"write", "3", "100", "--bank", "9"});
  Cli({"write", "0x48", "0xB4"});
  Cli({"write", "0x49", "0x63"});
  Cli({"usermem-save", Path("changed-user.csv")});
  Cli({"errormap", Path("changed-map.csv")});
  ASSERT_NE(ReadFile(Path("changed-user.csv")), user);
  ASSERT_NE(ReadFile(Path("changed-map.csv")), map);

  {
    auto w = OpenWindow();
    host.answers = {Path("user.csv"), Path("map.csv")};
    w->userMemory->btnUserMemLoadFileClick();
    w->errorMap->btnErroMapLoadFileClick();  // the handler behind the disabled button
    ASSERT_EQ(host.messages.size(), 3u);
    EXPECT_EQ(host.messages[1], "Sucessfully written banks: 34, 35, 36, 37, 38, 39, 40, 41, ");
    EXPECT_EQ(host.messages[2], "Sucessfully written banks: 8, 9, 10, 11, 12, 13, 14, 15, ");
    // Power cycle through the supply's radio buttons.
    w->systemConfig->rbEncoderPowerOff->setChecked(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    w->systemConfig->rbEncoderPowerOn->setChecked(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    host.answers = {Path("again-user.csv"), Path("again-map.csv")};
    w->userMemory->btnUserMemSaveFileClick();
    w->errorMap->btnErrorMapSaveFileClick();
  }
  EXPECT_EQ(ReadFile(Path("again-user.csv")), user);
  EXPECT_EQ(ReadFile(Path("again-map.csv")), map);
}

}  // namespace
}  // namespace meridot::ui

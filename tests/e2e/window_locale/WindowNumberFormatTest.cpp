// The window under a locale whose decimal separator is a comma still writes
// its recording files with a decimal point, as meridot-cli does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "RunProgram.h"
#include "TempFolder.h"

namespace meridot::testing {
namespace {

namespace fs = std::filesystem;

TEST(WindowNumberFormat, SuperFastTimesKeepTheDecimalPointUnderAGermanLocale) {
  TempFolder folder;
  // A German locale built into the test's own folder, so the system needs none installed.
  const std::string locales = folder / "locales";
  const std::string makeLocale = "mkdir -p '" + locales + "' && localedef -i de_DE -f UTF-8 '" + locales +
                                 "/de_DE.UTF-8' >/dev/null 2>&1";
  if (std::system(makeLocale.c_str()) != 0) GTEST_SKIP() << "localedef cannot build de_DE.UTF-8 here";
  const std::string env = "LOCPATH='" + locales + "' LC_ALL=de_DE.UTF-8 ";
  ASSERT_EQ(std::system((env + "locale -k decimal_point | grep -q '\"[,]\"'").c_str()), 0)
      << "the built locale does not use a decimal comma";

  // The recording folder is the program's folder: run a copy in the test's folder.
  const std::string program = folder / "meridot";
  fs::copy_file(BinDir() + "/meridot", program);
  // ulimit keeps a recording that runs its whole duration from filling the disk.
  const std::string run = "cd '" + folder.path() + "' && ulimit -f 2048 && QT_QPA_PLATFORM=offscreen " + env +
                          "timeout 60 '" + program + "' --simulate=kyrin2 --screenshot='" + (folder / "w.png") +
                          "' --screenshot-delay=500 --screenshot-page=TabTest"
                          " --screenshot-click=cbShranjujMeritvePosFAST >/dev/null 2>&1";
  std::system(run.c_str());

  std::string recording;
  for (const auto& entry : fs::directory_iterator(folder.path()))
    if (entry.path().filename().string().rfind("POSITION_", 0) == 0) recording = entry.path().string();
  ASSERT_FALSE(recording.empty()) << "no super-fast recording in " << folder.path();
  const std::string text = ReadFile(recording);
  ASSERT_EQ(text.rfind("Time(ms);RX;MT;ST;Error;\r\n", 0), 0u) << text.substr(0, 200);
  const std::string line = text.substr(26, text.find("\r\n", 26) - 26);
  const std::string time = line.substr(0, line.find(';'));
  ASSERT_FALSE(time.empty()) << line;
  EXPECT_EQ(time.find(','), std::string::npos) << line;
  EXPECT_NE(time.find('.'), std::string::npos) << line;
}

}  // namespace
}  // namespace meridot::testing

// The Test page's loop-mode recordings on the real window against meridot-sim
// on a pty, in real time: each file is one python3's csv module reads with
// the header's columns.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "SimOnPty.h"
#include "TempFolder.h"
#include "ui/MainWindow.h"
#include "ui/QtHost.h"
#include "ui/TestPage.h"

namespace meridot::ui {
namespace {

// Processes events in 20 ms slices until ms have elapsed, so the window's timers and serial reads
// run during the wait.
void RunFor(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

TEST(TestPageOnPty, EachLoopModeWritesAFileACsvReaderTakes) {
  if (std::system("python3 -c 'import csv' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "python3 with its csv module is not installed; the files are not read back";
  testing::SimOnPty sim({"--encoder", "kyrin4", "--noise", "3"});
  ASSERT_FALSE(sim.path().empty()) << "meridot-sim did not start";
  testing::TempFolder folder;
  QtHost host;
  PosixPortOpener opener;
  const std::string port = sim.path();
  // The lambda gives the window the simulator's pty as its only candidate port.
  MainWindow w(host, opener, [port] { return std::vector<std::string>{port}; });
  w.show();
  w.initTimerTimer();
  // About 600 ms of events is allowed before the encoder must show as connected.
  RunFor(600);
  ASSERT_TRUE(w.monitor().EncoderConnected);
  // Recordings go to the temporary folder. The trailing slash is part of the folder string the
  // page receives.
  w.test->recordingFolder = [&folder] { return RecordingFolderChoice{folder.path() + "/", {}}; };
  // Each mode records for one second.
  w.test->seCasShranjevanja->setValue(1);

  for (QCheckBox* box : {w.test->cbShranjujMeritvePos, w.test->cbShranjujMeritveDetail, w.test->cbShranjujMeritveDebug}) {
    SCOPED_TRACE(box->objectName().toStdString());
    box->setChecked(true);
    // The file name is read from the page's name field right after the box is checked.
    const std::string path = w.test->mmShranjujIme->toPlainText().toStdString();
    QElapsedTimer clock;
    clock.start();
    while (box->isChecked() && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_FALSE(box->isChecked()) << "the one-second recording did not end";
    EXPECT_TRUE(w.test->lblShraniElapsedTimeMs->text().endsWith("  FINISHED."));
    const std::string script = folder / "check.py";
    std::ofstream(script) << "import csv,sys\n"
                             "rows=list(csv.reader(open(sys.argv[1],newline='',encoding='latin-1'),delimiter=';'))\n"
                             "assert len(rows)>5, len(rows)\n"
                             "assert all(len(r)==len(rows[0]) for r in rows[1:]), [len(r) for r in rows[:3]]\n";
    // Unlike PythonCsvCheck, this script counts the header among the more than five rows required,
    // and every row must match the header's column count.
    EXPECT_EQ(std::system(("python3 '" + script + "' '" + path + "'").c_str()), 0) << path;
  }
  EXPECT_TRUE(w.monitor().EncoderConnected);
  w.close();
}

}  // namespace
}  // namespace meridot::ui

// The window finds a meridot-sim box through MERIDOT_PORTS, shows the live
// position, searches again when the box is unplugged and reconnects and
// re-identifies by itself when it comes back. Real time, real event loop.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTabBar>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <functional>

#include "SimOnPty.h"
#include "ui/MainWindow.h"
#include "ui/PositionPanel.h"
#include "ui/QtHost.h"

namespace meridot::ui {
namespace {

// Runs the window's event loop until done() holds; false after 20 s.
bool RunUntil(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > 20000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

TEST(WindowOnPty, FindsTheBoxLosesItAndFindsItAgain) {
  // A fixed link: after replug the emulator's new pty may get another
  // number (other tests make ptys meanwhile), the link follows it.
  const std::string link = "/tmp/meridot-window-pty-" + std::to_string(::getpid());
  testing::SimOnPty sim({"--encoder", "kyrin2", "--link", link});
  ASSERT_FALSE(sim.path().empty()) << "meridot-sim did not start";
  setenv("MERIDOT_PORTS", link.c_str(), 1);

  QtHost host;
  PosixPortOpener opener;
  MainWindow w(host, opener);  // the machine's candidates and MERIDOT_PORTS
  w.show();
  QLabel* position = w.pnlPositionUnits->lblPositionUnits;
  auto live = [&] { return w.monitor().EncoderConnected && position->text().endsWith(" deg"); };

  ASSERT_TRUE(RunUntil(live)) << position->text().toStdString();
  EXPECT_EQ(w.ActivePageName(), "TabKyrinStatus");

  ASSERT_TRUE(sim.Control("unplug"));
  ASSERT_TRUE(RunUntil([&] { return position->text().startsWith("Searching for interface"); }))
      << position->text().toStdString();
  EXPECT_FALSE(w.monitor().EncoderConnected);

  ASSERT_TRUE(sim.Control("replug"));
  ASSERT_TRUE(RunUntil(live)) << position->text().toStdString();
  EXPECT_EQ(w.ActivePageName(), "TabKyrinStatus");
  w.close();
}

}  // namespace
}  // namespace meridot::ui

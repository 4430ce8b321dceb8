// The Qt host: waits that let events through, the terminating state, and the
// file-dialog filter text.
#include <gtest/gtest.h>

#include <QTimer>

#include "ScriptedBox.h"
#include "ui/DeviceOpener.h"
#include "ui/MainWindow.h"
#include "ui/QtHost.h"

namespace meridot::ui {
namespace {

TEST(QtHost, DelayLetsEventsThroughUntilTheTimeHasPassed) {
  QtHost host;
  bool fired = false;
  QTimer::singleShot(0, [&] { fired = true; });
  const uint32_t start = host.TickCount();
  host.Delay(30);
  EXPECT_TRUE(fired);
  EXPECT_GE(host.TickCount() - start, 30u);
}

TEST(QtHost, DelayReturnsAtOnceWhenTerminating) {
  QtHost host;
  host.SetTerminating();
  bool fired = false;
  QTimer::singleShot(0, [&] { fired = true; });
  host.Delay(60000);  // would hang the test if it waited
  EXPECT_TRUE(host.Terminating());
  EXPECT_FALSE(fired);
}

TEST(QtHost, ClosingTheWindowDuringTheSupplyKeyWait) {
  QtHost host;
  testing::ScriptedBox box;
  DeviceOpener opener{box, host};
  MainWindow w{host, opener, [] { return std::vector<std::string>{}; }};
  QObject::connect(&w, &MainWindow::closing, [&host] { host.SetTerminating(); });
  w.initTimer.stop();
  w.show();
  QTimer::singleShot(5, &w, [&] { w.close(); });
  w.FormKeyUp('1', false, false, true);  // Ctrl+1: supply on, Delay 150, loop on
  EXPECT_TRUE(host.Terminating());
  EXPECT_FALSE(w.isVisible());
  EXPECT_FALSE(w.LoopTimer.isActive());  // the handler stopped after the wait
}

TEST(QtHost, FilterPairsBecomeQtFilters) {
  EXPECT_EQ(QtFilterFromPairs("CSV files|*.csv|All files|*.*"), "CSV files (*.csv);;All files (*.*)");
  EXPECT_EQ(QtFilterFromPairs("Images|*.png;*.bmp"), "Images (*.png *.bmp)");
  EXPECT_EQ(QtFilterFromPairs(""), "");
}

}  // namespace
}  // namespace meridot::ui

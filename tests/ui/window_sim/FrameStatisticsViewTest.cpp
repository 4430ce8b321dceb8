// The Encoder Position page shows the loop's frame statistics; "Reset"
// starts them again.
#include <QTest>

#include "EmulatedWindow.h"
#include "ui/PositionPage.h"

namespace meridot::ui {
namespace {

using FrameStatisticsView = testing::EmulatedWindow;

TEST_F(FrameStatisticsView, FollowsTheLoopAndResets) {
  Start("kyrin2");
  Tick();  // identifies and reads the first frame
  box->SetFaultOnce("crc", 2);
  box->SetFaultOnce("warning", 1);
  for (int i = 0; i < 4; ++i) {
    host.Advance(1000);  // one frame a second
    Tick();
  }
  EXPECT_EQ(Text("lblStatFrames"), "frames: 5");
  EXPECT_EQ(Text("lblStatCrcErrors"), "crc errors: 2 (40.00 %)");
  EXPECT_EQ(Text("lblStatWarningBits"), "warning bits: 1 (20.00 %)");
  EXPECT_EQ(Text("lblStatTimeouts"), "timeouts: 0 (0.00 %)");
  EXPECT_EQ(Text("lblStatReidentifications"), "re-identifications: 0 (0.00 %)");
  EXPECT_EQ(Text("lblStatRate"), "rate: 1 frames/s");

  QTest::mouseClick(w->position->btnFrameStatisticsReset, Qt::LeftButton);
  EXPECT_EQ(Text("lblStatFrames"), "frames: 0");
  EXPECT_EQ(Text("lblStatCrcErrors"), "crc errors: 0 (0.00 %)");
  EXPECT_EQ(w->position->grpFrameStatistics->title(), " Frame statistics ");
}

}  // namespace
}  // namespace meridot::ui

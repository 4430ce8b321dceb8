// An identification or data-sheet read that fails inside a tick: the tick
// ends through the error exit instead of reading frames with unknown
// lengths, and the next tick identifies again.
#include <gtest/gtest.h>

#include "LoopFixture.h"

namespace meridot {
namespace {

using testing::FrameSpec;

struct FailedIdentification : ::testing::Test, testing::LoopFixture {
  int positionReads = 0;
  void SetUp() override {
    profile = 0x62;
    port->responder = [this](const std::string& cmd) {
      if (cmd == "4") ++positionReads;
      Answer(cmd);
    };
  }
};

TEST_F(FailedIdentification, TheTickEndsAndTheNextOneTriesAgain) {
  struct Case {
    const char* what;
    bool directFails;
    bool edsFails;
    int edsReads;
  };
  for (const Case c : {Case{"identification", true, false, 0}, Case{"data sheet", false, true, 1}}) {
    SCOPED_TRACE(c.what);
    window.directReads = window.edsReads = positionReads = 0;
    monitor.EncoderConnected = false;
    window.onReadDirect = [&] {
      layer.EncoderType = kTypeKyrin2;
      if (!c.directFails) return;
      // The window's error exit.
      layer.BissErrorText = "Read FW VER registers failed.";
      monitor.EncoderConnected = false;
    };
    window.onReadEds = [&] {
      if (!c.edsFails) return;
      layer.BissErrorText = "Error reading EDS Common bank.";
      layer.MtLength = layer.StLength = 0;
    };
    TickResult r = Tick();
    EXPECT_TRUE(r.errorExit);
    EXPECT_FALSE(monitor.EncoderConnected);
    EXPECT_EQ(positionReads, 0);
    EXPECT_EQ(window.edsReads, c.edsReads);
    EXPECT_EQ(r.next, NextTimer::LoopTimer);
    EXPECT_EQ(host.delays, 0);  // somebody answered: no wait for an encoder
    ASSERT_FALSE(r.Lines().empty());
    EXPECT_EQ(r.Lines().back(), "Error (" + layer.BissErrorText + ")");

    // The line is quiet again: identified, and the frame is read.
    window.onReadDirect = [&] { layer.EncoderType = kTypeKyrin2; };
    window.onReadEds = [&] { SetLengths(16, 12); };
    frame = FrameSpec{.mt = 2, .st = 77};
    r = Tick();
    EXPECT_FALSE(r.errorExit);
    EXPECT_TRUE(monitor.EncoderConnected);
    EXPECT_EQ(window.directReads, 2);
    EXPECT_EQ(r.TextOf("lblPosST"), "77");
  }
}

}  // namespace
}  // namespace meridot

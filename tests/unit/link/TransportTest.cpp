/*
 * Tests Transport, which writes a command to a SerialPort and gathers the reply until a carriage
 * return, an expected byte count or ReplyTimeout. When CommsLogEnabled is set, it appends TX and
 * RX lines to CommsLogBuffer. The results are 0 for complete, -1 for a time-out, -3 for a null
 * handle, and WriteFailure codes for failed writes. FakeHost supplies the tick and the sleeps, so
 * the waits are measured without real time passing.
 */
#include "link/Transport.h"

#include <gtest/gtest.h>

#include "FakeHost.h"
#include "FakePort.h"

namespace meridot {
namespace {

using testing::FakeHost;
using testing::FakePort;

struct TransportFixture : ::testing::Test {
  FakeHost host;
  FakePort port{host};
  Transport transport{host};
  void SetUp() override { transport.ReplyTimeout = 500; }
};

TEST_F(TransportFixture, InvalidHandleTouchesNothing) {
  transport.CommsLogEnabled = true;
  std::string reply = "unchanged";
  // A null handle returns -3 before writing, logging or clearing the reply.
  EXPECT_EQ(transport.SendCommand(nullptr, "v", 0, reply), -3);
  EXPECT_EQ(reply, "unchanged");
  EXPECT_EQ(transport.CommsLogBuffer, "");
  EXPECT_FALSE(transport.ReadReply(nullptr, 100, reply));
  EXPECT_EQ(reply, "unchanged");
  EXPECT_FALSE(transport.PurgeInput(nullptr));
}

TEST_F(TransportFixture, ReplyInTwoPiecesCompletesOnCarriageReturn) {
  port.responder = [&](const std::string&) {
    // The second piece arrives after 40; reading stops at its carriage return, so slept shows
    // exactly 40 and no more.
    port.feed("T554-3D ", 5);
    port.feed("v1.07\r", 40);
  };
  std::string reply;
  EXPECT_EQ(transport.SendCommand(&port, "v", 0, reply), 0);
  EXPECT_EQ(reply, "T554-3D v1.07\r");
  EXPECT_EQ(port.written(), std::vector<std::string>{"v"});
  EXPECT_EQ(host.slept, 40u);
}

TEST_F(TransportFixture, ExpectedLengthKeepsExtraBytes) {
  port.responder = [&](const std::string&) { port.feed("0123456789ABCDEF\rXYZ"); };
  std::string reply;
  // With an expected length of 17 the count completes the read, and the bytes after it in the same
  // chunk stay in the reply.
  EXPECT_EQ(transport.SendCommand(&port, "4", 17, reply), 0);
  EXPECT_EQ(reply, "0123456789ABCDEF\rXYZ");
}

TEST_F(TransportFixture, NoAnswerTimesOutAndLogsBothLines) {
  transport.CommsLogEnabled = true;
  std::string reply = "old";
  // The reply is cleared first. The wait ends just past 500 (at most 502), and the log still gets
  // an empty RX line.
  EXPECT_EQ(transport.SendCommand(&port, "4", 0, reply), -1);
  EXPECT_EQ(reply, "");
  EXPECT_GT(host.slept, 500u);
  EXPECT_LE(host.slept, 502u);
  EXPECT_EQ(transport.CommsLogBuffer, "TX:4\r\nRX:\r\n");
}

TEST_F(TransportFixture, PartialReplyIsKeptOnTimeOut) {
  port.responder = [&](const std::string&) { port.feed("0123456789ABCDEF"); };
  std::string reply;
  // Data without a carriage return stays in the reply even though the result is -1.
  EXPECT_EQ(transport.SendCommand(&port, "4", 0, reply), -1);
  EXPECT_EQ(reply, "0123456789ABCDEF");
}

TEST_F(TransportFixture, LogLinesCarryTheRepliesOwnCarriageReturn) {
  transport.CommsLogEnabled = true;
  port.responder = [&](const std::string&) { port.feed("0:00:7F\r"); };
  std::string reply;
  ASSERT_EQ(transport.SendCommand(&port, "R01:012", 0, reply), 0);
  // The RX line holds the reply verbatim, including its own carriage return, followed by "\r\n".
  EXPECT_EQ(transport.CommsLogBuffer, "TX:R01:012\r\nRX:0:00:7F\r\r\n");
}

TEST_F(TransportFixture, WriteFailureReturnsItsCodeAndLogsNothing) {
  transport.CommsLogEnabled = true;
  port.failNextWrite(WriteFailure(5));
  std::string reply = "keep";
  // The write failure's code is returned as is, the reply is left untouched and nothing is logged.
  EXPECT_EQ(transport.SendCommand(&port, "4", 0, reply), -5);
  EXPECT_EQ(reply, "keep");
  EXPECT_EQ(transport.CommsLogBuffer, "");
}

TEST(WriteFailureTest, StaysBelowMinusOneAndAwayFromMinusThree) {
  struct Case { int err; int expected; };
  // errno values become their negatives, but 1 and 3 are shifted by 1000, so results never equal
  // -1 (time-out) or -3 (no handle).
  for (Case c : {Case{5, -5}, Case{19, -19}, Case{1, -1001}, Case{3, -1003}, Case{2, -2}}) {
    EXPECT_EQ(WriteFailure(c.err), c.expected) << c.err;
  }
}

TEST_F(TransportFixture, TickWrapDuringWaitNeitherShortensNorFails) {
  // The tick starts 256 below 2^32, so it wraps during the wait. The 450 answer still succeeds,
  // and a silent port still waits past 500.
  host.tick = 0xFFFFFF00u;  // wraps 256 ms into the wait
  port.responder = [&](const std::string&) { port.feed("T554-3D\r", 450); };
  std::string reply;
  EXPECT_EQ(transport.SendCommand(&port, "v", 0, reply), 0);
  EXPECT_EQ(reply, "T554-3D\r");

  host.tick = 0xFFFFFF00u;
  port.responder = nullptr;
  const uint64_t before = host.slept;
  EXPECT_EQ(transport.SendCommand(&port, "v", 0, reply), -1);
  EXPECT_GT(host.slept - before, 500u);
}

TEST_F(TransportFixture, ReadReplyWaitsForCountOrTimeOut) {
  transport.CommsLogEnabled = true;
  port.feed("stray\r");
  std::string reply;
  // With a count of 100, the carriage return in the 6 bytes does not end the read. It times out
  // false, but still logs the RX line; the 120 bytes later reach the count.
  EXPECT_FALSE(transport.ReadReply(&port, 100, reply));
  EXPECT_EQ(reply, "stray\r");
  EXPECT_EQ(transport.CommsLogBuffer, "RX:stray\r\r\n");
  port.feed(std::string(120, 'x'));
  EXPECT_TRUE(transport.ReadReply(&port, 100, reply));
  EXPECT_EQ(reply.size(), 120u);
}

TEST_F(TransportFixture, PurgeClearsQueuedInput) {
  port.feed("junk");
  EXPECT_TRUE(transport.PurgeInput(&port));
  EXPECT_EQ(port.Queued(), 0u);
}

}  // namespace
}  // namespace meridot

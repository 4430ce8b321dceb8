// The box behind the foundation's in-process port and transport.

#include "link/InProcessPort.h"
#include "link/Transport.h"
#include "SimFixture.h"

namespace meridot::sim::testing {
namespace {

class InProcess : public SimFixture {};

TEST_F(InProcess, TransportExchangesWithTheBox) {
  InProcessPort port(*box, host);
  Transport t(host);
  std::string reply;
  // SendCommand returns 0 on success and fills reply with the box's answer.
  EXPECT_EQ(t.SendCommand(&port, "v", 0, reply), 0);
  EXPECT_EQ(reply.rfind("T554-3D", 0), 0u);
  EXPECT_EQ(t.SendCommand(&port, "4", 0, reply), 0);
  EXPECT_EQ(reply.size(), 17u);
}

TEST_F(InProcess, UnpluggedBoxMakesWritesFail) {
  InProcessPort port(*box, host);
  Transport t(host);
  std::string reply;
  box->Unplug();
  // An unplugged port makes the write fail with a code below -1, which tells it apart from the -1
  // that a timed-out reply returns further down.
  EXPECT_LT(t.SendCommand(&port, "v", 0, reply), -1);
  box->Replug();
  EXPECT_EQ(t.SendCommand(&port, "v", 0, reply), 0);
}

TEST_F(InProcess, SwallowedReplyTimesOutOnTheVirtualClock) {
  InProcessPort port(*box, host);
  Transport t(host);
  t.ReplyTimeout = 500;
  std::string reply;
  box->SetFaultOnce("noreply");
  // host.tick is the virtual clock; a swallowed reply makes SendCommand wait at least ReplyTimeout
  // ticks before it gives up.
  const uint32_t before = host.tick;
  EXPECT_EQ(t.SendCommand(&port, "v", 0, reply), -1);
  EXPECT_GE(host.tick - before, 500u);
}

TEST_F(InProcess, SameSeedSameAnswers) {
  auto a = MakeBox("kyrin2", host, 7);
  auto b = MakeBox("kyrin2", host, 7);
  a->SetNoise(5);
  b->SetNoise(5);
  // Two boxes with the same profile and seed produce identical noisy frames, and an unknown
  // profile name gives nullptr.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a->Exchange("4"), b->Exchange("4"));
  EXPECT_EQ(MakeBox("no-such-encoder", host), nullptr);
}

}  // namespace
}  // namespace meridot::sim::testing

#include "link/PosixSerialPort.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "PtyResponder.h"

namespace meridot {
namespace {

using testing::PtyResponder;

TEST(PosixSerialPort, OpensRawAt115200AndIsExclusive) {
  PtyResponder box([](const std::string& in) { return in; });
  std::string error;
  auto port = PosixSerialPort::Open(box.path(), &error);
  ASSERT_NE(port, nullptr) << error;
  termios tio{};
  ASSERT_EQ(tcgetattr(port->Descriptor(), &tio), 0);
  EXPECT_EQ(cfgetospeed(&tio), B115200);
  EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_FALSE(tio.c_cflag & PARENB);
  EXPECT_FALSE(tio.c_cflag & CSTOPB);
  EXPECT_FALSE(tio.c_lflag & (ICANON | ECHO));
  EXPECT_FALSE(tio.c_oflag & OPOST);

  // A second open of the same device is refused while the first holds it.
  auto second = PosixSerialPort::Open(box.path(), &error);
  EXPECT_EQ(second, nullptr);
  EXPECT_NE(error.find(box.path()), std::string::npos) << error;
  // Closing gives the device back, also to an ordinary user while the other
  // end still holds the terminal open: the exclusive flag, which belongs to
  // the terminal and would refuse everyone but root, is cleared.
  ASSERT_TRUE(port->Close());
  const int fd = ::open(box.path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  int exclusive = 1;
  ASSERT_EQ(ioctl(fd, TIOCGEXCL, &exclusive), 0);
  EXPECT_EQ(exclusive, 0);
  ::close(fd);
  EXPECT_NE(PosixSerialPort::Open(box.path(), &error), nullptr) << error;
}

TEST(PosixSerialPort, MissingDeviceSaysWhy) {
  std::string error;
  EXPECT_EQ(PosixSerialPort::Open("/dev/no-such-port-42", &error), nullptr);
  EXPECT_EQ(error, "Cannot open /dev/no-such-port-42: No such file or directory");
}

TEST(PosixSerialPort, WriteAfterTheOtherSideVanishedFailsBelowMinusOne) {
  auto box = std::make_unique<PtyResponder>([](const std::string&) { return std::string(); });
  auto port = PosixSerialPort::Open(box->path());
  ASSERT_NE(port, nullptr);
  box.reset();  // the master side closes: the device is gone
  const int result = port->Write("4");
  EXPECT_LT(result, -1);
  EXPECT_NE(result, -3);
}

}  // namespace
}  // namespace meridot

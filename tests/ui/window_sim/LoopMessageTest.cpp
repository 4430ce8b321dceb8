// Messages of the loop's own identification never stop the loop; those of a
// button still wait for their answer. An encoder that refuses to select its
// data-sheet profile bank gives a data-sheet message on every identification.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "EmulatedWindow.h"
#include "ui/DeviceOpener.h"
#include "ui/QtHost.h"
#include "ui/RegistersPage.h"
#include "ui/SystemConfigPage.h"

namespace meridot::ui {
namespace {

constexpr const char* kProfileBankRefused = "BiSS EDS -> SIP_RES (Interpolation) has invalid value!";

int CountLines(const std::string& log, const std::string& line) {
  int n = 0;
  for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
  return n;
}

class LoopMessages : public testing::EmulatedWindow {
 protected:
  // One position time-out with the position page in front: the encoder
  // counts as lost at once.
  void DropOut() {
    w->ShowTabByName("TabPosition", true, true);
    box->SetFaultOnce("timeout");
    Tick();
    EXPECT_FALSE(w->monitor().EncoderConnected);
  }
};

TEST_F(LoopMessages, ReidentificationMessagesDoNotWaitAndDoNotStack) {
  Start("kyrin2");
  box->SetFault("bankrefuse", 33);

  Tick();  // identification inside the tick fails on the data sheet
  ASSERT_EQ(host.loopMessages.size(), 1u);
  EXPECT_EQ(host.loopMessages[0].text, kProfileBankRefused);
  EXPECT_TRUE(host.messages.empty()) << "a waiting box stopped the loop";
  EXPECT_TRUE(w->LoopTimer.isActive());

  // The encoder drops out once; the next tick identifies it again and fails
  // the same way while the first box is still open.
  DropOut();
  Tick();
  EXPECT_EQ(host.loopMessages.size(), 1u);
  ASSERT_EQ(host.refusedLoopMessages.size(), 1u);
  EXPECT_EQ(CountLines(w->systemConfig->LogText(), kProfileBankRefused), 1) << w->systemConfig->LogText();
  EXPECT_TRUE(host.messages.empty());
  EXPECT_TRUE(w->LoopTimer.isActive());

  // Once the person closed the box, the next loop message shows again.
  host.loopMessageOpen = false;
  DropOut();
  Tick();
  EXPECT_EQ(host.loopMessages.size(), 2u);
}

TEST_F(LoopMessages, TheReadButtonStillAsks) {
  Start("kyrin2");
  Tick();
  ASSERT_TRUE(w->monitor().EncoderConnected);
  box->SetFault("bankrefuse", 33);
  w->registers->btnReadDirect->click();
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, kProfileBankRefused);
  EXPECT_TRUE(host.loopMessages.empty());
}

// The same on the Qt host with its real boxes and clock.
class QtLoopMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    box = sim::MakeBox("kyrin2", host, 7);
    opener = std::make_unique<DeviceOpener>(*box, host);
    w = std::make_unique<MainWindow>(host, *opener, [] { return std::vector<std::string>{"sim"}; });
    host.SetWindow(w.get());
    w->initTimerTimer();
    ASSERT_TRUE(w->LoopTimer.isActive());
  }
  void TearDown() override {
    if (QMessageBox* b = host.LoopMessageBox()) delete b;
  }

  void DropOut() {
    w->ShowTabByName("TabPosition", true, true);
    box->SetFaultOnce("timeout");
    w->LoopTimerTimer();
    EXPECT_FALSE(w->monitor().EncoderConnected);
  }

  static int VisibleMessageBoxes() {
    int n = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (qobject_cast<QMessageBox*>(top) && top->isVisible()) ++n;
    return n;
  }

  QtHost host;
  std::unique_ptr<sim::Box> box;
  std::unique_ptr<DeviceOpener> opener;
  std::unique_ptr<MainWindow> w;
};

TEST_F(QtLoopMessages, ABoxRaisedInATickIsNotModalAndTheNextOneGoesToTheLog) {
  box->SetFault("bankrefuse", 33);
  w->LoopTimerTimer();  // returns although nobody answers the box
  QMessageBox* first = host.LoopMessageBox();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isVisible());
  EXPECT_FALSE(first->isModal());
  EXPECT_EQ(first->text().toStdString(), kProfileBankRefused);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(w->LoopTimer.isActive());

  DropOut();
  w->LoopTimerTimer();  // identifies again, fails again
  EXPECT_EQ(host.LoopMessageBox(), first);
  EXPECT_EQ(VisibleMessageBoxes(), 1);
  EXPECT_EQ(CountLines(w->systemConfig->LogText(), kProfileBankRefused), 1);
  EXPECT_TRUE(w->LoopTimer.isActive());

  // OK closes it; the next loop message gets a box of its own.
  first->button(QMessageBox::Ok)->click();
  QApplication::processEvents();
  DropOut();
  w->LoopTimerTimer();
  ASSERT_NE(host.LoopMessageBox(), nullptr);
  EXPECT_TRUE(host.LoopMessageBox()->isVisible());
  EXPECT_EQ(VisibleMessageBoxes(), 1);
}

TEST_F(QtLoopMessages, TheReadButtonWaitsForItsAnswer) {
  w->LoopTimerTimer();
  ASSERT_TRUE(w->monitor().EncoderConnected);
  box->SetFault("bankrefuse", 33);

  bool clickReturned = false;
  QString modalText;
  QTimer::singleShot(0, [&] {
    // Still inside the click: the box is modal and waits.
    if (auto* m = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      modalText = m->text();
      EXPECT_FALSE(clickReturned);
      m->button(QMessageBox::Ok)->click();
    }
  });
  w->registers->btnReadDirect->click();
  clickReturned = true;
  EXPECT_EQ(modalText.toStdString(), kProfileBankRefused);
  EXPECT_EQ(host.LoopMessageBox(), nullptr);
}

}  // namespace
}  // namespace meridot::ui

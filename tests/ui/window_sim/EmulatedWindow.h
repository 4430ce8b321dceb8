#pragma once
// The real window against the in-process emulator on the virtual clock: the
// search finds the box named "sim", ticks run when the test says so.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FakeHost.h"
#include "sim/Profiles.h"
#include "ui/DeviceOpener.h"
#include "ui/MainWindow.h"

namespace meridot::ui::testing {

class EmulatedWindow : public ::testing::Test {
 protected:
  void Start(const std::string& profile) {
    box = sim::MakeBox(profile, host, 7);
    ASSERT_NE(box, nullptr) << profile;
    opener = std::make_unique<DeviceOpener>(*box, host);
    w = std::make_unique<MainWindow>(host, *opener, [] { return std::vector<std::string>{"sim"}; });
    w->initTimerTimer();
    ASSERT_TRUE(w->LoopTimer.isActive()) << "the search did not find the emulated box";
  }

  // Runs one LoopTimer tick as the timer would.
  void Tick() { w->LoopTimerTimer(); }

  std::vector<std::string> VisibleTabs() const {
    std::vector<std::string> names;
    for (int i = 0; i < w->Page->count(); ++i)
      if (w->Page->isTabVisible(i)) names.push_back(w->Page->widget(i)->objectName().toStdString());
    return names;
  }

  QString Text(const char* control) {
    QWidget* c = w->Control(control);
    if (auto* l = qobject_cast<QLabel*>(c)) return l->text();
    ADD_FAILURE() << "no label " << control;
    return {};
  }

  meridot::testing::FakeHost host;
  std::unique_ptr<sim::Box> box;
  std::unique_ptr<DeviceOpener> opener;
  std::unique_ptr<MainWindow> w;
};

}  // namespace meridot::ui::testing

// The Kyrin Debug page in the real window against the emulator: unlock, the
// live readout while the shaft turns, a locked page, the hard-fault dump,
// the fitted lines, the chart export and the buttons.
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>
#include <filesystem>
#include <set>

#include "EmulatedWindow.h"
#include "monitor/PageNames.h"
#include "ui/KyrinDebugPage.h"
#include "ui/SystemConfigPage.h"
#include "ui/Widgets.h"
#include "window/Pages.h"

namespace meridot::ui {
namespace {

struct DebugPage : testing::EmulatedWindow {
  KyrinDebugPage* page() { return w->kyrinDebug; }

  // Identifies the encoder, brings the debug page to the front as the user
  // does (all tabs, the page tab clicked) and, when asked, unlocks it with
  // Shift+Alt+D and "Debug Unlock".
  void OpenDebugPage(const std::string& profile, bool unlock) {
    Start(profile);
    box->SetRpm(60);
    Tick();
    ASSERT_TRUE(w->monitor().EncoderConnected);
    w->FormKeyUp('A', true, false, true);  // Ctrl+Shift+A: every tab
    w->Page->setCurrentIndex(*window::PageIndex(pages::kKyrinDebug));
    ASSERT_EQ(w->ActivePageName(), pages::kKyrinDebug);
    if (!unlock) return;
    w->FormKeyUp('D', true, true, false);
    ASSERT_TRUE(page()->btnKyrinDebugUnlock->isVisibleTo(w.get()));
    page()->btnKyrinDebugUnlock->click();
    EXPECT_FALSE(page()->btnKyrinDebugUnlock->isVisibleTo(w.get()));
  }

  // The summed width of the envelope as the chart draws it.
  double EnvelopeWidth() {
    double sum = 0;
    const auto max = page()->SeriesMISovojnicaMax->points(), min = page()->SeriesMISovojnicaMin->points();
    for (qsizetype i = 0; i < std::min(max.size(), min.size()); ++i) sum += max[i].y() - min[i].y();
    return sum;
  }

  int LogLines() { return w->systemConfig->Memo1->document()->blockCount(); }
};

class LiveReadout : public DebugPage, public ::testing::WithParamInterface<std::pair<const char*, int>> {};

TEST_P(LiveReadout, CodeTrackMovesAndEnvelopeGrows) {
  const auto [profile, sensors] = GetParam();
  OpenDebugPage(profile, true);
  std::set<QString> codes;
  std::vector<double> widths;
  for (int i = 0; i < 12; ++i) {
    host.tick += 37;  // the shaft turns between readings
    Tick();
    ASSERT_TRUE(w->monitor().EncoderConnected) << "tick " << i;
    EXPECT_EQ(page()->seriesMIS->count(), sensors);
    codes.insert(page()->lblKodaNaGrafu->text());
    widths.push_back(EnvelopeWidth());
  }
  EXPECT_GT(codes.size(), 3u) << "the code words did not follow the turning shaft";
  EXPECT_GT(widths.back(), widths.front());
  for (std::size_t i = 1; i < widths.size(); ++i) EXPECT_GE(widths[i], widths[i - 1]);
  // The first reading after "Clear" puts both envelopes on the values.
  page()->btnDbgOvojnicaReset->click();
  host.tick += 37;
  Tick();
  EXPECT_EQ(EnvelopeWidth(), 0);
  EXPECT_TRUE(page()->lblKyrindbg_dekod->text().startsWith("Decoding: "));
  EXPECT_GT(page()->seriesDekodiranje->count(), 0);
  EXPECT_EQ(page()->SeriesKomparacija->count(), 6);
  EXPECT_TRUE(page()->lblSensorResetCounter->text().startsWith("Sensor reset counter: "));
  EXPECT_TRUE(page()->lblKyrindbg_NaklonSenzorja->text().startsWith("Sensor tilt = "));
  // Bars stand on the bottom edge of their background.
  for (QFrame* bar : {page()->shLevo, page()->shCenter, page()->shDesno})
    EXPECT_EQ(bar->geometry().bottom(), page()->shBgFFT->geometry().bottom());
  EXPECT_EQ(page()->axisY->min(), -128);
  EXPECT_EQ(page()->axisY->max(), 128);
}

INSTANTIATE_TEST_SUITE_P(Kyrin, LiveReadout,
                         ::testing::Values(std::pair{"kyrin2", 53}, std::pair{"kyrin4", 56}),
                         [](const auto& info) { return std::string(info.param.first); });

TEST_F(DebugPage, CycleTimeOfAKyrinTwo) {
  OpenDebugPage("kyrin2", true);
  Tick();
  const QString cycle = page()->lblKyrindbg_cycle->text();
  EXPECT_TRUE(cycle.startsWith("Encoder cycle time:\n")) << cycle.toStdString();
  EXPECT_TRUE(cycle.endsWith(" kHz"));
  EXPECT_NE(w->monitor().EncCycSample[0], 0xFFFF);
}

TEST_F(DebugPage, FastLoopDrawsTheLatestReadingOncePerFrame) {
  OpenDebugPage("kyrin2", true);
  host.tick += 37;
  Tick();
  const auto first = page()->seriesMIS->points();
  // Readings a millisecond apart: the envelope and the monitor take each
  // one, the chart waits for its next frame.
  host.tick += 1;
  Tick();
  EXPECT_EQ(page()->seriesMIS->points(), first);
  std::vector<QPointF> latest;
  for (int i = 0; i < 53; ++i)
    latest.emplace_back(i + 1, w->monitor().KyrinDebug.Kyrindbg_MIS[static_cast<std::size_t>(i)]);
  host.tick += KyrinDebugPage::kFrameMs;
  w->LoopTimer.stop();  // no tick of the real timer meanwhile
  // The frame timer draws the waiting reading (given time on a busy machine).
  auto drawn = [&] {
    const auto points = page()->seriesMIS->points();
    return std::vector<QPointF>(points.begin(), points.end());
  };
  EXPECT_TRUE(QTest::qWaitFor([&] { return drawn() == latest; }, 5000));
  EXPECT_EQ(drawn(), latest);
  // "Read" by hand draws at once.
  page()->btnKyrinDebugRead->click();
  EXPECT_EQ(page()->seriesMIS->at(0).y(), w->monitor().KyrinDebug.Kyrindbg_MIS[0]);
}

TEST_F(DebugPage, LockedPageShowsAndLogsNothing) {
  OpenDebugPage("kyrin2", false);
  const int lines = LogLines();
  for (int i = 0; i < 3; ++i) {
    host.tick += 37;
    Tick();
  }
  EXPECT_TRUE(w->monitor().EncoderConnected);
  EXPECT_EQ(page()->seriesMIS->count(), 0);
  EXPECT_EQ(page()->lblKyrindbg_dekod->text(), "Dekod");
  EXPECT_EQ(page()->lblKodaNaGrafu->text(), "Koda");
  EXPECT_EQ(LogLines(), lines);
  // "Read" by hand on a locked page does nothing either.
  page()->btnKyrinDebugRead->click();
  EXPECT_EQ(page()->seriesMIS->count(), 0);
  EXPECT_EQ(LogLines(), lines);
}

TEST_F(DebugPage, HardFaultDumpReplacesTheLog) {
  OpenDebugPage("kyrin2", false);
  w->systemConfig->cbLogEncoderErrors->setChecked(true);
  w->AddLogLine("older line");
  page()->btnKyrinReadHardFault->click();
  EXPECT_FALSE(w->systemConfig->cbLogEncoderErrors->isChecked());
  const QString log = w->systemConfig->Memo1->toPlainText();
  EXPECT_TRUE(log.startsWith("Page 224\n08003A5C\n08003A11\n61000000\n00000400\n00000003\nFFFFFFFF\n"))
      << log.toStdString();
  EXPECT_TRUE(log.contains("\nPage 225\nFFFFFFFF\n"));
  EXPECT_EQ(log.split('\n').size(), 34);
  EXPECT_FALSE(log.contains("older line"));
}

TEST_F(DebugPage, TiltLabelClickShowsTheFittedLines) {
  OpenDebugPage("kyrin4", true);
  Tick();
  EXPECT_FALSE(page()->SeriesNaklon1->isVisible());
  EXPECT_FALSE(page()->SeriesNaklon2->isVisible());
  EXPECT_EQ(page()->lblKyrindbg_NaklonSenzorja->toolTip(), QString::fromUtf8("Klik za prikaz črt"));
  QTest::mouseClick(page()->lblKyrindbg_NaklonSenzorja, Qt::LeftButton);
  EXPECT_TRUE(page()->SeriesNaklon1->isVisible());
  EXPECT_TRUE(page()->SeriesNaklon2->isVisible());
  ASSERT_EQ(page()->SeriesNaklon1->count(), 2);
  EXPECT_EQ(page()->SeriesNaklon1->at(0).x(), 2);
  EXPECT_EQ(page()->SeriesNaklon1->at(1).x(), 56);
  Tick();  // they stay active
  EXPECT_TRUE(page()->SeriesNaklon1->isVisible());
  // The label's colour is the tilt's band.
  const QColor c = ColourOf(page()->lblKyrindbg_NaklonSenzorja);
  EXPECT_TRUE(c == QColor(174, 255, 215) || c == QColor(255, 255, 0) || c == QColor(255, 91, 91));
}

TEST_F(DebugPage, MaxUpdateSetsClockAndLoopInterval) {
  OpenDebugPage("kyrin2", false);
  page()->btnDbgMaxUpdate->click();
  EXPECT_EQ(w->systemConfig->seFrequency->value(), 2);
  EXPECT_EQ(w->systemConfig->seFrekvencaBranja->value(), 1);
  EXPECT_EQ(w->LoopTimer.interval(), 1);
}

TEST_F(DebugPage, DoubleClickOnTheChartSavesIt) {
  OpenDebugPage("kyrin2", true);
  Tick();
  const auto dir = std::filesystem::temp_directory_path() / ("meridot-debug-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  host.saveAnswers.push_back(FileDialogResult{(dir / "debug").string(), 1});
  w->resize(w->size());
  QTest::mouseDClick(page()->ChartDebug->viewport(), Qt::LeftButton, {}, QPoint(100, 100));
  EXPECT_TRUE(std::filesystem::exists(dir / "debug.png"));
  EXPECT_TRUE(host.messages.empty());
  std::filesystem::remove_all(dir);
}

TEST_F(DebugPage, EveryNamedControlIsThere) {
  Start("kyrin2");
  for (const char* name :
       {"TabKyrinDebug", "btnKyrinDebugUnlock", "btnKyrinDebugRead", "btnKyrinReadHardFault", "btnDbgOvojnicaReset",
        "btnDbgMaxUpdate", "ChartDebug", "lblKodaNaGrafu", "lblKyrindbg_cycle", "lblSensorResetCounter",
        "lblKyrindbg_dekod", "lblKyrindbg_NaklonSenzorja", "shBgFFT", "shLevo", "shCenter", "shDesno"})
    EXPECT_NE(w->Control(name), nullptr) << name;
  EXPECT_FALSE(page()->btnKyrinDebugUnlock->isVisibleTo(w.get()));
  for (auto [button, caption] : {std::pair{page()->btnKyrinDebugUnlock, "Debug Unlock"},
                                 {page()->btnKyrinDebugRead, "Read"}, {page()->btnKyrinReadHardFault, "Hard Fault"},
                                 {page()->btnDbgOvojnicaReset, "Clear"}, {page()->btnDbgMaxUpdate, "Max update"}})
    EXPECT_EQ(button->text(), caption);
  EXPECT_EQ(page()->lblKyrindbg_cycle->text(), "Cycle");
  EXPECT_EQ(page()->lblSensorResetCounter->text(), "ResetCounter");
  EXPECT_EQ(page()->lblKyrindbg_NaklonSenzorja->text(), "NaklonSenzorja");
}

}  // namespace
}  // namespace meridot::ui

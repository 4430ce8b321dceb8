// The Test page on the real window against the emulator: the recordings, the
// noise analysis and the power cycling test as the user drives them.
#include <QTest>
#include <filesystem>

#include "../window_sim/EmulatedWindow.h"
#include "TempFolder.h"
#include "ui/IdentificationPage.h"
#include "ui/PositionPage.h"
#include "ui/PositionPanel.h"
#include "ui/SystemConfigPage.h"
#include "ui/TestPage.h"
#include "ui/Widgets.h"

namespace meridot::ui {
namespace {

using meridot::testing::ReadFile;
using meridot::testing::TempFolder;

// Splits the file at each CR LF, so every record must end with CR LF.
std::vector<std::string> CsvLines(const std::string& path) {
  std::vector<std::string> out;
  const std::string text = ReadFile(path);
  std::size_t at = 0;
  // end is set inside the condition; at then moves past the two-byte separator to the next record.
  for (std::size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
    out.push_back(text.substr(at, end - at));
  // at equals the size only when the text ends right after a CR LF, so leftover text fails here
  // instead of becoming a line. An empty file gives no lines and passes.
  EXPECT_EQ(at, text.size()) << "a line without its CR LF";
  return out;
}

class TestPageTest : public testing::EmulatedWindow {
 protected:
  // Each test begins here: the encoder is identified, then recordingFolder is pointed at the
  // fixture's temporary folder with a trailing slash the page appends file names to.
  void Connect(const std::string& profile) {
    Start(profile);
    Tick();
    ASSERT_TRUE(w->monitor().EncoderConnected);
    t = w->test;
    t->recordingFolder = [this] { return RecordingFolderChoice{folder.path() + "/", {}}; };
  }
  // Expects exactly one file in the folder and returns an empty string when there is none.
  std::string OnlyFile() {
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(folder.path())) files.push_back(e.path().string());
    EXPECT_EQ(files.size(), 1u);
    return files.empty() ? std::string() : files[0];
  }

  TempFolder folder;
  TestPage* t = nullptr;
};

TEST_F(TestPageTest, PositionRecordingLocksTheOtherBoxesAndFinishes) {
  Connect("kyrin2");
  // Starting a position recording disables the other three recording boxes and creates its file at
  // once, while the main loop keeps running.
  t->cbShranjujMeritvePos->setChecked(true);
  EXPECT_FALSE(t->cbShranjujMeritveDetail->isEnabled());
  EXPECT_FALSE(t->cbShranjujMeritveDebug->isEnabled());
  EXPECT_FALSE(t->cbShranjujMeritvePosFAST->isEnabled());
  EXPECT_TRUE(w->LoopTimer.isActive());
  const std::string path = OnlyFile();
  EXPECT_EQ(t->mmShranjujIme->toPlainText().toStdString(), path);
  // The file name is POSITION_, the ident, the serial, then a part not checked here, ending in
  // .csv.
  const std::string expectedStart = folder.path() + "/POSITION_" + w->identification->pnlNorvaIdent->text().toStdString() +
                                    "_" + w->identification->pnlNorvaSerial->text().toStdString() + "_";
  EXPECT_TRUE(path.starts_with(expectedStart)) << path;
  EXPECT_TRUE(path.ends_with(".csv"));

  // Five ticks 50 ms apart give rows at 0, 50, 100, 150 and 200 ms, which with the header makes
  // six lines.
  for (int i = 0; i < 5; ++i) {
    Tick();
    host.Advance(50);
  }
  // Unchecking ends the recording, marks the label FINISHED and enables the other boxes again.
  t->cbShranjujMeritvePos->setChecked(false);
  EXPECT_TRUE(t->lblShraniElapsedTimeMs->text().endsWith("  FINISHED.")) << t->lblShraniElapsedTimeMs->text().toStdString();
  EXPECT_TRUE(t->cbShranjujMeritveDetail->isEnabled());
  EXPECT_TRUE(t->cbShranjujMeritvePosFAST->isEnabled());
  const auto lines = CsvLines(path);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "Time(ms);RX;MT;ST;Error;");
  // The line shows what the tick showed.
  EXPECT_EQ(lines[5], "200;" + w->position->lblPosRX->text().toStdString() + ";" +
                          w->position->lblPosMT->text().toStdString() + ";" +
                          w->position->lblPosST->text().toStdString() + ";;");
}

TEST_F(TestPageTest, DurationEndsTheRecordingByItself) {
  Connect("kyrin2");
  // A duration of 1 means the tick at 1.2 s passes the limit and unchecks the box by itself.
  t->seCasShranjevanja->setValue(1);
  t->cbShranjujMeritveDetail->setChecked(true);
  int ticks = 0;
  // The 20-tick bound stops the loop if the recording never ends on its own.
  while (t->cbShranjujMeritveDetail->isChecked() && ticks < 20) {
    Tick();
    host.Advance(300);
    ++ticks;
  }
  EXPECT_EQ(ticks, 5);  // 0, 0.3, 0.6, 0.9 and 1.2 s
  EXPECT_EQ(t->lblShraniElapsedTimeMs->text(), "1.2 seconds  FINISHED.");
  EXPECT_TRUE(t->cbShranjujMeritvePos->isEnabled());
  const auto lines = CsvLines(OnlyFile());
  ASSERT_EQ(lines.size(), 6u);
  // The detail header adds DetailedStatus and SignalLevel columns after the position columns.
  EXPECT_EQ(lines[0], "Time(ms);RX;MT;ST;Error;DetailedStatus;SignalLevel;");
  EXPECT_TRUE(lines[5].starts_with("1200;"));
}

TEST_F(TestPageTest, AFileThatCannotBeCreatedIsReportedAndTheLoopGoesOn) {
  Connect("kyrin2");
  // The folder does not exist, so creating the recording file fails.
  t->recordingFolder = [] { return RecordingFolderChoice{"/nonexistent-meridot-folder/", {}}; };
  t->cbShranjujMeritvePos->setChecked(true);
  // A failed open unchecks the box and enables the others again. The error message carries the
  // full path and the system's error text.
  EXPECT_FALSE(t->cbShranjujMeritvePos->isChecked());
  EXPECT_TRUE(t->cbShranjujMeritveDetail->isEnabled());
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].kind, MessageKind::Error);
  EXPECT_TRUE(host.messages[0].text.starts_with("Cannot create the recording file /nonexistent-meridot-folder/POSITION_"));
  EXPECT_TRUE(host.messages[0].text.ends_with(": No such file or directory"));
  // The main loop stays active, and the encoder is still connected on the next tick.
  EXPECT_TRUE(w->LoopTimer.isActive());
  EXPECT_FALSE(t->lblShraniElapsedTimeMs->text().endsWith("FINISHED."));
  Tick();
  EXPECT_TRUE(w->monitor().EncoderConnected);
}

TEST_F(TestPageTest, SuperFastRecording) {
  Connect("kyrin2");
  // stopwatchStep advances the fake stopwatch by a fixed step on each reading, so the timed fast
  // recording ends after a bounded number of samples without real waiting.
  host.stopwatchStep = 0.5;
  t->seCasShranjevanja->setValue(1);
  t->cbShranjujMeritvePosFAST->setChecked(true);
  // The fast recording runs to the end inside setChecked and unchecks its box before returning.
  EXPECT_FALSE(t->cbShranjujMeritvePosFAST->isChecked());
  EXPECT_TRUE(w->LoopTimer.isActive());
  const QString label = t->lblShraniElapsedTimeMs->text();
  ASSERT_TRUE(label.startsWith("FINISHED. Number of samples: ")) << label.toStdString();
  const auto lines = CsvLines(OnlyFile());
  // The sample count in the label must equal the data rows, the lines minus the header. Adding 12,
  // the length of "Frame rate: ", cuts the label right after that text.
  EXPECT_EQ(QString("FINISHED. Number of samples: %1. Frame rate: ").arg(lines.size() - 1), label.left(label.indexOf("Frame rate: ") + 12));
  EXPECT_GT(lines.size(), 100u);
  EXPECT_EQ(lines[0], "Time(ms);RX;MT;ST;Error;");
  // Fast mode writes position fields in hex.
  EXPECT_TRUE(lines[1].find(";0x") != std::string::npos);
  // The fast recording leaves the program's number format with the apostrophe.
  EXPECT_EQ(w->formatSettings.ThousandSeparator, "'");
}

TEST_F(TestPageTest, SuperFastRecordingEndsOnATimeOut) {
  Connect("kyrin2");
  host.stopwatchStep = 0.5;
  t->seCasShranjevanja->setValue(5);
  // The first exchange times out, so one sample is written with the timeout text in its Error
  // column, and the window switches to its disconnected state.
  box->SetFaultOnce("timeout", 1);
  t->cbShranjujMeritvePosFAST->setChecked(true);
  const auto lines = CsvLines(OnlyFile());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[1].ends_with(";ENCODER TIMEOUT ERROR;")) << lines[1];
  // The first 31 characters end at "1.", so counts such as 10 or 12 do not match.
  EXPECT_EQ(t->lblShraniElapsedTimeMs->text().left(31), "FINISHED. Number of samples: 1.");
  EXPECT_EQ(w->position->lblPosMT->text(), "ENCODER DISCONNECTED");
  EXPECT_EQ(w->pnlPositionUnits->lblPositionUnits->text(), "ENCODER DISCONNECTED");
  EXPECT_EQ(ColourOf(w->pnlPositionUnits), QColor(255, 170, 0));
  EXPECT_TRUE(w->systemConfig->LogText().find("BiSS Timeout error") != std::string::npos);
  EXPECT_FALSE(w->monitor().EncoderConnected);
}

TEST_F(TestPageTest, SuperFastWithDurationZeroDoesNothing) {
  Connect("kyrin2");
  // A duration of 0 returns before creating a file or changing the label.
  t->seCasShranjevanja->setValue(0);
  t->cbShranjujMeritvePosFAST->setChecked(true);
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
  EXPECT_EQ(t->lblShraniElapsedTimeMs->text(), "Elapsed Time");
}

TEST_F(TestPageTest, ClosingTheWindowClosesTheRecording) {
  Connect("kyrin2");
  // One tick writes one row; closing the window must close the file with the header and that row,
  // two lines in all.
  t->cbShranjujMeritvePos->setChecked(true);
  Tick();
  ASSERT_TRUE(t->recording.IsOpen());
  w->close();
  EXPECT_FALSE(t->recording.IsOpen());
  EXPECT_EQ(CsvLines(OnlyFile()).size(), 2u);
}

TEST_F(TestPageTest, NoiseReportInTheMemoAndOnTheClipboard) {
  Connect("kyrin2");
  // The noise run finishes inside click. Its tab-separated report goes to the memo and to the
  // clipboard and counts 5000 samples.
  t->btnPositionNoise->click();
  const std::string memo = FromQt(t->mmShranjujIme->toPlainText());
  EXPECT_TRUE(memo.starts_with("filtri:\t")) << memo;
  EXPECT_NE(memo.find("vzorcev:\t5000"), std::string::npos);
  EXPECT_TRUE(host.clipboard.starts_with("filtri:\t"));
  EXPECT_NE(host.clipboard.find("6 sigma:\t"), std::string::npos);
  // Afterwards the button has its normal text and is enabled again, and the decimal separator
  // stays a dot.
  EXPECT_EQ(t->btnPositionNoise->text(), "Position Noise");
  EXPECT_TRUE(t->btnPositionNoise->isEnabled());
  EXPECT_EQ(w->formatSettings.DecimalSeparator, ".");
}

TEST_F(TestPageTest, PowerCyclingOneCycle) {
  Connect("kyrin2");
  // Checking starts timerOnOff, stops the main loop, switches to the Test page and logs the start
  // line with the count.
  t->seSteviloIzklopov->setValue(1);
  t->cbCiklirajIzklope->setChecked(true);
  EXPECT_EQ(w->ActivePageName(), "TabTest");
  EXPECT_TRUE(w->timerOnOff.isActive());
  EXPECT_FALSE(w->LoopTimer.isActive());
  EXPECT_EQ(w->systemConfig->LogText(), "Cikliranje start 1x");

  // The test calls the timer handler directly, so each call is exactly one step.
  t->timerOnOffTimer();  // on-step: reads, switches off
  EXPECT_FALSE(box->SupplyOn());
  EXPECT_GE(w->timerOnOff.interval(), 150);
  EXPECT_LT(w->timerOnOff.interval(), 400);
  t->timerOnOffTimer();  // off-step: on again, one cycle done
  EXPECT_TRUE(box->SupplyOn());
  EXPECT_EQ(t->seSteviloIzklopov->value(), 0);
  // With the count at zero, the third call ends cycling: it unchecks the box, stops timerOnOff,
  // restarts the main loop and logs the stop line.
  t->timerOnOffTimer();  // the end
  EXPECT_FALSE(t->cbCiklirajIzklope->isChecked());
  EXPECT_FALSE(w->timerOnOff.isActive());
  EXPECT_TRUE(w->LoopTimer.isActive());
  EXPECT_TRUE(w->systemConfig->LogText().ends_with("Cikliranje stop")) << w->systemConfig->LogText();
}

TEST_F(TestPageTest, UncheckingDuringAStepStopsTheCycling) {
  Connect("kyrin2");
  t->cbCiklirajIzklope->setChecked(true);
  // onProcessEvents runs while the handler processes events, so the box is unchecked in the middle
  // of a step. The handler must then stop, restart the main loop and switch the supply back on,
  // leaving the count at its starting 5000.
  host.onProcessEvents = [this] {
    if (t->cbCiklirajIzklope->isChecked()) t->cbCiklirajIzklope->setChecked(false);
  };
  t->timerOnOffTimer();
  EXPECT_FALSE(w->timerOnOff.isActive());
  EXPECT_TRUE(w->LoopTimer.isActive());
  EXPECT_TRUE(box->SupplyOn());
  EXPECT_EQ(t->seSteviloIzklopov->value(), 5000);
}

TEST_F(TestPageTest, TheMaximumDelayBoundsTheMinimum) {
  Connect("kyrin2");
  // The two delays bound each other. Max 200 caps min's maximum, so 500 is clamped to 200 by the
  // spin box. Setting min 180 raises max's minimum and also sets timerOnOff's interval to 180.
  t->seIzklopDelayMax->setValue(200);
  EXPECT_EQ(t->seIzklopDelayMin->maximum(), 200);
  t->seIzklopDelayMin->setValue(500);
  EXPECT_EQ(t->seIzklopDelayMin->value(), 200);
  t->seIzklopDelayMin->setValue(180);
  EXPECT_EQ(t->seIzklopDelayMax->minimum(), 180);
  EXPECT_EQ(w->timerOnOff.interval(), 180);
}

}  // namespace
}  // namespace meridot::ui

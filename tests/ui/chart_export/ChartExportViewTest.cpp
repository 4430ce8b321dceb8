/*
 * Tests the chart description, the file export and the clipboard copy on the test chart.
 * DescribeChartView reads a live QChartView into a ChartDescription of axes, series and plot
 * rectangle. ChartExporter asks the host for a target: each test queues a FileDialogResult in
 * FakeHost.saveAnswers beforehand, and failures show up as host messages. Attach hooks the same
 * export to a double-click on the view, and CopyTextToClipboard puts text on the system clipboard
 * through a QtHost.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QtTest/QTest>

#include "FakeHost.h"
#include "TempFolder.h"
#include "TestChart.h"
#include "metafile/WmfWriter.h"
#include "record/ClipboardCopy.h"
#include "ui/ChartDescriber.h"
#include "ui/ChartExporter.h"
#include "ui/ChartImageWriter.h"
#include "ui/QtHost.h"

namespace meridot {
namespace {

using testing::FakeHost;
using testing::MakeTestChartView;
using testing::ReadFile;
using testing::TempFolder;

// Black axes pass; the blue line and red points do not, since one channel of each is 255.
bool IsDark(QRgb c) { return qRed(c) < 110 && qGreen(c) < 110 && qBlue(c) < 110; }

// With its points shown, the line is described as two entries: the line at index 0 and its points
// at index 1, followed by the scatter series. That makes three, each with 73 points for angles 0
// to 360 in steps of 5.
TEST(ChartDescriber, LineShowingItsPointsAndHiddenAxisLine) {
  auto view = MakeTestChartView();
  auto* line = qobject_cast<QLineSeries*>(view->chart()->series().at(0));
  line->setPointsVisible(true);
  line->setMarkerSize(6);
  view->chart()->axes(Qt::Vertical).at(0)->setLineVisible(false);
  const ChartDescription d = ui::DescribeChartView(view.get());
  ASSERT_EQ(d.series.size(), 3u);
  EXPECT_EQ(d.series[1].kind, ChartSeriesKind::Points);
  EXPECT_EQ(d.series[1].color, (ChartColor{0, 0, 255}));
  EXPECT_EQ(d.series[1].markerSize, 6);
  EXPECT_EQ(d.series[1].points.size(), 73u);
  // axes[1] is the vertical axis, whose line was hidden; the horizontal axes[0] keeps its line.
  EXPECT_FALSE(d.axes[1].line);
  EXPECT_TRUE(d.axes[0].line);
}

TEST(ChartDescriber, ReadsAxesSeriesAndThePlotRectangleOfTheView) {
  auto view = MakeTestChartView();
  const ChartDescription d = ui::DescribeChartView(view.get());
  // The size is the view's 480 by 360 from MakeTestChartView.
  EXPECT_EQ(d.width, 480);
  EXPECT_EQ(d.height, 360);
  EXPECT_EQ(d.title, "Air gap");
  ASSERT_EQ(d.axes.size(), 2u);
  EXPECT_EQ(d.axes[0].side, ChartAxisSide::Bottom);
  EXPECT_EQ(d.axes[0].max, 360);
  // The x axis has format "%d" and five ticks over 0 to 360, so its labels are spaced 90 apart.
  EXPECT_EQ(d.axes[0].tickLabels, (std::vector<std::string>{"0", "90", "180", "270", "360"}));
  EXPECT_EQ(d.axes[0].title, "Angle (°)");
  EXPECT_EQ(d.axes[1].side, ChartAxisSide::Left);
  EXPECT_EQ(d.axes[1].min, -1);
  EXPECT_EQ(d.axes[1].title, "Gap (µm)");
  // without a label format the labels carry the decimals the view shows
  EXPECT_EQ(d.axes[1].tickLabels, (std::vector<std::string>{"-1.00", "-0.50", "0.00", "0.50", "1.00"}));
  EXPECT_EQ(d.axes[1].lineColor, (ChartColor{0, 0, 0}));
  ASSERT_EQ(d.series.size(), 2u);
  EXPECT_EQ(d.series[0].kind, ChartSeriesKind::Line);
  EXPECT_EQ(d.series[0].color, (ChartColor{0, 0, 255}));
  EXPECT_EQ(d.series[0].lineWidth, 2);
  EXPECT_EQ(d.series[0].points.size(), 73u);
  EXPECT_EQ(d.series[1].kind, ChartSeriesKind::Points);
  EXPECT_EQ(d.series[1].markerSize, 8);
  // xAxis and yAxis are indices into d.axes.
  EXPECT_EQ(d.series[1].xAxis, 0);
  EXPECT_EQ(d.series[1].yAxis, 1);

  // The plot rectangle is where the view draws its axes: a dark column on the
  // left edge and a dark row on the bottom edge of the bitmap.
  const QImage image = ui::RenderWidgetBitmap(view.get(), QImage::Format_RGB32);
  ASSERT_GT(d.plotArea.Width(), 200);
  ASSERT_GT(d.plotArea.Height(), 150);
  int darkLeft = 0, darkBottom = 0, rows = 0, cols = 0;
  // Walks the left edge of the plot rectangle, two pixels in from each end, and counts rows with a
  // dark pixel within one column either side. For example, 200 rows need more than 180 dark ones.
  for (int y = int(d.plotArea.top) + 2; y < int(d.plotArea.bottom) - 2; ++y, ++rows) {
    bool dark = false;
    for (int dx = -1; dx <= 1; ++dx) dark |= IsDark(image.pixel(int(std::lround(d.plotArea.left)) + dx, y));
    darkLeft += dark;
  }
  // The same count along the bottom edge, one row either side.
  for (int x = int(d.plotArea.left) + 2; x < int(d.plotArea.right) - 2; ++x, ++cols) {
    bool dark = false;
    for (int dy = -1; dy <= 1; ++dy) dark |= IsDark(image.pixel(x, int(std::lround(d.plotArea.bottom)) + dy));
    darkBottom += dark;
  }
  EXPECT_GT(darkLeft, rows * 9 / 10);
  EXPECT_GT(darkBottom, cols * 9 / 10);
}

// typed is the name entered in the dialog, filter is the chosen filter number and written is the
// file expected on disk. Filters 1 to 4 give png, bmp, wmf and emf, as the cases and the
// double-click test show.
struct FormatCase {
  const char* typed;
  int filter;
  const char* written;
};

class ChartExportFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(ChartExportFormats, WritesTheChosenFormat) {
  const FormatCase& c = GetParam();
  auto view = MakeTestChartView();
  TempFolder dir;
  FakeHost host;
  ChartExportDialogState dialog;
  ui::ChartExporter exporter(view.get(), host, dialog);
  host.saveAnswers.push_back(FileDialogResult{dir / c.typed, c.filter});
  ASSERT_EQ(exporter.Export(), ChartExportOutcome::Written);
  EXPECT_TRUE(host.messages.empty());
  const std::string bytes = ReadFile(dir / c.written);
  ASSERT_GT(bytes.size(), 100u);
  // Pointer arithmetic on c.written gives the suffix from the last dot on, for example ".png" from
  // "chart.png".
  const std::string ext = c.written + std::string(c.written).rfind('.');
  if (ext == ".png" || ext == ".bmp") {
    // Each format is recognised by its leading signature. The image is then reloaded to confirm
    // the bitmap is the full 480 by 360 view.
    EXPECT_EQ(bytes.substr(0, ext == ".png" ? 4 : 2), ext == ".png" ? "\x89PNG" : "BM");
    QImage image(QString::fromStdString(dir / c.written));
    EXPECT_EQ(image.size(), QSize(480, 360));
  } else if (ext == ".wmf") {
    EXPECT_EQ(bytes.substr(0, 4), "\xD7\xCD\xC6\x9A");
  } else {
    // An EMF carries its " EMF" signature at byte offset 40, not at the start. ".EMF" reaches this
    // branch because the comparison above is case-sensitive.
    EXPECT_EQ(bytes.substr(40, 4), " EMF");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ChartExportFormats,
                         ::testing::Values(FormatCase{"chart", 1, "chart.png"}, FormatCase{"chart", 2, "chart.bmp"},
                                           FormatCase{"chart.txt", 3, "chart.wmf"}, FormatCase{"chart.EMF", 1, "chart.EMF"}));

// Attach wires the export to the view, so a double-click opens the save dialog once. The name
// "clicked" with filter 4 is written as clicked.emf.
TEST(ChartExporter, DoubleClickOnTheChartRunsTheExport) {
  auto view = MakeTestChartView();
  view->show();
  TempFolder dir;
  FakeHost host;
  ChartExportDialogState dialog;
  ui::ChartExporter::Attach(view.get(), host, dialog);
  host.saveAnswers.push_back(FileDialogResult{dir / "clicked", 4});
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, QPoint(200, 150));
  EXPECT_EQ(host.dialogTitles.size(), 1u);
  EXPECT_EQ(ReadFile(dir / "clicked.emf").substr(40, 4), " EMF");
}

TEST(ChartExporter, ReadOnlyPngTargetShowsBothMessages) {
  constexpr const char* kTargetVariable = "MERIDOT_TEST_READONLY_TARGET";
  TempFolder dir;
  std::string target = dir / "trace.png";
  // When the variable is set, this process is the rerun and uses the target it was given.
  if (const char* given = std::getenv(kTargetVariable)) {
    target = given;
  } else {
    testing::WriteFile(target, "old picture");
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    // RerunAsOrdinaryUser either yields the status of a child run that gets the target through the
    // variable, or nothing; with nothing, this process runs the check itself.
    if (auto status = testing::RerunAsOrdinaryUser(kTargetVariable, target)) {
      if (testing::RerunCouldNotStart(*status)) GTEST_SKIP() << testing::RerunSkipReason(*status);
      EXPECT_EQ(*status, 0) << "the run as an ordinary user failed";
      EXPECT_EQ(ReadFile(target), "old picture");
      return;
    }
  }
  auto view = MakeTestChartView();
  FakeHost host;
  ChartExportDialogState dialog;
  ui::ChartExporter exporter(view.get(), host, dialog);
  host.saveAnswers.push_back(FileDialogResult{target, 1});
  // A failed PNG write shows two messages, the PNG-specific one first, and leaves the old file
  // unchanged.
  EXPECT_EQ(exporter.Export(), ChartExportOutcome::Failed);
  ASSERT_EQ(host.messages.size(), 2u);
  EXPECT_EQ(host.messages[0].text, kPngImageSaveFailed);
  EXPECT_EQ(host.messages[1].text, kChartImageSaveFailed);
  EXPECT_EQ(ReadFile(target), "old picture");
}

TEST(ClipboardCopy, WindowClipboardHoldsTheUnicodeTextAndEmptyClears) {
  ui::QtHost host;
  QClipboard* clipboard = QGuiApplication::clipboard();
  // Non-ASCII characters and CR LF line ends reach the clipboard unchanged.
  CopyTextToClipboard(host, "Gap: 12 µm ± 3\r\n");
  EXPECT_EQ(clipboard->text(), QString::fromUtf8("Gap: 12 µm ± 3\r\n"));
  // An empty string leaves the clipboard holding empty text.
  CopyTextToClipboard(host, "");
  EXPECT_EQ(clipboard->text(), QString());
}

}  // namespace
}  // namespace meridot

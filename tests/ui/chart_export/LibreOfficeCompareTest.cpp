// The vector exports drawn by another program: LibreOffice converts the WMF
// and the EMF to PNG, and the pictures must show the same line, points and
// axes as the PNG export of the same chart. Set MERIDOT_EXPORT_KEEP to a
// folder to keep all the files for a look by eye.

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <filesystem>

#include "FakeHost.h"
#include "TempFolder.h"
#include "TestChart.h"
#include "ui/ChartDescriber.h"
#include "ui/ChartExporter.h"

namespace meridot {
namespace {

using testing::TempFolder;

bool IsBlue(QRgb c) { return qBlue(c) > 150 && qRed(c) < 120 && qGreen(c) < 120; }
bool IsRed(QRgb c) { return qRed(c) > 150 && qGreen(c) < 120 && qBlue(c) < 120; }
bool IsDark(QRgb c) { return qRed(c) < 110 && qGreen(c) < 110 && qBlue(c) < 110; }
bool IsLight(QRgb c) { return qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) > 200; }

bool Near(const QImage& image, int x, int y, int radius, bool (*kind)(QRgb)) {
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx) {
      const int px = x + dx, py = y + dy;
      if (px >= 0 && py >= 0 && px < image.width() && py < image.height() && kind(image.pixel(px, py))) return true;
    }
  return false;
}

// Share of the pixels of one kind in `from` that have a pixel of that kind
// within `radius` in `to`, shifted by the offset.
double Matched(const QImage& from, QPoint fromOffset, const QImage& to, QPoint toOffset, const QRect& area,
               bool (*kind)(QRgb), int radius) {
  int total = 0, found = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QPoint f = QPoint(x, y) + fromOffset;
      if (f.x() < 0 || f.y() < 0 || f.x() >= from.width() || f.y() >= from.height() || !kind(from.pixel(f))) continue;
      ++total;
      const QPoint t = QPoint(x, y) + toOffset;
      found += Near(to, t.x(), t.y(), radius, kind);
    }
  return total ? double(found) / total : 0;
}

// Where the chart sits on the converted page: LibreOffice puts the picture at
// its size in the middle of a page; the best overlap of the blue line near
// the middle tells the exact place.
QPoint FindChart(const QImage& reference, const QImage& page) {
  const QPoint middle((page.width() - reference.width()) / 2, (page.height() - reference.height()) / 2);
  QPoint best = middle;
  int bestScore = -1;
  for (int dy = -30; dy <= 30; ++dy)
    for (int dx = -30; dx <= 30; ++dx) {
      int score = 0;
      for (int y = 0; y < reference.height(); y += 2)
        for (int x = 0; x < reference.width(); x += 2) {
          if (!IsBlue(reference.pixel(x, y))) continue;
          const int px = x + middle.x() + dx, py = y + middle.y() + dy;
          score += px >= 0 && py >= 0 && px < page.width() && py < page.height() && IsBlue(page.pixel(px, py));
        }
      if (score > bestScore) {
        bestScore = score;
        best = middle + QPoint(dx, dy);
      }
    }
  return best;
}

TEST(ChartExportLibreOffice, MetafilesShowTheSameLinesAndAxesAsThePng) {
  const QString soffice = QStandardPaths::findExecutable("soffice");
  if (soffice.isEmpty())
    GTEST_SKIP() << "LibreOffice (soffice) is not installed; the WMF and EMF exports were not compared "
                    "with the PNG export (see README, \"Checking chart exports by hand\")";

  auto view = testing::MakeTestChartView();
  TempFolder dir;
  testing::FakeHost host;
  ChartExportDialogState dialog;
  ui::ChartExporter exporter(view.get(), host, dialog);
  for (const char* name : {"chart.png", "chart-wmf.wmf", "chart-emf.emf"}) {
    host.saveAnswers.push_back(FileDialogResult{dir / name, 1});
    ASSERT_EQ(exporter.Export(), ChartExportOutcome::Written) << name;
  }

  QProcess convert;
  convert.setProgram(soffice);
  convert.setArguments({QString::fromStdString("-env:UserInstallation=file://" + dir / "profile"), "--headless",
                        "--convert-to", "png", "--outdir", QString::fromStdString(dir / "converted"),
                        QString::fromStdString(dir / "chart-wmf.wmf"), QString::fromStdString(dir / "chart-emf.emf")});
  convert.start();
  ASSERT_TRUE(convert.waitForFinished(240000)) << "LibreOffice did not finish";
  ASSERT_EQ(convert.exitCode(), 0) << convert.readAllStandardError().toStdString();

  if (const char* keep = std::getenv("MERIDOT_EXPORT_KEEP")) {
    std::error_code ec;
    std::filesystem::copy(dir.path(), keep,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing, ec);
  }

  const QImage reference(QString::fromStdString(dir / "chart.png"));
  ASSERT_FALSE(reference.isNull());
  const ChartDescription d = ui::DescribeChartView(view.get());
  const QRect plot(QPoint(int(d.plotArea.left), int(d.plotArea.top)), QPoint(int(d.plotArea.right), int(d.plotArea.bottom)));
  const QRect inner = plot.adjusted(3, 3, -3, -3);

  for (const char* converted : {"converted/chart-wmf.png", "converted/chart-emf.png"}) {
    SCOPED_TRACE(converted);
    const QImage page(QString::fromStdString(dir / converted));
    ASSERT_FALSE(page.isNull());
    const QPoint at = FindChart(reference, page);

    // the line and the points, both ways round, within two pixels
    EXPECT_GT(Matched(reference, {}, page, at, inner, IsBlue, 2), 0.9);
    EXPECT_GT(Matched(page, at, reference, {}, inner, IsBlue, 2), 0.9);
    EXPECT_GT(Matched(reference, {}, page, at, inner, IsRed, 2), 0.8);
    EXPECT_GT(Matched(page, at, reference, {}, inner, IsRed, 2), 0.8);

    // the background: what is light in the PNG is light in the drawing
    const QRect all(0, 0, reference.width(), reference.height());
    EXPECT_GT(Matched(reference, {}, page, at, all, IsLight, 0), 0.95);

    // the axes: a dark row along the bottom and a dark column along the left of the plot
    int bottom = 0, left = 0;
    for (int x = inner.left(); x <= inner.right(); ++x) bottom += Near(page, x + at.x(), plot.bottom() + at.y(), 2, IsDark);
    for (int y = inner.top(); y <= inner.bottom(); ++y) left += Near(page, plot.left() + at.x(), y + at.y(), 2, IsDark);
    EXPECT_GT(bottom, inner.width() * 9 / 10);
    EXPECT_GT(left, inner.height() * 9 / 10);

    // labels and titles: some dark text below the plot and left of it, as in the PNG
    const QRect below(plot.left() - 20, plot.bottom() + 6, plot.width() + 40, 40);
    const QRect beside(0, plot.top(), plot.left() - 6, plot.height());
    EXPECT_GT(Matched(page, at, reference, {}, below, IsDark, 3), 0.5);
    EXPECT_GT(Matched(page, at, reference, {}, beside, IsDark, 3), 0.5);
  }
}

}  // namespace
}  // namespace meridot

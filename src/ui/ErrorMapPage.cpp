/*
 * Builds the Kyrin error map page, which has a column of buttons and a checksum label beside a
 * chart with one green series, and runs the map read, save, load and clear operations through the
 * access layer and host. Each operation gets a pair of callbacks from Feedback. One writes text
 * into the checksum label, and the other calls the window's activity toggle. A read first resets
 * the label and series in StartRead, and then ShowRead plots the points, fits the axes and colours
 * the label by verdict. The window services are std::function members; any of them may be empty,
 * and an empty one is skipped.
 */
#include "ui/ErrorMapPage.h"

#include <QChart>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "biss/AccessLayer.h"
#include "diag/ErrorMapOperations.h"
#include "tools/Host.h"
#include "ui/ChartExporter.h"
#include "ui/Widgets.h"

namespace meridot::ui {

namespace {

// The series' point mark: a small filled square.
QImage SquareMark(const QColor& colour) {
  // ARGB32 makes fill() cover the alpha channel too, so the 5 by 5 square is solid in the given
  // colour.
  QImage mark(5, 5, QImage::Format_ARGB32);
  mark.fill(colour);
  return mark;
}

}  // namespace

ErrorMapPage::ErrorMapPage(AccessLayer& access, Host& host, ChartExportDialogState& chartDialog, QWidget* parent)
    : QWidget(parent), access_(access), host_(host) {
  setObjectName("TabKyrinErrorMap");

  lblErrMapChecksum = MakeLabel(this, "lblErrMapChecksum", "...");
  // A filled background is what lets SetColour tint the label by verdict.
  lblErrMapChecksum->setAutoFillBackground(true);
  lblErrMapChecksum->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblErrMapChecksum->setMinimumWidth(150);
  SetColour(lblErrMapChecksum, ButtonFace());

  auto* chart = new QChart;
  chart->legend()->hide();
  SeriesErrMapZelen = new QLineSeries;
  SeriesErrMapZelen->setObjectName("SeriesErrMapZelen");
  const QColor green(0, 128, 0);
  SeriesErrMapZelen->setColor(green);
  SeriesErrMapZelen->setPointsVisible(true);
  SeriesErrMapZelen->setLightMarker(SquareMark(green));
  chart->addSeries(SeriesErrMapZelen);
  axisX = new QValueAxis;
  axisX->setTitleText("Position");
  axisX->setLabelFormat("%d");
  // These are the ranges before any read; ShowRead fits both axes to the data once a non-empty
  // read arrives.
  axisX->setRange(0, 512);
  axisY = new QValueAxis;
  axisY->setTitleText("Correction");
  axisY->setLabelFormat("%d");
  axisY->setRange(-128, 128);
  chart->addAxis(axisX, Qt::AlignBottom);
  chart->addAxis(axisY, Qt::AlignLeft);
  SeriesErrMapZelen->attachAxis(axisX);
  SeriesErrMapZelen->attachAxis(axisY);
  ChartErrMap = new QChartView(chart, this);
  ChartErrMap->setObjectName("ChartErrMap");
  ChartErrMap->setToolTip("Double-click to save chart to a file.");
  // Double-click saving goes through ChartExporter, using the dialog state passed into the
  // constructor.
  ChartExporter::Attach(ChartErrMap, host_, chartDialog);

  btnKyrinErrMapRead = MakeButton(this, "btnKyrinErrMapRead", "Read");
  btnErrorMapSaveFile = MakeButton(this, "btnErrorMapSaveFile", "Save to file");
  btnErroMapLoadFile = MakeButton(this, "btnErroMapLoadFile", "Load from file");
  // Load stays disabled and "na nulo" stays hidden, but both are still connected below, so
  // enabling or showing them is enough to make them work.
  btnErroMapLoadFile->setEnabled(false);
  btnErrMapZeroAll = MakeButton(this, "btnErrMapZeroAll", "na nulo");
  btnErrMapZeroAll->setVisible(false);

  auto* side = new QVBoxLayout;
  side->addWidget(btnKyrinErrMapRead);
  side->addWidget(btnErrorMapSaveFile);
  side->addWidget(btnErroMapLoadFile);
  side->addWidget(btnErrMapZeroAll);
  side->addWidget(lblErrMapChecksum, 1);
  auto* page = new QHBoxLayout(this);
  page->addLayout(side);
  page->addWidget(ChartErrMap, 1);

  connect(btnKyrinErrMapRead, &QPushButton::clicked, this, &ErrorMapPage::btnKyrinErrMapReadClick);
  connect(btnErrorMapSaveFile, &QPushButton::clicked, this, &ErrorMapPage::btnErrorMapSaveFileClick);
  connect(btnErroMapLoadFile, &QPushButton::clicked, this, &ErrorMapPage::btnErroMapLoadFileClick);
  connect(btnErrMapZeroAll, &QPushButton::clicked, this, &ErrorMapPage::btnErrMapZeroAllClick);
}

void ErrorMapPage::Log(const std::string& line) {
  // Empty lines are dropped, and so is every line when no log service is set.
  if (addLogLine && !line.empty()) addLogLine(line);
}

ErrorMapFeedback ErrorMapPage::Feedback() {
  return {[this](const std::string& text) {
            lblErrMapChecksum->setText(ToQt(text));
            // repaint() paints at once rather than queueing, so the text appears while the
            // operation still holds the GUI thread.
            lblErrMapChecksum->repaint();
          },
          [this] {
            if (toggleComm) toggleComm();
          }};
}

void ErrorMapPage::StartRead() {
  // Clears the verdict colour, the text and the plotted points, so a failed read leaves nothing
  // stale on the page.
  SetColour(lblErrMapChecksum, ButtonFace());
  lblErrMapChecksum->setText({});
  SeriesErrMapZelen->clear();
}

void ErrorMapPage::ShowRead(const ErrorMapReadResult& read) {
  QList<QPointF> points;
  points.reserve(static_cast<qsizetype>(read.points.size()));
  // Both bounds start at 0, so the Y range always includes zero: points between 5 and 40 give low
  // 0 and high 40.
  int low = 0, high = 0;
  for (const ErrorMapPoint& p : read.points) {
    points.append(QPointF(p.x, p.y));
    low = std::min(low, p.y);
    high = std::max(high, p.y);
  }
  SeriesErrMapZelen->replace(points);
  // An empty read leaves the axes as they were.
  if (!read.points.empty()) {
    axisX->setRange(0, static_cast<double>(read.points.size()));
    // The margin is a tenth of the span and at least 1. With low -30 and high 50 the margin is 8
    // and the range is -38 to 58; all zeros give -1 to 1.
    const int margin = std::max(1, (high - low) / 10);
    axisY->setRange(low - margin, high + margin);
  }
  // A verdict without a colour leaves the label in whatever colour it already has.
  if (const auto colour = VerdictColourOf(read.verdict)) SetColour(lblErrMapChecksum, QColor(colour->r, colour->g, colour->b));
  Log(read.logLine);
}

void ErrorMapPage::btnKyrinErrMapReadClick() {
  StartRead();
  ShowRead(ReadErrorMap(access_, host_, Feedback()));
}

void ErrorMapPage::btnErrorMapSaveFileClick() {
  // Without the service the file header gets empty identification panels.
  const IdentificationPanels panels = identificationPanels ? identificationPanels() : IdentificationPanels{};
  // The save's own read shows on the page like any other.
  bool readStarted = false;
  ErrorMapFeedback feedback = Feedback();
  auto label = feedback.label;
  // The first text the save reports clears the page once; later texts only pass through to the
  // real label.
  feedback.label = [this, label, &readStarted](const std::string& text) {
    if (!readStarted) StartRead();
    readStarted = true;
    label(text);
  };
  const ErrorMapSaveOutcome outcome = SaveErrorMap(access_, host_, panels, feedback);
  // The read is shown only when the save ran one and the device did not refuse it.
  if (outcome.readRan && !outcome.read.refused) ShowRead(outcome.read);
}

// Only the load's log line is used; the chart stays as it was.
void ErrorMapPage::btnErroMapLoadFileClick() { Log(LoadErrorMap(access_, host_, Feedback()).logLine); }

void ErrorMapPage::btnErrMapZeroAllClick() { Log(ZeroErrorMap(access_, host_, Feedback())); }

}  // namespace meridot::ui

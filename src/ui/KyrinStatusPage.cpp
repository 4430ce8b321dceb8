/*
 * Builds the Kyrin Status page and keeps its installation chart in step with an InstallationChart
 * model. The constructor lays out three columns: a fixed-width grid of value displays and
 * persistent-status controls, a group of status panels, and the chart with its buttons. The chart
 * has one measured line, one scatter series for CRC-error points and three reference lines, all
 * attached to an angle axis and an air-gap axis. ShowChart draws only what the model added since
 * the last call, using shownSignal_ and shownCrc_ as the counts already drawn, so the constructor
 * must have built every series first.
 */
#include "ui/KyrinStatusPage.h"

#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineSeries>
#include <QPainter>
#include <QScatterSeries>
#include <QValueAxis>
#include <QVBoxLayout>

#include "monitor/InstallationChart.h"
#include "monitor/KyrinStatus.h"
#include "ui/StatusPanels.h"
#include "ui/Widgets.h"

namespace meridot::ui {
namespace {

// QColor::fromRgb ignores the alpha byte of its argument, so every colour made here is opaque and
// the constants are read as 0xRRGGBB.
QColor Rgb(uint32_t rgb) { return QColor::fromRgb(rgb); }

// The mark of a CRC-error point: a filled diamond.
QImage DiamondMark(const QColor& colour) {
  // The image starts fully transparent, so only the diamond shows as the marker. Its four corners
  // sit at 4.5, the middle of the 9-pixel square.
  QImage mark(9, 9, QImage::Format_ARGB32);
  mark.fill(Qt::transparent);
  QPainter p(&mark);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawPolygon(QPolygonF{{4.5, 0}, {9, 4.5}, {4.5, 9}, {0, 4.5}});
  return mark;
}

// The chart takes ownership of the series. Axes are attached later in the constructor, after both
// axes have been added to the chart.
QLineSeries* Line(QChart* chart, const char* name, uint32_t rgb) {
  auto* s = new QLineSeries;
  s->setObjectName(name);
  s->setColor(Rgb(rgb));
  chart->addSeries(s);
  return s;
}

// Builds the whole list first and hands it to replace() in one call, so the series changes once
// instead of once per point.
void Replace(QLineSeries* series, const std::vector<InstallChartPoint>& points) {
  QList<QPointF> list;
  list.reserve(static_cast<qsizetype>(points.size()));
  for (const auto& p : points) list.append({p.x, p.y});
  series->replace(list);
}

}  // namespace

KyrinStatusPage::KyrinStatusPage(QWidget* parent) : QWidget(parent) {
  setObjectName("TabKyrinStatus");

  auto* values = new QGroupBox(this);
  auto* v = new QGridLayout(values);
  pnlKyrinstatus = MakeValueDisplay(values, "pnlKyrinstatus");
  pnlKyrintemp = MakeValueDisplay(values, "pnlKyrintemp");
  pnlKyrinsignalLvl = MakeValueDisplay(values, "pnlKyrinsignalLvl");
  pnlKyrinvelocity = MakeValueDisplay(values, "pnlKyrinvelocity");
  // Rows are numbered as the widgets are added. The four value rows take 0 to 3, the air gap 4,
  // the check box 5, the clear button 6 and the serial 7. The stretch on row 8 then keeps them all
  // at the top.
  int row = 0;
  for (auto [caption, display] : {std::pair{"Status", pnlKyrinstatus}, {"Temperature", pnlKyrintemp},
                                  {"Signal level", pnlKyrinsignalLvl}, {"Velocity", pnlKyrinvelocity}}) {
    v->addWidget(new QLabel(caption, values), row, 0);
    v->addWidget(display, row++, 1);
  }
  lblKyrinairGap = MakeLabel(values, "lblKyrinairGap", "Air gap:");
  lblKyrinairGap->setToolTip("Double-click to set zero (on touch)");
  QFont bold = lblKyrinairGap->font();
  bold.setBold(true);
  lblKyrinairGap->setFont(bold);
  v->addWidget(lblKyrinairGap, row++, 0, 1, 2);
  cbKyrinShowPersistentStatus = MakeCheck(values, "cbKyrinShowPersistentStatus", "Show Persistent Status");
  btnKyrinClearPersistentStatus = MakeButton(values, "btnKyrinClearPersistentStatus", "Clear status");
  // The button starts disabled; nothing in this file enables it.
  btnKyrinClearPersistentStatus->setEnabled(false);
  v->addWidget(cbKyrinShowPersistentStatus, row++, 0, 1, 2);
  v->addWidget(btnKyrinClearPersistentStatus, row++, 1);
  lblKyrinSerial = MakeLabel(values, "lblKyrinSerial", "");
  lblKyrinSerial->setTextInteractionFlags(Qt::TextSelectableByMouse);
  v->addWidget(lblKyrinSerial, row++, 0, 1, 2);
  v->setRowStretch(row, 1);

  auto* status = MakeGroup(this, "grpKyrinStatus", " Encoder Status ");
  auto* grid = new QGridLayout(status);
  statusPanels = MakeStatusPanels(status, grid, KyrinStatusPanels(), 2);

  auto* chart = new QChart;
  chart->legend()->hide();
  chart->setMargins(QMargins(4, 4, 4, 4));
  // Points are drawn as markers on the line, so ShowChart can give single points their own colour.
  serSignal = Line(chart, "serSignal", kAirGapPointColour);
  serSignal->setPointsVisible(true);
  serSignal->setMarkerSize(4);
  serPointErrWarn = new QScatterSeries;
  serPointErrWarn->setObjectName("serPointErrWarn");
  serPointErrWarn->setColor(Rgb(kCrcPointColour));
  serPointErrWarn->setLightMarker(DiamondMark(Rgb(kCrcPointColour)));
  chart->addSeries(serPointErrWarn);
  serAmplMax = Line(chart, "serAmplMax", kReferenceColour);
  serAmplWarning = Line(chart, "serAmplWarning", kReferenceColour);
  serAmplError = Line(chart, "serAmplError", kErrorLevelColour);
  axisAngle = new QValueAxis;
  axisAngle->setObjectName("axisAngle");
  axisAngle->setTitleText("Position (deg)");
  // With the tick anchor at 0 and an interval of 45, the ticks fall at 0, 45, …, 360. ShowChart
  // replaces this range with the model's.
  axisAngle->setRange(0, 360);
  axisAngle->setTickType(QValueAxis::TicksDynamic);
  axisAngle->setTickAnchor(0);
  axisAngle->setTickInterval(45);
  axisAngle->setLabelFormat("%d");
  axisGap = new QValueAxis;
  axisGap->setObjectName("axisGap");
  axisGap->setTitleText(QString::fromUtf8("Air gap (µm)"));
  axisGap->setRange(0, 550);
  axisGap->setLabelFormat("%d");
  chart->addAxis(axisAngle, Qt::AlignBottom);
  chart->addAxis(axisGap, Qt::AlignLeft);
  // attachAxis needs both the series and the axis to be in the chart already, which is why this
  // runs after addSeries and addAxis.
  for (QXYSeries* s : std::initializer_list<QXYSeries*>{serSignal, serPointErrWarn, serAmplMax, serAmplWarning,
                                                        serAmplError}) {
    s->attachAxis(axisAngle);
    s->attachAxis(axisGap);
  }
  chartKinstall = new QChartView(chart, this);
  chartKinstall->setObjectName("chartKinstall");
  chartKinstall->setToolTip(ToQt("Air gap in µm over rotation angle.\r\nDouble-click to save chart to a file."));
  chartKinstall->setMinimumSize(360, 300);

  cbKinstallDraw = MakeCheck(this, "cbKinstallDraw", "Draw ");
  btnKinstallClear = MakeButton(this, "btnKinstallClear", "Clear chart");
  btnKCopyClipboard = MakeButton(this, "btnKCopyClipboard", "Copy data", "Copy Min, Max, Avg from the chart to Clipboard");

  auto* chartButtons = new QHBoxLayout;
  chartButtons->addWidget(cbKinstallDraw);
  chartButtons->addWidget(btnKinstallClear);
  chartButtons->addWidget(btnKCopyClipboard);
  chartButtons->addStretch(1);
  auto* right = new QVBoxLayout;
  right->addWidget(chartKinstall, 1);
  right->addLayout(chartButtons);
  // Fixed widths: a value text of another length must not move the chart
  // (a chart resized on every tick costs more than the tick itself).
  values->setFixedWidth(270);
  // The group's width is frozen at its size hint as it stands now, after its panels are built.
  status->setFixedWidth(status->sizeHint().width());
  auto* page = new QHBoxLayout(this);
  page->addWidget(values);
  page->addWidget(status, 0, Qt::AlignTop);
  page->addLayout(right, 1);
}

// Brings the series up to date with the model.
void KyrinStatusPage::ShowChart(const InstallationChart& chart, bool references) {
  // A model with fewer points than are drawn has been cleared. For example, 120 points are drawn
  // and the model now holds 0: both series are emptied and both counts go back to 0, and the loops
  // below redraw from the start.
  if (chart.serSignal.size() < shownSignal_ || chart.serPointErrWarn.size() < shownCrc_) {
    serSignal->clear();
    serPointErrWarn->clear();
    shownSignal_ = shownCrc_ = 0;
  }
  // Appends only the points from index shownSignal_ onward. If 120 are drawn and the model holds
  // 125, indices 120 to 124 are added.
  for (; shownSignal_ < chart.serSignal.size(); ++shownSignal_) {
    const InstallChartPoint& p = chart.serSignal[shownSignal_];
    serSignal->append(p.x, p.y);
    // Only points whose colour differs from the series colour get their own configuration. The
    // index is valid because the series and the model grow in step from the same start.
    if (p.rgb != kAirGapPointColour)
      serSignal->setPointConfiguration(static_cast<int>(shownSignal_), QXYSeries::PointConfiguration::Color,
                                       Rgb(p.rgb));
  }
  for (; shownCrc_ < chart.serPointErrWarn.size(); ++shownCrc_)
    serPointErrWarn->append(chart.serPointErrWarn[shownCrc_].x, chart.serPointErrWarn[shownCrc_].y);
  // Reference lines are not appended to; when asked for, they are replaced as a whole.
  if (references) {
    Replace(serAmplMax, chart.serAmplMax);
    Replace(serAmplWarning, chart.serAmplWarning);
    Replace(serAmplError, chart.serAmplError);
  }
  // The ranges are set only when they differ, so an unchanged model does not set the axes again on
  // every call.
  if (axisGap->min() != chart.leftMin || axisGap->max() != chart.leftMax) axisGap->setRange(chart.leftMin, chart.leftMax);
  if (axisAngle->min() != chart.bottomMin || axisAngle->max() != chart.bottomMax)
    axisAngle->setRange(chart.bottomMin, chart.bottomMax);
}

}  // namespace meridot::ui

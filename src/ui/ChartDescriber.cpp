/*
 * Turns a chart view into a ChartDescription, reading positions from the graphics scene and styles
 * from the chart, its value axes and its visible XY series. DescribeChartView draws the view once
 * first. It then maps the plot area, the chart's inner rectangle and the legend from scene to
 * widget coordinates. Value axes are described in chart order and also kept in a parallel list, so
 * each series can name its x and y axis by index into d.axes. Colours come from pens and brushes;
 * BrushColor reduces a gradient to the average of its stops.
 */
#include "ui/ChartDescriber.h"

#include <QChart>
#include <QChartView>
#include <QFontInfo>
#include <QGraphicsLayout>
#include <QLegend>
#include <QLineSeries>
#include <QRegularExpression>
#include <QScatterSeries>
#include <QValueAxis>
#include <cmath>

#include "ui/ChartImageWriter.h"

namespace meridot::ui {

namespace {

// Keeps only red, green and blue; any alpha of the colour is dropped.
ChartColor Color(const QColor& c) {
  return {static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()), static_cast<uint8_t>(c.blue())};
}

// A gradient brush has no single colour: the middle of its stops stands for it.
ChartColor BrushColor(const QBrush& brush, const QColor& none) {
  // NoBrush gives the caller's fallback: white for the backgrounds, black for the title.
  if (brush.style() == Qt::NoBrush) return Color(none);
  // Stops count equally whatever their positions; e.g. pure red and pure blue average to (0.5, 0,
  // 0.5), roughly RGB 128, 0, 128.
  if (const QGradient* g = brush.gradient(); g && !g->stops().isEmpty()) {
    double r = 0, gr = 0, b = 0;
    for (const auto& stop : g->stops()) {
      r += stop.second.redF();
      gr += stop.second.greenF();
      b += stop.second.blueF();
    }
    const double n = g->stops().size();
    return Color(QColor::fromRgbF(float(r / n), float(gr / n), float(b / n)));
  }
  return Color(brush.color());
}

// QFontInfo resolves the size in pixels also for a font given in points.
double PixelHeight(const QFont& font) { return QFontInfo(font).pixelSize(); }

// Top is tested before Left and Right; any other alignment counts as bottom.
ChartAxisSide Side(Qt::Alignment a) {
  if (a & Qt::AlignTop) return ChartAxisSide::Top;
  if (a & Qt::AlignLeft) return ChartAxisSide::Left;
  if (a & Qt::AlignRight) return ChartAxisSide::Right;
  return ChartAxisSide::Bottom;
}

// A label as the axis's printf-like format gives it; integer conversions get
// the value rounded, as the chart itself shows them.
std::string FormatLabel(const QString& format, double value) {
  // Only the first conversion in the format decides the argument type; a format with none is
  // returned as plain text.
  static const QRegularExpression conversion(QStringLiteral("%[-+ #0]*\\d*(?:\\.\\d+)?([a-zA-Z])"));
  const auto m = conversion.match(format);
  if (!m.hasMatch()) return format.toStdString();
  const QChar c = m.captured(1).at(0);
  // Integer conversions are passed an int, since a double handed to %d through the variadic call
  // would be read wrongly; e.g. "%d deg" with 4.6 gives "5 deg".
  if (QStringLiteral("diouxXc").contains(c)) return QString::asprintf(format.toUtf8().constData(), int(std::lround(value))).toStdString();
  return QString::asprintf(format.toUtf8().constData(), value).toStdString();
}

ChartAxis DescribeAxis(QValueAxis* a) {
  ChartAxis axis;
  axis.side = Side(a->alignment());
  axis.min = a->min();
  axis.max = a->max();
  axis.title = a->isTitleVisible() ? a->titleText().toStdString() : std::string();
  axis.visible = a->isVisible();
  axis.grid = a->isGridLineVisible();
  axis.line = a->isLineVisible();
  axis.lineColor = Color(a->linePenColor());
  axis.gridColor = Color(a->gridLineColor());
  axis.labelColor = Color(a->labelsColor());
  axis.labelHeight = PixelHeight(a->labelsFont());
  axis.titleHeight = PixelHeight(a->titleFont());
  axis.titleBold = a->titleFont().bold();
  // Dynamic ticks start at the first anchor + k*step not below min: anchor 0, step 10, range 3..45
  // gives 10, 20, 30, 40. The 1e-9 step slack keeps a last tick that lands on max despite rounding
  // drift, and n caps the list at 1000 ticks.
  if (a->tickType() == QValueAxis::TicksDynamic && a->tickInterval() > 0) {
    const double step = a->tickInterval();
    double t = a->tickAnchor() + std::ceil((a->min() - a->tickAnchor()) / step) * step;
    for (int n = 0; t <= a->max() + step * 1e-9 && n < 1000; ++n, t += step) axis.ticks.push_back(t);
  } else {
    // Otherwise the axis's tickCount spread from min to max through EvenTicks.
    axis.ticks = EvenTicks(a->min(), a->max(), a->tickCount());
  }
  // Hidden labels leave tickLabels empty, while the ticks themselves are still listed.
  if (a->labelsVisible()) {
    if (a->labelFormat().isEmpty()) {
      // the chart's own rule: one decimal more than the tick spacing's magnitude asks for
      const double step = axis.ticks.size() > 1 ? std::fabs(axis.ticks[1] - axis.ticks[0]) : 0;
      // Step 0.25: log10 is -0.60, floored to -1, giving 1 + 1 = 2 decimals ("0.25"). Step 10:
      // floor gives 1, clamped to 0, so 1 decimal ("10.0"). A single tick uses 1 decimal.
      const int decimals = step > 0 ? std::max(int(-std::floor(std::log10(step))), 0) + 1 : 1;
      for (double t : axis.ticks) axis.tickLabels.push_back(QString::number(t, 'f', decimals).toStdString());
    } else {
      for (double t : axis.ticks) axis.tickLabels.push_back(FormatLabel(a->labelFormat(), t));
    }
  }
  return axis;
}

}  // namespace

ChartDescription DescribeChartView(QChartView* view) {
  ChartDescription d;
  QChart* chart = view ? view->chart() : nullptr;
  // A null view or a view without a chart yields the default description.
  if (!chart) return d;
  // Drawn once: a chart never shown lays itself out then, and the corner
  // shows the colour around the chart's own rounded rectangle.
  const QImage drawn = RenderWidgetBitmap(view, QImage::Format_RGB32);

  d.width = view->width();
  d.height = view->height();
  // mapFromScene gives viewport coordinates, and the viewport's position shifts them into the view
  // widget's frame. That is the same frame as width, height and the drawn bitmap.
  const QPoint offset = view->viewport()->pos();
  const QRectF plot = view->mapFromScene(chart->mapToScene(chart->plotArea())).boundingRect().translated(offset);
  d.plotArea = {plot.left(), plot.top(), plot.right(), plot.bottom()};
  // The chart's own rectangle sits inside the margins of its layout.
  QRectF inner = chart->rect();
  // Without a layout the whole chart rectangle is taken.
  if (QGraphicsLayout* layout = chart->layout()) {
    qreal l = 0, t = 0, r = 0, b = 0;
    layout->getContentsMargins(&l, &t, &r, &b);
    inner.adjust(l, t, -r, -b);
  }
  const QRectF whole = view->mapFromScene(chart->mapToScene(inner)).boundingRect().translated(offset);
  d.chartArea = {whole.left(), whole.top(), whole.right(), whole.bottom()};
  // The top-left pixel of the drawing is the surround colour; a view with no size draws a null
  // image and gets white.
  d.surround = drawn.isNull() ? ChartColor{255, 255, 255} : Color(drawn.pixelColor(0, 0));
  // Hidden backgrounds fall through: the chart background falls back to the surround, and the plot
  // background to the chart background.
  d.background = chart->isBackgroundVisible() ? BrushColor(chart->backgroundBrush(), Qt::white) : d.surround;
  d.plotBackground = chart->isPlotAreaBackgroundVisible() ? BrushColor(chart->plotAreaBackgroundBrush(), Qt::white) : d.background;
  d.title = chart->title().toStdString();
  d.titleHeight = PixelHeight(chart->titleFont());
  d.titleColor = BrushColor(chart->titleBrush(), Qt::black);
  d.titleBold = chart->titleFont().bold();
  d.legend = chart->legend() && chart->legend()->isVisible();
  if (d.legend) {
    d.legendHeight = PixelHeight(chart->legend()->font());
    const QRectF area = view->mapFromScene(chart->legend()->mapToScene(chart->legend()->rect())).boundingRect().translated(offset);
    d.legendArea = {area.left(), area.top(), area.right(), area.bottom()};
  }

  // Holds the same axes in the same order as d.axes, so an index found here is the index in the
  // description; series on other axis types find none and are dropped below.
  QList<QAbstractAxis*> axes;
  for (QAbstractAxis* a : chart->axes()) {
    if (auto* value = qobject_cast<QValueAxis*>(a)) {
      axes.append(a);
      d.axes.push_back(DescribeAxis(value));
    }
  }

  for (QAbstractSeries* s : chart->series()) {
    // Hidden series and series that are not XY series are not described.
    if (!s->isVisible()) continue;
    auto* xy = qobject_cast<QXYSeries*>(s);
    if (!xy) continue;
    ChartSeries series;
    series.name = s->name().toStdString();
    series.color = Color(xy->color());
    if (auto* scatter = qobject_cast<QScatterSeries*>(s)) {
      series.kind = ChartSeriesKind::Points;
      series.markerSize = scatter->markerSize();
    } else {
      series.kind = ChartSeriesKind::Line;
      // Line width is at least 1, so a zero-width pen still gives a visible line.
      series.lineWidth = std::max(1.0, xy->pen().widthF());
    }
    // Both stay -1 until an attached value axis is found; a horizontal axis sets x, any other sets
    // y, and with several attached the last one wins.
    series.xAxis = series.yAxis = -1;
    for (QAbstractAxis* a : s->attachedAxes()) {
      const int index = axes.indexOf(a);
      if (index < 0) continue;
      (a->orientation() == Qt::Horizontal ? series.xAxis : series.yAxis) = index;
    }
    // A series lacking either axis is skipped entirely.
    if (series.xAxis < 0 || series.yAxis < 0) continue;
    const auto points = xy->points();
    series.points.reserve(static_cast<size_t>(points.size()));
    for (const QPointF& p : points) series.points.push_back({p.x(), p.y()});
    // a line that shows its points gets them drawn as well
    const bool withPoints = series.kind == ChartSeriesKind::Line && xy->pointsVisible();
    d.series.push_back(std::move(series));
    // The copy follows its line directly, with the same points, axes and colour but no name.
    if (withPoints) {
      ChartSeries dots = d.series.back();
      dots.kind = ChartSeriesKind::Points;
      dots.markerSize = xy->markerSize();
      dots.name.clear();
      d.series.push_back(std::move(dots));
    }
  }
  return d;
}

}  // namespace meridot::ui

/*
 * The line has 73 points and amplitude 1.3 against a y range of -1 to 1. The scatter has 9 points.
 * Both are attached to both axes, and every axis has five ticks in a 480 by 360 view. The chart
 * and everything added to it are owned by the returned view.
 */
#pragma once
// A small chart view like the window's: a blue line that leaves the plot at
// the top, red points, black axes with titles.

#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>
#include <cmath>
#include <memory>

namespace meridot::testing {

inline std::unique_ptr<QChartView> MakeTestChartView() {
  auto* chart = new QChart;
  chart->setTitle("Air gap");
  chart->legend()->hide();
  auto* line = new QLineSeries;
  line->setName("gap");
  line->setPen(QPen(QColor(0, 0, 255), 2));
  // Angles step by 5 from 0 to 360, giving 73 points.
  for (int a = 0; a <= 360; a += 5) line->append(a, 1.3 * std::sin(a * M_PI / 180));
  auto* dots = new QScatterSeries;
  dots->setName("marks");
  dots->setColor(QColor(255, 0, 0));
  dots->setBorderColor(QColor(255, 0, 0));
  dots->setMarkerSize(8);
  for (int a = 0; a <= 360; a += 45) dots->append(a, 0.5 * std::cos(a * M_PI / 180));
  chart->addSeries(line);
  chart->addSeries(dots);
  auto* x = new QValueAxis;
  x->setRange(0, 360);
  x->setTickCount(5);
  x->setLabelFormat("%d");
  x->setTitleText("Angle (°)");
  auto* y = new QValueAxis;
  y->setRange(-1, 1);
  y->setTickCount(5);
  y->setTitleText("Gap (µm)");
  for (QValueAxis* a : {x, y}) {
    a->setLinePenColor(Qt::black);
    a->setLabelsColor(Qt::black);
  }
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  for (QAbstractSeries* s : chart->series()) {
    s->attachAxis(x);
    s->attachAxis(y);
  }
  auto view = std::make_unique<QChartView>(chart);
  view->resize(480, 360);
  return view;
}

}  // namespace meridot::testing

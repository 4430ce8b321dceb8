#pragma once
// Reads a chart view as the window shows it (size, plot rectangle, value
// axes with their ticks, labels and titles, line and point series with their
// colours, the title and the legend) into the plain chart description the
// metafile writers draw from.

#include "record/ChartExportDescription.h"

class QChartView;

namespace meridot::ui {

// Series on axes other than value axes are left out.
ChartDescription DescribeChartView(QChartView* view);

}  // namespace meridot::ui

/*
 * Links a chart view to the shared export routine. The exporter is a child object of the view and
 * filters its viewport's events. On a left double-click it runs ExportChart with a
 * ChartViewWriters for that view. The writers pass PNG and BMP to the bitmap writers, and build
 * WMF and EMF from DescribeChartView laid out by LayOutChart.
 */
#include "ui/ChartExporter.h"

#include <QChartView>
#include <QMouseEvent>

#include "metafile/EmfWriter.h"
#include "metafile/WmfWriter.h"
#include "record/ChartExportDrawing.h"
#include "ui/ChartDescriber.h"
#include "ui/ChartImageWriter.h"

namespace meridot::ui {

ChartExporter::ChartExporter(QChartView* view, Host& host, ChartExportDialogState& dialog)
    : QObject(view), view_(view), host_(host), dialog_(dialog) {
  // A graphics view gets its mouse events on the viewport.
  if (view) view->viewport()->installEventFilter(this);
}

// With a non-null view the returned object is owned by the view through its QObject parent, so
// callers need not keep it.
ChartExporter* ChartExporter::Attach(QChartView* view, Host& host, ChartExportDialogState& dialog) {
  return new ChartExporter(view, host, dialog);
}

ChartExportOutcome ChartExporter::Export() {
  // view_ is a QPointer and turns null once the view is destroyed; the export then reports
  // Cancelled without showing the dialog.
  if (!view_) return ChartExportOutcome::Cancelled;
  ChartViewWriters writers(view_);
  const ChartExportOutcome outcome = ExportChart(host_, dialog_, writers);
  emit Exported(outcome);
  return outcome;
}

// Returning true swallows the left double-click so the view does not also act on it; all other
// events go on as usual.
bool ChartExporter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    Export();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

bool ChartViewWriters::WritePng(const std::string& path) { return WriteChartPng(view_, path); }
bool ChartViewWriters::WriteBmp(const std::string& path) { return WriteChartBmp(view_, path); }
bool ChartViewWriters::WriteWmf(const std::string& path) {
  return WriteWmfFile(LayOutChart(DescribeChartView(view_)), path);
}
bool ChartViewWriters::WriteEmf(const std::string& path) {
  return WriteEmfFile(LayOutChart(DescribeChartView(view_)), path);
}

}  // namespace meridot::ui

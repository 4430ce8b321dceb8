#pragma once
// Saving a chart of the window as an image file by double-clicking it. A
// page attaches one exporter to each chart it wants saved:
//
//   ChartExporter::Attach(chartView, host, window.ChartImageDialog());
//
// All exporters of the window share one dialog state, so the second export
// proposes the first one's file name. PNG and BMP are the view drawn into a
// bitmap; WMF and EMF are vector drawings of its series, axes and texts.

#include <QObject>
#include <QPointer>

#include "record/ChartExport.h"
#include "tools/Host.h"

class QChartView;

namespace meridot::ui {

class ChartExporter : public QObject {
  Q_OBJECT

 public:
  // The exporter belongs to the view and goes with it.
  ChartExporter(QChartView* view, Host& host, ChartExportDialogState& dialog);
  static ChartExporter* Attach(QChartView* view, Host& host, ChartExportDialogState& dialog);

  // Runs the export now: dialog, file, failure messages.
  ChartExportOutcome Export();

 signals:
  void Exported(meridot::ChartExportOutcome outcome);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QChartView> view_;
  Host& host_;
  ChartExportDialogState& dialog_;
};

// The four writers for one chart view.
class ChartViewWriters : public ChartImageWriters {
 public:
  explicit ChartViewWriters(QChartView* view) : view_(view) {}
  bool WritePng(const std::string& path) override;
  bool WriteBmp(const std::string& path) override;
  bool WriteWmf(const std::string& path) override;
  bool WriteEmf(const std::string& path) override;

 private:
  QChartView* view_;
};

}  // namespace meridot::ui

#pragma once
// The Kyrin Error Map page: the map read into a chart with the checksum
// verdict on the label, saved to a file; loading and clearing are there for
// service use (the load button stays disabled, "na nulo" hidden).

#include <QChartView>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QValueAxis>
#include <QWidget>
#include <functional>
#include <string>

#include "config/MemoryFileHeader.h"
#include "diag/ErrorMapRead.h"

namespace meridot {
class AccessLayer;
class Host;
struct ChartExportDialogState;
}  // namespace meridot

namespace meridot::ui {

class ErrorMapPage : public QWidget {
  Q_OBJECT
 public:
  ErrorMapPage(AccessLayer& access, Host& host, ChartExportDialogState& chartDialog, QWidget* parent = nullptr);

  // Handlers named after their controls.
  void btnKyrinErrMapReadClick();
  void btnErrorMapSaveFileClick();
  void btnErroMapLoadFileClick();
  void btnErrMapZeroAllClick();

  // Window services the page uses: the diagnostic log, the activity light,
  // the identification texts of the register page for the file's header.
  std::function<void(const std::string&)> addLogLine;
  std::function<void()> toggleComm;
  std::function<IdentificationPanels()> identificationPanels;

  QLabel* lblErrMapChecksum;
  QChartView* ChartErrMap;
  QLineSeries* SeriesErrMapZelen;
  QValueAxis *axisX, *axisY;
  QPushButton *btnKyrinErrMapRead, *btnErrorMapSaveFile, *btnErroMapLoadFile, *btnErrMapZeroAll;

 private:
  ErrorMapFeedback Feedback();
  void StartRead();
  void ShowRead(const ErrorMapReadResult& read);
  void Log(const std::string& line);

  AccessLayer& access_;
  Host& host_;
};

}  // namespace meridot::ui

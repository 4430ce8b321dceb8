/*
 * Builds the Kyrin debug page. It has a chart with the sensor signal, its max and min envelope,
 * decoding points, a comparison line and two tilt lines, beside a column of buttons, text labels
 * and three harmonic bars. Readings arrive either from the Read button, which draws at once, or
 * from ReadoutStep, which goes through ShowReadout. ShowReadout draws at most once per kFrameMs of
 * host ticks, keeping only the newest view in pending_ and using a single-shot timer to draw it
 * later. ShowPending is the one drawing path: it replaces the series, copies texts from the
 * monitor's KyrinDebug record, places the bars and tints the tilt label.
 */
#include "ui/KyrinDebugPage.h"

#include <QChart>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "monitor/Monitor.h"
#include "ui/ChartExporter.h"
#include "ui/Widgets.h"

namespace meridot::ui {

namespace {

// The bars' white background is 150 by 120 px, and each of the three bars is 30 px wide.
constexpr int kBarBackgroundWidth = 150;
constexpr int kBarBackgroundHeight = 120;
constexpr int kBarWidth = 30;

QList<QPointF> Points(const std::vector<ChartPoint>& points) {
  QList<QPointF> out;
  out.reserve(static_cast<qsizetype>(points.size()));
  for (const ChartPoint& p : points) out.append(QPointF(p.x, p.y));
  return out;
}

// A stair-step line through the points: each value holds until the next
// point's x, where the line steps to the next value.
QList<QPointF> StairPoints(const std::vector<ChartPoint>& points) {
  QList<QPointF> out;
  out.reserve(static_cast<qsizetype>(points.size() * 2));
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (i > 0) out.append(QPointF(points[i].x, points[i - 1].y));
    out.append(QPointF(points[i].x, points[i].y));
  }
  return out;
}

QLineSeries* Line(const QColor& colour, int width = 1) {
  auto* s = new QLineSeries;
  QPen pen(colour);
  pen.setWidth(width);
  s->setPen(pen);
  return s;
}

// Text is set only when it differs, so a repeated reading causes no relayout.
void SetLabelText(QLabel* label, const std::string& text) {
  const QString t = ToQt(text);
  if (label->text() != t) label->setText(t);
}

}  // namespace

KyrinDebugPage::KyrinDebugPage(AccessLayer& access, Monitor& monitor, Host& host, const window::TukeyTable& tukey,
                               ChartExportDialogState& chartDialog, QWidget* parent)
    : QWidget(parent), access_(access), monitor_(monitor), host_(host), tukey_(tukey) {
  setObjectName("TabKyrinDebug");

  btnKyrinDebugUnlock = MakeButton(this, "btnKyrinDebugUnlock", "Debug Unlock");
  // Debug Unlock starts hidden.
  btnKyrinDebugUnlock->setVisible(false);
  btnKyrinDebugRead = MakeButton(this, "btnKyrinDebugRead", "Read");
  btnKyrinReadHardFault = MakeButton(this, "btnKyrinReadHardFault", "Hard Fault");
  btnDbgOvojnicaReset = MakeButton(this, "btnDbgOvojnicaReset", "Clear");
  btnDbgMaxUpdate = MakeButton(this, "btnDbgMaxUpdate", "Max update");

  BuildChart();
  lblKyrindbg_cycle = MakeLabel(this, "lblKyrindbg_cycle", "Cycle");
  lblSensorResetCounter = MakeLabel(this, "lblSensorResetCounter", "ResetCounter");
  lblKyrindbg_dekod = MakeLabel(this, "lblKyrindbg_dekod", "Dekod");
  lblKyrindbg_NaklonSenzorja = MakeLabel(this, "lblKyrindbg_NaklonSenzorja", "NaklonSenzorja");
  lblKyrindbg_NaklonSenzorja->setToolTip(QString::fromUtf8("Klik za prikaz črt"));
  lblKyrindbg_NaklonSenzorja->setAutoFillBackground(true);
  lblKyrindbg_NaklonSenzorja->setCursor(Qt::PointingHandCursor);
  // The event filter (eventFilter below) turns a left-button release on this label into a click.
  lblKyrindbg_NaklonSenzorja->installEventFilter(this);

  // BuildLayout needs ChartDebug and the labels, so it must run after BuildChart and the label
  // setup.
  BuildLayout();
  ChartExporter::Attach(ChartDebug, host_, chartDialog);

  connect(btnKyrinDebugUnlock, &QPushButton::clicked, this, &KyrinDebugPage::btnKyrinDebugUnlockClick);
  connect(btnKyrinDebugRead, &QPushButton::clicked, this, &KyrinDebugPage::btnKyrinDebugReadClick);
  connect(btnKyrinReadHardFault, &QPushButton::clicked, this, &KyrinDebugPage::btnKyrinReadHardFaultClick);
  connect(btnDbgOvojnicaReset, &QPushButton::clicked, this, &KyrinDebugPage::btnDbgOvojnicaResetClick);
  // The timer is single-shot, so each start() leads to at most one delayed ShowPending.
  frameTimer_.setSingleShot(true);
  connect(&frameTimer_, &QTimer::timeout, this, &KyrinDebugPage::ShowPending);
}

void KyrinDebugPage::BuildChart() {
  auto* chart = new QChart;
  chart->legend()->hide();
  chart->setMargins(QMargins(4, 4, 4, 4));
  seriesMIS = Line(QColor(0, 0, 200), 2);
  seriesMIS->setName("MIS");
  SeriesMISovojnicaMax = Line(QColor(0, 150, 0));
  SeriesMISovojnicaMax->setName("Max");
  SeriesMISovojnicaMin = Line(QColor(200, 120, 0));
  SeriesMISovojnicaMin->setName("Min");
  seriesDekodiranje = new QScatterSeries;
  seriesDekodiranje->setName("Decoding");
  seriesDekodiranje->setMarkerSize(9);
  seriesDekodiranje->setColor(QColor(200, 0, 200));
  seriesDekodiranje->setBorderColor(QColor(120, 0, 120));
  SeriesKomparacija = Line(QColor(128, 128, 128));
  SeriesKomparacija->setName("Comparison");
  SeriesNaklon1 = Line(Qt::red);
  SeriesNaklon1->setName("Tilt max");
  SeriesNaklon2 = Line(Qt::red);
  SeriesNaklon2->setName("Tilt min");
  for (QAbstractSeries* s : std::initializer_list<QAbstractSeries*>{
           SeriesKomparacija, SeriesMISovojnicaMax, SeriesMISovojnicaMin, seriesMIS, seriesDekodiranje,
           SeriesNaklon1, SeriesNaklon2})
    chart->addSeries(s);
  // Inactive until the tilt label is clicked.
  SeriesNaklon1->setVisible(false);
  // Both tilt lines stay hidden until the label is clicked.
  SeriesNaklon2->setVisible(false);

  axisX = new QValueAxis;
  // The X range is fixed and is not refitted to the data.
  axisX->setRange(0, 57);
  axisX->setTickCount(8);
  axisX->setLabelFormat("%d");
  axisY = new QValueAxis;
  axisY->setRange(-128, 128);  // fixed: raw signed 8-bit sensor values
  axisY->setTickCount(9);
  axisY->setLabelFormat("%d");
  chart->addAxis(axisX, Qt::AlignBottom);
  chart->addAxis(axisY, Qt::AlignLeft);
  // Every series added above, including the hidden tilt lines, is attached to both axes.
  for (QAbstractSeries* s : chart->series()) {
    s->attachAxis(axisX);
    s->attachAxis(axisY);
  }

  ChartDebug = new QChartView(chart, this);
  ChartDebug->setObjectName("ChartDebug");
  ChartDebug->setRenderHint(QPainter::Antialiasing, false);
  ChartDebug->setToolTip("Double-click to save chart to a file.");

  lblKodaNaGrafu = MakeLabel(ChartDebug, "lblKodaNaGrafu", "Koda");
  lblKodaNaGrafu->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // The overlay passes mouse events through, so double-clicks still reach the chart view for
  // saving.
  lblKodaNaGrafu->setAttribute(Qt::WA_TransparentForMouseEvents);
  lblKodaNaGrafu->move(60, 12);
}

void KyrinDebugPage::BuildLayout() {
  auto* buttons = new QVBoxLayout;
  for (QWidget* b : std::initializer_list<QWidget*>{btnKyrinDebugUnlock, btnKyrinDebugRead, btnKyrinReadHardFault,
                                                    btnDbgOvojnicaReset, btnDbgMaxUpdate})
    buttons->addWidget(b);
  buttons->addSpacing(8);
  // Labels wrap and are at least as wide as the bar background, which keeps the column's width
  // steady.
  for (QLabel* l : {lblKyrindbg_dekod, lblKyrindbg_cycle, lblSensorResetCounter, lblKyrindbg_NaklonSenzorja}) {
    l->setWordWrap(true);
    l->setMinimumWidth(kBarBackgroundWidth);
    buttons->addWidget(l);
  }

  // The harmonic bars stand on the bottom edge of their background.
  auto* bars = new QWidget(this);
  bars->setFixedSize(kBarBackgroundWidth, kBarBackgroundHeight);
  shBgFFT = new QFrame(bars);
  shBgFFT->setObjectName("shBgFFT");
  shBgFFT->setGeometry(0, 0, kBarBackgroundWidth, kBarBackgroundHeight);
  SetColour(shBgFFT, QColor(255, 255, 255));
  shBgFFT->setFrameStyle(QFrame::Box);
  // The gap is (150 − 90) / 4 = 15, so the bars start at x 15, 60 and 105, leaving 15 px at the
  // right.
  int x = (kBarBackgroundWidth - 3 * kBarWidth) / 4;
  for (auto [bar, name] : {std::pair{&shLevo, "shLevo"}, {&shCenter, "shCenter"}, {&shDesno, "shDesno"}}) {
    *bar = new QFrame(bars);
    (*bar)->setObjectName(name);
    SetColour(*bar, name == std::string("shCenter") ? QColor(0, 0, 200) : QColor(90, 90, 220));
    (*bar)->setGeometry(x, kBarBackgroundHeight, kBarWidth, 0);
    x += kBarWidth + (kBarBackgroundWidth - 3 * kBarWidth) / 4;
  }
  buttons->addSpacing(8);
  buttons->addWidget(bars);
  buttons->addStretch(1);

  auto* all = new QHBoxLayout(this);
  all->addWidget(ChartDebug, 1);
  all->addLayout(buttons);
}

void KyrinDebugPage::PlaceBar(QFrame* bar, int64_t amplitude) {
  // One pixel per unit of amplitude, as high as the background at most.
  const int height = static_cast<int>(std::clamp<int64_t>(amplitude, 0, kBarBackgroundHeight));
  // An amplitude of 50 gives height 50 and top 120 − 50 = 70; 200 is clamped to 120, and a
  // negative amplitude gives 0.
  const QRect want(bar->x(), shBgFFT->y() + shBgFFT->height() - height, kBarWidth, height);
  if (bar->geometry() != want) bar->setGeometry(want);
}

void KyrinDebugPage::ShowTexts() {
  // The texts come from the monitor's record, not from the view being drawn.
  const TKyrinDebug& f = monitor_.KyrinDebug;
  SetLabelText(lblKyrindbg_dekod, f.lblKyrindbg_dekod);
  SetLabelText(lblKodaNaGrafu, f.lblKodaNaGrafu);
  lblKodaNaGrafu->adjustSize();
  // An empty cycle text keeps the previous one on screen.
  if (!f.lblKyrindbg_cycle.empty()) SetLabelText(lblKyrindbg_cycle, f.lblKyrindbg_cycle);
  SetLabelText(lblSensorResetCounter, f.lblSensorResetCounter);
  SetLabelText(lblKyrindbg_NaklonSenzorja, f.lblKyrindbg_NaklonSenzorja);
}

void KyrinDebugPage::ShowReadout(const KyrinDebugView& v) {
  // Only Shown views are stored for drawing; other outcomes are ignored here.
  if (v.outcome != KyrinDebugView::Outcome::Shown) return;
  pending_ = v;
  const uint32_t now = host_.TickCount();
  // Unsigned subtraction keeps the elapsed time correct when the tick count wraps.
  const uint32_t since = now - lastFrameTick_;
  // The first frame, or any frame that comes kFrameMs or more after the last one, draws at once.
  if (!framed_ || since >= kFrameMs) return ShowPending();
  // Otherwise the timer waits out the rest of the interval, for example kFrameMs − 30 when 30 ms
  // have passed. A running timer is left alone, and it will draw whatever view is newest in
  // pending_ when it fires.
  if (!frameTimer_.isActive()) frameTimer_.start(static_cast<int>(kFrameMs - since));
}

void KyrinDebugPage::ShowPending() {
  // A direct call from Read may come while the timer is pending, and stopping it avoids a second
  // draw.
  frameTimer_.stop();
  // The timer can fire after its view was already drawn by a direct call.
  if (!pending_) return;
  const KyrinDebugView v = std::move(*pending_);
  pending_.reset();
  framed_ = true;
  lastFrameTick_ = host_.TickCount();
  seriesMIS->replace(Points(v.envelope.mis));
  SeriesMISovojnicaMax->replace(StairPoints(v.envelope.max));
  SeriesMISovojnicaMin->replace(StairPoints(v.envelope.min));
  // Decoding and comparison are both replaced only when decodingShown is set. decodingCleared
  // empties only the decoding points, and otherwise both are left as they were.
  if (v.decodingShown) {
    seriesDekodiranje->replace(Points(v.decoding));
    SeriesKomparacija->replace(Points(v.comparison));
  } else if (v.decodingCleared) {
    seriesDekodiranje->clear();
  }
  ShowTexts();
  // v.bars holds the left, centre and right amplitudes in that order.
  PlaceBar(shLevo, v.bars[0]);
  PlaceBar(shCenter, v.bars[1]);
  PlaceBar(shDesno, v.bars[2]);
  SeriesNaklon1->replace(Points(v.tilt.line1));
  SeriesNaklon2->replace(Points(v.tilt.line2));
  // When RgbOf gives no colour, the label turns white.
  const auto rgb = RgbOf(v.tilt.colour).value_or(0xFFFFFF);
  const QColor colour = QColor::fromRgb(rgb);
  if (ColourOf(lblKyrindbg_NaklonSenzorja) != colour) SetColour(lblKyrindbg_NaklonSenzorja, colour);
}

void KyrinDebugPage::btnKyrinDebugUnlockClick() {
  const DebugUnlockOutcome o = KyrinDebugUnlock(access_);
  // The unlock button hides after every attempt, whether it succeeds or fails.
  btnKyrinDebugUnlock->setVisible(false);
  if (!o.ok) {
    if (addLogLine) addLogLine(o.errorLine);
    return;
  }
  // On success the page-change service, if set, is called.
  if (pageChange) pageChange();
}

void KyrinDebugPage::btnKyrinDebugReadClick() {
  // The bank choice depends on the active page name and the persistent-status checkbox; a missing
  // service counts as an empty name or an unchecked box.
  const bool select = DebugBankSelectNeeded(activePage ? activePage() : std::string(),
                                            persistentStatusChecked && persistentStatusChecked());
  const KyrinDebugView v = KyrinDebugRead(access_, monitor_, tukey_, select);
  if (v.outcome == KyrinDebugView::Outcome::Failed) {
    if (addLogLine) addLogLine(v.errorLine);
    return;
  }
  // Outcomes other than Shown or Failed end silently.
  if (v.outcome != KyrinDebugView::Outcome::Shown) return;
  pending_ = v;
  ShowPending();  // a reading asked for by hand shows at once
}

// Reads through the context's layer and monitor rather than the page's own. Failed returns
// ErrorExit, and anything else returns Continue, with drawing throttled by ShowReadout.
StepOutcome KyrinDebugPage::ReadoutStep(TickContext& context) {
  const bool select =
      DebugBankSelectNeeded(context.input.ActivePage, persistentStatusChecked && persistentStatusChecked());
  const KyrinDebugView v = KyrinDebugRead(context.layer, context.monitor, tukey_, select);
  if (v.outcome == KyrinDebugView::Outcome::Failed) return StepOutcome::ErrorExit;
  ShowReadout(v);
  return StepOutcome::Continue;
}

void KyrinDebugPage::btnKyrinReadHardFaultClick() {
  const HardFaultOutcome o = ReadHardFault(access_, monitor_);
  switch (o.outcome) {
    case HardFaultOutcome::Outcome::Dumped:
      if (showHardFault) showHardFault(o.text);
      break;
    // Locked shows and logs nothing.
    case HardFaultOutcome::Outcome::Locked: break;
    case HardFaultOutcome::Outcome::Failed:
      if (addLogLine) addLogLine(o.errorLine);
      break;
  }
}

// The envelope reset is done by the monitor.
void KyrinDebugPage::btnDbgOvojnicaResetClick() { monitor_.btnDbgOvojnicaResetClick(); }

void KyrinDebugPage::lblKyrindbg_NaklonSenzorjaClick() {
  // Nothing in this file hides the tilt lines again once they are shown.
  SeriesNaklon1->setVisible(true);
  SeriesNaklon2->setVisible(true);
}

bool KyrinDebugPage::eventFilter(QObject* watched, QEvent* event) {
  // A left-button release on the tilt label is consumed; every other event goes to the default
  // filter.
  if (watched == lblKyrindbg_NaklonSenzorja && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    lblKyrindbg_NaklonSenzorjaClick();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace meridot::ui

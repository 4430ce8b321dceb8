/*
 * Draws a widget into an image and saves it as PNG or BMP. RenderWidgetBitmap paints the widget
 * over a white fill. WriteEncoded encodes the image into memory and hands the bytes to
 * WriteWholeFile. A missing or empty widget or any failed step makes the writer return false.
 */
#include "ui/ChartImageWriter.h"

#include <QBuffer>
#include <QByteArray>
#include <QPainter>
#include <QWidget>

#include "record/ChartExportFile.h"

namespace meridot::ui {

namespace {

// Encodes in memory first, so the file itself is written by one checked routine.
bool WriteEncoded(const QImage& image, const char* format, const std::string& path) {
  // A null image, as returned for a missing or zero-sized widget, fails before any file is
  // touched.
  if (image.isNull()) return false;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, format)) return false;
  return WriteWholeFile(path, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

}  // namespace

QImage RenderWidgetBitmap(QWidget* widget, QImage::Format format) {
  if (!widget || widget->width() <= 0 || widget->height() <= 0) return {};
  QImage image(widget->size(), format);
  // The white fill stands wherever the widget paints nothing, instead of uninitialised pixels.
  image.fill(Qt::white);
  QPainter painter(&image);
  widget->render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
  painter.end();
  return image;
}

bool WriteChartPng(QWidget* widget, const std::string& path) {
  // Format_RGB16 stores 5, 6 and 5 bits for red, green and blue.
  return WriteEncoded(RenderWidgetBitmap(widget, QImage::Format_RGB16), "PNG", path);
}

bool WriteChartBmp(QWidget* widget, const std::string& path) {
  // Format_RGB888 keeps 8 bits per channel.
  return WriteEncoded(RenderWidgetBitmap(widget, QImage::Format_RGB888), "BMP", path);
}

}  // namespace meridot::ui

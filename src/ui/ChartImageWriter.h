#pragma once
// The bitmap formats of the chart export: the chart view drawn into a bitmap
// of its own size and saved as PNG (16 bits per pixel, as the window shows
// it) or as a Windows bitmap. The file is written with every step checked.

#include <QImage>
#include <string>

class QWidget;

namespace meridot::ui {

// The widget drawn over its whole rectangle into a bitmap of its size.
QImage RenderWidgetBitmap(QWidget* widget, QImage::Format format);

bool WriteChartPng(QWidget* widget, const std::string& path);
bool WriteChartBmp(QWidget* widget, const std::string& path);

}  // namespace meridot::ui

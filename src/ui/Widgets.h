#pragma once
// Small helpers the pages share: named controls, panel colours, texts.

#include <QCheckBox>
#include <QColor>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <string>

namespace meridot::ui {

// Qt text of a system text: "\r\n" becomes a line break, a stray carriage
// return is dropped.
QString ToQt(const std::string& text);
std::string FromQt(const QString& text);

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption);
QSpinBox* MakeSpin(QWidget* parent, const char* name, int min, int max, int value, const QString& hint = {});
QCheckBox* MakeCheck(QWidget* parent, const char* name, const QString& caption, const QString& hint = {});
QRadioButton* MakeRadio(QWidget* parent, const char* name, const QString& caption);
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, const QString& hint = {});
QGroupBox* MakeGroup(QWidget* parent, const char* name, const QString& caption, const QString& hint = {});
QLineEdit* MakeEdit(QWidget* parent, const char* name, const QString& text, const QString& hint = {});
// A flat panel with an optional centred caption, coloured by SetColour.
QLabel* MakePanel(QWidget* parent, const char* name, const QString& caption, const QColor& colour);

// Background colour of a panel; ColourOf reads it back.
void SetColour(QWidget* widget, const QColor& colour);
QColor ColourOf(const QWidget* widget);
// The system button-face colour.
QColor ButtonFace();

// Colour from a 0x00BBGGRR value (blue in the high byte).
QColor FromBgr(uint32_t bgr);

}  // namespace meridot::ui

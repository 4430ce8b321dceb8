/*
 * Creates Qt controls with their parent, object name and optional tooltip, converts text between
 * std::string and QString, and sets or reads a widget's background colour through its palette.
 * Each Make function gives the new widget to its parent, which owns it under Qt's parent
 * ownership.
 */
#include "ui/Widgets.h"

#include <QApplication>
#include <QPalette>

namespace meridot::ui {

QString ToQt(const std::string& text) {
  QString s = QString::fromStdString(text);
  // The pairs are replaced before lone carriage returns are removed. That way "a\r\nb\rc" becomes
  // "a\nbc", and a pair never turns into two breaks.
  s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  s.remove(QChar('\r'));
  return s;
}

std::string FromQt(const QString& text) { return text.toStdString(); }

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption) {
  auto* l = new QLabel(caption, parent);
  // Only MakeLabel accepts a null name; the other Make functions pass the name straight to
  // setObjectName.
  if (name) l->setObjectName(name);
  return l;
}

QSpinBox* MakeSpin(QWidget* parent, const char* name, int min, int max, int value, const QString& hint) {
  auto* s = new QSpinBox(parent);
  s->setObjectName(name);
  s->setRange(min, max);
  s->setValue(value);
  if (!hint.isEmpty()) s->setToolTip(hint);
  return s;
}

QCheckBox* MakeCheck(QWidget* parent, const char* name, const QString& caption, const QString& hint) {
  auto* c = new QCheckBox(caption, parent);
  c->setObjectName(name);
  if (!hint.isEmpty()) c->setToolTip(hint);
  return c;
}

QRadioButton* MakeRadio(QWidget* parent, const char* name, const QString& caption) {
  auto* r = new QRadioButton(caption, parent);
  r->setObjectName(name);
  return r;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, const QString& hint) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  if (!hint.isEmpty()) b->setToolTip(hint);
  return b;
}

QGroupBox* MakeGroup(QWidget* parent, const char* name, const QString& caption, const QString& hint) {
  auto* g = new QGroupBox(caption, parent);
  g->setObjectName(name);
  if (!hint.isEmpty()) g->setToolTip(hint);
  return g;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, const QString& text, const QString& hint) {
  auto* e = new QLineEdit(text, parent);
  e->setObjectName(name);
  if (!hint.isEmpty()) e->setToolTip(hint);
  return e;
}

QLabel* MakePanel(QWidget* parent, const char* name, const QString& caption, const QColor& colour) {
  auto* p = new QLabel(caption, parent);
  p->setObjectName(name);
  p->setAlignment(Qt::AlignCenter);
  p->setFrameShape(QFrame::Panel);
  p->setFrameShadow(QFrame::Raised);
  SetColour(p, colour);
  return p;
}

void SetColour(QWidget* widget, const QColor& colour) {
  QPalette pal = widget->palette();
  // If the colour is already set and painted, the function returns early and skips setting the
  // palette again.
  if (pal.color(QPalette::Window) == colour && widget->autoFillBackground()) return;
  pal.setColor(QPalette::Window, colour);
  widget->setPalette(pal);
  // Without auto-fill, the Window colour in the palette is not painted behind the widget.
  widget->setAutoFillBackground(true);
}

QColor ColourOf(const QWidget* widget) { return widget->palette().color(QPalette::Window); }

QColor ButtonFace() { return QApplication::palette().color(QPalette::Button); }

// The low byte is red and the high byte blue, so 0x4080FF gives red 0xFF, green 0x80, blue 0x40.
QColor FromBgr(uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

}  // namespace meridot::ui

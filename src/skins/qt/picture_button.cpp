/*
 * A button that paints a skin picture at its logical size, or a rounded coloured face with a
 * caption while it has none, with disabled, pressed and focus marks laid over either look. Its
 * accessible name follows the tooltip, refreshed when the tooltip changes and when the caption is
 * set, and falls back to the caption while the tooltip is empty.
 */
#include "skins/qt/picture_button.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace vq {

PictureButton::PictureButton(const QString& objectName, const QString& toolTip, QWidget* parent)
    : QAbstractButton(parent) {
    setObjectName(objectName);
    setToolTip(toolTip);
    updateAccessibleName();
    setCursor(Qt::PointingHandCursor);
    // Tab reaches it; a click does not take the focus away from the text being typed.
    setFocusPolicy(Qt::TabFocus);
    // A 24-by-24 start, the same as sizeHint until a picture is set.
    resize(24, 24);
}

void PictureButton::setPicture(const QPixmap& picture) {
    if (picture.isNull())
        return;
    m_picture = picture;
    // The size is in logical pixels: a 48-by-48 picture drawn for a scale of 2 makes a 24-by-24
    // button.
    resize(picture.deviceIndependentSize().toSize());
    update();
}

void PictureButton::setFallbackText(const QString& text) {
    m_fallback = text;
    updateAccessibleName();
    update();
}

void PictureButton::updateAccessibleName() {
    // Reached from the constructor, the caption setter and each ToolTipChange event, so the name
    // follows whichever text last changed.
    setAccessibleName(toolTip().isEmpty() ? m_fallback : toolTip());
}

QSize PictureButton::sizeHint() const {
    return m_picture.isNull() ? QSize(24, 24) : m_picture.deviceIndependentSize().toSize();
}

bool PictureButton::event(QEvent* event) {
    if (event->type() == QEvent::ToolTipChange)
        updateAccessibleName();
    return QAbstractButton::event(event);
}

void PictureButton::keyPressEvent(QKeyEvent* event) {
    // Space is the button's own; Enter presses it too, as it does a dialog's buttons.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // click() emits the same signals as a mouse click on the button.
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

namespace {

// A mark that shows on any picture: a dark frame inside a light one.
void drawFocusMark(QPainter& p, const QRect& r) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 2));
    // The light frame is 2 wide, centred 1 pixel in; the dotted dark line at 2.5 falls just inside
    // it.
    p.drawRect(QRectF(r).adjusted(1, 1, -1, -1));
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.drawRect(QRectF(r).adjusted(2.5, 2.5, -2.5, -2.5));
}

}  // namespace

void PictureButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!m_picture.isNull()) {
        p.drawPixmap(0, 0, m_picture);
        // The overlays stack in order: a white wash when disabled, then a dark one when pressed,
        // then the focus mark on top.
        if (!isEnabled())
            p.fillRect(rect(), QColor(255, 255, 255, 110));
        if (isDown())
            p.fillRect(rect(), QColor(0, 0, 0, 50));
        if (hasFocus())
            drawFocusMark(p, rect());
        return;
    }
    QPainterPath path;
    // Half a pixel in, so the rounded edge stays inside the widget.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    QColor face = isDown() ? QColor(70, 90, 120) : QColor(90, 115, 150);
    if (!isEnabled())
        face = QColor(160, 165, 170);
    p.fillPath(path, face);
    p.setPen(Qt::white);
    // Without a caption, the tooltip's first letter stands in; with neither, nothing is written.
    p.drawText(rect(), Qt::AlignCenter, m_fallback.isEmpty() ? toolTip().left(1) : m_fallback);
    if (hasFocus())
        drawFocusMark(p, rect());
}

}  // namespace vq

/*
 * Builds and arranges the controls of the skinned windows. The helpers create labels, line edits
 * and picture buttons as children of the given window, at fixed pixel positions. They also keep
 * repeated text updates away from controls whose text is unchanged, and hook up dragging and
 * Escape. tabInReadingOrder builds the tab chain from the controls' current geometry, so it only
 * gives reading order once they have been placed.
 */
#include "skins/qt/window_chrome.h"

#include <QShortcut>
#include <QWindow>
#include <algorithm>

namespace vq {
namespace {

constexpr int kTextBoxHeight = 22;
constexpr int kCaptionHeight = 17;

}  // namespace

QLabel* addCaption(QWidget* window, const QString& objectName, const QString& text, int x, int y, int width) {
    auto* label = new QLabel(text, window);
    label->setObjectName(objectName);
    if (width > 0) {
        // The width grows to fit the text plus two pixels: a width of 60 with a text 70 pixels
        // wide gives 72. The height is always kCaptionHeight.
        label->setGeometry(x, y, std::max(width, label->fontMetrics().horizontalAdvance(text) + 2),
                           kCaptionHeight);
    } else {
        // Without a width the label takes its size hint, so its height follows the font rather
        // than kCaptionHeight.
        label->move(x, y);
        label->adjustSize();
    }
    return label;
}

QLineEdit* addTextBox(QWidget* window, const QString& objectName, int x, int y, int width) {
    auto* box = new QLineEdit(window);
    box->setObjectName(objectName);
    box->setGeometry(x, y, width, kTextBoxHeight);
    return box;
}

PictureButton* addPictureButton(QWidget* window, const QString& objectName, const QString& toolTip, int x,
                                int y, const QString& fallbackText) {
    auto* button = new PictureButton(objectName, toolTip, window);
    if (!fallbackText.isEmpty())
        button->setFallbackText(fallbackText);
    button->move(x, y);
    return button;
}

void setTextIfChanged(QLineEdit* box, const std::string& text) {
    const QString value = QString::fromStdString(text);
    if (box->text() != value)
        box->setText(value);
}

void setTextIfChanged(QLabel* label, const std::string& text) {
    const QString value = QString::fromStdString(text);
    if (label->text() != value)
        label->setText(value);
}

void dragWindowByFace(QWidget* window) {
    // A widget that has no native window yet has no handle, and then the press does nothing.
    if (QWindow* handle = window->windowHandle())
        handle->startSystemMove();
}

void closeOnEscape(QWidget* window) {
    // The shortcut is a child of the window, so it is deleted with it.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    QObject::connect(escape, &QShortcut::activated, window, &QWidget::close);
}

void tabInReadingOrder(QWidget* window) {
    QList<QWidget*> controls;
    // Only direct children that accept Tab focus take part; controls inside nested containers are
    // not reordered.
    for (QWidget* w : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w->focusPolicy() & Qt::TabFocus)
            controls << w;
    }
    std::stable_sort(controls.begin(), controls.end(), [](const QWidget* a, const QWidget* b) {
        return a->geometry().top() < b->geometry().top();
    });
    QList<QList<QWidget*>> rows;
    for (QWidget* w : controls) {
        // A control starts a new row when its top is below the bottom of the row's first control.
        // With that control at top 10 and height 22, bottom() is 31: a top of 31 joins the row and
        // 32 starts the next.
        if (rows.isEmpty() || w->geometry().top() > rows.back().front()->geometry().bottom())
            rows.append(QList<QWidget*>());
        rows.back() << w;
    }
    QWidget* previous = nullptr;
    for (QList<QWidget*>& row : rows) {
        std::stable_sort(row.begin(), row.end(), [](const QWidget* a, const QWidget* b) {
            return a->geometry().left() < b->geometry().left();
        });
        for (QWidget* w : row) {
            // Chaining each control to the one before links every row into one sequence, from top
            // left to bottom right.
            if (previous != nullptr)
                QWidget::setTabOrder(previous, w);
            previous = w;
        }
    }
}

}  // namespace vq

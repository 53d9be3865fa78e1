/*
 * Builds the fixed-size about box by hand, with absolute positions converted from twips, yellow
 * heavy labels on an orange background and a one-pixel frame over the whole box. When a site
 * callback is given, the site label gets a pointing cursor, Tab focus and an event filter. Closing
 * by any route runs the show-main-window callback, after which WA_DeleteOnClose destroys the box.
 */
#include "shell/qt/about_window.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

#include "core/version.h"
#include "shell/update_addresses.h"
#include "skins/qt/window_chrome.h"

namespace vq {

namespace {

// Positions and sizes are designed in twips, 15 to a pixel.
constexpr int px(int twips) {
    // Integer division truncates: 3735 twips give 249 pixels and 1695 give 113.
    return twips / 15;
}

QFont labelFont(double points) {
    QFont font;
    // The heavy face the box was drawn with, else the nearest bold sans-serif.
    font.setFamilies(
        {QStringLiteral("Arial Black"), QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
    font.setWeight(QFont::Black);
    font.setPointSizeF(points);
    return font;
}

QLabel* addLabel(QWidget* box, const char* name, const QString& text, int left, int top,
                 double points = 8.25) {
    auto* label = new QLabel(text, box);
    label->setObjectName(QString::fromUtf8(name));
    label->setFont(labelFont(points));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(255, 255, 0));
    label->setPalette(palette);
    label->move(px(left), px(top));
    // No size is given, so adjustSize, called after the font is set, fits the label to its text.
    label->adjustSize();
    return label;
}

}  // namespace

AboutBox::AboutBox(std::function<void()> showMainWindow, std::function<void()> openWebSite, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      m_showMainWindow(std::move(showMainWindow)),
      m_openWebSite(std::move(openWebSite)) {
    setObjectName(tr("Créateur"));
    closeOnEscape(this);
    setWindowTitle(tr("Concepteur"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(px(3735), px(1695));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(255, 128, 0));
    setPalette(palette);
    setAutoFillBackground(true);

    auto* shape = new QFrame(this);
    shape->setObjectName(QStringLiteral("Shape1"));
    shape->setFrameShape(QFrame::Box);
    shape->setLineWidth(1);
    // The frame takes rect() after setFixedSize, which is why it is created afterwards. It passes
    // mouse events through so the button and labels under it stay clickable.
    shape->setGeometry(rect());
    shape->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto* close = new QPushButton(QStringLiteral("Q"), this);
    close->setObjectName(QStringLiteral("Command1"));
    close->setGeometry(px(120), px(120), px(255), px(255));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    close->setAccessibleName(tr("Fermer"));
    close->setAutoDefault(true);  // Enter presses it as Space does

    addLabel(this, "Label3", QStringLiteral("Varlotte Qyr"), 840, 120, 12);
    addLabel(this, "Label4", QStringLiteral("v ") + QString::fromUtf8(programVersion()), 2880, 240);
    addLabel(this, "Label2", tr("Créé par Ondine Marsac"), 600, 600);
    addLabel(this, "Label6", QString::fromUtf8(kAuthorMail), 600, 840);
    addLabel(this, "Label1", tr("Aide, skins et info sur :"), 360, 1080);
    m_site = addLabel(this, "Label5", QString::fromUtf8(kWebSiteShown), 1080, 1320);
    // Without the callback, the label stays plain text with no filter installed, so eventFilter
    // never receives its events.
    if (m_openWebSite) {
        m_site->setCursor(Qt::PointingHandCursor);
        m_site->installEventFilter(this);
        // Tab reaches the site after the button, and Enter or Space opens it.
        m_site->setFocusPolicy(Qt::TabFocus);
        m_site->setStyleSheet(QStringLiteral("QLabel:focus { border: 1px dotted rgb(255, 255, 0); }"));
    }
}

bool AboutBox::eventFilter(QObject* watched, QEvent* event) {
    const auto* key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event) : nullptr;
    const bool pressed =
        key && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space);
    // Only the site label's mouse release or Enter, Return or Space key press opens the site, and
    // returning true consumes that event. Everything else goes to the base filter.
    if (watched == m_site && (event->type() == QEvent::MouseButtonRelease || pressed)) {
        m_openWebSite();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void AboutBox::closeEvent(QCloseEvent* event) {
    // Destroyed once closed (WA_DeleteOnClose); the main window comes back whichever way it closed.
    event->accept();
    // The callback may be empty, and calling an empty std::function throws std::bad_function_call.
    if (m_showMainWindow) {
        m_showMainWindow();
    }
}

}  // namespace vq

#include "shell/qt/notification_tray.h"

#include <QtGui/qguiapplication_platform.h>
#include <QAction>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QImageReader>
#include <QMenu>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QUrl>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "shell/autostart.h"
#include "shell/exits.h"
#include "shell/qt/about_window.h"
#include "shell/update_addresses.h"
#include "skins/skin_folder.h"

#include <xcb/xcb.h>

// The program's pictures live in a static library: register them before the first use.
static void initIconResources() {
    Q_INIT_RESOURCE(icons);
}

namespace vq {

namespace {

QIcon programIcon() {
    initIconResources();
    // Read as PNG outright: left to guess, Qt loads every image plugin of the machine to ask each one.
    QImageReader reader(QStringLiteral(":/icons/varlotte-qyr.png"), "png");
    reader.setAutoDetectImageFormat(false);
    const QPixmap picture = QPixmap::fromImage(reader.read());
    if (!picture.isNull()) {
        return QIcon(picture);
    }
    // Drawn when the picture is not built in, so the notification area never shows an empty slot.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(255, 128, 0));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(1, 1, 30, 30);
    painter.setPen(QColor(255, 255, 0));
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(20);
    painter.setFont(font);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("V"));
    painter.end();
    return QIcon(pixmap);
}

const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");

// The watcher's "IsStatusNotifierHostRegistered", read with a plain Get: a QDBusInterface would keep
// what it learnt of the watcher the first time, before a host registered.
QDBusMessage hostRegisteredQuestion() {
    QDBusMessage get = QDBusMessage::createMethodCall(kWatcher, QStringLiteral("/StatusNotifierWatcher"),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << kWatcher << QStringLiteral("IsStatusNotifierHostRegistered");
    return get;
}
bool saysHostRegistered(const QDBusMessage& answer) {
    return answer.type() == QDBusMessage::ReplyMessage &&
           answer.arguments().value(0).value<QDBusVariant>().variant().toBool();
}

// Asks the session bus what Qt asks it once, when the first notification icon is created, to choose
// between a D-Bus icon and an embedded one, so that the program reads the icon's clicks as Qt
// reports them.
NotificationAreaKind probeNotificationArea() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    const bool onBus = bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(kWatcher);
    return notificationAreaKind(onBus, onBus && saysHostRegistered(bus.call(hostRegisteredQuestion())));
}

// Whether an X11 notification area holds the display's tray selection (the XEmbed protocol), asked
// of the X server directly: asking Qt would make it settle, for the rest of the run, that no D-Bus
// notification area exists.
bool embeddingAreaPresent() {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr)
        return false;
    xcb_connection_t* connection = x11->connection();
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype dot = display.lastIndexOf('.');
    const QByteArray screen = dot > display.lastIndexOf(':') ? display.mid(dot + 1) : QByteArray("0");
    const QByteArray name = "_NET_SYSTEM_TRAY_S" + screen;
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(name.size()), name.constData()),
        nullptr);
    if (atom == nullptr)
        return false;
    const xcb_atom_t selection = atom->atom;
    std::free(atom);
    if (selection == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    const bool owned = owner != nullptr && owner->owner != XCB_NONE;
    std::free(owner);
    return owned;
}

// Whether a notification area could still come (a desktop whose panel starts after the program): a
// desktop session with a session bus and none there yet. Offscreen there is no desktop at all.
bool areaMayComeLater(NotificationAreaKind kind) {
    const QString platform = QGuiApplication::platformName();
    const bool desktop = platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
    return desktop && kind == NotificationAreaKind::XEmbed && QDBusConnection::sessionBus().isConnected() &&
           !embeddingAreaPresent();
}

// Each state's picture in a skin folder, as "<name>.png", ".gif" or ".bmp".
const char* statePictureName(TrayState state) {
    switch (state) {
        case TrayState::NotConnected:
            return "icone-deconnecte";
        case TrayState::Counting:
            return "icone-comptage";
        case TrayState::NearlyUsed:
            return "icone-presque";
        case TrayState::Exceeded:
            return "icone-depasse";
    }
    return "";
}

QPixmap skinPicture(const QString& folder, TrayState state) {
    if (folder.isEmpty())
        return {};
    for (const char* extension : {"png", "gif", "bmp"}) {
        const std::string name = std::string(statePictureName(state)) + "." + extension;
        if (std::optional<std::string> path = findSkinFile(folder.toStdString(), name)) {
            QImageReader reader(QString::fromStdString(*path), extension);
            reader.setAutoDetectImageFormat(false);
            const QImage image = reader.read();
            if (!image.isNull())
                return QPixmap::fromImage(image);
        }
    }
    return {};
}

// The program's icon marked for `state`: grey when nothing is counted, a green, orange or red badge
// in the lower right corner while a connection is counted.
QPixmap markedIcon(TrayState state) {
    QImage image = programIcon().pixmap(64, 64).toImage().convertToFormat(QImage::Format_ARGB32);
    if (state == TrayState::NotConnected) {
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const int grey = qGray(line[x]) / 2 + 64;  // paler, so it reads as "off"
                line[x] = qRgba(grey, grey, grey, qAlpha(line[x]));
            }
        }
        return QPixmap::fromImage(image);
    }
    const QColor badge = state == TrayState::Counting     ? QColor(40, 170, 60)
                         : state == TrayState::NearlyUsed ? QColor(245, 150, 0)
                                                          : QColor(215, 30, 30);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF dot(image.width() * 0.5, image.height() * 0.5, image.width() * 0.48, image.height() * 0.48);
    painter.setPen(QPen(Qt::white, image.width() / 20.0));
    painter.setBrush(badge);
    painter.drawEllipse(dot);
    if (state == TrayState::Exceeded) {
        QFont font = painter.font();
        font.setBold(true);
        font.setPixelSize(static_cast<int>(dot.height() * 0.8));
        painter.setFont(font);
        painter.drawText(dot, Qt::AlignCenter, QStringLiteral("!"));
    }
    painter.end();
    return QPixmap::fromImage(image);
}

IconEvent toIconEvent(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
        case QSystemTrayIcon::DoubleClick:
            return IconEvent::DoubleClick;
        case QSystemTrayIcon::Context:
            return IconEvent::Context;
        case QSystemTrayIcon::Trigger:
            return IconEvent::Trigger;
        case QSystemTrayIcon::MiddleClick:
            return IconEvent::MiddleClick;
        case QSystemTrayIcon::Unknown:
            break;
    }
    return IconEvent::Unknown;
}

}  // namespace

TrayMenu::TrayMenu(const MainState& state, const OptionFile& options, Actions actions, QWidget* parent)
    : QWidget(parent), m_state(state), m_options(options), m_actions(std::move(actions)) {
    const NotificationAreaKind area = probeNotificationArea();
    m_guard = IconGuard(area);
    setObjectName(QStringLiteral("Form4"));
    m_menu = new QMenu(QStringLiteral("Menu"), this);
    m_menu->setObjectName(QStringLiteral("menu"));
    m_open = m_menu->addAction(tr("Ouvrir"));
    m_open->setObjectName(QStringLiteral("ouvrir"));
    QFont bold = m_open->font();
    bold.setBold(true);
    m_open->setFont(bold);
    m_menu->setDefaultAction(m_open);
    QAction* statistics = m_menu->addAction(tr("Statistiques"));
    statistics->setObjectName(QStringLiteral("statistiques"));
    m_autostart = m_menu->addAction(tr("Lancer à l'ouverture de session"));
    m_autostart->setObjectName(QStringLiteral("ouverturesession"));
    m_autostart->setCheckable(true);
    m_autostart->setEnabled(false);
    QAction* help = m_menu->addAction(tr("Aide"));
    help->setObjectName(QStringLiteral("Aide"));
    QAction* about = m_menu->addAction(tr("Concepteur"));
    about->setObjectName(QStringLiteral("concepteur"));
    QAction* quitAction = m_menu->addAction(tr("Quitter"));
    quitAction->setObjectName(QStringLiteral("Quitter"));

    connect(m_open, &QAction::triggered, this, [this] {
        if (m_actions.showMainWindow) {
            m_actions.showMainWindow();
        }
    });
    connect(statistics, &QAction::triggered, this, [this] {
        if (m_actions.showStatistics) {
            m_actions.showStatistics();
        }
    });
    connect(m_autostart, &QAction::triggered, this, &TrayMenu::toggleAutostart);
    // The entry may have been changed by the desktop's own settings since the menu was last open.
    connect(m_menu, &QMenu::aboutToShow, this, [this] {
        if (!m_autostartEntry.empty())
            m_autostart->setChecked(autostartEnabled(m_autostartEntry));
    });
    connect(help, &QAction::triggered, this, &TrayMenu::openWebSite);
    connect(about, &QAction::triggered, this, &TrayMenu::openAboutBox);
    connect(quitAction, &QAction::triggered, this, &TrayMenu::quit);

    m_picture = programIcon();
    if (areaMayComeLater(area))
        waitForNotificationArea();
    else
        createIcon();
}

void TrayMenu::createIcon() {
    m_icon = new QSystemTrayIcon(m_picture, this);
    m_icon->setToolTip(m_tip);
    // The toolkit's menu: an X11 notification area pops it up on a right click, a D-Bus one shows it
    // as the icon's own menu (which it could not do with a pop-up of the program's).
    m_icon->setContextMenu(m_menu);
    connect(m_icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) { onIconEvent(toIconEvent(reason)); });
    if (m_iconWanted)
        m_icon->show();
}

void TrayMenu::waitForNotificationArea() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    auto* watcher = new QDBusServiceWatcher(kWatcher, bus, QDBusServiceWatcher::WatchForRegistration, this);
    connect(watcher, &QDBusServiceWatcher::serviceRegistered, this, &TrayMenu::lookForNotificationArea);
    // A watcher may take its name before a host (the panel) registers with it. (QtDBus of this Qt
    // connects bus signals by slot name only.)
    bus.connect(kWatcher, QStringLiteral("/StatusNotifierWatcher"), kWatcher,
                QStringLiteral("StatusNotifierHostRegistered"), this, SLOT(lookForNotificationArea()));
}

void TrayMenu::lookForNotificationArea() {
    if (m_icon != nullptr)
        return;
    auto* call =
        new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(hostRegisteredQuestion()), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* answer) {
        answer->deleteLater();
        if (m_icon != nullptr || !saysHostRegistered(answer->reply()))
            return;
        m_guard = IconGuard(NotificationAreaKind::StatusNotifier);
        createIcon();
        emit notificationAreaChanged();
    });
}

TrayMenu::~TrayMenu() {
    delete m_about;
}

AboutBox* TrayMenu::aboutBox() const {
    return m_about;
}

void TrayMenu::showIcon() {
    m_iconWanted = true;
    if (m_icon != nullptr)
        m_icon->show();
}

bool TrayMenu::notificationAreaAvailable() const {
    // Without an icon yet, Qt is not asked (see embeddingAreaPresent).
    return m_icon != nullptr && QSystemTrayIcon::isSystemTrayAvailable();
}

void TrayMenu::applyTaskListPolicy(QWidget* mainWindow) const {
    const bool listed = listedInTaskList(notificationAreaAvailable());
    if (mainWindow->windowFlags().testFlag(Qt::Tool) == !listed) {
        return;
    }
    const bool wasVisible = mainWindow->isVisible();
    mainWindow->setWindowFlag(Qt::Tool, !listed);
    if (wasVisible) {
        mainWindow->show();  // changing the flags hides the window
    }
}

void TrayMenu::reduce(QWidget* mainWindow) const {
    if (reduceAction(notificationAreaAvailable()) == ReduceAction::Hide) {
        mainWindow->hide();
    } else {
        mainWindow->showMinimized();
    }
}

void TrayMenu::setTip(const std::string& tip) {
    m_tip = QString::fromStdString(tip);
    if (m_icon != nullptr)
        m_icon->setToolTip(m_tip);
}

void TrayMenu::showState(TrayState state) {
    if (!m_shownState.change(state))
        return;
    m_picture = stateIcon(state);
    if (m_icon != nullptr)
        m_icon->setIcon(m_picture);
}

void TrayMenu::setPictureFolder(const std::string& folder) {
    m_pictureFolder = QString::fromStdString(folder);
}

QIcon TrayMenu::stateIcon(TrayState state) const {
    const QPixmap picture = skinPicture(m_pictureFolder, state);
    return QIcon(picture.isNull() ? markedIcon(state) : picture);
}

void TrayMenu::setAutostart(const std::string& entryPath, const std::string& program) {
    m_autostartEntry = entryPath;
    m_program = program;
    m_autostart->setEnabled(!entryPath.empty() && !program.empty());
    m_autostart->setChecked(autostartEnabled(entryPath));
}

void TrayMenu::toggleAutostart(bool on) {
    if (m_autostartEntry.empty())
        return;
    if (on)
        enableAutostart(m_autostartEntry, m_program);
    else
        disableAutostart(m_autostartEntry);
    // What the file says, whether or not the change could be made.
    m_autostart->setChecked(autostartEnabled(m_autostartEntry));
}

void TrayMenu::onIconEvent(IconEvent event) {
    switch (m_guard.begin(event)) {
        case IconAction::None:
            return;
        case IconAction::ShowMainWindow:
            if (m_actions.showMainWindow) {
                m_actions.showMainWindow();
            }
            break;
    }
    m_guard.finish();
}

void TrayMenu::openWebSite() {
    if (m_openWebSite)
        m_openWebSite();
    else
        QDesktopServices::openUrl(QUrl(QString::fromUtf8(kWebSite)));
}

void TrayMenu::openAboutBox() {
    if (!m_about) {
        m_about = new AboutBox(m_actions.showMainWindow, [this] { openWebSite(); });
    }
    m_about->show();
    m_about->raise();
    m_about->activateWindow();
}

void TrayMenu::quit() {
    if (m_mayQuit && !m_mayQuit())
        return;
    writeExitState(m_state, m_options,
                   m_actions.endedConnectionUnstored && m_actions.endedConnectionUnstored());
    if (m_icon != nullptr)
        m_icon->hide();
    if (m_actions.endProgram) {
        m_actions.endProgram();
    }
}

}  // namespace vq

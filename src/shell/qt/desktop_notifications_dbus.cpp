#include "shell/qt/desktop_notifications_dbus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QStringList>
#include <QVariantMap>
#include <functional>

#include "core/qt/translations.h"

namespace vq {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
// The desktop entry's id, by which the desktop finds the program's name and icon, and the icon.
const QString kDesktopId = QStringLiteral("fr.varlotte_qyr.varlotte");
const QString kIcon = QStringLiteral("varlotte-qyr");

// Sends the notification; its answer (the notification's id) is of no use to the program.
void notify(const QString& title, const QString& text) {
    QDBusMessage notify = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("desktop-entry"), kDesktopId}};
    notify << QStringLiteral("Varlotte Qyr") << 0u << kIcon << title << text << QStringList() << hints << -1;
    QDBusConnection::sessionBus().asyncCall(notify);
}

}  // namespace

DBusNotifications::DBusNotifications(QObject* parent) : QObject(parent) {}

void DBusNotifications::askBus(const QString& method, const QVariantList& arguments,
                               const std::function<void(const QDBusMessage&)>& answered) {
    QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                      QStringLiteral("/org/freedesktop/DBus"),
                                                      QStringLiteral("org.freedesktop.DBus"), method);
    ask.setArguments(arguments);
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(ask), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [answered](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        answered(call->reply());
    });
}

void DBusNotifications::show(const std::string& summary, const std::string& body) {
    if (!QDBusConnection::sessionBus().isConnected())
        return;
    const QString title = QString::fromStdString(summary);
    const QString text = QString::fromStdString(body);
    // A running service first; else one that the bus would start (a call to a name that nobody owns
    // and nothing provides would only come back as an error).
    askBus(QStringLiteral("NameHasOwner"), {kService}, [this, title, text](const QDBusMessage& owned) {
        if (owned.type() == QDBusMessage::ReplyMessage && owned.arguments().value(0).toBool()) {
            notify(title, text);
            return;
        }
        askBus(QStringLiteral("ListActivatableNames"), {}, [title, text](const QDBusMessage& names) {
            if (names.type() == QDBusMessage::ReplyMessage &&
                names.arguments().value(0).toStringList().contains(kService))
                notify(title, text);
        });
    });
}

std::string DBusNotifications::localized(const char* french) const {
    return translatedText(french).toStdString();
}

}  // namespace vq

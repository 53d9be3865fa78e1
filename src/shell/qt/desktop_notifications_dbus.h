#pragma once
// The desktop's notifications through the freedesktop notification service on the session bus.
// Nothing waits: the bus is asked, without waiting, whether the service runs or is one it would start
// on demand, and only then is the notification sent, as an asynchronous call whose answer is not
// awaited (the bus starts the service first when it has to). Without a session bus or a service
// nothing is sent and nothing is reported.

#include <QDBusMessage>
#include <QObject>
#include <QVariantList>
#include <functional>

#include "engine/ports.h"

namespace vq {

class DBusNotifications final : public QObject, public DesktopNotifications {
    Q_OBJECT
public:
    explicit DBusNotifications(QObject* parent = nullptr);
    void show(const std::string& summary, const std::string& body) override;
    std::string localized(const char* french) const override;

private:
    // Calls the bus's own `method` with `arguments`; `answered` gets the answer when it comes.
    void askBus(const QString& method, const QVariantList& arguments,
                const std::function<void(const QDBusMessage&)>& answered);
};

}  // namespace vq

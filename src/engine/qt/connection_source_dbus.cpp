/*
 * Keeps an in-memory picture of NetworkManager's state, its primary connection and its billable
 * profiles, built from asynchronous system-bus calls and signals. The constructor subscribes to
 * the signals, watches the service's owner and starts the first reads. Every reply goes through
 * ask, which drops answers from an earlier epoch and then calls publish. publish recomputes the
 * tick's answers only when no call that holds the answer is still out. The epoch and the two read
 * counters discard answers to superseded reads. While NetworkManager is absent, the route table
 * answers the connected test.
 */
#include "engine/qt/connection_source_dbus.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QLoggingCategory>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace {

using NmSettings = QMap<QString, QVariantMap>;

}  // namespace

// Declared outside the vq namespace because Q_DECLARE_METATYPE must be used at global scope; it
// lets qdbus_cast demarshal the nested settings dictionary that GetSettings returns.
Q_DECLARE_METATYPE(NmSettings)

namespace vq {
namespace {

Q_LOGGING_CATEGORY(nmLog, "vq.networkmanager")

const QString kService = QStringLiteral("org.freedesktop.NetworkManager");
const QString kManagerPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString kSettingsPath = QStringLiteral("/org/freedesktop/NetworkManager/Settings");
const QString kActiveIface = QStringLiteral("org.freedesktop.NetworkManager.Connection.Active");
const QString kDeviceIface = QStringLiteral("org.freedesktop.NetworkManager.Device");
const QString kSettingsIface = QStringLiteral("org.freedesktop.NetworkManager.Settings");
const QString kConnectionIface = QStringLiteral("org.freedesktop.NetworkManager.Settings.Connection");
const QString kPropertiesIface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kPropertiesChanged = QStringLiteral("PropertiesChanged");

// A NetworkManager that did not answer is asked again after this long; meanwhile the routes answer.
constexpr int kRetryMs = 10000;

// Unwraps what a property or a reply argument holds: a variant, or a structure still to read.
QVariant unwrap(const QVariant& v) {
    // Properties read through GetAll or a signal arrive wrapped in a QDBusVariant; any other value
    // is returned as it is.
    if (v.userType() == qMetaTypeId<QDBusVariant>())
        return v.value<QDBusVariant>().variant();
    return v;
}

QVariantMap propertyMap(const QVariant& v) {
    // Only a value that is still marshalled can hold the dictionary; anything else yields an empty
    // map, which callers treat as "no properties".
    if (v.userType() != qMetaTypeId<QDBusArgument>())
        return {};
    // Each value is unwrapped, so callers can use toUInt or toString on it directly.
    QVariantMap map = qdbus_cast<QVariantMap>(v.value<QDBusArgument>());
    for (auto it = map.begin(); it != map.end(); ++it)
        it.value() = unwrap(it.value());
    return map;
}

QList<QDBusObjectPath> pathList(const QVariant& v) {
    // An array of object paths may arrive still marshalled inside a reply, or already converted to
    // a list.
    if (v.userType() == qMetaTypeId<QDBusArgument>())
        return qdbus_cast<QList<QDBusObjectPath>>(v.value<QDBusArgument>());
    return v.value<QList<QDBusObjectPath>>();
}

QString pathText(const QVariant& v) {
    return v.value<QDBusObjectPath>().path();
}

bool noObject(const QString& path) {
    // NetworkManager reports "/" for "no object", for example as PrimaryConnection when nothing is
    // connected.
    return path.isEmpty() || path == QLatin1String("/");
}

bool answered(const QDBusMessage& reply) {
    // An error reply and a reply without arguments both count as no answer.
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty();
}

// The "connection" part of a profile's settings, from the answer to GetSettings.
std::optional<QVariantMap> profileOf(const QDBusMessage& reply) {
    // A reply that holds settings but no "connection" section yields an empty map, not nothing.
    if (!answered(reply) || reply.arguments().constFirst().userType() != qMetaTypeId<QDBusArgument>())
        return std::nullopt;
    return qdbus_cast<NmSettings>(reply.arguments().constFirst().value<QDBusArgument>())
        .value(QStringLiteral("connection"));
}

bool meteredDevice(const QVariant& v) {
    return nm::meteredDevice(v.toUInt());
}

// The properties a PropertiesChanged signal carries, in the standard form (interface, changes,
// invalidated) or in NetworkManager's older form of one signal per interface (changes only).
QVariantMap changedProperties(const QDBusMessage& message) {
    const QVariantList args = message.arguments();
    // In the standard form, argument 0 is the interface name and argument 1 the changes; in the
    // older form, argument 0 is the changes.
    if (message.interface() == kPropertiesIface)
        return args.size() > 1 ? propertyMap(args.at(1)) : QVariantMap();
    return args.isEmpty() ? QVariantMap() : propertyMap(args.constFirst());
}

}  // namespace

NetworkManagerSource::NetworkManagerSource(int timeoutMs, RouteConnectionSource routes)
    : m_bus(QDBusConnection::systemBus()), m_timeoutMs(timeoutMs), m_routes(std::move(routes)) {
    // This must be registered before any GetSettings reply is demarshalled.
    qDBusRegisterMetaType<NmSettings>();
    // Without a system bus the source stays absent for good, and only the routes answer.
    if (!m_bus.isConnected()) {
        m_absent = true;
        return;
    }
    // The sender is checked against the service's owner in the handlers: subscribing by the service's
    // name would make QtDBus ask the bus for the owner and wait for the answer.
    const char* managerSlot = SLOT(managerSignal(QDBusMessage));
    const char* deviceSlot = SLOT(deviceSignal(QDBusMessage));
    const char* profileSlot = SLOT(profileSignal(QDBusMessage));
    // The chain stops at the first subscription that fails, and any failure makes the source
    // absent.
    const bool subscribed =
        m_bus.connect({}, kManagerPath, kPropertiesIface, kPropertiesChanged, this, managerSlot) &&
        m_bus.connect({}, kManagerPath, kService, kPropertiesChanged, this, managerSlot) &&
        m_bus.connect({}, kManagerPath, kService, QStringLiteral("StateChanged"), this, managerSlot) &&
        m_bus.connect({}, {}, kPropertiesIface, kPropertiesChanged, {kDeviceIface}, {}, this, deviceSlot) &&
        m_bus.connect({}, {}, kDeviceIface, kPropertiesChanged, this, deviceSlot) &&
        m_bus.connect({}, kSettingsPath, kSettingsIface, QStringLiteral("NewConnection"), this,
                      profileSlot) &&
        m_bus.connect({}, kSettingsPath, kSettingsIface, QStringLiteral("ConnectionRemoved"), this,
                      profileSlot) &&
        m_bus.connect({}, {}, kConnectionIface, QStringLiteral("Updated"), this, profileSlot);
    // Without its signals the source would keep a stale answer: the routes answer instead.
    if (!subscribed) {
        qCWarning(nmLog) << "cannot follow NetworkManager's signals:" << m_bus.lastError().message();
        m_absent = true;
        return;
    }

    // Owner changes re-read everything, or make the source absent, in serviceOwnerChanged.
    m_watcher = new QDBusServiceWatcher(kService, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& owner) { serviceOwnerChanged(owner); });
    // Both reads start at once; only readManager's answer is held back from the tick.
    readManager();
    readProfiles();
}

NetworkManagerSource::~NetworkManagerSource() = default;

bool NetworkManagerSource::isConnected() {
    return m_absent ? m_routes.isConnected() : m_connected;
}

std::string NetworkManagerSource::activeConnectionName() {
    // Empty while absent, and also whenever publish found the primary connection not billed.
    return m_absent ? std::string() : m_name;
}

std::vector<std::string> NetworkManagerSource::profileNames() {
    // Profiles are not cleared by setAbsent, so they stay as last read while NetworkManager is
    // away.
    return m_profiles;
}

std::vector<std::string> NetworkManagerSource::primaryInterfaces() {
    return m_absent ? std::vector<std::string>() : m_interfaces;
}

void NetworkManagerSource::ask(const QString& path, const QString& iface, const QString& method,
                               const QVariantList& args, bool holdsAnswer,
                               std::function<void(const QDBusMessage&)> then) {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, path, iface, method);
    call.setArguments(args);
    // The watcher is parented to this object. It is scheduled for deletion once it has finished.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, m_timeoutMs), this);
    // m_held is raised before the reply can arrive, so publish waits for this call.
    if (holdsAnswer)
        ++m_held;
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, holdsAnswer, epoch = m_epoch, then = std::move(then)](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                // The watcher is deleted later because it is the object emitting this signal.
                if (epoch == m_epoch)
                    then(w->reply());
                // then runs before the hold is released. Calls that it sends raise m_held first.
                // Example: m_held at 1, the callback sends one profile read and two device reads,
                // so it rises to 4, drops to 3, and publish waits.
                if (holdsAnswer)
                    --m_held;
                publish();
            });
}

void NetworkManagerSource::serviceOwnerChanged(const QString& owner) {
    // The epoch is bumped before anything else, so replies to calls sent to the previous owner are
    // ignored.
    ++m_epoch;
    m_owner = owner;
    // An empty new owner means the service left the bus.
    if (owner.isEmpty()) {
        setAbsent();
        publish();
        return;
    }
    // NetworkManager (re)started: everything it said before is forgotten and read again.
    readManager();
    readProfiles();
}

void NetworkManagerSource::readManager() {
    ask(kManagerPath, kPropertiesIface, QStringLiteral("GetAll"), {kService}, true,
        [this](const QDBusMessage& reply) {
            if (!answered(reply)) {
                // The error type is read from the reply before setAbsent resets the state.
                const QDBusError::ErrorType e = QDBusError(reply).type();
                setAbsent();
                // No answer in time: a NetworkManager that hangs; one that is not there is announced
                // by the bus when it starts.
                if (e == QDBusError::NoReply || e == QDBusError::Timeout || e == QDBusError::TimedOut)
                    QTimer::singleShot(kRetryMs, this, [this, epoch = m_epoch] {
                        if (epoch == m_epoch && m_absent)
                            readManager();
                    });
                return;
            }
            // The sender's unique name is recorded, because the signals are subscribed from any
            // sender and filtered against it.
            m_owner = reply.service();
            m_absent = false;
            // GetAll returns every property, and the same function applies the partial maps that
            // signals carry.
            applyManagerProperties(propertyMap(reply.arguments().constFirst()));
        });
}

void NetworkManagerSource::applyManagerProperties(const QVariantMap& changed) {
    auto state = changed.constFind(QStringLiteral("State"));
    // Only the keys present in the map are applied, so a change that carries only State leaves the
    // primary connection untouched.
    if (state != changed.constEnd())
        m_state = state->toUInt();
    auto primary = changed.constFind(QStringLiteral("PrimaryConnection"));
    if (primary != changed.constEnd())
        setPrimary(pathText(*primary));
}

void NetworkManagerSource::setPrimary(const QString& path) {
    // An unchanged path re-reads nothing and keeps the devices and metering already learnt.
    if (path == m_primary.path)
        return;
    // The reset means publish reports the connection as not billed until the new answers arrive.
    m_primary = Primary{};
    m_primary.path = path;
    // Any later setPrimary or setAbsent bumps this counter, making pending answers for this
    // connection ignored.
    const unsigned read = ++m_primaryRead;
    if (noObject(path))
        return;
    ask(path, kPropertiesIface, QStringLiteral("GetAll"), {kActiveIface}, true,
        [this, read](const QDBusMessage& reply) {
            if (read != m_primaryRead || !answered(reply))
                return;
            const QVariantMap active = propertyMap(reply.arguments().constFirst());
            m_primary.id = active.value(QStringLiteral("Id")).toString();
            m_primary.type = active.value(QStringLiteral("Type")).toString();
            m_primary.profile = pathText(active.value(QStringLiteral("Connection")));
            // The device list starts empty because m_primary was reset in setPrimary.
            for (const QDBusObjectPath& device : pathList(active.value(QStringLiteral("Devices"))))
                m_primary.devices << device.path();
            readPrimaryProfile();
            for (const QString& device : std::as_const(m_primary.devices)) {
                ask(device, kPropertiesIface, QStringLiteral("GetAll"), {kDeviceIface}, true,
                    [this, read, device](const QDBusMessage& properties) {
                        if (read == m_primaryRead && answered(properties))
                            applyDeviceProperties(device, propertyMap(properties.arguments().constFirst()));
                    });
            }
        });
}

void NetworkManagerSource::readPrimaryProfile() {
    if (noObject(m_primary.profile))
        return;
    ask(m_primary.profile, kConnectionIface, QStringLiteral("GetSettings"), {}, true,
        [this, read = m_primaryRead](const QDBusMessage& reply) {
            std::optional<QVariantMap> profile = profileOf(reply);
            // A failed read leaves the previous metering unchanged.
            if (read == m_primaryRead && profile)
                m_primary.profileMetered =
                    nm::meteredProfile(profile->value(QStringLiteral("metered")).toInt());
        });
}

// The profiles that may be plans: the billed kinds and the metered ones, in NetworkManager's order.
void NetworkManagerSource::readProfiles() {
    // A newer listing makes the replies to this one ignored.
    const unsigned read = ++m_profilesRead;
    // This call does not hold the answer, so the tick's answers never wait for the profiles.
    ask(kSettingsPath, kSettingsIface, QStringLiteral("ListConnections"), {}, false,
        [this, read](const QDBusMessage& reply) {
            if (read != m_profilesRead || !answered(reply))
                return;
            const QList<QDBusObjectPath> paths = pathList(reply.arguments().constFirst());
            // Each reply fills its own slot, so the names keep NetworkManager's listing order
            // whatever order the replies come in.
            auto found = std::make_shared<std::vector<std::optional<QVariantMap>>>(paths.size());
            // The countdown includes failed reads (stored as nothing), so finish runs once after
            // the last reply.
            auto left = std::make_shared<std::size_t>(paths.size());
            const auto finish = [this, found] {
                std::vector<std::string> names;
                for (const std::optional<QVariantMap>& profile : *found) {
                    // The list is capped at kMaxProfiles billable names; later profiles are
                    // skipped.
                    if (names.size() == kMaxProfiles)
                        break;
                    // false is passed where publish passes the devices' metering.
                    if (profile &&
                        billedConnection(
                            profile->value(QStringLiteral("type")).toString().toStdString(),
                            nm::meteredProfile(profile->value(QStringLiteral("metered")).toInt()), false))
                        names.push_back(profile->value(QStringLiteral("id")).toString().toStdString());
                }
                // profilesChanged is called only when the list differs, in its contents or its
                // order.
                if (names != m_profiles) {
                    m_profiles = std::move(names);
                    profilesChanged();
                }
            };
            // With no profiles no reply will count down, so the list is finished here.
            if (paths.isEmpty()) {
                finish();
                return;
            }
            for (qsizetype i = 0; i < paths.size(); ++i) {
                ask(paths.at(i).path(), kConnectionIface, QStringLiteral("GetSettings"), {}, false,
                    [this, read, found, left, finish, i](const QDBusMessage& settings) {
                        // A superseded listing never fills its slots, so its finish never runs.
                        if (read != m_profilesRead)
                            return;
                        (*found)[static_cast<std::size_t>(i)] = profileOf(settings);
                        if (--*left == 0)
                            finish();
                    });
            }
        });
}

// Pending primary and device answers are dropped through m_primaryRead; the profiles and m_owner
// are left unchanged.
void NetworkManagerSource::setAbsent() {
    m_absent = true;
    m_state = 0;
    m_primary = Primary{};
    ++m_primaryRead;
}

bool NetworkManagerSource::fromNetworkManager(const QDBusMessage& message) const {
    // Until an owner is known, no signal is accepted.
    return !m_owner.isEmpty() && message.service() == m_owner;
}

void NetworkManagerSource::managerSignal(const QDBusMessage& message) {
    if (!fromNetworkManager(message))
        return;
    // StateChanged carries the new state as its first argument.
    if (message.member() == QLatin1String("StateChanged")) {
        if (!message.arguments().isEmpty())
            m_state = message.arguments().constFirst().toUInt();
    } else if (message.interface() != kPropertiesIface ||
               message.arguments().value(0).toString() == kService) {
        applyManagerProperties(changedProperties(message));
    }
    publish();
}

void NetworkManagerSource::deviceSignal(const QDBusMessage& message) {
    // Only the devices of the current primary connection are followed.
    if (!fromNetworkManager(message) || !m_primary.devices.contains(message.path()))
        return;
    applyDeviceProperties(message.path(), changedProperties(message));
    publish();
}

// A device's interface names change as it connects: a modem's "IpInterface" appears once its link is up.
void NetworkManagerSource::applyDeviceProperties(const QString& device, const QVariantMap& properties) {
    auto metered = properties.constFind(QStringLiteral("Metered"));
    if (metered != properties.constEnd())
        m_primary.meteredDevices[device] = meteredDevice(*metered);
    auto ip = properties.constFind(QStringLiteral("IpInterface"));
    if (ip != properties.constEnd())
        m_primary.deviceNames[device].ip = ip->toString();
    auto kernel = properties.constFind(QStringLiteral("Interface"));
    if (kernel != properties.constEnd())
        m_primary.deviceNames[device].kernel = kernel->toString();
}

void NetworkManagerSource::profileSignal(const QDBusMessage& message) {
    if (!fromNetworkManager(message))
        return;
    // Any profile added, removed or edited makes the whole list be read again.
    readProfiles();
    // A profile edited while it is in use may have become metered, or stopped being so.
    if (message.member() == QLatin1String("Updated") && message.path() == m_primary.profile)
        readPrimaryProfile();
}

// The tick's answers follow what NetworkManager said once no answer that they wait for is out.
void NetworkManagerSource::publish() {
    // While held calls are out, the tick keeps its previous answers; the last call to finish
    // publishes everything at once.
    if (m_held > 0)
        return;
    // After setAbsent the state is 0.
    m_connected = nm::connectedState(m_state);
    // A connection is billed by its type, its profile's metering, and whether any of its devices
    // reports itself metered.
    const bool billed =
        !noObject(m_primary.path) &&
        billedConnection(m_primary.type.toStdString(), m_primary.profileMetered,
                         std::any_of(m_primary.meteredDevices.cbegin(), m_primary.meteredDevices.cend(),
                                     [](bool metered) { return metered; }));
    m_name = billed ? m_primary.id.toStdString() : std::string();
    m_interfaces.clear();
    for (const QString& device : std::as_const(m_primary.devices)) {
        const DeviceNames names = m_primary.deviceNames.value(device);
        // The IpInterface name is preferred; a device with neither name adds no interface.
        const QString& name = names.ip.isEmpty() ? names.kernel : names.ip;
        if (!name.isEmpty())
            m_interfaces.push_back(name.toStdString());
    }
}

}  // namespace vq

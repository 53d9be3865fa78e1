// The NetworkManager source against python-dbusmock's NetworkManager on a private system bus.
#include "engine/qt/connection_source_dbus.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <filesystem>

#include "support/fakes.h"

using NmConnectionSettings = QMap<QString, QVariantMap>;
// Registering the settings map as a Qt metatype, together with the D-Bus registration at the start
// of the test, lets it travel inside a QVariant to AddConnection and Update as NetworkManager's
// nested settings dictionary.
Q_DECLARE_METATYPE(NmConnectionSettings)

namespace vq::test {
namespace {

const QString kNm = QStringLiteral("org.freedesktop.NetworkManager");
const QString kNmPath = QStringLiteral("/org/freedesktop/NetworkManager");
// The control interface python-dbusmock adds to the mocked NetworkManager object; the AddProperty,
// SetProperty and AddActiveConnection calls below go through it.
const QString kMock = QStringLiteral("org.freedesktop.DBus.Mock");

// Runs a private dbus-daemon and, on demand, python-dbusmock's NetworkManager template on it; the
// helpers send their calls through a separate "control" connection to that bus, never through the
// source under test.
class MockNetworkManager {
public:
    explicit MockNetworkManager(const std::string& folder) {
        // The daemon listens on a socket inside the test folder, and --print-address=1 writes its
        // address to standard output, which is read below.
        m_daemon.start(
            QStringLiteral("dbus-daemon"),
            {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
             QStringLiteral("--address=unix:path=") + QString::fromStdString(folder) + "/bus"});
        // If the daemon does not start or print within five seconds, address stays empty and the
        // test stops on that.
        if (!m_daemon.waitForStarted(5000) || !m_daemon.waitForReadyRead(5000))
            return;
        address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        // The program's side reaches the bus as its system bus.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", address.toUtf8());
        // Both bus variables name the one daemon, so the source's system bus and the mock started
        // with --system meet there; this has to happen before startService copies the environment.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    }
    ~MockNetworkManager() {
        // The mock is stopped before the daemon it is connected to; each process gets three
        // seconds to end on terminate before it is killed.
        for (QProcess* p : {&m_mock, &m_daemon}) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(3000))
                    p->kill();
                p->waitForFinished(3000);
            }
        }
    }

    // Ending the mock takes NetworkManager's name off the bus, which is how the test makes the
    // service disappear.
    void stopService() {
        m_mock.terminate();
        m_mock.waitForFinished(5000);
    }
    // Returns true only once NetworkManager's name is registered, polling every 50 ms; false if
    // the process fails to start, exits, or takes more than fifteen seconds.
    bool startService() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        m_mock.setProcessEnvironment(env);
        m_mock.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--system"),
                      QStringLiteral("--template"), QStringLiteral("networkmanager")});
        if (!m_mock.waitForStarted(5000))
            return false;
        QDBusConnection bus = control();
        QElapsedTimer t;
        t.start();
        while (!bus.interface()->isServiceRegistered(kNm)) {
            if (t.elapsed() > 15000 || m_mock.state() == QProcess::NotRunning)
                return false;
            QThread::msleep(50);
        }
        return true;
    }

    // Qt hands back the existing connection when one named "control" is already open, so repeated
    // calls share one connection to the private bus.
    QDBusConnection control() { return QDBusConnection::connectToBus(address, QStringLiteral("control")); }

    // A blocking call of up to five seconds; an error reply fails the test but the function still
    // returns, giving an invalid QVariant when the reply carries no arguments.
    QVariant call(const QString& path, const QString& iface, const QString& method,
                  const QVariantList& args) {
        QDBusMessage m = QDBusMessage::createMethodCall(kNm, path, iface, method);
        m.setArguments(args);
        QDBusMessage r = control().call(m, QDBus::Block, 5000);
        EXPECT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
        return r.arguments().isEmpty() ? QVariant() : r.arguments().constFirst();
    }
    QVariant mock(const QString& method, const QVariantList& args) {
        return call(kNmPath, kMock, method, args);
    }

    // Only the "connection" group is filled in; the uuid is the id plus "-uuid" (for example
    // "Box-uuid"). Returns the object path of the new settings profile. In the test below, metered
    // 1 makes an ethernet profile count and 2 does not.
    QString addProfile(const QString& id, const QString& type, int metered) {
        NmConnectionSettings s;
        s[QStringLiteral("connection")] = QVariantMap{{QStringLiteral("id"), id},
                                                      {QStringLiteral("type"), type},
                                                      {QStringLiteral("uuid"), id + QStringLiteral("-uuid")},
                                                      {QStringLiteral("metered"), metered}};
        return call(QStringLiteral("/org/freedesktop/NetworkManager/Settings"),
                    QStringLiteral("org.freedesktop.NetworkManager.Settings"),
                    QStringLiteral("AddConnection"), {QVariant::fromValue(s)})
            .value<QDBusObjectPath>()
            .path();
    }
    // Creates an active connection for the profile on the device and then points PrimaryConnection
    // at it, so the source sees the primary connection change.
    void activate(const QString& device, const QString& profile, const QString& label) {
        QString active = mock(QStringLiteral("AddActiveConnection"),
                              {QStringList{device}, profile, QStringLiteral("/"), label, 2u})
                             .toString();
        mock(QStringLiteral("SetProperty"),
             {kNmPath, kNm, QStringLiteral("PrimaryConnection"),
              QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusObjectPath(active))))});
    }
    // In the test below, 60 and 70 read as connected, while 20 and 50 (local only) read as not
    // connected.
    void setState(unsigned state) { mock(QStringLiteral("SetGlobalConnectionState"), {state}); }
    // The value is wrapped in a QDBusVariant so that it is sent as a D-Bus variant, which
    // SetProperty expects.
    void setDeviceProperty(const QString& device, const QString& name, const QVariant& value) {
        mock(QStringLiteral("SetProperty"), {device, QStringLiteral("org.freedesktop.NetworkManager.Device"),
                                             name, QVariant::fromValue(QDBusVariant(value))});
    }

    QString address;

private:
    QProcess m_daemon;
    QProcess m_mock;
};

// One source sees NetworkManager absent, appearing, changing, stopping and starting again; every
// answer comes from what its signals said.
TEST(NetworkManagerSourceTest, FollowsNetworkManagerElseTheRoutes) {
    // Registered before the first profile is added.
    qDBusRegisterMetaType<NmConnectionSettings>();
    TempDir dir;
    MockNetworkManager nm(dir.path());
    ASSERT_FALSE(nm.address.isEmpty()) << "dbus-daemon is needed (scripts/setup.sh installs it)";

    // No NetworkManager on the bus yet: the default route decides.
    namespace fs = std::filesystem;
    // A fake proc and sys tree in which ppp0 carries the default route (destination and mask both
    // zero), so the route fallback reports a connection while NetworkManager is absent.
    fs::create_directories(dir.file("proc/net"));
    fs::create_directories(dir.file("sys/class/net/ppp0"));
    writeFile(dir.file("proc/net/route"),
              "Iface\tDestination\tGateway\tFlags\tRefCnt\tUse\tMetric\tMask\n"
              "ppp0\t00000000\t00000000\t0001\t0\t0\t0\t00000000\n");
    writeFile(dir.file("sys/class/net/ppp0/flags"), "0x1091\n");
    writeFile(dir.file("sys/class/net/ppp0/operstate"), "unknown\n");
    NetworkManagerSource source(500, RouteConnectionSource(dir.file("proc"), dir.file("sys")));
    int listsSeen = 0;
    // Counts profile-list notifications, checked once profiles have been added.
    source.profilesChanged.set([&listsSeen] { ++listsSeen; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return source.isConnected(); }));
    EXPECT_EQ(source.activeConnectionName(), "");
    EXPECT_TRUE(source.profileNames().empty());

    // NetworkManager starts: its state replaces the routes'.
    ASSERT_TRUE(nm.startService()) << "python-dbusmock is needed under /usr/bin/python3";
    // PrimaryConnection is added as "/" (no primary connection), so the source finds no active
    // name until a connection is activated.
    nm.mock(QStringLiteral("AddProperty"),
            {kNm, QStringLiteral("PrimaryConnection"),
             QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusObjectPath(QStringLiteral("/")))))});
    QString device =
        nm.mock(QStringLiteral("AddEthernetDevice"), {QStringLiteral("eth0"), QStringLiteral("eth0"), 100})
            .toString();
    // The device starts with Metered 2, the value that does not make its connection count; it is
    // switched further down.
    nm.call(device, kMock, QStringLiteral("AddProperty"),
            {QStringLiteral("org.freedesktop.NetworkManager.Device"), QStringLiteral("Metered"),
             QVariant::fromValue(QDBusVariant(2u))});
    // State 20 takes precedence over the route that still says connected, which shows that
    // NetworkManager's answer now replaces the routes'.
    nm.setState(20);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !source.isConnected(); }));

    // Profiles: the billed kinds and the metered ones, in the service's order, at most eleven.
    QString box = nm.addProfile(QStringLiteral("Box"), QStringLiteral("802-3-ethernet"), 2);
    QString metered = nm.addProfile(QStringLiteral("Partage"), QStringLiteral("802-3-ethernet"), 1);
    QString mobile = nm.addProfile(QStringLiteral("Mobile"), QStringLiteral("gsm"), 0);
    for (int i = 1; i <= 10; ++i)
        nm.addProfile(QStringLiteral("Modem %1").arg(i),
                      i % 2 ? QStringLiteral("pppoe") : QStringLiteral("cdma"), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return source.profileNames().size() == 11; }));
    std::vector<std::string> names = source.profileNames();
    EXPECT_EQ(names[0], "Partage");
    EXPECT_EQ(names[1], "Mobile");
    EXPECT_EQ(names[10], "Modem 9");
    EXPECT_GT(listsSeen, 0);

    nm.setState(60);
    EXPECT_TRUE(QTest::qWaitFor([&] { return source.isConnected(); }));
    nm.setState(50);  // local only
    EXPECT_TRUE(QTest::qWaitFor([&] { return !source.isConnected(); }));
    nm.setState(70);
    EXPECT_TRUE(QTest::qWaitFor([&] { return source.isConnected(); }));
    EXPECT_EQ(source.activeConnectionName(), "");  // no primary connection
    EXPECT_TRUE(source.primaryInterfaces().empty());

    // The primary connection changes; its name counts when it is billed or metered. Its device's
    // interface carries it: "Interface" while "IpInterface" is empty, then "IpInterface".
    nm.activate(device, mobile, QStringLiteral("a1"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return source.activeConnectionName() == "Mobile"; }));
    EXPECT_EQ(source.primaryInterfaces(), std::vector<std::string>{"eth0"});
    nm.setDeviceProperty(device, QStringLiteral("IpInterface"), QStringLiteral("ppp0"));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return source.primaryInterfaces() == std::vector<std::string>{"ppp0"}; }));
    nm.activate(device, box, QStringLiteral("a2"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return source.activeConnectionName().empty(); }));
    nm.activate(device, metered, QStringLiteral("a3"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return source.activeConnectionName() == "Partage"; }));
    // The device, then the profile in use, become metered.
    nm.activate(device, box, QStringLiteral("a4"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return source.activeConnectionName().empty(); }));
    // Device Metered 1 makes the unmetered Box profile count; setting it back to 2 removes Box
    // again.
    nm.setDeviceProperty(device, QStringLiteral("Metered"), 1u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return source.activeConnectionName() == "Box"; }));
    nm.setDeviceProperty(device, QStringLiteral("Metered"), 2u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return source.activeConnectionName().empty(); }));
    // Only connection.metered is sent; once the profile itself is metered, Box qualifies and
    // becomes first in the list (it was added first), and the list stays capped at eleven.
    NmConnectionSettings update;
    update[QStringLiteral("connection")] = QVariantMap{{QStringLiteral("metered"), 1}};
    nm.call(box, QStringLiteral("org.freedesktop.NetworkManager.Settings.Connection"),
            QStringLiteral("Update"), {QVariant::fromValue(update)});
    EXPECT_TRUE(QTest::qWaitFor([&] { return source.activeConnectionName() == "Box"; }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return source.profileNames().front() == "Box"; }));
    EXPECT_EQ(source.profileNames().size(), 11u);

    // NetworkManager stops: the routes answer again; it restarts with nothing known: its answers return.
    nm.setState(20);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !source.isConnected(); }));
    // When the state goes to not connected, the primary interface learned from the device is kept.
    EXPECT_EQ(source.primaryInterfaces(), std::vector<std::string>{"ppp0"});
    nm.stopService();
    // With the service gone, the route fallback answers again: connected, with no name and no
    // interfaces.
    EXPECT_TRUE(QTest::qWaitFor([&] { return source.isConnected(); }));
    EXPECT_EQ(source.activeConnectionName(), "");
    EXPECT_TRUE(source.primaryInterfaces().empty());
    ASSERT_TRUE(nm.startService());
    // The restarted mock knows no profiles, so the list empties, and its state answers replace the
    // routes again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return source.profileNames().empty(); }));
    nm.setState(20);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !source.isConnected(); }));
}

}  // namespace
}  // namespace vq::test

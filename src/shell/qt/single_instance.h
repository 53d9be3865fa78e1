#pragma once
// One running copy per user, whatever folder it runs from: a lock file and a local socket in the
// user's runtime folder, through which a second start asks the running copy to show its main window
// before it exits. Neither lives in the data folder, whose disk may be full. The socket is a plain
// Unix-domain socket watched by the event loop: Qt's network module, with the Kerberos and proxy
// libraries it brings, would cost the program more memory than all its windows.

#include <QLockFile>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace vq {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this copy may run. Otherwise the running copy has been asked to show its main window.
    // A copy that is just ending (a restart after a skin change or an update) is waited for up to
    // `waitMs` milliseconds.
    bool acquire(int waitMs = 5000);
    // Called in the running copy when another start asks for the main window.
    std::function<void()> showRequested;

    // The user's runtime folder (XDG_RUNTIME_DIR, else a private folder of the user's that Qt
    // creates and checks), which the session empties.
    static QString runtimeFolder();

private:
    bool askRunningCopyToShow();
    bool takeOverUnreadableLock();
    void listen();
    void acceptRequests();

    QString m_serverName;
    std::unique_ptr<QLockFile> m_lock;
    int m_server = -1;
};

}  // namespace vq

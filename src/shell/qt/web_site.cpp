/*
 * Opens the program's web site and shows a warning when no browser takes it. On Unix desktops
 * other than macOS it runs xdg-open itself as a child process and judges success by how that
 * process exits, so open() returns before any outcome is known. Elsewhere, or when xdg-open cannot
 * be found, it uses QDesktopServices and its immediate answer. Both paths end in failed(), which
 * shows the box without waiting.
 */
#include "shell/qt/web_site.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <string>

#include "shell/update_addresses.h"

namespace vq {

WebSiteOpener::WebSiteOpener(Dialogs& dialogs, QObject* parent) : QObject(parent), m_dialogs(dialogs) {}

void WebSiteOpener::open() {
    const QString site = QString::fromUtf8(kWebSite);
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // Qt hands the address to xdg-open and reports success once it has started; its exit status is
    // what says whether a browser took the address.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!opener.isEmpty()) {
        auto* process = new QProcess(this);
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        // A crash or a non-zero exit means no browser took the address. In either case the
        // finished process deletes itself.
        connect(process, &QProcess::finished, this, [this, process](int code, QProcess::ExitStatus status) {
            if (status != QProcess::NormalExit || code != 0)
                failed();
            process->deleteLater();
        });
        connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
            // A process that fails to start emits no finished signal, so this handler reports and
            // frees it. Other errors end in the finished handler.
            if (error == QProcess::FailedToStart) {
                failed();
                process->deleteLater();
            }
        });
        process->start(opener, {site});
        return;
    }
#endif
    if (!QDesktopServices::openUrl(QUrl(site)))
        failed();
}

void WebSiteOpener::failed() {
    m_dialogs.showWithoutWaiting(fillText(m_dialogs.localized(QT_TRANSLATE_NOOP(
                                              "Varlotte",
                                              "Le site n'a pas pu être ouvert : aucun navigateur web "
                                              "ne l'a pris en charge. Son adresse : %1")),
                                          {kWebSiteShown}),
                                 "Aide", DialogIcon::Exclamation);
}

}  // namespace vq

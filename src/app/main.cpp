// The program's entry: decides the data folder, builds the adapters and the logic, creates the
// windows and runs the start-up, or runs the command line without a display. Nothing else in the
// program creates adapters or logic objects.
#include <QApplication>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/qt/message_box_dialogs.h"
#include "core/qt/qt_log.h"
#include "core/qt/translations.h"
#include "core/version.h"
#include "engine/allowance_alerts.h"
#include "engine/byte_counters.h"
#include "engine/engine.h"
#include "engine/qt/connection_source_dbus.h"
#include "engine/tempo_file.h"
#include "plans/main_state.h"
#include "plans/plan_actions.h"
#include "plans/qt/main_window.h"
#include "plans/qt/on_demand_printer.h"
#include "plans/qt/statistics_window.h"
#include "records/option_file.h"
#include "records/qt/records_window.h"
#include "records/record_editor.h"
#include "records/record_store.h"
#include "shell/autostart.h"
#include "shell/command_line.h"
#include "shell/exits.h"
#include "shell/qt/desktop_notifications_dbus.h"
#include "shell/qt/notification_tray.h"
#include "shell/qt/process_launcher_qt.h"
#include "shell/qt/single_instance.h"
#include "shell/qt/update_check_qt.h"
#include "shell/qt/web_site.h"
#include "shell/tray_logic.h"
#include "shell/update_addresses.h"
#include "shell/updater.h"
#include "skins/qt/face.h"
#include "skins/qt/skin_chooser.h"
#include "skins/qt/skin_loader.h"
#include "skins/skin_folder.h"

namespace {

constexpr const char* kAppName = "Varlotte";

// The program folder when it holds the data files or this user may write there; else the user's
// application-data folder (an installed copy under /usr). The choice goes by permission, never by a
// trial write: a disk that is full at the start must not move the data to an empty folder (the
// writes that fail are told and retried). The counting copy creates the application-data folder
// when missing; the command line, which writes nothing, creates nothing.
QString chooseDataFolder(const QString& programFolder, bool forCounting) {
    const QDir program(programFolder);
    const bool holdsData =
        !program.entryList({QString::fromUtf8(vq::option::kFileName)}, QDir::Files).isEmpty();
    if (holdsData || QFileInfo(programFolder).isWritable())
        return programFolder;
    const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (forCounting)
        QDir().mkpath(appData);
    return appData;
}

// The command line: parsed before any window system is touched, run with a core application only
// (no display, no single-copy socket, no lock).
int runCommandLine(int argc, char** argv, const std::vector<std::string>& args) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QString::fromUtf8(kAppName));
    vq::installTranslations(QCoreApplication::applicationDirPath());
    const vq::QtTranslator translator;
    const vq::CommandLine command = vq::parseCommandLine(args, translator);
    const std::string dataFolder =
        chooseDataFolder(QCoreApplication::applicationDirPath(), false).toStdString();
    vq::SystemClock clock;
    return vq::runCommandLine(command, dataFolder, clock, std::cout, std::cerr, translator);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (vq::wantsCommandLine(args))
        return runCommandLine(argc, argv, args);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(kAppName));
    QApplication::setApplicationDisplayName(QString::fromUtf8(vq::kAppTitle));
    QApplication::setApplicationVersion(QString::fromUtf8(vq::programVersion()));
    // The desktop entry's id: the desktop finds the windows' entry (Wayland's app id) and icon by it.
    QGuiApplication::setDesktopFileName(QStringLiteral("fr.varlotte_qyr.varlotte"));
    vq::installTranslations(QCoreApplication::applicationDirPath());

    // ---- Folders ----------------------------------------------------------------------------
    const QString programFolder = QCoreApplication::applicationDirPath();
    const std::string dataFolder = chooseDataFolder(programFolder, true).toStdString();
    const std::string optionPath = dataFolder + "/option.ini";
    // One running copy per user, whatever its folder, or a connection would be counted twice: a second
    // start shows the running copy's main window and ends. A copy that is just ending (a restart) is
    // waited for.
    vq::SingleInstance single;
    if (!single.acquire(5000))
        return 0;

    // ---- Adapters -----------------------------------------------------------------------------
    vq::SystemClock clock;
    vq::MessageBoxDialogs dialogs;
    vq::NetworkManagerSource connectionSource;
    // Printing is loaded when first used; an installed copy keeps its module in its library folder.
    vq::OnDemandPrinter printer({programFolder, QDir(programFolder).filePath(QStringLiteral(VQ_MODULE_DIR))},
                                dataFolder);
    vq::ProcessLauncher launcher;
    // Writes that fail where no window can say so go to the "varlotte.store" logging category.
    vq::QtLog log;
    vq::DBusNotifications desktopNotifications;

    // ---- Logic --------------------------------------------------------------------------------
    vq::MainState state;
    vq::RecordStore records(optionPath);
    // The update helper runs every transfer in its own process; an installed copy (its folder cannot
    // be written) offers no update.
    vq::Updater updater(vq::defaultUpdateAddresses(),
                        programFolder.toStdString() + "/" + vq::kInstallerProgram,
                        programFolder.toStdString(), dataFolder, records.optionFile());
    // The notification icon and the update check, which the engine reports to. Both end the
    // program at once through their exits (no handler runs after the exit state is written).
    QWidget* mainWindowView = nullptr;  // set once the main window exists
    const auto showMainWindow = [&mainWindowView] {
        if (mainWindowView) {
            mainWindowView->showNormal();
            mainWindowView->raise();
            mainWindowView->activateWindow();
        }
    };
    const vq::Engine* engineView = nullptr;  // set once the engine exists
    // The statistics window is made the first time it is opened, from the menu or the main window.
    std::unique_ptr<vq::StatisticsOpener> statistics;
    vq::WebSiteOpener webSite(dialogs);
    vq::TrayMenu tray(state, records.optionFile(),
                      {showMainWindow, vq::endProgramNow,
                       [&engineView] { return engineView && engineView->closedConnectionPending(); },
                       [&statistics] {
                           if (statistics)
                               statistics->open();
                       }});
    tray.setQuitCheck([&state, &dialogs] { return vq::confirmQuit(state, dialogs); });
    tray.setWebSiteOpener([&webSite] { webSite.open(); });
    vq::QtUpdateCheck updateCheck({updater, state, dialogs, launcher, vq::endProgramNow});
    // The kernel's byte counters of the interfaces the connection source names.
    vq::SysfsByteCounters byteCounters;
    vq::Engine engine(
        state,
        vq::Engine::Deps{clock, connectionSource, dialogs, records, &tray, &updateCheck, log, &byteCounters},
        dataFolder);
    engineView = &engine;
    // NetworkManager's profiles arrive after the start and change while the program runs.
    connectionSource.profilesChanged.set([&engine] { engine.profilesChanged(); });
    vq::PlanActions plans(state, records, dialogs, clock);
    vq::RecordEditor recordEditor(records, engine, dialogs);
    engine.hooks().repsup = [&plans] { plans.repsup(); };
    // After each change of the state: the allowance alerts, and the icon's picture for the state.
    vq::AllowanceAlerts alerts(state, clock, desktopNotifications, records.optionFile());
    engine.stateChanged.add([&] {
        alerts.check();
        tray.showState(vq::trayState(state.comptage == vq::CountingState::Counted, vq::allowanceUse(state),
                                     vq::volumeUse(state), alerts.settings().firstPercent));
    });
    tray.setAutostart(
        vq::autostartEntryPath(qgetenv("XDG_CONFIG_HOME").constData(), qgetenv("HOME").constData()),
        QCoreApplication::applicationFilePath().toStdString());

    // ---- Windows ------------------------------------------------------------------------------
    vq::MainWindow mainWindow(engine, plans, records, dialogs, printer);
    dialogs.setParent(&mainWindow);
    mainWindowView = &mainWindow;
    single.showRequested.set(showMainWindow);
    // The records window is created hidden with its list loaded, before the start-up may add a
    // connection a crash interrupted.
    records.load();
    vq::RecordsWindow recordsWindow(records, recordEditor, clock, dialogs,
                                    [&mainWindow] { mainWindow.show(); });
    recordsWindow.setDataFiles({optionPath, vq::tempo::filePath(dataFolder)});
    statistics = std::make_unique<vq::StatisticsOpener>(state, records, clock, &mainWindow);
    QObject::connect(&mainWindow, &vq::MainWindow::statisticsRequested, &mainWindow,
                     [&statistics] { statistics->open(); });

    QObject::connect(&mainWindow, &vq::MainWindow::recordsRequested, &mainWindow, [&] {
        mainWindow.hide();
        recordsWindow.show();
        recordsWindow.raise();
        recordsWindow.activateWindow();
    });
    // A notification area that appears after the start takes the icon, and the window leaves the task
    // list as it would have at the start.
    QObject::connect(&tray, &vq::TrayMenu::notificationAreaChanged, &mainWindow,
                     [&] { tray.applyTaskListPolicy(&mainWindow); });
    // "Réduire" hides to the notification icon, or minimises when the desktop has none.
    QObject::connect(&mainWindow, &vq::MainWindow::reduceRequested, &mainWindow,
                     [&] { tray.reduce(&mainWindow); });
    // Both quit buttons and the menu's "Quitter": exit state, icon removed, program ended.
    QObject::connect(&mainWindow, &vq::MainWindow::quitRequested, &tray, [&tray] { tray.quit(); });
    // Skins: lireskin runs inside the start-up; the records window, created hidden, takes its face
    // when it is first shown; "Changer de skin" opens the skin chooser.
    const vq::SkinPlaces skinPlaces{records.optionFile(), dataFolder, programFolder.toStdString()};
    vq::applyRecordsFaceOnFirstShow(&recordsWindow, skinPlaces);
    engine.hooks().lireskin = [&mainWindow, &recordsWindow, skinPlaces] {
        vq::lireskin(
            &mainWindow, [&recordsWindow]() -> QWidget* { return &recordsWindow; }, skinPlaces,
            [&mainWindow](const vq::MainFaces& faces) {
                mainWindow.setShapeMaker([](const QPixmap& face) { return vq::faceRegion(face.toImage()); });
                mainWindow.setFaces(faces.compact, faces.options);
            });
    };
    QObject::connect(&mainWindow, &vq::MainWindow::skinRequested, &mainWindow, [&] {
        mainWindow.hide();
        // Folders of skins: the data folder's, the installed ones, the program folder's (and the
        // one an install under any prefix puts beside its bin/).
        std::vector<std::string> skinHomes{dataFolder + "/skins"};
        for (const QString& share : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
            skinHomes.push_back(QDir(share).filePath(QStringLiteral("varlotte-qyr/skins")).toStdString());
        skinHomes.push_back(programFolder.toStdString() + "/skins");
        skinHomes.push_back(
            QDir::cleanPath(programFolder + QStringLiteral("/../share/varlotte-qyr/skins")).toStdString());
        const std::optional<vq::ChooserStart> start =
            vq::chooserStart(records.optionFile(), dataFolder, programFolder.toStdString(), skinHomes);
        auto* chooser = new vq::SkinChooser(
            vq::SkinChooser::Deps{
                records.optionFile(),
                programFolder.toStdString(),
                QCoreApplication::applicationFilePath().toStdString(),
                dialogs,
                launcher,
                // A new instance is running with the new skin: this one ends at once, without the steps
                // of a normal exit.
                vq::endProgramNow,
                [&mainWindow] { mainWindow.show(); },
            },
            start ? QString::fromStdString(start->folder) : QString(),
            start ? QString::fromStdString(start->picked) : QString());
        chooser->show();
    });
    // "A propos..." puts the main window away and opens the about box, whose "Q" brings it back.
    QObject::connect(&mainWindow, &vq::MainWindow::aboutRequested, &tray, [&] {
        tray.reduce(&mainWindow);
        tray.openAboutBox();
    });

    // ---- Start-up -----------------------------------------------------------------------------
    // The skin's own pictures of the icon's states, when it has them: the folder lireskin reads.
    const std::vector<std::string> skins =
        vq::skinFolders(records.optionFile(), dataFolder, programFolder.toStdString());
    if (!skins.empty())
        tray.setPictureFolder(skins.front());
    mainWindow.startUp();
#ifdef __GLIBC__
    // Reading a large store and replacing its file at start-up leave megabytes freed in the middle of
    // the heap, which the allocator keeps for the process unless asked to give them back.
    malloc_trim(0);
#endif
    // The notification icon; with it the window leaves the task list.
    tray.applyTaskListPolicy(&mainWindow);
    tray.showIcon();
    // Only the program's exits end it, after storing the exit state: a window closed by the window
    // manager does what its own close button does, and closing the last one ends nothing.
    QApplication::setQuitOnLastWindowClosed(false);
    mainWindow.show();
    return app.exec();
}

/*
 * Tests the tray menu and icon through a fixture that builds a TrayMenu over a temporary option
 * file, fake dialogs and counting callbacks. The tests cover the menu's entries and default, the
 * icon picture per state from a skin folder or drawn, the tooltip, opening the web site through
 * desktop services or through a failing opener, the about box's life cycle, quitting behind a
 * confirmation, and which icon activations bring the main window back.
 */
#include "shell/qt/notification_tray.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTest>
#include <QUrl>

#include "core/ini_store.h"
#include "shell/exits.h"
#include "shell/qt/about_window.h"
#include "shell/qt/web_site.h"
#include "support/fakes.h"

namespace vq {
namespace {

// Stands in for the browser: QDesktopServices::setUrlHandler calls the slot named "open" with each
// URL, which is why this class needs Q_OBJECT and the moc include at the end of the file.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

class TrayMenuTest : public ::testing::Test {
protected:
    test::TempDir dir;
    MainState state;
    // Declared after `dir`, which it reads while being constructed.
    const OptionFile options{dir.file("option.ini")};
    QWidget mainWindow;
    int shown = 0;
    int ended = 0;
    test::FakeDialogs dialogs;
    // Declared last, so it is destroyed first, while the window, dialogs and files it uses still
    // exist.
    std::unique_ptr<TrayMenu> tray;

    void SetUp() override {
        // Points the state's files into the temporary folder, so quitting writes there.
        state.cheminoption = dir.file("option.ini");
        state.chemintempo = dir.file("tempo.ini");
        // The first action counts showings and shows the main window, the second counts endings;
        // the other two are left empty because no test here uses them.
        tray = std::make_unique<TrayMenu>(state, options,
                                          TrayMenu::Actions{[this] {
                                                                ++shown;
                                                                mainWindow.show();
                                                            },
                                                            [this] { ++ended; },
                                                            {},
                                                            {}});
        // Quitting asks through the fake dialogs, whose queued answers decide what happens.
        tray->setQuitCheck([this] { return confirmQuit(state, dialogs); });
    }
    // The entries are children of the menu, found by object name; an unknown name gives a null
    // pointer.
    QAction* entry(const char* name) { return tray->menu()->findChild<QAction*>(QString::fromUtf8(name)); }
};

TEST_F(TrayMenuTest, MenuOffersItsEntriesWithOpenAsBoldDefault) {
    EXPECT_EQ(tray->objectName(), "Form4");
    EXPECT_EQ(tray->menu()->objectName(), "menu");
    EXPECT_EQ(tray->menu()->title(), "Menu");
    QStringList captions, names;
    for (QAction* a : tray->menu()->actions()) {
        captions << a->text();
        names << a->objectName();
    }
    EXPECT_EQ(captions, (QStringList{"Ouvrir", "Statistiques", "Lancer à l'ouverture de session", "Aide",
                                     "Concepteur", "Quitter"}));
    EXPECT_EQ(names,
              (QStringList{"ouvrir", "statistiques", "ouverturesession", "Aide", "concepteur", "Quitter"}));
    EXPECT_EQ(tray->menu()->defaultAction(), entry("ouvrir"));
    EXPECT_EQ(tray->icon()->contextMenu(), tray->menu());  // the desktop shows it as the icon's menu
    EXPECT_TRUE(entry("ouvrir")->font().bold());
    EXPECT_FALSE(entry("Aide")->font().bold());
    EXPECT_FALSE(tray->isVisible());
}

TEST_F(TrayMenuTest, IconPictureFollowsTheStateFromTheSkinFolderOrDrawn) {
    tray->showState(TrayState::Counting);
    const qint64 counting = tray->icon()->icon().cacheKey();
    tray->showState(TrayState::Counting);
    // An unchanged cache key shows that setting the same state twice does not rebuild the icon.
    EXPECT_EQ(tray->icon()->icon().cacheKey(), counting);  // not made again
    tray->showState(TrayState::Exceeded);
    const QImage drawn = tray->icon()->icon().pixmap(64, 64).toImage();
    EXPECT_EQ(drawn.pixelColor(40, 47).red(), 215);  // the red badge in the lower right corner

    // A skin's picture is shown for its state; a broken one leaves the drawn picture.
    QImage blue(16, 16, QImage::Format_RGB32);
    blue.fill(QColor(0, 0, 255));
    // The capitalised name and extension still have to give the Counting state's picture, as the
    // check on the blue pixel expects.
    ASSERT_TRUE(blue.save(QString::fromStdString(dir.file("Icone-Comptage.PNG")), "png"));
    // A file the image reader cannot load, so the NearlyUsed state falls back to the drawn
    // picture.
    test::writeFile(dir.file("icone-presque.png"), "not a picture");
    tray->setPictureFolder(dir.path());
    tray->showState(TrayState::Counting);
    EXPECT_EQ(tray->icon()->icon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(0, 0, 255));
    tray->showState(TrayState::NearlyUsed);
    EXPECT_EQ(tray->icon()->icon().pixmap(64, 64).toImage().pixelColor(40, 47).green(), 150);
}

TEST_F(TrayMenuTest, TipFollowsTheEngineAndHelpOpensTheWebSite) {
    tray->setTip("TT: 12:30:00 | T: 00:00:00 | TR: 07:30:00");
    EXPECT_EQ(tray->icon()->toolTip(), "TT: 12:30:00 | T: 00:00:00 | TR: 07:30:00");

    UrlCatcher catcher;
    // Sends every http URL to the catcher; it is removed straight after, so later steps use the
    // real desktop opener.
    QDesktopServices::setUrlHandler("http", &catcher, "open");
    entry("Aide")->trigger();
    QDesktopServices::unsetUrlHandler("http");
    EXPECT_EQ(catcher.opened, QList<QUrl>{QUrl("http://www.varlotte-qyr.fr")});

    // Where no browser takes the address, the desktop's opener fails after it has started: the
    // user is told, from "Aide" as from the address in the about box.
    const std::string opener = dir.file("xdg-open");
    // A fake desktop opener that appends its argument to a log beside itself and exits with status
    // 3.
    test::writeFile(opener, "#!/bin/sh\necho \"$1\" >> \"$0.log\"\nexit 3\n");
    QFile::setPermissions(QString::fromStdString(opener), QFile::ReadOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    // Puts the fake opener first on PATH; the old value is restored once both openings are done.
    qputenv("PATH", QByteArray::fromStdString(dir.path()) + ":" + path);
    test::FakeDialogs dialogs;
    // The opener reports through its own fake dialogs, which shadow the fixture's.
    WebSiteOpener site(dialogs);
    tray->setWebSiteOpener([&site] { site.open(); });
    entry("Aide")->trigger();
    // The failure is only known after the opener process exits, so this polls the event loop until
    // the dialog appears.
    QTRY_COMPARE(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, "Aide");
    EXPECT_EQ(dialogs.shown[0].text,
              "Le site n'a pas pu être ouvert : aucun navigateur web ne l'a pris en charge. Son adresse : "
              "www.varlotte-qyr.fr");
    entry("concepteur")->trigger();
    // The site address in the about box goes through the same opener and must report the same way.
    QTest::mouseClick(tray->aboutBox()->findChild<QLabel*>("Label5"), Qt::LeftButton);
    QTRY_COMPARE(dialogs.shown.size(), 2u);
    qputenv("PATH", path);
    // Both openings did reach the opener with the full address.
    EXPECT_EQ(test::readFile(opener + ".log"), "http://www.varlotte-qyr.fr\nhttp://www.varlotte-qyr.fr\n");
}

TEST_F(TrayMenuTest, AboutBoxLeavesTheMainWindowAloneUntilItsButtonIsPressed) {
    ASSERT_FALSE(mainWindow.isVisible());
    entry("concepteur")->trigger();
    // The box is reached through the tray and watched, so its deletion is visible.
    QPointer<AboutBox> box = tray->aboutBox();
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(mainWindow.isVisible());
    EXPECT_EQ(shown, 0);

    box->findChild<QPushButton*>("Command1")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(box);  // destroyed, not just hidden
    // Only the button shows the main window; opening the box did not.
    EXPECT_TRUE(mainWindow.isVisible());

    // The next opening creates a fresh box.
    entry("concepteur")->trigger();
    QPointer<AboutBox> fresh = tray->aboutBox();
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(fresh->isVisible());
    // Escape closes it as its button does.
    fresh->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(fresh));
    QTest::keyClick(fresh, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(fresh);
    // Two showings: one from the button, one from Escape.
    EXPECT_EQ(shown, 2);
}

// Quitting while counting drops the open connection and keeps the plan; nothing else is touched.
TEST_F(TrayMenuTest, QuitStoresTheExitStateRemovesTheIconAndEnds) {
    // Starting values that quitting must change: `ouinon` is expected to go from 2 to 1 and
    // `Forfait` to take the plan name.
    test::writeFile(state.chemintempo, "[plantage]\nouinon=2\ntempspassé=00:10:00\n");
    test::writeFile(state.cheminoption, "[Typeconex]\nForfait=Maison\nVersion=323\n");
    state.planName = "Soir d'été";
    state.etatconnexion = ConnectionState::Open;
    state.comptage = CountingState::Counted;
    tray->showIcon();
    // A connection is being counted: "Non", the default, keeps the program and its files as they are.
    dialogs.answers = {DialogAnswer::No};
    entry("Quitter")->trigger();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text,
              "Une connexion est en cours de comptage : si vous quittez maintenant, elle ne sera pas "
              "comptée. Voulez-vous vraiment quitter ?");
    EXPECT_EQ(dialogs.shown[0].buttons, DialogButtons::YesNoDefaultNo);
    EXPECT_EQ(ended, 0);
    // Refusing leaves the stored values as they were.
    EXPECT_EQ(lireini("plantage", "ouinon", state.chemintempo), "2");
    entry("Quitter")->trigger();
    EXPECT_EQ(ended, 1);
    // Quitting hides the icon as well as calling the end action.
    EXPECT_FALSE(tray->icon()->isVisible());
    EXPECT_EQ(test::readFile(state.chemintempo), "[plantage]\nouinon=1\ntempspassé=00:10:00\n");
    EXPECT_EQ(test::readFile(state.cheminoption), "[Typeconex]\nForfait=Soir d'été\nVersion=323\n");
}

TEST_F(TrayMenuTest, ADoubleClickBringsTheWindowBackAndTheRightClickMenuIsTheToolkits) {
    QSystemTrayIcon* icon = tray->icon();
    // None of these reasons may show the window; only a double click does.
    emit icon->activated(QSystemTrayIcon::Trigger);
    emit icon->activated(QSystemTrayIcon::MiddleClick);
    emit icon->activated(QSystemTrayIcon::Unknown);
    // The toolkit pops the icon's menu up itself: the program opens no second one.
    emit icon->activated(QSystemTrayIcon::Context);
    EXPECT_FALSE(tray->menu()->isVisible());
    EXPECT_EQ(shown, 0);
    emit icon->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_EQ(shown, 1);
    // A second double click shows the window again instead of toggling it.
    emit icon->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_EQ(shown, 2);
}

}  // namespace
}  // namespace vq

#include "tray_menu_test.moc"

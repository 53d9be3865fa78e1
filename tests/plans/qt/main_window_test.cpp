#include "plans/qt/main_window.h"

#include <gtest/gtest.h>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

#include "core/ini_store.h"
#include "core/qt/message_box_dialogs.h"
#include "core/qt/translations.h"
#include "engine/allowance_alerts.h"
#include "plans/qt/on_demand_printer.h"
#include "plans/qt/print/report_printer.h"
#include "records/csv_export.h"
#include "shell/qt/desktop_notifications_dbus.h"
#include "skins/qt/picture_button.h"
#include "support/fakes.h"
#include "support/port_fakes.h"

namespace vq {
namespace {

class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest()
        : records(dir.file("option.ini")),
          engine(state, Engine::Deps{clock, source, dialogs, records}, dir.path()),
          plans(state, records, dialogs, clock),
          window(engine, plans, records, dialogs, printer) {
        source.profiles = {"Maison", "Bureau"};
        printer.next = {ReportPrinter::Outcome::Failed, "test"};
        window.startUp();
    }

    template <typename T>
    T* child(const char* name) {
        T* w = window.findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    test::TempDir dir;
    test::FakeClock clock;
    test::FakeDialogs dialogs;
    test::ScriptedSource source;  // offline
    test::FakePrinter printer;
    MainState state;
    RecordStore records;
    Engine engine;
    PlanActions plans;
    MainWindow window;
};

TEST_F(MainWindowTest, KeyFiltersOnTheSettingsBoxes) {
    auto* price = child<QLineEdit>("Text3");
    price->clear();
    QTest::keyClicks(price, "3.");
    EXPECT_EQ(state.firstMinutePrice, "3,");
    QTest::keyClicks(price, "5a-");
    EXPECT_EQ(price->text(), "3,5");
    QTest::keyClick(price, Qt::Key_Backspace);
    EXPECT_EQ(price->text(), "3,5");
    QTest::keyClick(price, Qt::Key_Home);
    QTest::keyClick(price, Qt::Key_Delete);  // Delete has no character and still works
    EXPECT_EQ(price->text(), ",5");
    EXPECT_EQ(state.firstMinutePrice, ",5");

    // A French keyboard types ","; one separator per box, whichever key typed it.
    auto* minute = child<QLineEdit>("Text6");
    minute->clear();
    QTest::keyClicks(minute, "0,0.2,");
    EXPECT_EQ(state.minutePrice, "0,02");
    minute->selectAll();
    QTest::keyClicks(minute, "1.5");
    EXPECT_EQ(minute->text(), "1,5");

    // The data allowance in Go: digits, Backspace and one separator, the user's.
    auto* volume = child<QLineEdit>("Text8");
    QTest::keyClicks(volume, "2.5a,0");
    EXPECT_EQ(state.dataAllowance, "2,50");
    QTest::keyClick(volume, Qt::Key_Backspace);
    EXPECT_EQ(volume->text(), "2,5");
    EXPECT_EQ(state.dataAllowance, "2,5");

    // Tab and Shift+Tab leave every filtered box, as in any form.
    for (const char* name : {"Text3", "Text6", "Text4", "Temps", "Text8"}) {
        auto* box = child<QLineEdit>(name);
        box->setEnabled(true);
        box->show();
        box->setFocus();
        const QString before = box->text();
        QTest::keyClick(box, Qt::Key_Tab);
        EXPECT_FALSE(box->hasFocus()) << name << " kept the focus on Tab";
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_FALSE(box->hasFocus()) << name << " kept the focus on Shift+Tab";
        EXPECT_EQ(box->text(), before) << name;
    }

    auto* day = child<QLineEdit>("Text4");
    day->clear();
    QTest::keyClicks(day, "1a5:/");
    QTest::sendKeyEvent(QTest::Click, day, Qt::Key_unknown, QStringLiteral("é"), Qt::NoModifier);
    EXPECT_EQ(day->text(), "15:/");
    QTest::keyClick(day, Qt::Key_Backspace);
    EXPECT_EQ(day->text(), "15:");
    // The allowance as typed takes a whole number of hours, not "2h".
    auto* allowance = child<QLineEdit>("Temps2");
    allowance->clear();
    QTest::keyClicks(allowance, "2h");
    EXPECT_EQ(state.temps2, "2");

    // The day box takes no typing; its list still works.
    auto* check = child<QCheckBox>("Check1");
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(5, check->height() / 2));
    EXPECT_EQ(state.freePeriod, 1);
    auto* weekday = child<QComboBox>("Text5");
    ASSERT_TRUE(weekday->isEnabled());
    EXPECT_FALSE(weekday->isEditable());
    weekday->setFocus();
    QTest::keyClicks(weekday, "xLundi");
    EXPECT_EQ(weekday->currentText(), "");
    QTest::keyClick(weekday, Qt::Key_Down);
    EXPECT_EQ(weekday->currentText(), "Lundi");
    EXPECT_EQ(state.payingDay, "Lundi");
    QTest::keyClick(weekday, Qt::Key_Tab);
    EXPECT_FALSE(weekday->hasFocus());

    // A hand-edited plan record cannot put another text into the day box.
    ASSERT_TRUE(ecrireini("Forfaits", "Maison", "Jour férié/1/0,5/0,02/0/1/20", dir.file("option.ini")));
    engine.setPlanName("Maison");
    window.refresh();
    EXPECT_EQ(weekday->currentText(), "");
    EXPECT_EQ(state.payingDay, "");
    EXPECT_EQ(state.firstMinutePrice, "0,5");
}

TEST_F(MainWindowTest, ControlsButtonsAndTheTwoViews) {
    EXPECT_EQ(window.objectName(), "Form1");
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    const std::pair<const char*, const char*> tips[] = {
        {"Command3", "Options"},
        {"Command2", "Réduire"},
        {"Command5", "Enregistrer ce forfait"},
        {"Command9", "Supprimer les connexions"},
        {"Command8", "Imprimer les connexions"},
        {"Command11", "Modifier les connexions"},
        {"Command12", "Changer de skin"},
        {"Command10", "A propos..."},
        {"Command1", "Quitter"},
        {"Command4", "Quitter"},
    };
    for (auto [name, tip] : tips) {
        auto* button = child<PictureButton>(name);
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(tip)) << name;
        // What a screen reader reads, and the keyboard reaches it.
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(read, nullptr) << name;
        EXPECT_EQ(read->text(QAccessible::Name), QString::fromUtf8(tip)) << name;
        EXPECT_TRUE(button->focusPolicy() & Qt::TabFocus) << name;
    }
    for (int i = 0; i <= 15; ++i)
        EXPECT_NE(window.findChild<QLabel*>(QStringLiteral("Label1_%1").arg(i)), nullptr) << i;
    for (const char* name : {"LCD1", "LCD2", "Durée", "Connection", "Label4", "Label6"})
        child<QLabel>(name);
    EXPECT_FALSE(child<QLineEdit>("Temps")->isVisibleTo(&window));
    EXPECT_FALSE(child<QLineEdit>("Text7")->isEnabled());
    EXPECT_FALSE(child<QLineEdit>("heuredep")->isEnabled());

    // The plan box lists the profiles; the view starts compact.
    auto* planBox = child<QComboBox>("connect");
    ASSERT_EQ(planBox->count(), 2);
    EXPECT_EQ(planBox->itemText(1), "Bureau");
    auto* options = child<PictureButton>("Command3");
    const qint64 compactPicture = child<PictureButton>("Command15")->picture().cacheKey();
    const qint64 optionsPicture = child<PictureButton>("command14")->picture().cacheKey();
    EXPECT_FALSE(window.isOptionsView());
    EXPECT_EQ(options->picture().cacheKey(), compactPicture);
    QTest::mouseClick(options, Qt::LeftButton);
    EXPECT_TRUE(window.isOptionsView());
    EXPECT_EQ(options->picture().cacheKey(), optionsPicture);
    QTest::mouseClick(options, Qt::LeftButton);
    EXPECT_FALSE(window.isOptionsView());
    EXPECT_EQ(options->picture().cacheKey(), compactPicture);
    // Enter and Space press the focused button.
    QTest::keyClick(options, Qt::Key_Return);
    EXPECT_TRUE(window.isOptionsView());
    QTest::keyClick(options, Qt::Key_Space);
    EXPECT_FALSE(window.isOptionsView());
    // Text fields are read by their captions.
    const std::pair<const char*, const char*> captions[] = {
        {"connect", "Forfait en cours"},
        {"Temps2", "Forfait"},
        {"Text4", "Début du mois le"},
        {"Text3", "€ la 1ère min"},
        {"Text6", "€ la min"},
        {"Text5", "Payant le :"},
        {"Text7", "Facturation hors forfait :"},
        {"Text8", "Volume (Go)"},
    };
    for (auto [name, caption] : captions) {
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(child<QWidget>(name));
        ASSERT_NE(read, nullptr) << name;
        EXPECT_EQ(read->text(QAccessible::Name), QString::fromUtf8(caption)) << name;
    }
    // Ctrl+P prints.
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(printer.printed.size(), 1u);
}

// The program's translation for the user's language, installed before the window is built.
struct UsersLanguage {
    UsersLanguage() : installed(installTranslations(QStringLiteral(VQ_PROGRAM_DIR))) {}
    ~UsersLanguage() {
        for (QTranslator* t : installed) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    }
    QList<QTranslator*> installed;
};
class MainWindowLanguageTest : public UsersLanguage, public MainWindowTest {};

// Runs under fr_FR.UTF-8 with the other window tests, and on its own under en_US.UTF-8.
TEST_F(MainWindowLanguageTest, WindowAndBoxesSpeakTheUsersLanguage) {
    const bool english = QLocale().language() == QLocale::English;
    auto expect = [english](const QString& shown, const char* french, const char* inEnglish) {
        EXPECT_EQ(shown, QString::fromUtf8(english ? inEnglish : french));
    };
    expect(child<PictureButton>("Command1")->toolTip(), "Quitter", "Quit");
    expect(child<QLabel>("Label1_13")->text(), "Reste du forfait", "Plan left");
    expect(child<QLabel>("Label1_11")->text(), "Début du mois le", "Month starts on");
    expect(child<QLabel>("Label4")->text(), "Temps de connexion", "Connection time");
    // Qt's own texts follow the program's language (a line edit's context menu).
    expect(QCoreApplication::translate("QLineEdit", "&Undo"), "&Annuler", "&Undo");

    // A box with a file name in its text, its title and its button.
    MessageBoxDialogs boxes;
    const std::string text =
        fillText(boxes.localized(QT_TRANSLATE_NOOP("Varlotte", "Impossible d'écrire le fichier « %1 ».")),
                 {"/tmp/août.csv"});
    boxes.showWithoutWaiting(text, kCsvExportTitle, DialogIcon::Stop);
    QMessageBox* box = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        box = box ? box : qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    expect(box->text(), "Impossible d'écrire le fichier « /tmp/août.csv ».",
           "Cannot write the file \"/tmp/août.csv\".");
    expect(box->windowTitle(), "Exporter en CSV", "Export as CSV");
    delete box;

    // The day box shows its days in the user's language; the plan keeps the list's own word.
    auto* day = child<QComboBox>("Text5");
    day->setEnabled(true);
    QTest::keyClick(day, Qt::Key_End);
    expect(day->currentText(), "La Semaine", "Weekdays");
    EXPECT_EQ(state.payingDay, "La Semaine");
    state.payingDay = "Lundi";
    window.refresh();
    expect(day->currentText(), "Lundi", "Monday");

    // The notification icon's tip and a desktop notification.
    test::writeFile(dir.file("option.ini"),
                    "[Typeconex]\nForfait=Maison\n[Forfaits]\nMaison=/0/0/0/0/0/20\n"
                    "[Dernc Maison]\ntemps=12:30:00\navf=07:30:00\nprix=1,25\n");
    test::RecordingTray tray;
    MainState shown;
    Engine tipEngine(shown, Engine::Deps{clock, source, boxes, records, &tray}, dir.path());
    tipEngine.startUp();
    ASSERT_EQ(tray.tips.size(), 1u);
    expect(QString::fromStdString(tray.tips[0]),
           "TT: 12:30:00 | T: 00:00:00 | TR: 07:30:00\nMaison — hors forfait 1,25 €",
           "Month: 12:30:00 | Now: 00:00:00 | Left: 07:30:00\nMaison — beyond the plan 1.25 €");
    const AlertText alert =
        alertText(AlertKind::First, "Maison", {45000, 72000}, AlertSettings(), 0, {}, DBusNotifications());
    expect(QString::fromStdString(alert.summary + "\n" + alert.body),
           "Forfait Maison : 80 % utilisés\nTemps utilisé : 12:30:00 sur 20 h, temps restant : 07:30:00.",
           "Plan Maison: 80% used\nTime used: 12:30:00 of 20 h, time left: 07:30:00.");
    const AlertText volume =
        volumeAlertText(AlertKind::VolumeFirst, "Maison", {8'500'000'000, 10'000'000'000}, AlertSettings(), 0,
                        {}, DBusNotifications());
    expect(QString::fromStdString(volume.body), "Volume utilisé : 8,5 Go sur 10 Go, volume restant : 1,5 Go.",
           "Data used: 8.5 GB of 10 GB, data left: 1.5 GB.");
}

TEST_F(MainWindowTest, TypedPlanIsSavedAndShown) {
    auto* planBox = child<QComboBox>("connect");
    planBox->lineEdit()->clear();
    // Emptied, the plan box says what to type in it.
    EXPECT_EQ(planBox->lineEdit()->placeholderText(), "Nom du forfait");
    QTest::keyClicks(planBox->lineEdit(), "Soir");
    EXPECT_EQ(state.planName, "Soir");
    auto* hours = child<QLineEdit>("Temps2");
    hours->clear();
    QTest::keyClicks(hours, "5");
    QTest::keyClicks(child<QLineEdit>("Text8"), "2.5");
    QTest::mouseClick(child<PictureButton>("Command5"), Qt::LeftButton);

    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back().text, "Les paramètres ont été sauvé");
    EXPECT_EQ(lireini("Forfaits", "Soir", dir.file("option.ini")),
              "/1/0/0/0/0/05/00:00:00/00:00:00");  // a plan never saved owes nothing
    EXPECT_EQ(records.optionFile().dataAllowance("Soir"), "2,5");
    EXPECT_EQ(child<QLabel>("LCD2")->text(), "05:00:00");
    EXPECT_EQ(child<QLabel>("LCD1")->text(), "00:00:00");
    EXPECT_EQ(hours->text(), "5");

    // Choosing another plan from the list loads it into the panel.
    planBox->setFocus();
    QTest::keyClick(planBox, Qt::Key_Down);
    EXPECT_EQ(state.planName, planBox->currentText().toStdString());
    EXPECT_EQ(state.planName, "Bureau");
    EXPECT_EQ(child<QLabel>("LCD2")->text(), "");

    // The list offers the saved plans after the profiles, alphabetically, each name once; picking
    // one loads it.
    ASSERT_TRUE(ecrireini("Forfaits", "maison", "/1/0/0/0/0/10/00:00:00/00:00:00", dir.file("option.ini")));
    ASSERT_TRUE(ecrireini("Forfaits", "Appart", "/1/0/0/0/0/30/00:00:00/00:00:00", dir.file("option.ini")));
    ASSERT_TRUE(ecrireini("Dernc Appart", "avf", "29:00:00", dir.file("option.ini")));
    window.refresh();
    QStringList names;
    for (int i = 0; i < planBox->count(); ++i)
        names << planBox->itemText(i);
    EXPECT_EQ(names, QStringList({"Maison", "Bureau", "Appart", "Soir"}));
    planBox->setCurrentIndex(2);
    emit planBox->activated(2);
    EXPECT_EQ(state.planName, "Appart");
    EXPECT_EQ(hours->text(), "30");
    EXPECT_EQ(child<QLineEdit>("Text8")->text(), "");  // a plan without data allowance
    EXPECT_EQ(child<QLabel>("LCD2")->text(), "29:00:00");

    // A used-up allowance fills the bar in the warning colour, connected or not, until the month
    // total is below the allowance again.
    auto* bar = child<QProgressBar>("ProgressBar1");
    const QColor normal = bar->palette().color(QPalette::Highlight);
    state.monthTotal = "31:00:00";
    state.progressMax = 30;
    window.refresh();
    EXPECT_EQ(bar->value(), 30);
    EXPECT_EQ(bar->palette().color(QPalette::Highlight), QColor(215, 30, 30));
    state.monthTotal = "00:00:00";
    state.progressValue = 0;
    window.refresh();
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(bar->palette().color(QPalette::Highlight), normal);
}

// Pages written to a PDF file: 100 records give three pages.
TEST(ReportPrinterTest, WritesEveryPageToPdf) {
    test::TempDir dir;
    std::vector<std::string> lines;
    for (int i = 0; i < 100; ++i)
        lines.push_back(makeRecordLine("00:42:17", "20:13:05", "08/12/2026", "Maison " + std::to_string(i)));
    const ReportLayout layout = layoutReport(lines, 100, {{"Maison", "12:30:00", "3,5"}}, 15800);
    const QString pdf = QString::fromStdString(dir.file("report.pdf"));
    ASSERT_TRUE(QtReportPrinter::renderToPdf(layout, pdf));
    const std::string bytes = test::readFile(pdf.toStdString());
    EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);
    std::size_t pages = 0;
    for (std::size_t at = bytes.find("/Type /Page"); at != std::string::npos;
         at = bytes.find("/Type /Page", at + 1))
        if (bytes.compare(at, 12, "/Type /Pages") != 0)
            ++pages;
    EXPECT_EQ(pages, 3u);

    // An unwritable destination is a failure, not a silent success.
    EXPECT_FALSE(
        QtReportPrinter::renderToPdf(layout, QString::fromStdString(dir.file("missing/report.pdf"))));
}

// The program's printer, loaded from its module on the first print; a missing module is a failed print.
TEST(ReportPrinterTest, WithoutAPrinterTheReportGoesToTheDataFolder) {
    // The tests' main points the print system at no server: the machine's own printers are unseen.
    ASSERT_EQ(QPrinterInfo::availablePrinterNames(), QStringList());
    test::TempDir dir;
    OnDemandPrinter printer({QString::fromStdString(dir.path()), QStringLiteral(VQ_PRINT_MODULE_DIR)},
                            dir.path());
    const ReportLayout layout = layoutReport({"a", "b"}, 2, {}, printer.pageHeightTwips());
    ReportPrinter::Result result = printer.print(layout);
    ASSERT_EQ(result.outcome, ReportPrinter::Outcome::SavedToFile);
    EXPECT_EQ(result.detail.rfind(dir.path(), 0), 0u);
    EXPECT_GT(test::readFile(result.detail).size(), 100u);

    OnDemandPrinter missing({QString::fromStdString(dir.path())}, dir.path());
    EXPECT_EQ(missing.print(layout).outcome, ReportPrinter::Outcome::Failed);
}

}  // namespace
}  // namespace vq

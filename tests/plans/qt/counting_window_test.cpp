// The main window over a counting engine with the program's real message boxes, wired as the program
// wires them: the counters read from the window while counting, the warning box that does not stop the
// count, and the month-start question closed without an answer.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>

#include "core/ini_store.h"
#include "core/qt/message_box_dialogs.h"
#include "plans/plan_actions.h"
#include "plans/qt/main_window.h"
#include "support/engine_fixture.h"

namespace vq {
namespace {

using test::recordLine;

class CountingWindowTest : public ::testing::Test {
protected:
    CountingWindowTest() {
        engine.hooks().repsup = [this] { plans.repsup(); };
        dialogs.setParent(&window);
    }

    QString label(const char* name) { return window.findChild<QLabel*>(QString::fromUtf8(name))->text(); }
    std::string counters() {
        return (label("LCD1") + " " + label("LCD2") + " " + label("Durée") + " " + label("Connection"))
            .toStdString();
    }
    void second() {
        clock.advance(1);
        engine.tick();
        engine.writeCheckpoint();
    }
    // Answers each box that waits for its answer, as it opens, with `answer`, and keeps its title; a
    // box still open after its answer is closed with its first button.
    void answerBoxes(const std::function<void(QMessageBox*)>& answer) {
        auto* timer = new QTimer(&window);
        QObject::connect(timer, &QTimer::timeout, [this, answer] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            const bool again = box->property("answered").toBool();
            box->setProperty("answered", true);
            asked.push_back(box->windowTitle().toStdString() + (again ? " left open" : ""));
            if (again)
                box->buttons().first()->click();
            else
                answer(box);
        });
        timer->start(10);
    }

    test::TempDir dir;
    std::string option = dir.file("option.ini");
    test::FakeClock clock;
    test::ScriptedSource source;
    test::FakePrinter printer;
    MessageBoxDialogs dialogs;
    MainState state;
    RecordStore records{option};
    Engine engine{state, Engine::Deps{clock, source, dialogs, records}, dir.path()};
    PlanActions plans{state, records, dialogs, clock};
    MainWindow window{engine, plans, records, dialogs, printer};
    std::vector<std::string> asked;
};

TEST_F(CountingWindowTest, CountersFollowTheConnectionAndTheWarningBoxLetsTheCountGoOn) {
    ecrireini("Forfaits", "Soir", "/1/0,1/0,1/0/0/01/00:00:00/00:00:00", option);
    ecrireini("Dernc Soir", "temps", "00:59:58", option);
    ecrireini("Dernc Soir", "avf", "00:00:02", option);
    ecrireini("Typeconex", "Forfait", "Soir", option);
    answerBoxes([](QMessageBox* box) { box->buttons().first()->click(); });  // none is expected
    records.load();
    window.startUp();
    window.show();
    EXPECT_EQ(counters(), "00:59:58 00:00:02 00:00:00 ");

    source.connected = true;
    clock.time = {10, 0, 0};
    engine.tick();
    second();
    EXPECT_EQ(counters(), "00:59:59 00:00:01 00:00:01 Connecté");
    second();  // the allowance runs out: the warning opens and the tick returns
    QMessageBox* warning = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            warning = box;
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->text(), "Il vaudrait mieux arrêter, le forfait est dépassé.");
    EXPECT_EQ(warning->windowTitle(), "Oh");
    for (int i = 0; i < 3; ++i)
        second();
    EXPECT_TRUE(warning->isVisible());
    EXPECT_EQ(counters(), "01:00:03 00:00:00 00:00:05 Connecté");

    source.connected = false;
    second();
    EXPECT_EQ(label("Connection").toStdString(), "Non connecté");
    EXPECT_EQ(records.lines(), test::Lines{recordLine("00:00:05", "10:00:00", "08/12/2026", "Soir")});
    QTest::mouseClick(warning->buttons().first(), Qt::LeftButton);
    EXPECT_FALSE(warning->isVisible());
    EXPECT_EQ(asked, std::vector<std::string>());
}

// Escape, or the window manager's close, on the month-start question answers "Non": nothing goes.
TEST_F(CountingWindowTest, TheMonthStartQuestionClosedWithoutAnAnswerDeletesNothing) {
    const std::string kept = recordLine("00:42:00", "20:00:00", "01/04/2026", "Maison");
    ecrireini("Forfaits", "Maison", "/5/0/0/0/0/20/00:00:00/00:00:00", option);
    ecrireini("Dernc Maison", "temps", "07:00:00", option);
    ecrireini("Typeconex", "Forfait", "Maison", option);
    ecrireini("Typeconex", "Date", "06/03/2026 10:00:00", option);
    ecrireini("Enregistrement", "1", kept, option);
    ecrireini("nbdent", "n°", "1", option);
    clock.date = {2026, 5, 10};  // 5 April and 5 May have passed: two questions
    int boxes = 0;
    answerBoxes([&boxes](QMessageBox* box) {
        if (boxes++ == 0) {
            QTest::keyClick(box, Qt::Key_Escape);
        } else {
            QCloseEvent close;  // what the platform delivers for the window manager's close
            QApplication::sendEvent(box->windowHandle(), &close);
        }
    });
    records.load();
    window.startUp();
    // Start-up is over and the tick armed before anybody is asked.
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(window.findChild<QTimer*>(QStringLiteral("Timer2"))->isActive());
    QCoreApplication::processEvents();
    EXPECT_EQ(asked, (std::vector<std::string>{"Début du mois", "Début du mois"}));
    EXPECT_EQ(records.lines(), std::vector<std::string>{kept});
    EXPECT_EQ(lireini("Dernc Maison", "temps", option), "07:00:00");
}

}  // namespace
}  // namespace vq

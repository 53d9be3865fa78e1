/*
 * Shows the program's questions and notices as Qt message boxes, and asks for save file names
 * through the file dialog. Each call translates its texts through translatedText. The box is
 * parented to the window only while that window is visible, so a hidden window never carries it.
 * show blocks in exec until the box is answered; showWithoutWaiting returns at once.
 */
#include "core/qt/message_box_dialogs.h"

#include "core/qt/translations.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace vq {
namespace {

QMessageBox::Icon toIcon(DialogIcon icon) {
    switch (icon) {
        case DialogIcon::Stop:
            return QMessageBox::Critical;
        case DialogIcon::Question:
            return QMessageBox::Question;
        case DialogIcon::Information:
            return QMessageBox::Information;
        case DialogIcon::Exclamation:
            return QMessageBox::Warning;
        case DialogIcon::None:
            break;
    }
    // DialogIcon::None, and any value outside the listed ones, gets no icon.
    return QMessageBox::NoIcon;
}

// A fixed text is translated here; a text with variable parts was filled from a translated pattern
// by its caller, and finds no translation of its own.
QString boxText(const std::string& text) {
    return translatedText(text.c_str());
}

QString boxTitle(const std::string& title) {
    // An empty title falls back to the program's title.
    return title.empty() ? QString::fromUtf8(kAppTitle) : boxText(title);
}

}  // namespace

DialogAnswer MessageBoxDialogs::show(const std::string& text, const std::string& title, DialogButtons buttons,
                                     DialogIcon icon) {
    QWidget* parent = m_parent && m_parent->isVisible() ? m_parent : nullptr;
    QMessageBox box(toIcon(icon), boxTitle(title), boxText(text), QMessageBox::NoButton, parent);
    // Any choice other than Ok, with or without a default no, gets the Oui/Non pair, and Escape
    // answers Non.
    if (buttons != DialogButtons::Ok) {
        QAbstractButton* yes =
            box.addButton(translatedText(QT_TRANSLATE_NOOP("Varlotte", "Oui")), QMessageBox::YesRole);
        QPushButton* no =
            box.addButton(translatedText(QT_TRANSLATE_NOOP("Varlotte", "Non")), QMessageBox::NoRole);
        box.setEscapeButton(no);
        if (buttons == DialogButtons::YesNoDefaultNo)
            box.setDefaultButton(no);
        box.exec();
        // Closing the box any other way than "Oui" answers no.
        return box.clickedButton() == yes ? DialogAnswer::Yes : DialogAnswer::No;
    }
    // Ok shows a single OK button and answers Ok however the box is closed.
    box.addButton(translatedText(QT_TRANSLATE_NOOP("Varlotte", "OK")), QMessageBox::AcceptRole);
    box.exec();
    return DialogAnswer::Ok;
}

void MessageBoxDialogs::showWithoutWaiting(const std::string& text, const std::string& title,
                                           DialogIcon icon) {
    QWidget* parent = m_parent && m_parent->isVisible() ? m_parent : nullptr;
    auto* box = new QMessageBox(toIcon(icon), boxTitle(title), boxText(text), QMessageBox::NoButton, parent);
    box->addButton(translatedText(QT_TRANSLATE_NOOP("Varlotte", "OK")), QMessageBox::AcceptRole);
    // The box frees itself once closed, as nothing here keeps the pointer.
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Over the window it belongs to, that window waits for the OK; the timers and the rest go on.
    box->setWindowModality(parent ? Qt::WindowModal : Qt::NonModal);
    box->show();
}

// Translates as QtTranslator does, through translatedText.
std::string MessageBoxDialogs::localized(const char* french) const {
    return translatedText(french).toStdString();
}

std::optional<std::string> MessageBoxDialogs::askSaveFileName(const std::string& title,
                                                              const std::string& suggestedName) {
    QWidget* parent = m_parent && m_parent->isVisible() ? m_parent : nullptr;
    const QString chosen = QFileDialog::getSaveFileName(
        parent, boxText(title), QDir::home().filePath(QString::fromStdString(suggestedName)),
        translatedText(QT_TRANSLATE_NOOP("Varlotte", "Fichiers CSV (*.csv)")));
    // An empty name means the dialog was cancelled.
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen.toStdString();
}

}  // namespace vq

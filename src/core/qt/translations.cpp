#include "core/qt/translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace vq {

QList<QTranslator*> installTranslations(const QString& programFolder) {
    auto* program = new QTranslator(QCoreApplication::instance());
    const QDir folder(programFolder);
    for (const QString& dir : {folder.filePath(QStringLiteral("translations")),
                               folder.filePath(QStringLiteral("../share/varlotte-qyr/translations"))}) {
        if (program->load(QLocale(), QStringLiteral("varlotte"), QStringLiteral("_"), dir)) {
            QCoreApplication::installTranslator(program);
            return {program};
        }
    }
    delete program;
    // No translation: the program speaks French, and so do the toolkit's own texts (the line edits'
    // context menu, the print and file dialogs), which are English by default.
    auto* toolkit = new QTranslator(QCoreApplication::instance());
    if (toolkit->load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(toolkit);
        return {toolkit};
    }
    delete toolkit;
    return {};
}

QString translatedText(const char* french) {
    return QCoreApplication::translate(kTextContext, french);
}

std::string QtTranslator::localized(const char* french) const {
    return translatedText(french).toStdString();
}

}  // namespace vq

#pragma once
// The program's texts in the user's language: the English translation under an English locale, the
// French source text (and Qt's own texts in French) under any other.

#include <QList>
#include <QString>
#include <QTranslator>

#include "core/translator.h"

namespace vq {

// Loads the translation for the user's language from the program folder's "translations" folder or,
// installed, from share/varlotte-qyr/translations beside its bin folder. Call once, after the
// application object exists; returns the translators installed.
QList<QTranslator*> installTranslations(const QString& programFolder);

// A text the logic marked with QT_TRANSLATE_NOOP(kTextContext, ...), in the user's language.
QString translatedText(const char* french);

class QtTranslator final : public Translator {
public:
    std::string localized(const char* french) const override;
};

}  // namespace vq

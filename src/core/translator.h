#pragma once
// The port through which logic puts its texts in the user's language. French is the source text and
// the default: a text without a translation is shown as written. Texts are marked for the
// translation tools with QT_TRANSLATE_NOOP(kTextContext, "...") and translated when they are shown;
// a text with variable parts is a pattern whose parts are "%1", "%2"... filled after translating.

#include <initializer_list>
#include <string>
#include <string_view>

// The translation tools read the macro's name; logic, which includes no Qt header, keeps the text.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(context, text) text
#endif

namespace vq {

// The context of every text the logic marks (the windows use their class names).
inline constexpr const char* kTextContext = "Varlotte";

class Translator {
public:
    virtual ~Translator() = default;
    // The text in the user's language; `french` itself when there is no translation.
    virtual std::string localized(const char* french) const { return french; }
};

// `pattern` with "%1" to "%9" replaced by `parts` in order; any other "%" stays as it is.
std::string fillText(std::string_view pattern, std::initializer_list<std::string_view> parts);

}  // namespace vq

#pragma once
// The port through which logic asks questions and shows messages (message boxes), and asks where to
// save a file.

#include <optional>
#include <string>

#include "core/translator.h"

namespace vq {

inline constexpr const char* kAppTitle = "Varlotte Qyr";

// YesNoDefaultNo: a question whose default button (Enter) is "Non", for an answer that loses data.
enum class DialogButtons { Ok, YesNo, YesNoDefaultNo };
enum class DialogIcon { None, Stop, Question, Information, Exclamation };
enum class DialogAnswer { Ok, Yes, No };

// A box says its texts in the user's language: the boxes are the translation port of the logic that
// shows them, so that a caller fills a translated pattern before showing it.
class Dialogs : public Translator {
public:
    virtual ~Dialogs() = default;
    // Shows a modal box and returns the button pressed. An empty title means kAppTitle.
    virtual DialogAnswer show(const std::string& text, const std::string& title, DialogButtons buttons,
                              DialogIcon icon) = 0;
    // Shows a box with an OK button and returns at once: the box stays open until the user closes
    // it, while the program goes on (a box that waited would hold every timer of the window).
    virtual void showWithoutWaiting(const std::string& text, const std::string& title, DialogIcon icon) = 0;
    // Asks for the path of a file to write, proposing `suggestedName`; nothing when the user cancels.
    // A program that never saves files keeps the default, which cancels.
    virtual std::optional<std::string> askSaveFileName(const std::string& /*title*/,
                                                       const std::string& /*suggestedName*/) {
        return std::nullopt;
    }
};

}  // namespace vq

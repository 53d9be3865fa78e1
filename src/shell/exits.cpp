/*
 * Implements quitting: confirmQuit asks only while a connection is counted, writeExitState records
 * the no-connection flag and the plan in use, and endProgramNow stops the process.
 */
#include "shell/exits.h"

#include <cstdio>
#include <cstdlib>

#include "engine/tempo_file.h"

namespace vq {

bool writeExitState(const MainState& state, const OptionFile& options, bool endedConnectionUnstored) {
    if (endedConnectionUnstored)
        return false;
    const bool flagWritten = tempo::writeFlag(state.chemintempo, ConnectionFlag::NoneOpen);
    const bool planWritten = options.setSetting(Setting::PlanInUse, state.planName);
    return flagWritten && planWritten;
}

bool confirmQuit(const MainState& state, Dialogs& dialogs) {
    return state.comptage != CountingState::Counted ||
           dialogs.show(kQuitWhileCountingQuestion, QT_TRANSLATE_NOOP("Varlotte", "Quitter"),
                        DialogButtons::YesNoDefaultNo, DialogIcon::Question) == DialogAnswer::Yes;
}

void endProgramNow() {
    std::fflush(nullptr);
    // std::_Exit runs no atexit handlers or static destructors, so the flush before it is what
    // gets buffered C stream output written.
    std::_Exit(0);
}

}  // namespace vq

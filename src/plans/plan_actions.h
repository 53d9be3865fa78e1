#pragma once
// The main window's plan routines: saving the selected plan (the "Enregistrer ce forfait" button),
// clearing its records and totals (`deletefun`) and the start-of-month question (`repsup`).

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/dialogs.h"
#include "core/listeners.h"
#include "plans/main_state.h"
#include "records/record_store.h"

namespace vq {

inline constexpr const char* kSaveClearsRecordsQuestion = QT_TRANSLATE_NOOP(
    "Varlotte",
    "Enregistrer ce forfait remet son mois à zéro et supprime toutes ses connexions enregistrées. "
    "Voulez-vous continuer ?");

class PlanActions {
public:
    PlanActions(MainState& state, RecordStore& records, Dialogs& dialogs, const Clock& clock);

    // Called after the routines changed the state and before any box they show.
    Listener stateChanged;

    // Saves the plan named in the plan box and starts it afresh (its totals reset, its records
    // removed), asking first when it has records. Returns false, with the shown values and the file
    // untouched, when the user answered no or the plan could not be stored.
    bool savePlan();
    // Removes the selected plan's records and resets its totals, asking and reporting unless
    // `sansquestion` is 1 (which it then clears). Returns false when answered no or when a write failed.
    // With `monthStart` (a month that rolled over), only the records dated before it go, and the
    // totals start again from the records kept. The records and the totals change together or not at all.
    bool deletefun(std::optional<Date> monthStart = std::nullopt);
    // Notes every month start of the plan passed since the previous start ("Date"); start-up calls it
    // before it writes the new start date.
    void repsup();
    // Asks once for each month start that repsup noted. Called once the counting runs, so that a
    // question nobody answers (a start at login) never holds the counting.
    void askMonthStartQuestions();
    // Command9_Click, the delete button: the plan's records and totals go.
    void deletePlanRecords() { deletefun(); }

    // The most questions one start asks, however long the program was not started.
    static constexpr int kMaxMonthStartQuestions = 12;

private:
    void notify();
    // The totals of the plan in use that the records kept from `monthStart` on add up to.
    IniValues totalsFrom(const std::string& plan, Date monthStart) const;

    MainState& m_state;
    RecordStore& m_records;
    Dialogs& m_dialogs;
    const Clock& m_clock;
    std::vector<Date> m_monthStarts;  // noted by repsup, not yet asked about
};

}  // namespace vq

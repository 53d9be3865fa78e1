#pragma once
// The counter engine: start-up, the 900 ms tick, the crash-state writer and the plan selection, all
// acting on the main window's state. Windows call these routines and then show the state.

#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "core/clock.h"
#include "core/dialogs.h"
#include "core/listeners.h"
#include "core/log.h"
#include "engine/byte_counters.h"
#include "engine/connection_source.h"
#include "engine/ports.h"
#include "engine/volume_meter.h"
#include "plans/main_state.h"
#include "records/main_window_port.h"
#include "records/option_file.h"
#include "records/record_store.h"

namespace vq {

class Engine final : public MainWindowPort {
public:
    struct Deps {
        Clock& clock;
        ConnectionSource& source;
        Dialogs& dialogs;
        RecordStore& records;
        TrayTip* tray = nullptr;        // may be null (no notification area yet)
        UpdateCheck* update = nullptr;  // may be null (no updater)
        Log& log = Log::none();         // failed writes, which no window shows
        // The interfaces' byte counters; null where no volume is measured (the records then have none).
        ByteCounters* counters = nullptr;
    };
    // Steps of start-up that other subsystems provide; an empty function does nothing.
    struct Hooks {
        std::function<void()> lireskin;  // skin loading
        std::function<void()> repsup;    // start-of-month check
    };

    Engine(MainState& state, Deps deps, std::string dataFolder);

    MainState& state() { return m_state; }
    Hooks& hooks() { return m_hooks; }
    // Called whenever the engine changed the state, before any box it shows, so windows can redraw
    // and the notification icon and the allowance alerts follow.
    Listeners stateChanged;

    // Form_Load: the start-up.
    void startUp();
    // Timer2_Timer: the tick; never runs inside itself.
    void tick();
    // Timer1_Timer: the crash-state writer, the checkpoint a start after a crash restores.
    void writeCheckpoint();
    // The plan box text changed (no-op when unchanged).
    void setPlanName(const std::string& name);
    // connect_Click: loads the plan named in the plan box.
    void loadPlan();
    // The connection source has a new list of profiles: the plan box list follows it.
    void profilesChanged();
    // True while connections that ended wait for their records and totals to be stored (the disk
    // was full, the file unwritable, the record store full); every tick tries again, in order, while
    // later connections go on being counted and wait behind them.
    bool closedConnectionPending() const { return !m_closings.empty(); }

    // MainWindowPort, for the record editor.
    std::string planName() const override;
    void selectPlan(const std::string& name);
    std::string allowanceHours() const override;
    std::string monthTotal() const override;
    std::string allowanceLeft() const override;
    void setMonthTotal(const std::string& total) override;
    void setAllowanceLeft(const std::string& value) override;
    std::string firstMinutePrice() const override;
    std::string minutePrice() const override;
    void setAmountDue(const std::string& amount) override;
    void setMonthVolume(const Volume& volume) override;

private:
    // "option.ini", through the door the record store holds.
    const OptionFile& options() const { return m_deps.records.optionFile(); }
    void notify();
    void loadPlanRecord();
    void readProfiles();
    bool restoreInterruptedConnection();
    bool countable(const std::string& t) const;
    void openConnection(const std::string& t);
    void closeConnection();
    bool storeClosedConnection();
    // Stores the waiting closings in order while that works, and keeps their list in the checkpoint
    // in step; false while some still wait.
    bool storeClosings();
    // A total of the plan in use, `key` of its totals section: the one its last waiting closing will
    // store, else the stored one.
    std::string planTotal(PlanTotal total) const;
    // The plan in use's month volume as its last waiting closing will store it, else as stored.
    Volume planVolume() const;
    // Measures the counted connection's volume up to now (nothing where none is measured).
    void measureVolume();
    bool measuring() const { return m_meter.has_value(); }
    void price();
    void count();
    void allowanceStep();
    void warn();
    void carryMidnight();
    std::string connectionLength();
    void writeCrashState(bool withOpenFlag);
    // The saved plan a connection's name selects, spelt as it is saved; "" when it selects none.
    std::string planNamedBy(const std::string& connection) const;
    // A connection whose name selects a saved plan counts on it; once that connection is no longer
    // the one in use, the plan in use before it comes back.
    void followConnectionName(bool connected);
    // The shown totals of the plan in use as stored (a connection that ended without a record).
    void showStoredTotals();
    std::string trayTipText() const;
    // Reports a write that failed, once until that write succeeds again; a write that succeeds
    // after failing is reported too. Returns `ok`.
    bool written(bool ok, const char* what, const std::string& file);
    // The faults the user is told about, each once per run: counting goes on, but what they stop
    // (storing the records, the crash recovery) would otherwise be lost without a word.
    enum class Fault { OptionFileUnwritable, TempoFileUnwritable, StoreFull };
    void tell(Fault fault);

    MainState& m_state;
    Deps m_deps;
    Hooks m_hooks;
    std::string m_dataFolder;
    bool m_inTick = false;
    // An ended connection being stored: its record with its totals, then the state flag.
    struct ClosedConnection {
        std::string plan, line, total, left, amount;
        // The record's volume, and its plan's month volume.
        std::optional<Volume> volume = std::nullopt, monthVolume = std::nullopt;
        bool recordAdded = false;
        bool totalsAlone = false;
    };
    // The ended connections not stored yet, in the order they ended.
    std::deque<ClosedConnection> m_closings;
    // The waiting list changed since the checkpoint last held it, and how many it held then.
    bool m_waitingChanged = false;
    std::size_t m_waitingInCheckpoint = 0;
    // The length of a connection is measured on the elapsed-time clock from this instant, on top of
    // `decalage`: a clock set forward or back, or the change to summer time, neither adds nor takes
    // away time. The wall clock gives only the start time, the date and the countable test.
    std::int64_t m_measuredFrom = 0;
    // What was left of the allowance when the counted connection opened: only the part of the
    // connection beyond it is billed. Empty when it opened with none left, or on a plan without
    // allowance: the whole connection is billed.
    std::string m_allowanceAtOpen;
    // The plan in use before a connection's name selected its own, while that connection lasts.
    std::optional<std::string> m_planBeforeNamed;
    // When the last tick ran, on the elapsed-time clock (-1: none yet).
    std::int64_t m_lastTickMs = -1;
    // The day whose midnight was last carried, so that the carry happens once per midnight.
    Date m_carriedOn;
    // The writes (as named to the log) whose last attempt failed.
    std::set<std::string> m_failingWrites;
    std::set<Fault> m_told;
    // The counted connection's volume, where the counters can be read.
    std::optional<VolumeMeter> m_meter;
};

}  // namespace vq

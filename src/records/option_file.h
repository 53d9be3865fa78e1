#pragma once
// "option.ini": the name of every section and key of the file, the section of a plan's totals and
// the plan record, and OptionFile, the one door through which the program reads and writes it.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/volume.h"

namespace vq::option {

inline constexpr const char* kFileName = "option.ini";
// The file in `folder`.
std::string filePath(const std::string& folder);

// The program's own settings.
inline constexpr const char* kSettingsSection = "Typeconex";
inline constexpr const char* kPlanInUseKey = "Forfait";   // the plan box text the next start selects
inline constexpr const char* kVersionKey = "Version";     // the installed version; "0": no update check
inline constexpr const char* kLastStartKey = "Date";      // date and time of the last start
inline constexpr const char* kSkinFolderKey = "Dossier";  // the chosen skin folder; "": the default

// The saved plans: each plan's record under the plan's name.
inline constexpr const char* kPlansSection = "Forfaits";

// The section of a plan's running totals for the month.
std::string totalsSection(std::string_view plan);
inline constexpr const char* kMonthTotalKey = "temps";
inline constexpr const char* kAllowanceLeftKey = "avf";
inline constexpr const char* kAmountDueKey = "prix";
inline constexpr const char* kUsedUpKey = "forfaitdep";  // "1": the allowance left starts used up

// The connection records under keys "0", "1", ..., and the counter of the last one.
inline constexpr const char* kRecordsSection = "Enregistrement";
inline constexpr const char* kCounterSection = "nbdent";
inline constexpr const char* kCounterKey = "n°";

// The allowance alerts: their settings, and per plan and billing month the ones already sent.
inline constexpr const char* kAlertsSection = "Alertes";
inline constexpr const char* kFirstThresholdKey = "Seuil1";
inline constexpr const char* kSecondThresholdKey = "Seuil2";
inline constexpr const char* kProjectionKey = "Projection";
inline constexpr const char* kSentAlertsSection = "Notifications";

// The program's own sections, which the Windows version of the program neither reads nor writes. A
// plan's month volume ("received/sent" in bytes, as volumeText writes it) and its data allowance in
// Go as typed ("" or "0": none), under "Volume <plan>".
std::string volumeSection(std::string_view plan);
inline constexpr const char* kMonthVolumeKey = "mois";
inline constexpr const char* kDataAllowanceKey = "go";
// Each record's volume, under "Connexions <plan>" keyed by the record's start as "yyyyMMddHHmmss":
// a record is found by its content (plan, date, start time), never by its key in "Enregistrement",
// which a program that knows nothing of volumes renumbers when it removes a record. The key is short
// enough that a full store's index holds it without a second allocation.
std::string recordVolumesSection(std::string_view plan);
// The key of a record started on `date` ("dd/MM/yyyy") at `startTime` ("HH:mm:ss"); nothing when
// either cannot be read (a record typed by hand that has no volume).
std::optional<std::string> recordVolumeKey(std::string_view date, std::string_view startTime);

// The fields of a plan record, in their order.
enum PlanField : std::size_t {
    kPayingDayField,
    kMonthStartDayField,
    kFirstMinutePriceField,
    kMinutePriceField,
    kAmountDueField,
    kFreePeriodField,
    kAllowanceField,
    kFreeStartField,
    kFreeEndField,
};

// The plan record: its fields joined by "/" (a field holding "/" reads back as two).
std::string joinPlanRecord(const std::vector<std::string>& fields);
// The fields of a stored plan record ("/1/0/0,02/..."), split at each "/"; the first is what comes
// before the first "/".
std::vector<std::string> splitPlanRecord(const std::string& record);

}  // namespace vq::option

namespace vq {

// A value of one section and key, written in the same replacement of the file as others, so that a
// record change and the totals it implies reach the file together or not at all.
// With `remove`, the key goes from the file instead (the program's own sections only).
struct IniValue {
    std::string section, key, value;
    bool remove = false;
};
using IniValues = std::vector<IniValue>;

// A plan's running totals for the month.
enum class PlanTotal { MonthTotal, AllowanceLeft, AmountDue, UsedUp };
// The program's settings: the plan the next start selects, the last start's date and time, the
// installed version ("0": no update check), the chosen skin folder ("": the default).
enum class Setting { PlanInUse, LastStart, Version, SkinFolder };
// The allowance alerts' settings.
enum class AlertSetting { FirstThreshold, SecondThreshold, Projection };

// One of a plan's totals, to be written alongside other values.
IniValue planTotalValue(std::string_view plan, PlanTotal total, std::string value);
// The totals "forfaitdep" form of "the allowance left starts used up".
std::string usedUpText(bool usedUp);

// The records' volumes as the file held them when read: many lookups from one reading of the file.
class RecordVolumes {
public:
    // The volume stored for the record of `plan` under `key` as recordVolumeKey makes it; nothing when
    // none is.
    std::optional<Volume> find(std::string_view plan, std::string_view key) const;

private:
    friend class OptionFile;
    struct State;
    std::shared_ptr<State> m_state;
};

// The door to "option.ini": built once by the program and passed to whoever reads or writes the
// file. It caches nothing: each call reads or writes through the INI store. The record store owns
// the records; it reads and writes them through this door too.
class OptionFile {
public:
    explicit OptionFile(std::string path) : m_path(std::move(path)) {}
    const std::string& path() const { return m_path; }

    // The program's settings.
    std::string setting(Setting which) const;
    bool setSetting(Setting which, std::string_view value) const;

    // The saved plans: a plan's record ("" when none is saved), the names as the file spells them in
    // its order, and the spelling of `plan` ("" when none is saved).
    std::string planRecord(std::string_view plan) const;
    std::vector<std::string> planNames() const;
    std::string planSpelling(std::string_view plan) const;
    // True when a plan of that name can be saved with its totals and found again; true when its
    // totals can be (whether or not the name can be a plan record's key).
    static bool planNameStorable(std::string_view plan);
    static bool totalsStorable(std::string_view plan);
    // A plan's record, to be written alongside other values.
    static IniValue planRecordValue(std::string_view plan, std::string record);

    // A plan's totals.
    std::string planTotal(std::string_view plan, PlanTotal total) const;
    bool setPlanTotal(std::string_view plan, PlanTotal total, std::string_view value) const;

    // A plan's month volume (zero when none is stored) and data allowance in Go as typed ("": none),
    // and the values that write them alongside others (the totals, a record).
    Volume planVolume(std::string_view plan) const;
    static IniValue planVolumeValue(std::string_view plan, const Volume& volume);
    std::string dataAllowance(std::string_view plan) const;
    static IniValue dataAllowanceValue(std::string_view plan, std::string_view go);

    // The record store's: the records' volumes as stored, and the entries that write one and remove one.
    RecordVolumes recordVolumes() const;
    static IniValue recordVolumeValue(std::string_view plan, std::string key, const Volume& volume);
    static IniValue recordVolumeRemoval(std::string_view plan, std::string key);

    // The allowance alerts: a setting, and those already sent under `key` (a plan and month).
    std::string alertSetting(AlertSetting setting) const;
    std::string sentAlerts(std::string_view key) const;
    bool setSentAlerts(std::string_view key, std::string_view sent) const;

    // The record store's: the record lines by key as written (each whole), the stored counter, and
    // the entries that write a record and the counter.
    std::vector<std::pair<std::string, std::string>> recordLines() const;
    std::string recordCounter() const;
    static IniValue recordValue(int key, std::string line);
    static IniValue counterValue(int counter);

    // True when `value` can be stored and read back unchanged.
    static bool valueStorable(std::string_view value);

    // Writes `values` in one replacement of the file; false when nothing could be written.
    bool write(const IniValues& values) const;

private:
    std::string m_path;
};

}  // namespace vq

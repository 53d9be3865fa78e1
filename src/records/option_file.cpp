/*
 * Names the sections and keys of "option.ini" and implements OptionFile, which maps each typed
 * request (a setting, a plan total, a volume, an alert, a record) onto a section and key. Each
 * call reads or writes the file through the INI helpers. Single values go through lireini and
 * ecrireini directly. The static ...Value functions only build IniValue entries, which write()
 * applies in one IniBatch so that related changes are committed together. RecordVolumes holds one
 * snapshot of the file, taken by recordVolumes(), and answers many lookups from it.
 */
#include "records/option_file.h"

#include <iterator>

#include "core/blanks.h"
#include "core/dates.h"
#include "core/ini_store.h"
#include "core/ini_text.h"
#include "core/volume.h"

namespace vq::option {
namespace {

// Section prefixes to which a plan's name is appended, as in "Dernc " + plan or "Volume " + plan.
constexpr const char* kTotalsPrefix = "Dernc ";
constexpr const char* kVolumePrefix = "Volume ";
constexpr const char* kRecordVolumesPrefix = "Connexions ";
constexpr char kPlanFieldSeparator = '/';

}  // namespace

std::string filePath(const std::string& folder) {
    // Always joined with '/', whatever the platform.
    return folder + "/" + kFileName;
}

std::string totalsSection(std::string_view plan) {
    return std::string(kTotalsPrefix) + std::string(plan);
}

std::string volumeSection(std::string_view plan) {
    return std::string(kVolumePrefix) + std::string(plan);
}

std::string recordVolumesSection(std::string_view plan) {
    return std::string(kRecordVolumesPrefix) + std::string(plan);
}

std::optional<std::string> recordVolumeKey(std::string_view date, std::string_view startTime) {
    const std::optional<Date> d = parseDateText(date);
    const std::optional<TimeOfDay> t = parseTimeText(startTime);
    // The year must fit the key's four digits, so years outside 0 to 9999 get no key.
    if (!d || !t || d->year < 0 || d->year > 9999)
        return std::nullopt;
    // Filled digit by digit: a store's load makes one for every record.
    std::string key(14, '0');
    // Each part fills two characters, tens then units, and the year is split into its first and
    // last two digits. 08/12/2026 at 20:13:05 gives {20, 26, 12, 8, 20, 13, 5}, so the key is
    // "20261208201305".
    const int parts[] = {d->year / 100, d->year % 100, d->month, d->day, t->hour, t->minute, t->second};
    for (std::size_t i = 0; i < std::size(parts); ++i) {
        key[2 * i] = static_cast<char>('0' + parts[i] / 10 % 10);
        key[2 * i + 1] = static_cast<char>('0' + parts[i] % 10);
    }
    return key;
}

std::string joinPlanRecord(const std::vector<std::string>& fields) {
    std::string record;
    // The separator goes only between fields, so an empty vector gives "" and one field gives that
    // field alone.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            record += kPlanFieldSeparator;
        record += fields[i];
    }
    return record;
}

std::vector<std::string> splitPlanRecord(const std::string& record) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        // When no '/' is found, substr takes the rest of the string. "/1/0" gives {"", "1", "0"},
        // and "" gives one empty field.
        std::size_t slash = record.find(kPlanFieldSeparator, start);
        fields.push_back(record.substr(start, slash - start));
        if (slash == std::string::npos)
            return fields;
        start = slash + 1;
    }
}

}  // namespace vq::option

namespace vq {
namespace {

// The keys of the settings, of the totals and of the alert settings, in the order of their enumerations.
constexpr const char* kSettingKeys[] = {option::kPlanInUseKey, option::kLastStartKey, option::kVersionKey,
                                        option::kSkinFolderKey};
// Each enumeration value is cast to an index into its array, so these arrays and the PlanTotal,
// Setting and AlertSetting enumerations must keep the same order and count.
constexpr const char* kTotalKeys[] = {option::kMonthTotalKey, option::kAllowanceLeftKey,
                                      option::kAmountDueKey, option::kUsedUpKey};
constexpr const char* kAlertKeys[] = {option::kFirstThresholdKey, option::kSecondThresholdKey,
                                      option::kProjectionKey};

const char* totalKey(PlanTotal total) {
    return kTotalKeys[static_cast<std::size_t>(total)];
}

}  // namespace

IniValue planTotalValue(std::string_view plan, PlanTotal total, std::string value) {
    return {option::totalsSection(plan), totalKey(total), std::move(value)};
}

std::string usedUpText(bool usedUp) {
    // "1" means used up and "2" means not, so a stored value is never empty.
    return usedUp ? "1" : "2";
}

std::string OptionFile::setting(Setting which) const {
    return lireini(option::kSettingsSection, kSettingKeys[static_cast<std::size_t>(which)], m_path);
}

bool OptionFile::setSetting(Setting which, std::string_view value) const {
    return ecrireini(option::kSettingsSection, kSettingKeys[static_cast<std::size_t>(which)], value, m_path);
}

std::string OptionFile::planRecord(std::string_view plan) const {
    return lireini(option::kPlansSection, plan, m_path);
}

std::vector<std::string> OptionFile::planNames() const {
    return lireiniKeys(option::kPlansSection, m_path);
}

std::string OptionFile::planSpelling(std::string_view plan) const {
    return lireiniKeySpelling(option::kPlansSection, plan, m_path);
}

bool OptionFile::planNameStorable(std::string_view plan) {
    // A plan name must be storable both as a key of the plans section and as the name of its
    // totals section.
    return iniNamesStorable(option::kPlansSection, plan) && totalsStorable(plan);
}

bool OptionFile::totalsStorable(std::string_view plan) {
    // The month total key stands in for the whole totals section in this check.
    return iniNamesStorable(option::totalsSection(plan), option::kMonthTotalKey);
}

IniValue OptionFile::planRecordValue(std::string_view plan, std::string record) {
    return {option::kPlansSection, std::string(plan), std::move(record)};
}

std::string OptionFile::planTotal(std::string_view plan, PlanTotal total) const {
    return lireini(option::totalsSection(plan), totalKey(total), m_path);
}

bool OptionFile::setPlanTotal(std::string_view plan, PlanTotal total, std::string_view value) const {
    // Even a single total goes through write(), that is, through the same batch replacement as
    // grouped values.
    return write({planTotalValue(plan, total, std::string(value))});
}

Volume OptionFile::planVolume(std::string_view plan) const {
    // A volume that is missing or cannot be parsed reads as a zero Volume.
    return parseVolume(lireini(option::volumeSection(plan), option::kMonthVolumeKey, m_path))
        .value_or(Volume{});
}

IniValue OptionFile::planVolumeValue(std::string_view plan, const Volume& volume) {
    return {option::volumeSection(plan), option::kMonthVolumeKey, volumeText(volume)};
}

std::string OptionFile::dataAllowance(std::string_view plan) const {
    return lireini(option::volumeSection(plan), option::kDataAllowanceKey, m_path);
}

IniValue OptionFile::dataAllowanceValue(std::string_view plan, std::string_view go) {
    return {option::volumeSection(plan), option::kDataAllowanceKey, std::string(go)};
}

struct RecordVolumes::State {
    IniSnapshot file;
    // The last plan asked about and its section's folded name: a store's records are mostly of a few
    // plans, asked about in a row.
    std::string plan, section;
};

std::optional<Volume> RecordVolumes::find(std::string_view plan, std::string_view key) const {
    // A RecordVolumes not made by recordVolumes() has no state and finds nothing.
    if (!m_state)
        return std::nullopt;
    State& s = *m_state;
    // The folded section is recomputed only on the first lookup or when the plan changes. The plan
    // and the section name are both trimmed, and the section is folded so valueOfFolded can
    // compare it directly. The cache lives behind the shared pointer, so a const find can update
    // it and copies share it.
    if (s.section.empty() || plan != s.plan) {
        s.plan = plan;
        s.section = ini::foldName(trimBlanks(option::recordVolumesSection(trimBlanks(plan))));
    }
    // The key is recordVolumeKey's: digits, folded as they are.
    return parseVolume(s.file.valueOfFolded(s.section, key));
}

RecordVolumes OptionFile::recordVolumes() const {
    RecordVolumes volumes;
    // The file is read once, here; later writes do not show in this RecordVolumes.
    volumes.m_state =
        std::make_shared<RecordVolumes::State>(RecordVolumes::State{iniSnapshot(m_path), {}, {}});
    return volumes;
}

IniValue OptionFile::recordVolumeValue(std::string_view plan, std::string key, const Volume& volume) {
    return {option::recordVolumesSection(plan), std::move(key), volumeText(volume)};
}

IniValue OptionFile::recordVolumeRemoval(std::string_view plan, std::string key) {
    // The empty value is never written: the remove flag makes write() drop the key.
    return {option::recordVolumesSection(plan), std::move(key), {}, true};
}

std::string OptionFile::alertSetting(AlertSetting setting) const {
    return lireini(option::kAlertsSection, kAlertKeys[static_cast<std::size_t>(setting)], m_path);
}

std::string OptionFile::sentAlerts(std::string_view key) const {
    return lireini(option::kSentAlertsSection, key, m_path);
}

bool OptionFile::setSentAlerts(std::string_view key, std::string_view sent) const {
    return ecrireini(option::kSentAlertsSection, key, sent, m_path);
}

std::vector<std::pair<std::string, std::string>> OptionFile::recordLines() const {
    // The records come back as whole key and line pairs from the whole section.
    return lireiniSectionWhole(option::kRecordsSection, m_path);
}

std::string OptionFile::recordCounter() const {
    return lireini(option::kCounterSection, option::kCounterKey, m_path);
}

IniValue OptionFile::recordValue(int key, std::string line) {
    // The record key is the decimal text of the number, as in "0", "1" and so on.
    return {option::kRecordsSection, std::to_string(key), std::move(line)};
}

IniValue OptionFile::counterValue(int counter) {
    return {option::kCounterSection, option::kCounterKey, std::to_string(counter)};
}

bool OptionFile::valueStorable(std::string_view value) {
    return iniValueStorable(value);
}

bool OptionFile::write(const IniValues& values) const {
    // The batch works on the resolved path and applies removals and sets in the order given.
    // Nothing reaches the file until commit, whose result is returned.
    IniBatch batch(resolveIniPath(m_path));
    for (const IniValue& v : values) {
        if (v.remove)
            batch.remove(v.section, v.key);
        else
            batch.set(v.section, v.key, v.value);
    }
    return batch.commit();
}

}  // namespace vq

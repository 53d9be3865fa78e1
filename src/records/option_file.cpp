#include "records/option_file.h"

#include "core/ini_store.h"

namespace vq::option {
namespace {

constexpr const char* kTotalsPrefix = "Dernc ";
constexpr char kPlanFieldSeparator = '/';

}  // namespace

std::string filePath(const std::string& folder) {
    return folder + "/" + kFileName;
}

std::string totalsSection(std::string_view plan) {
    return std::string(kTotalsPrefix) + std::string(plan);
}

std::string joinPlanRecord(const std::vector<std::string>& fields) {
    std::string record;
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
    return iniNamesStorable(option::kPlansSection, plan) && totalsStorable(plan);
}

bool OptionFile::totalsStorable(std::string_view plan) {
    return iniNamesStorable(option::totalsSection(plan), option::kMonthTotalKey);
}

IniValue OptionFile::planRecordValue(std::string_view plan, std::string record) {
    return {option::kPlansSection, std::string(plan), std::move(record)};
}

std::string OptionFile::planTotal(std::string_view plan, PlanTotal total) const {
    return lireini(option::totalsSection(plan), totalKey(total), m_path);
}

bool OptionFile::setPlanTotal(std::string_view plan, PlanTotal total, std::string_view value) const {
    return write({planTotalValue(plan, total, std::string(value))});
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
    return lireiniSectionWhole(option::kRecordsSection, m_path);
}

std::string OptionFile::recordCounter() const {
    return lireini(option::kCounterSection, option::kCounterKey, m_path);
}

IniValue OptionFile::recordValue(int key, std::string line) {
    return {option::kRecordsSection, std::to_string(key), std::move(line)};
}

IniValue OptionFile::counterValue(int counter) {
    return {option::kCounterSection, option::kCounterKey, std::to_string(counter)};
}

bool OptionFile::valueStorable(std::string_view value) {
    return iniValueStorable(value);
}

bool OptionFile::write(const IniValues& values) const {
    IniBatch batch(resolveIniPath(m_path));
    for (const IniValue& v : values)
        batch.set(v.section, v.key, v.value);
    return batch.commit();
}

}  // namespace vq

/*
 * Reads and writes the crash-state file: one section holds the flag and the open connection's
 * figures as text, and another holds a numbered list of ended connections waiting to be stored.
 * Every write collects its keys in an IniBatch and commits them together. That way a flag and the
 * figures it vouches for, or a list and its count, land in one replacement. writeFlag commits with
 * a wait for the disk while writeFigures may defer it.
 */
#include "engine/tempo_file.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "core/ini_store.h"
#include "core/numbers.h"

namespace vq::tempo {
namespace {

// The keys of the crash-state section; of the write functions here, only writeFlag sets the flag
// key.
constexpr const char* kSection = "plantage";
constexpr const char* kFlagKey = "ouinon";
constexpr const char* kLengthKey = "tempspassé";
constexpr const char* kMonthTotalKey = "tempstotal";
constexpr const char* kAllowanceLeftKey = "tempsrestant";
constexpr const char* kDateKey = "date";
constexpr const char* kStartTimeKey = "heuredep";
constexpr const char* kAmountDueKey = "prix";
// The program's own: the connection's volume and the plan's month volume ("received/sent" in bytes;
// empty where none is measured).
constexpr const char* kVolumeKey = "volume";
constexpr const char* kMonthVolumeKey = "volumemois";

// The waiting ended connections: a count, then the fields of each numbered from 1.
constexpr const char* kWaitingSection = "attente";
constexpr const char* kWaitingCountKey = "nombre";
// The text fields of an entry, in the order waitingField indexes them; the entry's number is
// appended, so the second entry's plan sits under "forfait2".
constexpr const char* kWaitingFields[] = {"forfait", "ligne", "temps", "avf", "prix"};
constexpr const char* kWaitingVolumeFields[] = {"volume", "volumemois"};
// More than any run can pile up between two writes that work; a longer list is not ours.
constexpr long long kMaxWaiting = 10000;

// Index 0 is the record's volume and any other index the month volume, matching
// kWaitingVolumeFields.
std::optional<Volume>* waitingVolume(WaitingClosing& w, std::size_t field) {
    return field == 0 ? &w.volume : &w.monthVolume;
}

// An absent volume is written as an empty value.
std::string optionalVolumeText(const std::optional<Volume>& v) {
    return v ? volumeText(*v) : std::string();
}

// `field` must be below 5: 0 is plan, 1 line, 2 monthTotal, 3 allowanceLeft and 4 amountDue, in
// step with kWaitingFields.
std::string* waitingField(WaitingClosing& w, std::size_t field) {
    std::string* fields[] = {&w.plan, &w.line, &w.monthTotal, &w.allowanceLeft, &w.amountDue};
    return fields[field];
}

const char* flagText(ConnectionFlag flag) {
    switch (flag) {
        case ConnectionFlag::NoneOpen:
            return "1";
        case ConnectionFlag::Counting:
            return "2";
        case ConnectionFlag::EndedForUpdate:
            return "3";
    }
    // Reached only for a value outside the three enumerators, which is written as no open
    // connection.
    return "1";
}

// Sets all eight figure keys but not the flag, so each caller decides whether the flag changes in
// the same commit.
void setFigures(IniBatch& batch, const CrashFigures& f) {
    batch.set(kSection, kLengthKey, f.length);
    batch.set(kSection, kMonthTotalKey, f.monthTotal);
    batch.set(kSection, kAllowanceLeftKey, f.allowanceLeft);
    batch.set(kSection, kDateKey, f.date);
    batch.set(kSection, kStartTimeKey, f.startTime);
    batch.set(kSection, kAmountDueKey, f.amountDue);
    batch.set(kSection, kVolumeKey, optionalVolumeText(f.volume));
    batch.set(kSection, kMonthVolumeKey, optionalVolumeText(f.monthVolume));
}

}  // namespace

std::string filePath(const std::string& folder) {
    return folder + "/" + kFileName;
}

std::optional<ConnectionFlag> readFlag(const std::string& path) {
    // Any other text, an empty one included, matches no flag and gives nothing.
    const std::string text = lireini(kSection, kFlagKey, path);
    for (ConnectionFlag flag :
         {ConnectionFlag::NoneOpen, ConnectionFlag::Counting, ConnectionFlag::EndedForUpdate}) {
        if (text == flagText(flag))
            return flag;
    }
    return std::nullopt;
}

bool leftOpen(std::optional<ConnectionFlag> flag) {
    // A missing flag compares unequal to both and counts as not left open.
    return flag == ConnectionFlag::Counting || flag == ConnectionFlag::EndedForUpdate;
}

CrashFigures readFigures(const std::string& path) {
    return CrashFigures{lireini(kSection, kLengthKey, path),
                        lireini(kSection, kMonthTotalKey, path),
                        lireini(kSection, kAllowanceLeftKey, path),
                        lireini(kSection, kDateKey, path),
                        lireini(kSection, kStartTimeKey, path),
                        lireini(kSection, kAmountDueKey, path),
                        parseVolume(lireini(kSection, kVolumeKey, path)),
                        parseVolume(lireini(kSection, kMonthVolumeKey, path))};
}

bool writeFlag(const std::string& path, ConnectionFlag flag, const CrashFigures* figures) {
    IniBatch batch(path);
    if (figures)
        setFigures(batch, *figures);
    batch.set(kSection, kFlagKey, flagText(flag));
    return batch.commit();
}

bool writeFigures(const std::string& path, const CrashFigures& figures,
                  std::chrono::milliseconds flushEvery) {
    IniBatch batch(path);
    setFigures(batch, figures);
    return batch.commitDeferringFlush(flushEvery);
}

std::vector<WaitingClosing> readWaiting(const std::string& path) {
    std::vector<WaitingClosing> waiting;
    const std::optional<long long> count = parseWhole(lireini(kWaitingSection, kWaitingCountKey, path));
    // A missing, unreadable, zero, negative or oversized count gives an empty list without reading
    // any entry.
    if (!count || *count <= 0 || *count > kMaxWaiting)
        return waiting;
    const IniSnapshot file = iniSnapshot(path);
    for (long long i = 1; i <= *count; ++i) {
        WaitingClosing& w = waiting.emplace_back();
        for (std::size_t f = 0; f < std::size(kWaitingFields); ++f)
            *waitingField(w, f) = file.valueOfFolded(kWaitingSection, kWaitingFields[f] + std::to_string(i));
        for (std::size_t f = 0; f < std::size(kWaitingVolumeFields); ++f)
            *waitingVolume(w, f) =
                parseVolume(file.valueOfFolded(kWaitingSection, kWaitingVolumeFields[f] + std::to_string(i)));
    }
    return waiting;
}

bool writeWaiting(const std::string& path, const std::vector<WaitingClosing>& waiting) {
    const std::optional<long long> before = parseWhole(lireini(kWaitingSection, kWaitingCountKey, path));
    IniBatch batch(path);
    const std::size_t stale =
        before && *before > 0 && *before <= kMaxWaiting ? static_cast<std::size_t>(*before) : 0;
    // Entries beyond the new list, up to the old count, are written empty: with 3 stored and 1
    // given, entry 1 gets its values, entries 2 and 3 are blanked, and the count becomes 1.
    for (std::size_t i = 0; i < std::max(waiting.size(), stale); ++i) {
        WaitingClosing w = i < waiting.size() ? waiting[i] : WaitingClosing{};
        for (std::size_t f = 0; f < std::size(kWaitingFields); ++f)
            batch.set(kWaitingSection, kWaitingFields[f] + std::to_string(i + 1), *waitingField(w, f));
        for (std::size_t f = 0; f < std::size(kWaitingVolumeFields); ++f)
            batch.set(kWaitingSection, kWaitingVolumeFields[f] + std::to_string(i + 1),
                      optionalVolumeText(*waitingVolume(w, f)));
    }
    // The count goes in the same commit as the entries, so a reader never sees a count that
    // outruns them.
    batch.set(kWaitingSection, kWaitingCountKey, std::to_string(waiting.size()));
    return batch.commit();
}

}  // namespace vq::tempo

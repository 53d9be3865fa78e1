#include "records/record_store.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/blanks.h"
#include "core/ini_text.h"
#include "core/numbers.h"
#include "core/utf8.h"
#include "records/option_file.h"

namespace vq {
namespace {

constexpr int kMaxKey = kMaxRecords;

// The lines of the record section under keys written as plain numbers from 0 to the last 16-bit key,
// by key, each whole (not cut as a reading of one value is).
std::vector<std::pair<int, std::string>> numberedLines(const OptionFile& file) {
    std::vector<std::pair<int, std::string>> lines;
    for (auto& [name, value] : file.recordLines()) {
        std::optional<long long> key = parseWhole(name);
        if (!key || *key < 0 || *key > kMaxKey || std::to_string(*key) != name)
            continue;
        lines.emplace_back(static_cast<int>(*key), std::move(value));
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The counter the store goes by: the counter written in the file when it is a whole number from 0
// to the last 16-bit key and no record lies above it; otherwise (missing, spoilt, reset by hand) the
// highest key holding a line, so that every record is read and a new one always goes to a free key.
// Lines above a hole at or below a usable counter are not records: a removal writes the key after
// the last record empty and leaves the old lines above it, which appends then overwrite in turn.
int counterFor(const std::vector<std::pair<int, std::string>>& lines, const OptionFile& file) {
    int highestLine = -1;
    int lowestHole = kMaxKey + 1;
    for (const auto& [k, value] : lines) {
        if (value.empty())
            lowestHole = std::min(lowestHole, k);
        else
            highestLine = std::max(highestLine, k);
    }
    std::optional<long long> counter = parseWhole(file.recordCounter());
    if (counter && *counter >= 0 && *counter <= kMaxKey &&
        (*counter >= highestLine || lowestHole <= *counter))
        return static_cast<int>(*counter);
    return std::max(highestLine, 0);
}

// A record line as the store can keep it and read it back unchanged: line breaks become blanks and
// the blanks around the line are dropped (the INI reader drops them too). Empty when nothing is left
// or the line cannot be stored at all.
std::string storableLine(const std::string& line) {
    std::string s = line;
    for (char& c : s) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    s = std::string(trimBlanks(s));
    return !s.empty() && OptionFile::valueStorable(s) ? s : std::string{};
}

// Where a record's volume is stored: its plan as the line spells it (blanks dropped) and the key of
// its start; nothing for a line that is not a record with a readable start, or whose plan cannot
// name a section.
struct VolumePlace {
    std::string_view plan;  // in the line
    std::string key;
};
// Cuts the line as splitRecordLine does, without copying its pieces: a store's load finds the place
// of every record.
std::optional<VolumePlace> volumePlace(std::string_view line) {
    std::string_view fields[4];
    std::size_t from = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::size_t at = line.find(kFieldSeparator, from);
        if (at == std::string_view::npos && i < 3)
            return std::nullopt;
        fields[i] = line.substr(from, at == std::string_view::npos ? at : at - from);
        from = at + kFieldSeparator.size();
    }
    std::optional<std::string> key = option::recordVolumeKey(trimBlanks(fields[2]), trimBlanks(fields[1]));
    if (!key)
        return std::nullopt;
    return VolumePlace{trimBlanks(fields[3]), std::move(*key)};
}

}  // namespace

bool samePlan(std::string_view a, std::string_view b) {
    return ini::foldName(trimBlanks(a)) == ini::foldName(trimBlanks(b));
}

std::optional<long long> RecordStore::storedCount() const {
    return parseWhole(m_file.recordCounter());
}

bool RecordStore::keepsWhole(const std::string& line) {
    return !line.empty() && storableLine(line) == trimBlanks(line);
}

std::string makeRecordLine(std::string_view duration, std::string_view startTime, std::string_view date,
                           std::string_view plan) {
    std::string line;
    line.reserve(duration.size() + startTime.size() + date.size() + plan.size() + 3 * kFieldSeparator.size());
    line.append(duration).append(kFieldSeparator);
    line.append(startTime).append(kFieldSeparator);
    line.append(date).append(kFieldSeparator);
    line.append(plan);
    return line;
}

std::vector<std::string> splitRecordLine(std::string_view line) {
    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (;;) {
        std::size_t at = line.find(kFieldSeparator, from);
        if (at == std::string_view::npos) {
            pieces.emplace_back(line.substr(from));
            return pieces;
        }
        pieces.emplace_back(line.substr(from, at - from));
        from = at + kFieldSeparator.size();
    }
}

RecordStore::RecordStore(std::string optionPath) : m_file(std::move(optionPath)) {}

std::optional<Volume> RecordStore::volumeAt(int position) const {
    if (position < 0 || position >= count())
        return std::nullopt;
    return m_volumes[static_cast<std::size_t>(position)];
}

void RecordStore::addVolumeValue(IniValues& values, const std::string& line, std::optional<Volume> volume) {
    std::optional<VolumePlace> place = volumePlace(line);
    if (!place || !OptionFile::totalsStorable(place->plan))
        return;
    values.push_back(volume ? OptionFile::recordVolumeValue(place->plan, std::move(place->key), *volume)
                            : OptionFile::recordVolumeRemoval(place->plan, std::move(place->key)));
}

void RecordStore::load() {
    m_lines.clear();
    m_whole.clear();
    m_keys.clear();
    m_volumes.clear();
    m_dirty = false;
    m_unwritten.clear();
    // One reading of the section rather than one lookup per key: a counter may stand far above the
    // few lines the file holds.
    std::vector<std::pair<int, std::string>> lines = numberedLines(m_file);
    m_counter = counterFor(lines, m_file);
    for (auto& [k, line] : lines) {
        if (k > m_counter)
            break;
        if (line.empty())
            continue;
        // The list holds what a reading of the key gives; a line that reading cuts keeps its whole
        // text for the rewrites, which must not shorten it.
        const std::size_t cut = utf8::firstCharacters(line, ini::kMaxValueChars).size();
        if (cut < line.size())
            m_whole.emplace(m_lines.size(), line);
        line.resize(cut);
        m_lines.push_back(std::move(line));
        m_keys.push_back(k);
    }
    loadVolumes();
    notify();
}

void RecordStore::loadVolumes() {
    // One reading of the file for all records, and nothing kept of it beside each record's volume. A
    // plan that cannot name a section has no volumes to find.
    const RecordVolumes stored = m_file.recordVolumes();
    m_volumes.assign(m_lines.size(), StoredVolume());
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (std::optional<VolumePlace> place = volumePlace(m_lines[i]))
            m_volumes[i] = stored.find(place->plan, place->key);
    }
}

bool RecordStore::append(const std::string& line, const IniValues& given, std::optional<Volume> volume) {
    std::string stored = storableLine(line);
    if (stored.empty() || count() >= kMaxKey)
        return false;
    IniValues alongside = given;
    if (volume)
        addVolumeValue(alongside, stored, volume);
    m_volumes.push_back(volume);
    // The counter has reached the last 16-bit key while holes remain: renumber first.
    if (m_counter >= kMaxKey && !m_dirty)
        m_dirty = true;
    m_lines.push_back(stored);
    if (m_dirty) {
        m_keys.push_back(0);
        bool ok = rewrite(0, alongside);
        notify();
        return ok;
    }
    const int key = m_counter + 1;
    m_keys.push_back(key);
    m_counter = key;
    // The line and the counter go into one replacement of the file: the new record and the counter
    // that makes the loader read it appear together, or neither does.
    IniValues values{OptionFile::recordValue(key, stored), OptionFile::counterValue(key)};
    values.insert(values.end(), alongside.begin(), alongside.end());
    bool ok = m_file.write(values);
    if (!ok) {
        m_dirty = true;
        keepUnwritten(alongside);
    }
    notify();
    return ok;
}

bool RecordStore::replace(int position, const std::string& line, const IniValues& given) {
    if (position < 0 || position >= count())
        return false;
    std::string stored = storableLine(line);
    if (stored.empty())
        return false;
    // The volume moves to the record's new date, start time and plan.
    IniValues alongside = given;
    if (const std::optional<Volume> volume = m_volumes[static_cast<std::size_t>(position)]) {
        addVolumeValue(alongside, m_lines[static_cast<std::size_t>(position)], std::nullopt);
        addVolumeValue(alongside, stored, volume);
    }
    m_lines[static_cast<std::size_t>(position)] = stored;
    m_whole.erase(static_cast<std::size_t>(position));
    bool ok;
    if (m_dirty) {
        ok = rewrite(0, alongside);
    } else {
        IniValues values{OptionFile::recordValue(m_keys[static_cast<std::size_t>(position)], stored)};
        values.insert(values.end(), alongside.begin(), alongside.end());
        ok = m_file.write(values);
        if (!ok) {
            m_dirty = true;
            keepUnwritten(alongside);
        }
    }
    notify();
    return ok;
}

bool RecordStore::removeAt(int position, const IniValues& given) {
    if (position < 0 || position >= count())
        return false;
    IniValues alongside = given;
    if (m_volumes[static_cast<std::size_t>(position)])
        addVolumeValue(alongside, m_lines[static_cast<std::size_t>(position)], std::nullopt);
    m_volumes.erase(m_volumes.begin() + position);
    m_lines.erase(m_lines.begin() + position);
    std::map<std::size_t, std::string> whole;
    for (auto& [at, text] : m_whole) {
        if (at != static_cast<std::size_t>(position))
            whole.emplace(at < static_cast<std::size_t>(position) ? at : at - 1, std::move(text));
    }
    m_whole = std::move(whole);
    m_keys.erase(m_keys.begin() + position);
    bool ok = rewrite(position, alongside);
    notify();
    return ok;
}

bool RecordStore::retirer(std::string_view plan, const IniValues& given, std::optional<Date> before) {
    const auto goes = [&](const std::string& line) {
        auto fields = splitRecordLine(line);
        if (fields.size() < 4)
            return true;
        if (!samePlan(fields[3], plan))
            return false;
        if (!before)
            return true;
        const std::optional<Date> day = parseDateText(fields[2]);
        return !day || *day < *before;
    };
    // What the list was, for a removal that cannot be written: it must not be stored by the next
    // write that succeeds.
    const std::vector<std::string> lines = m_lines;
    const std::map<std::size_t, std::string> whole = m_whole;
    const std::vector<int> keys = m_keys;
    const std::vector<StoredVolume> volumes = m_volumes;
    const int counter = m_counter;
    const bool dirty = m_dirty;
    const IniValues unwritten = m_unwritten;

    std::size_t kept = 0;
    std::size_t firstRemoved = m_lines.size();
    std::map<std::size_t, std::string> keptWhole;
    IniValues alongside = given;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (goes(m_lines[i])) {
            firstRemoved = std::min(firstRemoved, i);
            if (m_volumes[i])
                addVolumeValue(alongside, m_lines[i], std::nullopt);
            continue;
        }
        if (kept != i) {
            m_lines[kept] = std::move(m_lines[i]);
            m_keys[kept] = m_keys[i];
            m_volumes[kept] = m_volumes[i];
        }
        if (auto w = m_whole.find(i); w != m_whole.end())
            keptWhole.emplace(kept, std::move(w->second));
        ++kept;
    }
    m_lines.resize(kept);
    m_keys.resize(kept);
    m_volumes.resize(kept);
    m_whole = std::move(keptWhole);
    const bool ok = rewrite(static_cast<int>(firstRemoved), alongside);
    if (!ok) {
        m_lines = lines;
        m_whole = whole;
        m_keys = keys;
        m_volumes = volumes;
        m_counter = counter;
        m_dirty = dirty;
        m_unwritten = unwritten;
    }
    notify();
    return ok;
}

bool RecordStore::rewrite(int unchangedBefore, const IniValues& alongside) {
    const int n = count();
    // Lines before the first removed one that already sit under their own position's key are in
    // the file as the rewrite would put them (keys ascend from 0 or more, so checking the last of
    // them is enough); a failed write earlier means nothing in the file can be trusted.
    int from = 0;
    if (!m_dirty && unchangedBefore > 0 && unchangedBefore <= n &&
        m_keys[static_cast<std::size_t>(unchangedBefore - 1)] == unchangedBefore - 1)
        from = unchangedBefore;
    IniValues values;
    for (int k = from; k < n; ++k) {
        const auto i = static_cast<std::size_t>(k);
        auto w = m_whole.find(i);
        values.push_back(OptionFile::recordValue(k, w == m_whole.end() ? m_lines[i] : w->second));
    }
    values.push_back(OptionFile::recordValue(n, ""));
    values.push_back(OptionFile::counterValue(n));
    values.insert(values.end(), m_unwritten.begin(), m_unwritten.end());
    values.insert(values.end(), alongside.begin(), alongside.end());
    // The list is renumbered whether or not the file could be replaced: it stays the reference, and
    // a failed replacement is made good by the next operation, which rewrites everything again.
    m_keys.resize(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k)
        m_keys[static_cast<std::size_t>(k)] = k;
    m_counter = n;
    bool ok = m_file.write(values);
    m_dirty = !ok;
    if (ok)
        m_unwritten.clear();
    else
        keepUnwritten(alongside);
    return ok;
}

void RecordStore::keepUnwritten(const IniValues& values) {
    for (const IniValue& v : values) {
        auto same = [&v](const IniValue& u) { return u.section == v.section && u.key == v.key; };
        m_unwritten.erase(std::remove_if(m_unwritten.begin(), m_unwritten.end(), same), m_unwritten.end());
        m_unwritten.push_back(v);
    }
}

bool RecordStore::flush() {
    return !m_dirty || rewrite();
}

void RecordStore::notify() {
    changed();
}

}  // namespace vq

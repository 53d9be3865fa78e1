#pragma once
// The connection records: the in-memory list and its copy in "option.ini" (the records section and
// its counter), changed together by every operation, and each record's volume (option_file.h says
// where it is kept), which follows its record through every operation.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dates.h"
#include "core/listeners.h"
#include "core/translator.h"
#include "core/volume.h"
#include "records/option_file.h"

namespace vq {

inline constexpr std::string_view kFieldSeparator = "     |     ";
// Keys, the counter and list positions are 16-bit numbers: a store holds at most this many records.
inline constexpr int kMaxRecords = 32767;
// The longest plan name whose records all read back whole: a value reads back at most 254
// characters, and the rest of a record takes 60 (a three-digit duration, the start time, the date
// and three separators).
inline constexpr std::size_t kMaxPlanNameChars = 194;
inline constexpr const char* kPlanNameTooLongMessage =
    QT_TRANSLATE_NOOP("Varlotte", "Le nom du forfait est trop long : 194 caractères au plus.");

// The record line: duration, start time, date and plan joined by the field separator.
std::string makeRecordLine(std::string_view duration, std::string_view startTime, std::string_view date,
                           std::string_view plan);
// The pieces of a line cut at every separator (a well-formed line has at least four).
std::vector<std::string> splitRecordLine(std::string_view line);
// Whether two plan names are the same plan, by the rule the files match names by: the blanks around
// them dropped ("Soir " and "Soir" are stored as one plan) and without regard to case ("MAISON"
// reads and writes the totals of "Maison").
bool samePlan(std::string_view a, std::string_view b);

class RecordStore {
public:
    // The store and "option.ini"'s door, which it and every other user of the file goes through.
    explicit RecordStore(std::string optionPath);
    const OptionFile& optionFile() const { return m_file; }

    const std::vector<std::string>& lines() const { return m_lines; }
    // The data the record at a list position received and sent; nothing when unknown (a record added
    // by hand, or counted where no volume is measured).
    std::optional<Volume> volumeAt(int position) const;
    int count() const { return static_cast<int>(m_lines.size()); }
    bool full() const { return count() >= kMaxRecords; }
    // The counter as the file holds it now, when it is a whole number (the loader may go by another).
    std::optional<long long> storedCount() const;
    // Whether `line` can be stored and read back as it is (not empty, short enough, one line).
    static bool keepsWhole(const std::string& line);

    // Called after every operation, so that the records window can show the new list.
    Listener changed;

    // Clears the list and reads keys "0" to the counter, holes skipped. A line longer than a value
    // reads is listed cut, as a reading gives it, and written back whole while it is not changed.
    void load();
    // Adds a line at the end under key = counter + 1; the line and the counter are one replacement
    // of the file. Every operation returns false when the file could not be written (the list is
    // changed all the same, and the next operation rewrites the whole store) or, for append and
    // replace, when the line is empty or the store is full (nothing changes then). The record's
    // `volume` is stored in the same replacement.
    bool append(const std::string& line, const IniValues& alongside = {},
                std::optional<Volume> volume = std::nullopt);
    // Replaces the line at a list position, under the key that holds it; the record keeps its volume
    // whatever its new date, start time and plan.
    bool replace(int position, const std::string& line, const IniValues& alongside = {});
    // Removes the line at a list position and rewrites the store.
    bool removeAt(int position, const IniValues& alongside = {});
    // Removes every line of `plan` (and every malformed line) and rewrites the store, with
    // `alongside` in the same replacement of the file. With `before`, only the plan's lines dated
    // before that day go (and those whose date cannot be read): a month that starts keeps its own.
    // A removal that cannot be written changes nothing, in the list or in the file.
    bool retirer(std::string_view plan, const IniValues& alongside = {},
                 std::optional<Date> before = std::nullopt);
    // Writes the whole store when an earlier write failed; true when the file holds the list.
    bool flush();
    // Values given alongside changes that could not be written yet (the next write that succeeds
    // stores them with the records, so that both reach the file together).
    const IniValues& unwritten() const { return m_unwritten; }

private:
    // Writes the list under keys "0" to n-1, key n empty and the counter n, in one replacement of the
    // file; lines before position `unchangedBefore` are skipped when the file already has them there.
    bool rewrite(int unchangedBefore = 0, const IniValues& alongside = {});
    void notify();
    void keepUnwritten(const IniValues& values);
    // Adds to `values` the entry that stores (or, with nothing, removes) the volume of `line`, when
    // the line is a record whose volume can be stored.
    void loadVolumes();
    static void addVolumeValue(IniValues& values, const std::string& line, std::optional<Volume> volume);

    OptionFile m_file;
    std::vector<std::string> m_lines;
    // The whole text of the rare lines that reading cut, by list position.
    std::map<std::size_t, std::string> m_whole;
    std::vector<int> m_keys;  // the key holding each line
    // A record's volume in 16 bytes: an unknown one holds a count of bytes received that no interface
    // reaches.
    class StoredVolume {
    public:
        StoredVolume() = default;
        StoredVolume(std::optional<Volume> volume) : m_volume(volume ? *volume : Volume{kUnknown, 0}) {}
        operator std::optional<Volume>() const {
            return m_volume.received == kUnknown ? std::nullopt : std::optional<Volume>(m_volume);
        }
        explicit operator bool() const { return m_volume.received != kUnknown; }

    private:
        static constexpr std::uint64_t kUnknown = ~std::uint64_t{0};
        Volume m_volume{kUnknown, 0};
    };
    std::vector<StoredVolume> m_volumes;  // each line's volume
    int m_counter = 0;                    // the highest key the list may hold (-1: none)
    bool m_dirty = false;                 // a write failed: the file lags behind the list
    IniValues m_unwritten;
};

}  // namespace vq

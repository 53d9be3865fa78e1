/*
 * Builds a CSV export of the record lines and writes it to a file the user picks, refusing any
 * target that would replace one of the program's data files. recordsCsv splits each line, keeps it
 * only if selected accepts it, and writes its fields through appendField. writeRecordsCsv checks
 * the path with isDataFile before handing the text to ini::replaceFile. exportRecordsCsv wraps
 * this in the save dialog and the error messages. Data files are matched by file identity where
 * the system gives one, else by case-folded name in the same folder.
 */
#include "records/csv_export.h"

#include <charconv>
#include <utility>

#include "core/blanks.h"
#include "core/dates.h"
#include "core/duration.h"
#include "core/ini_fs.h"
#include "core/ini_text.h"

namespace vq {
namespace {

constexpr const char* kCrLf = "\r\n";

// A field as RFC 4180 writes it: quoted when it holds a comma, a quotation mark or a line break,
// its quotation marks doubled.
void appendField(std::string& out, std::string_view field) {
    // A field with none of these characters is written bare. Otherwise `5"` becomes `"5"""`:
    // quotes around it and its quotation mark doubled.
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        out.append(field);
        return;
    }
    out += '"';
    for (char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

// When either text cannot be parsed, the stored texts are kept as they are (the date alone when
// the time is empty), so the column never loses what was stored.
std::string isoStart(const std::string& date, const std::string& time) {
    std::optional<Date> d = parseDateText(date);
    std::optional<TimeOfDay> t = parseTimeText(time);
    if (!d || !t)
        return time.empty() ? date : date + " " + time;
    return isoDateText(*d) + "T" + timeText(*t);
}

// fields[3] is the plan and fields[2] the date; the caller has already checked that there are at
// least four fields. The plan is compared with samePlan, not ==, and a month filter drops any
// record whose date cannot be read.
bool selected(const std::vector<std::string>& fields, const CsvSelection& selection) {
    if (!selection.plan.empty() && !samePlan(fields[3], selection.plan))
        return false;
    if (!selection.month)
        return true;
    std::optional<Date> d = parseDateText(fields[2]);
    return d && d->year == selection.month->year && d->month == selection.month->month;
}

// A path cut into its folder ("." for none) and its name.
std::pair<std::string, std::string> folderAndName(const std::string& path) {
#ifdef _WIN32
    // On Windows either separator cuts the path; elsewhere only '/'.
    const std::size_t slash = path.find_last_of("/\\");
#else
    const std::size_t slash = path.rfind('/');
#endif
    if (slash == std::string::npos)
        return {".", path};
    // A path directly under the root keeps "/" as its folder. "a/b.csv" gives {"a", "b.csv"}, and
    // "b.csv" gives {".", "b.csv"}.
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// The same file or folder by identity. A system that gives no identity (0, as some give for folders)
// tells nothing this way.
bool sameEntry(const ini::Probe& a, const ini::Probe& b) {
    // Both identities being zero would compare equal, so a nonzero identity is required before
    // device and inode are compared.
    return a.kind != ini::Kind::Missing && a.kind == b.kind && (a.stamp.device != 0 || a.stamp.inode != 0) &&
           a.stamp.device == b.stamp.device && a.stamp.inode == b.stamp.inode;
}

// The same folder: by identity where the system gives one, else by its absolute path, without
// regard to case as the system matches names.
bool sameFolder(const std::string& a, const std::string& b) {
    const ini::Probe pa = ini::probe(a);
    // Only a's probe decides the method: if a has an identity, b must have the same one.
    if (pa.stamp.device != 0 || pa.stamp.inode != 0)
        return sameEntry(pa, ini::probe(b));
    return ini::foldName(ini::absoluteFolder(a)) == ini::foldName(ini::absoluteFolder(b));
}

}  // namespace

// Accepts exactly seven characters with '-' at index 4, and from_chars must consume all four year
// characters. "2026-12" gives {2026, 12}; "2026-13" gives nothing.
std::optional<YearMonth> parseYearMonth(std::string_view text) {
    if (text.size() != 7 || text[4] != '-')
        return std::nullopt;
    int year = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + 4, year);
    const int month = twoDigitNumber(text.substr(5, 2));
    if (ec != std::errc() || end != text.data() + 4 || month < 1 || month > 12)
        return std::nullopt;
    return YearMonth{year, month};
}

// The plan is trimmed of blanks so it matches records the same way selected compares plans.
std::optional<CsvSelection> selectionOf(const std::string& line) {
    std::vector<std::string> fields = splitRecordLine(line);
    if (fields.size() < 4)
        return std::nullopt;
    std::optional<Date> d = parseDateText(fields[2]);
    if (!d)
        return std::nullopt;
    return CsvSelection{std::string(trimBlanks(fields[3])), YearMonth{d->year, d->month}};
}

std::string recordsCsv(const std::vector<std::string>& lines, const CsvSelection& selection,
                       const RecordVolumeAt& volumes) {
    // The header's six columns are in the same order as the six values appended for each record
    // below.
    std::string out = "Durée (s),Durée,Début,Forfait,Reçu (octets),Envoyé (octets)";
    out += kCrLf;
    // position counts every line, not only the selected ones, so volumes is asked about the
    // record's own list position.
    for (std::size_t position = 0; position < lines.size(); ++position) {
        std::vector<std::string> fields = splitRecordLine(lines[position]);
        if (fields.size() < 4 || !selected(fields, selection))
            continue;
        // A duration that cannot be read leaves the seconds column empty rather than dropping the
        // row.
        std::optional<std::int64_t> seconds = durationSeconds(fields[0]);
        appendField(out, seconds ? std::to_string(*seconds) : std::string());
        out += ',';
        appendField(out, fields[0]);
        out += ',';
        appendField(out, isoStart(fields[2], fields[1]));
        out += ',';
        appendField(out, trimBlanks(fields[3]));
        // With no volumes function (the default), both byte columns stay empty. The counts are
        // digits, so they are appended without appendField.
        const std::optional<Volume> volume = volumes ? volumes(static_cast<int>(position)) : std::nullopt;
        out += ',';
        out += volume ? std::to_string(volume->received) : std::string();
        out += ',';
        out += volume ? std::to_string(volume->sent) : std::string();
        out += kCrLf;
    }
    return out;
}

bool isDataFile(const std::string& target, const std::vector<std::string>& dataFiles) {
    // A link is judged by the file it names: the export would write through it.
    const std::string written = ini::finalTarget(target);
    const ini::Probe file = ini::probe(written);
    const auto [dir, name] = folderAndName(written);
    const std::string foldedName = ini::foldName(name);
    // Each data file gets two tests: the same identity (a hard link or another path to it) or the
    // same folded name in the same folder.
    for (const std::string& dataFile : dataFiles) {
        if (sameEntry(file, ini::probe(dataFile)))
            return true;
        const auto [dataDir, dataName] = folderAndName(dataFile);
        if (foldedName == ini::foldName(dataName) && sameFolder(dir, dataDir))
            return true;
    }
    return false;
}

CsvWrite writeRecordsCsv(const RecordStore& store, const CsvSelection& selection, const std::string& path,
                         const std::vector<std::string>& dataFiles) {
    const auto [dir, name] = folderAndName(path);
    // An empty name (a path ending in a separator), "." or ".." cannot name a file, so it fails
    // before any check or write.
    if (name.empty() || name == "." || name == "..")
        return CsvWrite::Failed;
    if (isDataFile(path, dataFiles))
        return CsvWrite::DataFile;
    const std::string csv =
        recordsCsv(store.lines(), selection, [&store](int position) { return store.volumeAt(position); });
    // The text is built in full before the write, and nothing is written when the path names a
    // data file.
    return ini::replaceFile(dir, name, csv, false) ? CsvWrite::Written : CsvWrite::Failed;
}

bool exportRecordsCsv(const RecordStore& store, Dialogs& dialogs, const CsvSelection& selection,
                      const std::vector<std::string>& dataFiles) {
    std::string suggested = "connexions";
    // The plan's '/' and '\' become '-' so the suggested name cannot add folders. Plan "A/B" in
    // month 2026-3 gives "connexions-A-B-2026-03.csv".
    if (!selection.plan.empty())
        suggested += "-" + selection.plan;
    for (char& c : suggested) {
        if (c == '/' || c == '\\')
            c = '-';
    }
    if (selection.month)
        suggested += "-" + zeroPadded(selection.month->year, 4) + "-" + zeroPadded(selection.month->month, 2);
    std::optional<std::string> path = dialogs.askSaveFileName(kCsvExportTitle, suggested + ".csv");
    // A cancelled dialog or an empty name returns false without any message.
    if (!path || path->empty())
        return false;
    switch (writeRecordsCsv(store, selection, *path, dataFiles)) {
        case CsvWrite::Written:
            return true;
        case CsvWrite::DataFile:
            dialogs.show(fillText(dialogs.localized(QT_TRANSLATE_NOOP(
                                      "Varlotte",
                                      "« %1 » est un fichier de données du compteur : l'export "
                                      "ne le remplace pas. Choisissez un autre fichier.")),
                                  {*path}),
                         kCsvExportTitle, DialogButtons::Ok, DialogIcon::Exclamation);
            return false;
        case CsvWrite::Failed:
            // Leaves the switch to reach the write-failure message below.
            break;
    }
    dialogs.show(
        fillText(dialogs.localized(QT_TRANSLATE_NOOP("Varlotte", "Impossible d'écrire le fichier « %1 ».")),
                 {*path}),
        kCsvExportTitle, DialogButtons::Ok, DialogIcon::Stop);
    return false;
}

}  // namespace vq

#pragma once
// The text of an INI file: case-blind names, the encodings met in practice (UTF-8, and the
// Windows-1252 or UTF-16LE of files written on Windows), parsing into an index, and edits that
// change only the lines of the written keys.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vq::ini {

inline constexpr std::size_t kMaxValueChars = 254;

// The case-blind form of a UTF-8 name: ASCII and Latin-1 letters (and the other letters of
// Windows-1252: Œ, Š, Ž, Ÿ) folded to lower case; every other byte kept.
std::string foldName(std::string_view utf8);
std::string cp1252ToUtf8(std::string_view bytes);
// Every line that is not UTF-8 converted from Windows-1252, the others kept: the file as it reads
// (a leading UTF-8 byte-order mark kept too).
std::string linesToUtf8(std::string_view bytes);
// Nothing when a character has no Windows-1252 byte (or `utf8` is not valid UTF-8).
std::optional<std::string> utf8ToCp1252(std::string_view utf8);

struct Write {
    std::string section, key, value;  // UTF-8, names already checked
    bool remove = false;              // the key's line goes instead (nothing when there is none)
};

// One parsed file. Offsets point into bytes(); names in the index are folded UTF-8. A file that
// starts with the UTF-16LE byte-order mark is held, and edited, as its UTF-8 text. A section's keys
// are indexed the first time one of them is looked up, not when the file is parsed: the largest
// sections (the records and their volumes) are read whole, and while the program counts nothing
// looks one of their keys up.
class Document {
public:
    explicit Document(std::string bytes);

    // The text parsed: the file's bytes, or the UTF-8 text of a UTF-16LE file.
    const std::string& bytes() const { return m_bytes; }
    // The bytes the document was made from.
    const std::string& fileBytes() const;
    // The value as read (blanks dropped, quotes removed, cut), or nothing; it lives as long as the
    // document.
    std::optional<std::string_view> find(std::string_view foldedSection, std::string_view foldedKey) const;
    // A key as the file spells it (case and all), or nothing when the section has no such key.
    std::optional<std::string> spelling(std::string_view foldedSection, std::string_view foldedKey) const;
    // Every key of a section (folded) with its value as read, in the file's order; with `whole`,
    // values are not cut. Reads the section's lines without indexing them.
    std::vector<std::pair<std::string, std::string>> entries(const std::string& foldedSection,
                                                             bool whole = false) const;
    // Every key of a section as the file spells it (UTF-8), in the file's order.
    std::vector<std::string> keyNames(const std::string& foldedSection) const;

    // True when the key exists and its line already says `value` exactly (writing it changes nothing).
    bool holds(const Write& w) const;
    // The text with `writes` applied (later writes of one key win); `changed` false and an empty
    // text when no byte would change. Nothing when a line of a Windows-1252 file cannot be written
    // so that it reads back: a character Windows-1252 lacks, or bytes that would pass for UTF-8.
    std::optional<std::string> withWrites(const std::vector<Write>& writes, bool& changed) const;

private:
    // Names are looked up by view: a lookup builds no string.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
    };
    template <typename T>
    using ByName = std::unordered_map<std::string, T, NameHash, std::equal_to<>>;

    // A value that reads as its bytes in the file is not copied: a store of many records holds each
    // once. Only the others (Windows-1252 lines, values cut) keep their reading in `decoded`; only
    // names whose case-blind form differs from their bytes keep that form in `names`. An entry of
    // the index is 28 bytes.
    // Offsets are 32-bit, which keeps an entry of the index small; a line that ends 4 GiB or more
    // into the file is not indexed.
    static constexpr std::uint32_t kInText = static_cast<std::uint32_t>(-1);
    struct KeyLine {
        std::uint32_t lineStart;
        std::uint32_t toEquals, toContentEnd;
        // The value's reading is the line's own text after "=" (blanks dropped, quotes removed),
        // found again when read, or the index of its reading in the section's `decoded`; the folded
        // name likewise the text before "=", or its index in the section's `names`.
        std::uint32_t decoded, name;
        std::uint32_t hash;  // of the folded name
        bool cp1252;         // the line reads as Windows-1252
        std::size_t equals() const { return std::size_t{lineStart} + toEquals; }
        std::size_t contentEnd() const { return std::size_t{lineStart} + toContentEnd; }
    };
    // A section's keys, first occurrence of each, in file order, with an open-addressing table of
    // their positions: a few dozen bytes a key, in a handful of allocations that a file of tens of
    // thousands of records gives back whole when it is parsed again.
    struct Index {
        std::vector<KeyLine> keys;
        std::vector<std::uint32_t> slots;  // 1 + an index into `keys`, 0 for a free slot
        std::vector<std::string> decoded;
        std::vector<std::string> names;
    };
    struct Section {
        std::size_t bodyStart = 0, bodyEnd = 0;  // its lines, from after its header to the next header
        std::size_t appendAt = 0;     // just after the line ending of its last key line (or header)
        bool appendNeedsEol = false;  // that line is the file's last and has no line ending
        mutable Index index;          // made once by keysOf() (a parsed file is shared)
        mutable std::once_flag indexed;
    };
    // A line of the file that is not blank: where it starts, where its content and its line ending
    // end, its text without the blanks around it, and the blanks before it.
    struct Line {
        std::size_t start, contentEnd, eolEnd, indent;
        std::string_view text;
        bool cp1252;  // the line reads as Windows-1252
    };
    template <typename F>
    void forEachLine(std::size_t from, std::size_t to, F&& f) const;
    // Calls `f(line, "=" in line.text, raw name)` for each key line of a section, every occurrence.
    template <typename F>
    void forEachKeyLine(const Section& section, F&& f) const;
    const Index& keysOf(const Section& section) const;
    void makeIndex(const Section& section) const;
    static std::uint32_t nameHash(std::string_view foldedName);
    std::string_view nameOf(const Index& index, const KeyLine& line) const;
    const KeyLine* findKey(const Index& index, std::string_view foldedKey) const;
    // Indexes `line` under `foldedName` unless the section has that key already; false then.
    bool addKey(Index& index, KeyLine line, std::string foldedName, std::string_view rawName) const;
    // The text of a key line before "=" and after it, as read.
    std::string_view rawName(const KeyLine& line) const;
    std::string_view rawValue(const KeyLine& line) const;

    void parse();
    std::string_view valueOf(const Index& index, const KeyLine& line) const;
    const KeyLine* keyLine(std::string_view section, std::string_view key) const;
    std::optional<std::string> encode(std::string_view utf8, bool cp1252) const;
    // Where a new value starts on a key line: after "=" and, unless the value brings its own, the
    // blanks that followed it ("key = value" keeps its look).
    std::size_t valueStart(const KeyLine& line, std::string_view encodedValue) const;
    std::string decode(std::string_view raw, bool cp1252) const;
    // A name of the file in its case-blind form.
    std::string decodedName(std::string_view raw, bool cp1252) const;

    std::string m_bytes;
    std::string m_utf16;  // the file's bytes when it is UTF-16LE
    bool m_cp1252 = false;
    std::string m_eol = "\n";
    ByName<Section> m_sections;
};

}  // namespace vq::ini

/*
 * Turns an INI file's bytes into text it can search and edit. UTF-16LE input is converted to
 * UTF-8, and a file that is not valid UTF-8 as a whole is read line by line as Windows-1252 or
 * UTF-8. parse() records only each section's byte range and append point. A section's keys are
 * indexed on the first lookup through keysOf(), as compact KeyLine records that point back into
 * m_bytes, with a side table for readings that differ from the text. find, spelling, keyNames and
 * holds go through that index; entries scans lines directly. withWrites gathers writes into line
 * replacements, removals and appended keys or sections, then splices them into a copy of the text
 * in offset order.
 */
#include "core/ini_text.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "core/blanks.h"
#include "core/utf8.h"

namespace vq::ini {
namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Windows-1252 bytes 0x80-0x9F; the five bytes it leaves undefined map to the C1 controls.
constexpr char32_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool isEol(char c) {
    return c == '\r' || c == '\n';
}

// Where the line that starts at `from` ends (its first CR or LF), s.size() when it runs to the end.
// Two memchr calls rather than a byte-by-byte loop: the files are mostly long runs of plain text.
std::size_t lineEnd(std::string_view s, std::size_t from) {
    // The CR search stops at the first LF, because a CR after it belongs to a later line. Example:
    // "a\r\nb" from 0 finds LF at 2 and CR at 1, so the line ends at 1. `from` must not exceed
    // s.size().
    const char* begin = s.data() + from;
    const std::size_t left = s.size() - from;
    const void* lf = std::memchr(begin, '\n', left);
    const std::size_t toLf = lf ? static_cast<const char*>(lf) - begin : left;
    const void* cr = std::memchr(begin, '\r', toLf);
    return from + (cr ? static_cast<const char*>(cr) - begin : toLf);
}

// A NUL ends the name or value it is in, as it ends a string on the system that wrote the file.
std::string_view beforeNul(std::string_view s) {
    // With no NUL, find gives npos and substr keeps the whole view.
    return s.substr(0, s.find('\0'));
}

// The text of a file saved as UTF-16LE (its byte-order mark already skipped); a lone surrogate
// becomes U+FFFD and an odd last byte is dropped.
std::string utf16leToUtf8(std::string_view b) {
    // One little-endian 16-bit unit; callers keep i + 1 inside b.
    auto unit = [&](std::size_t i) {
        const auto low = static_cast<unsigned char>(b[i]), high = static_cast<unsigned char>(b[i + 1]);
        return static_cast<char32_t>(low | high << 8);
    };
    std::string out;
    out.reserve(b.size());
    // The i + 1 bound is what drops an odd final byte.
    for (std::size_t i = 0; i + 1 < b.size(); i += 2) {
        char32_t cp = unit(i);
        // A high surrogate followed by a low one forms one code point. Example: D83D DE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 3 < b.size() && unit(i + 2) >= 0xDC00 &&
            unit(i + 2) <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            // Skips the low unit; the loop step skips the next two bytes.
            i += 2;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        utf8::append(out, cp);
    }
    return out;
}

bool isAscii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// A line written in Windows-1252 reads back as written only when the reader cannot take it for
// UTF-8: it is not valid UTF-8, or it is ASCII (where both read alike).
bool readsAsCp1252(std::string_view line) {
    return isAscii(line) || !utf8::isValid(line);
}

// Only a matching pair of the same quote character is removed, so "\"\"" becomes empty and a lone
// quote stays.
std::string_view unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

}  // namespace

std::string foldName(std::string_view s) {
    std::string out(s);
    for (std::size_t i = 0; i < out.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        // Every change is made in place with the same byte count, so the output is always as long
        // as the input. The unsigned char cast sends bytes below 'A' to 191 or more, so the one
        // test covers 'A'..'Z' only.
        if (c < 0xC3) {  // most bytes: only ASCII capitals change
            if (static_cast<unsigned char>(c - 'A') < 26)
                out[i] = static_cast<char>(c + 32);
        } else if (i + 1 < out.size()) {
            unsigned char n = static_cast<unsigned char>(out[i + 1]);
            // C3 80..9E encode U+00C0..U+00DE; adding 0x20 to the second byte gives the lower-case
            // letter under the same lead byte. Example: É (C3 89) becomes é (C3 A9).
            if (c == 0xC3 && n >= 0x80 && n <= 0x9E && n != 0x97) {  // À..Þ except ×
                out[++i] = static_cast<char>(n + 0x20);
            } else if (c == 0xC5 && (n == 0x92 || n == 0xA0 || n == 0xBD)) {  // Œ Š Ž
                // Œ, Š and Ž (U+0152, U+0160, U+017D) each have their lower case at the next code
                // point, which here is the next second byte.
                out[++i] = static_cast<char>(n + 1);
            } else if (c == 0xC5 && n == 0xB8) {  // Ÿ -> ÿ
                // Ÿ (U+0178) folds to ÿ (U+00FF), which also takes two bytes but has another lead
                // byte.
                out[i] = static_cast<char>(0xC3);
                out[++i] = static_cast<char>(0xBF);
            }
        }
    }
    return out;
}

std::string cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char ch : bytes) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x80)
            out += ch;
        else
            utf8::append(out, c < 0xA0 ? kCp1252High[c - 0x80] : char32_t(c));
    }
    return out;
}

std::string linesToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    // A UTF-8 byte-order mark is copied unchanged and not tested as part of the first line.
    std::size_t at = bytes.substr(0, 3) == kUtf8Bom ? 3 : 0;
    out.append(bytes.substr(0, at));
    // Lines as the reader splits them: a CR alone ends one too.
    while (at < bytes.size()) {
        // Each piece includes its one terminator, so "\r\n" splits into a CR-ended line and a lone
        // LF. Each piece is checked on its own, so only the pieces that are not UTF-8 are
        // converted.
        std::size_t end = bytes.find_first_of("\r\n", at);
        end = end == std::string_view::npos ? bytes.size() : end + 1;
        std::string_view line = bytes.substr(at, end - at);
        out += utf8::isValid(line) ? std::string(line) : cp1252ToUtf8(line);
        at = end;
    }
    return out;
}

std::optional<std::string> utf8ToCp1252(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    char32_t cp;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = utf8::decode(s, i, cp);
        // A zero length means utf8::decode met an invalid sequence, and the whole conversion gives
        // nothing.
        if (n == 0)
            return std::nullopt;
        i += n;
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out += static_cast<char>(cp);
            continue;
        }
        // A reverse search of the table; the byte is 0x80 plus the position found. Example: €
        // (U+20AC) is at position 0 and gives 0x80. The C1 controls in the table map back to their
        // own bytes.
        const char32_t* hit = std::find(std::begin(kCp1252High), std::end(kCp1252High), cp);
        if (hit == std::end(kCp1252High))
            return std::nullopt;
        out += static_cast<char>(0x80 + (hit - std::begin(kCp1252High)));
    }
    return out;
}

Document::Document(std::string bytes) : m_bytes(std::move(bytes)) {
    // After the FF FE mark, m_utf16 keeps the file's bytes and m_bytes becomes the converted text,
    // without a byte-order mark.
    if (m_bytes.substr(0, 2) == "\xFF\xFE") {
        m_utf16 = std::move(m_bytes);
        m_bytes = utf16leToUtf8(std::string_view(m_utf16).substr(2));
    }
    // This flag only allows Windows-1252 reading; forEachLine still sends each valid UTF-8 line
    // through as UTF-8.
    m_cp1252 = !utf8::isValid(m_bytes);
    parse();
}

const std::string& Document::fileBytes() const {
    // A UTF-16LE file leaves m_utf16 non-empty (its mark at least), so it is empty only for other
    // files.
    return m_utf16.empty() ? m_bytes : m_utf16;
}

std::string Document::decode(std::string_view raw, bool cp1252) const {
    return cp1252 ? cp1252ToUtf8(raw) : std::string(raw);
}

std::string Document::decodedName(std::string_view raw, bool cp1252) const {
    return cp1252 ? foldName(cp1252ToUtf8(raw)) : foldName(raw);
}

std::optional<std::string_view> Document::find(std::string_view foldedSection,
                                               std::string_view foldedKey) const {
    auto s = m_sections.find(foldedSection);
    if (s == m_sections.end())
        return std::nullopt;
    // The first lookup in a section builds its index.
    const Index& index = keysOf(s->second);
    const KeyLine* k = findKey(index, foldedKey);
    if (!k)
        return std::nullopt;
    // The view points into m_bytes or into the index's `decoded`, and both live as long as the
    // document.
    return valueOf(index, *k);
}

std::uint32_t Document::nameHash(std::string_view foldedName) {
    // Cut to 32 bits to fit KeyLine.hash, which findKey compares before it compares names.
    return static_cast<std::uint32_t>(std::hash<std::string_view>()(foldedName));
}

std::string_view Document::nameOf(const Index& index, const KeyLine& line) const {
    if (line.name != kInText)
        return index.names[line.name];
    return rawName(line);
}

std::string_view Document::rawName(const KeyLine& line) const {
    // toEquals counts from the line start, so the indent is part of this span and trimBlanks
    // removes it.
    return trimBlanks(beforeNul(std::string_view(m_bytes).substr(line.lineStart, line.toEquals)));
}

std::string_view Document::rawValue(const KeyLine& line) const {
    const std::size_t from = line.equals() + 1;
    return unquote(trimBlanks(beforeNul(std::string_view(m_bytes).substr(from, line.contentEnd() - from))));
}

const Document::KeyLine* Document::findKey(const Index& section, std::string_view foldedKey) const {
    // A section whose table never grew has no keys.
    if (section.slots.empty())
        return nullptr;
    const std::uint32_t hash = nameHash(foldedKey);
    const std::size_t mask = section.slots.size() - 1;
    // Linear probing in a power-of-two table that addKey keeps at most half full, so a free slot
    // always ends the loop.
    for (std::size_t i = hash & mask; section.slots[i] != 0; i = (i + 1) & mask) {
        const KeyLine& line = section.keys[section.slots[i] - 1];
        if (line.hash == hash && nameOf(section, line) == foldedKey)
            return &line;
    }
    return nullptr;
}

bool Document::addKey(Index& section, KeyLine line, std::string foldedName, std::string_view rawName) const {
    line.hash = nameHash(foldedName);
    // A duplicate is refused, so the first occurrence of a key in the file is the one kept.
    if (findKey(section, foldedName))
        return false;
    // The table stays at most half full.
    if (2 * (section.keys.size() + 1) > section.slots.size()) {
        std::vector<std::uint32_t> slots(
            std::bit_ceil(std::max<std::size_t>(16, 4 * (section.keys.size() + 1))), 0);
        const std::size_t mask = slots.size() - 1;
        for (std::size_t k = 0; k < section.keys.size(); ++k) {
            std::size_t i = section.keys[k].hash & mask;
            while (slots[i] != 0)
                i = (i + 1) & mask;
            slots[i] = static_cast<std::uint32_t>(k + 1);
        }
        section.slots = std::move(slots);
    }
    // The folded name is stored only when it differs from the line's text. makeIndex passes an
    // empty raw name for Windows-1252 lines, and their names are never empty, so those names are
    // always stored.
    if (foldedName == rawName) {
        line.name = kInText;
    } else {
        line.name = static_cast<std::uint32_t>(section.names.size());
        section.names.push_back(std::move(foldedName));
    }
    const std::size_t mask = section.slots.size() - 1;
    std::size_t i = line.hash & mask;
    while (section.slots[i] != 0)
        i = (i + 1) & mask;
    section.keys.push_back(line);
    // After push_back the size is the new key's position plus one, which is what a slot holds.
    section.slots[i] = static_cast<std::uint32_t>(section.keys.size());
    return true;
}

std::string_view Document::valueOf(const Index& index, const KeyLine& line) const {
    if (line.decoded != kInText)
        return index.decoded[line.decoded];
    return rawValue(line);
}

std::optional<std::string> Document::spelling(std::string_view foldedSection,
                                              std::string_view foldedKey) const {
    auto s = m_sections.find(foldedSection);
    if (s == m_sections.end())
        return std::nullopt;
    const KeyLine* k = findKey(keysOf(s->second), foldedKey);
    if (!k)
        return std::nullopt;
    const KeyLine& line = *k;
    // Unlike find, this gives the name's own case, decoded by the encoding of its own line.
    const std::string_view raw =
        std::string_view(m_bytes).substr(line.lineStart, line.equals() - line.lineStart);
    return decode(trimBlanks(beforeNul(raw)), line.cp1252);
}

std::vector<std::pair<std::string, std::string>> Document::entries(const std::string& foldedSection,
                                                                   bool whole) const {
    std::vector<std::pair<std::string, std::string>> out;
    auto s = m_sections.find(foldedSection);
    if (s == m_sections.end())
        return out;
    // Every occurrence of every key is read here, without touching the index.
    forEachKeyLine(s->second, [&](const Line& line, std::size_t eq, std::string_view rawKey) {
        std::string key = decodedName(rawKey, line.cp1252);
        // An empty name is skipped, as makeIndex does.
        if (key.empty())
            return;
        std::string value = decode(unquote(trimBlanks(beforeNul(line.text.substr(eq + 1)))), line.cp1252);
        // The value is cut after decoding, so the limit counts characters of the UTF-8 reading.
        if (!whole)
            value.resize(utf8::firstCharacters(value, kMaxValueChars).size());
        out.emplace_back(std::move(key), std::move(value));
    });
    // Only the first occurrence of a key is read: the later ones go, the file's order stays.
    std::vector<std::uint32_t> byKey(out.size());
    for (std::uint32_t i = 0; i < byKey.size(); ++i)
        byKey[i] = i;
    std::stable_sort(byKey.begin(), byKey.end(),
                     [&out](std::uint32_t a, std::uint32_t b) { return out[a].first < out[b].first; });
    std::vector<bool> later(out.size(), false);
    for (std::size_t i = 1; i < byKey.size(); ++i)
        later[byKey[i]] = out[byKey[i]].first == out[byKey[i - 1]].first;
    std::size_t kept = 0;
    // Compacts in place, keeping the order of the survivors.
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (later[i])
            continue;
        if (kept != i)
            out[kept] = std::move(out[i]);
        ++kept;
    }
    out.resize(kept);
    return out;
}

std::vector<std::string> Document::keyNames(const std::string& foldedSection) const {
    std::vector<std::string> out;
    auto s = m_sections.find(foldedSection);
    if (s == m_sections.end())
        return out;
    // The keys are indexed in the file's order.
    const std::string_view all = m_bytes;
    // Only first occurrences are here, because addKey refused the others.
    for (const KeyLine& line : keysOf(s->second).keys)
        out.push_back(decode(
            trimBlanks(beforeNul(all.substr(line.lineStart, line.equals() - line.lineStart))), line.cp1252));
    return out;
}

// A line ends at CR, LF or a run of them; blank lines hold nothing.
template <typename F>
void Document::forEachLine(std::size_t from, std::size_t to, F&& f) const {
    const std::string_view all = m_bytes;
    const std::size_t n = all.size();
    std::size_t pos = from;
    while (pos < to) {
        // Line-ending bytes between lines are skipped one at a time, so lines that are only line
        // endings yield nothing.
        if (isEol(all[pos])) {
            ++pos;
            continue;
        }
        Line line{pos, lineEnd(all, pos), 0, 0, {}, false};
        line.eolEnd = line.contentEnd;
        // CRLF counts as one ending. A last line with no ending keeps eolEnd == contentEnd, which
        // parse uses for appendNeedsEol.
        if (line.eolEnd < n)
            line.eolEnd +=
                (all[line.eolEnd] == '\r' && line.eolEnd + 1 < n && all[line.eolEnd + 1] == '\n') ? 2 : 1;
        pos = line.eolEnd;
        const std::string_view text = all.substr(line.start, line.contentEnd - line.start);
        // In a file that is not UTF-8 as a whole, a line that is keeps reading as UTF-8: a stray byte
        // elsewhere (a truncated character, garbage) must not turn "n°" into another key.
        line.cp1252 = m_cp1252 && !utf8::isValid(text);
        // The min covers a line of blanks only, where find_first_not_of gives npos.
        line.indent = std::min(text.find_first_not_of(kBlanks), text.size());
        line.text = trimBlanks(text);
        // A line of blanks and a line starting with ';' are never passed on.
        if (!line.text.empty() && line.text.front() != ';')
            f(line);
    }
}

// A section's lines hold no header: the line that starts with "[" ends them.
template <typename F>
void Document::forEachKeyLine(const Section& section, F&& f) const {
    forEachLine(section.bodyStart, section.bodyEnd, [&f](const Line& line) {
        const std::size_t eq = line.text.find('=');
        // Lines without "=" are ignored. A line ending at 4 GiB or beyond is skipped because its
        // offsets would not fit a KeyLine.
        if (eq != std::string_view::npos && line.contentEnd < kInText)
            f(line, eq, trimBlanks(beforeNul(line.text.substr(0, eq))));
    });
}

// Only the first occurrence of a section, and of a key inside it, is read: later ones are kept in the
// file but never read.
void Document::parse() {
    const std::string_view all = m_bytes;
    const std::size_t n = all.size();
    // Appended lines use the first line's ending: LF, CRLF, or a lone CR. A file with no line
    // ending keeps "\n".
    std::size_t firstEol = lineEnd(all, 0);
    if (firstEol < n) {
        if (all[firstEol] == '\n')
            m_eol = "\n";
        else
            m_eol = firstEol + 1 < n && all[firstEol + 1] == '\n' ? "\r\n" : "\r";
    }
    Section* current = nullptr;
    // The UTF-8 mark is skipped so that a header on the first line starts with '['.
    forEachLine(all.substr(0, 3) == kUtf8Bom ? 3 : 0, n, [&](const Line& line) {
        if (line.text.front() == '[') {
            current = nullptr;
            // The last ']' closes the name, so "[a]b]" names section "a]b". The text starts with
            // '[', so close is at least 1.
            const std::size_t close = line.text.rfind(']');
            if (close == std::string_view::npos)
                return;  // not a header; what follows belongs to no readable section
            std::string name =
                decodedName(trimBlanks(beforeNul(line.text.substr(1, close - 1))), line.cp1252);
            auto [it, inserted] = m_sections.try_emplace(std::move(name));
            // A repeated section leaves current null, so its lines are in no readable section.
            if (!inserted)
                return;
            current = &it->second;
            // The body starts empty, and new keys go right after the header.
            current->bodyStart = current->bodyEnd = current->appendAt = line.eolEnd;
            current->appendNeedsEol = line.eolEnd == line.contentEnd;
            return;
        }
        if (!current)
            return;
        // Any non-comment line of the section extends its body. Only key lines move the append
        // point, so added keys follow the last key line.
        current->bodyEnd = line.eolEnd;
        if (line.text.find('=') == std::string_view::npos || line.contentEnd >= kInText)
            return;
        current->appendAt = line.eolEnd;
        current->appendNeedsEol = line.eolEnd == line.contentEnd;
    });
}

const Document::Index& Document::keysOf(const Section& section) const {
    // call_once lets readers that share a const document build the index once; index and indexed
    // are mutable for this reason.
    std::call_once(section.indexed, [this, &section] { makeIndex(section); });
    return section.index;
}

void Document::makeIndex(const Section& section) const {
    Index& index = section.index;
    forEachKeyLine(section, [&](const Line& line, std::size_t eq, std::string_view rawKey) {
        std::string key = decodedName(rawKey, line.cp1252);
        if (key.empty())
            return;
        const std::string_view raw = unquote(trimBlanks(beforeNul(line.text.substr(eq + 1))));
        // Offsets are stored relative to the line start, in 32 bits.
        const auto within = [&line](std::size_t at) { return static_cast<std::uint32_t>(at - line.start); };
        // eq counts within the trimmed text, so the indent is added back. Example: "  k=v" has
        // indent 2 and eq 1, so toEquals is 3.
        KeyLine entry{static_cast<std::uint32_t>(line.start),
                      within(line.start + line.indent + eq),
                      within(line.contentEnd),
                      kInText,
                      kInText,
                      0,
                      line.cp1252};
        // A UTF-8 value no longer than kMaxValueChars characters is read from the text itself.
        // Windows-1252 lines always store a decoded copy.
        const std::size_t cut = line.cp1252 ? raw.size() : utf8::firstCharacters(raw, kMaxValueChars).size();
        std::string value;
        if (line.cp1252 || cut != raw.size()) {
            value = decode(raw, line.cp1252);
            value.resize(utf8::firstCharacters(value, kMaxValueChars).size());
            // This position is only valid because the value is pushed just when addKey accepts the
            // key.
            entry.decoded = static_cast<std::uint32_t>(index.decoded.size());
        }
        if (addKey(index, entry, std::move(key), line.cp1252 ? std::string_view() : rawKey) &&
            entry.decoded != kInText)
            index.decoded.push_back(std::move(value));
    });
}

const Document::KeyLine* Document::keyLine(std::string_view section, std::string_view key) const {
    // Takes names as written and trims and folds them first.
    auto s = m_sections.find(foldName(trimBlanks(section)));
    if (s == m_sections.end())
        return nullptr;
    return findKey(keysOf(s->second), foldName(trimBlanks(key)));
}

std::optional<std::string> Document::encode(std::string_view utf8, bool cp1252) const {
    if (!cp1252)
        return std::string(utf8);
    return utf8ToCp1252(utf8);
}

std::size_t Document::valueStart(const KeyLine& line, std::string_view encodedValue) const {
    std::size_t at = line.equals() + 1;
    // A value that starts with a blank replaces everything after "=". Otherwise the blanks already
    // after "=" stay. Example: "key = old" with "new" becomes "key = new".
    if (encodedValue.empty() || !isBlank(encodedValue.front()))
        while (at < line.contentEnd() && isBlank(m_bytes[at]))
            ++at;
    return at;
}

bool Document::holds(const Write& w) const {
    const KeyLine* line = keyLine(w.section, w.key);
    // A removal holds when the key is absent; a value needs the key present.
    if (w.remove || !line)
        return w.remove && !line;
    auto value = encode(w.value, line->cp1252);
    if (!value)
        return false;
    std::size_t at = valueStart(*line, *value);
    // Compares the raw bytes, so quotes or different blanks in the file count as a difference.
    return std::string_view(m_bytes).substr(at, line->contentEnd() - at) == *value;
}

std::optional<std::string> Document::withWrites(const std::vector<Write>& writes, bool& changed) const {
    struct Edit {
        std::size_t from, to;
        std::string text;
    };
    std::vector<Edit> edits;

    // Later writes of one key win; new keys keep the order in which they were first written.
    struct NewSection {
        std::string name;
        const Section* existing;
        std::vector<std::pair<std::string, std::optional<std::string>>> keys;  // name, value (none: removed)
        std::unordered_map<std::string, std::size_t> index;
    };
    std::vector<NewSection> grown;
    std::unordered_map<std::string, std::size_t> grownIndex;
    // A removed key is replaced by nothing: its whole line goes.
    std::unordered_map<const KeyLine*, std::optional<std::string>> replaced;
    std::vector<const KeyLine*> replacedOrder;

    for (const Write& w : writes) {
        std::string section(trimBlanks(w.section)), key(trimBlanks(w.key));
        // Sections and keys are matched by their folded names; new ones are spelled as in the
        // batch's first write of them.
        std::string fs = foldName(section), fk = foldName(key);
        auto s = m_sections.find(fs);
        if (s != m_sections.end()) {
            if (const KeyLine* k = findKey(keysOf(s->second), fk)) {
                if (!replaced.count(k))
                    replacedOrder.push_back(k);
                replaced[k] = w.remove ? std::nullopt : std::optional<std::string>(w.value);
                continue;
            }
        }
        if (w.remove) {
            // A key this batch added goes again; one the file lacks needs nothing.
            if (auto g = grownIndex.find(fs); g != grownIndex.end()) {
                if (auto ki = grown[g->second].index.find(fk); ki != grown[g->second].index.end())
                    grown[g->second].keys[ki->second].second.reset();
            }
            continue;
        }
        // existing is set when the section is in the file but the key is not; the key is then
        // appended to that section.
        auto [gi, fresh] = grownIndex.try_emplace(fs, grown.size());
        if (fresh)
            grown.push_back({section, s == m_sections.end() ? nullptr : &s->second, {}, {}});
        NewSection& g = grown[gi->second];
        auto [ki, freshKey] = g.index.try_emplace(fk, g.keys.size());
        if (freshKey)
            g.keys.emplace_back(key, w.value);
        else
            g.keys[ki->second].second = w.value;
    }

    for (const KeyLine* line : replacedOrder) {
        const std::optional<std::string>& newValue = replaced[line];
        if (!newValue) {
            // The line goes from its start, indent included, through its ending; CRLF counts as
            // one ending.
            std::size_t end = line->contentEnd();
            if (end < m_bytes.size())
                end += m_bytes[end] == '\r' && end + 1 < m_bytes.size() && m_bytes[end + 1] == '\n' ? 2 : 1;
            edits.push_back({line->lineStart, end, {}});
            continue;
        }
        auto value = encode(*newValue, line->cp1252);  // each line keeps its own encoding
        if (!value)
            return std::nullopt;
        std::size_t prefixEnd = valueStart(*line, *value);
        // A Windows-1252 line whose new bytes are non-ASCII valid UTF-8 would be read back as
        // UTF-8, so the whole result is refused.
        if (line->cp1252 &&
            !readsAsCp1252(m_bytes.substr(line->lineStart, prefixEnd - line->lineStart) + *value))
            return std::nullopt;
        // An unchanged value adds no edit, so it leaves `changed` false.
        if (std::string_view(m_bytes).substr(prefixEnd, line->contentEnd() - prefixEnd) != *value)
            edits.push_back({prefixEnd, line->contentEnd(), std::move(*value)});
    }

    std::string tail;
    const bool endsWithEol = !m_bytes.empty() && isEol(m_bytes.back());
    for (const NewSection& g : grown) {
        std::string text;
        for (const auto& [key, value] : g.keys) {
            if (!value)
                continue;
            // New lines use the file's overall encoding and are written as "k=v" with no blanks.
            auto k = encode(key, m_cp1252), v = encode(*value, m_cp1252);
            if (!k || !v || (m_cp1252 && !readsAsCp1252(*k + "=" + *v)))
                return std::nullopt;
            text += *k + "=" + *v + m_eol;
        }
        if (text.empty())
            continue;
        if (g.existing) {
            if (g.existing->appendNeedsEol)
                text.insert(0, m_eol);
            edits.push_back({g.existing->appendAt, g.existing->appendAt, std::move(text)});
        } else {
            auto name = encode(g.name, m_cp1252);
            if (!name || (m_cp1252 && !readsAsCp1252("[" + *name + "]")))
                return std::nullopt;
            // At most one ending is added before the first new section, and only when the file
            // lacks a final one.
            if (tail.empty() && !m_bytes.empty() && !endsWithEol)
                tail += m_eol;
            tail += "[" + *name + "]" + m_eol + text;
        }
    }
    if (!tail.empty())
        edits.push_back({m_bytes.size(), m_bytes.size(), std::move(tail)});

    changed = !edits.empty();
    if (!changed)
        return std::string();
    // Equal starts keep the order they were pushed: replacements, then insertions in sections,
    // then the tail. Each edit copies the text up to its start, then its own text, and resumes at
    // its end.
    std::stable_sort(edits.begin(), edits.end(),
                     [](const Edit& a, const Edit& b) { return a.from < b.from; });
    std::string out;
    out.reserve(m_bytes.size() + 256);
    std::size_t at = 0;
    for (const Edit& e : edits) {
        out.append(m_bytes, at, e.from - at);
        out += e.text;
        at = e.to;
    }
    out.append(m_bytes, at, std::string::npos);
    return out;
}

}  // namespace vq::ini

/*
 * Finds a skin's files on disk and decides which single folder a skin is read from. findSkinFile
 * tries the exact path first and then a case-blind scan of the folder. isCompleteSkin, skinFolders
 * and chooserStart all test file names through it. acceptSkinFolder carries out the chooser's Ok
 * in a fixed order: check the verdict, store the folder, start the program. Each failure is
 * reported through a dialog, and the function returns at the first one.
 */
#include "skins/skin_folder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "records/option_file.h"

namespace vq {

namespace {

namespace fs = std::filesystem;

bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

char asciiLower(char c) {
    // Only ASCII letters are folded; any other byte, such as those of accented names, must match
    // exactly.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameNameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

bool isRegularFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

}  // namespace

std::string joinSkinPath(const std::string& folder, const std::string& name) {
    // Either separator counts: "skins/" and "skins" with "a.ini" both give "skins/a.ini", and
    // "skins\\" keeps its backslash.
    if (!folder.empty() && isSeparator(folder.back())) {
        return folder + name;
    }
    return folder + "/" + name;
}

std::optional<std::string> findSkinFile(const std::string& folder, const std::string& name) {
    if (folder.empty()) {
        return std::nullopt;
    }
    const std::string exact = joinSkinPath(folder, name);
    if (isRegularFile(exact)) {
        return exact;
    }
    std::error_code ec;
    // A missing or unreadable folder sets ec and yields no file instead of throwing.
    fs::directory_iterator it(folder, ec);
    if (ec) {
        return std::nullopt;
    }
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        // An error while scanning ends the search with no result, even if a later entry would have
        // matched.
        if (ec) {
            break;
        }
        const std::string candidate = it->path().filename().string();
        if (sameNameIgnoringCase(candidate, name) && isRegularFile(it->path())) {
            // The path carries the name as spelled on disk, so asking for "image1.gif" can return
            // ".../IMAGE1.GIF".
            return joinSkinPath(folder, candidate);
        }
    }
    return std::nullopt;
}

std::optional<std::string> findSkinFile(const std::vector<std::string>& folders, const std::string& name) {
    for (const std::string& folder : folders) {
        if (auto found = findSkinFile(folder, name)) {
            return found;
        }
    }
    return std::nullopt;
}

std::vector<std::string> skinFolders(const OptionFile& options, const std::string& dataFolder,
                                     const std::string& programFolder) {
    const std::string chosen = options.setting(Setting::SkinFolder);
    if (!chosen.empty()) {
        return {chosen};
    }
    std::vector<std::string> candidates{dataFolder};
    std::error_code ec;
    // With an error code, fs::equivalent gives false when either folder cannot be examined.
    // Distinct names that cannot be compared therefore keep the program folder as a second
    // candidate.
    if (programFolder != dataFolder && !fs::equivalent(dataFolder, programFolder, ec)) {
        candidates.push_back(programFolder);
    }
    // A skin comes from one folder, never part from each: the first complete one, else the first
    // holding any of a skin's files.
    for (const std::string& folder : candidates) {
        if (isCompleteSkin(folder)) {
            return {folder};
        }
    }
    for (const std::string& folder : candidates) {
        // image4 counts here although isCompleteSkin does not require it, so a folder holding only
        // that picture is chosen over the fallback.
        for (const char* name : {"fichier1.ini", "fichier2.ini", "image1.gif", "image1.bmp", "image2.gif",
                                 "image2.bmp", "image3.gif", "image3.bmp", "image4.gif", "image4.bmp"}) {
            if (findSkinFile(folder, name)) {
                return {folder};
            }
        }
    }
    // With no skin file found anywhere, the data folder is still returned, so the list is never
    // empty.
    return {dataFolder};
}

std::optional<ChooserStart> chooserStart(const OptionFile& options, const std::string& dataFolder,
                                         const std::string& programFolder,
                                         const std::vector<std::string>& skinHomes) {
    std::error_code ec;
    const std::vector<std::string> inUse = skinFolders(options, dataFolder, programFolder);
    if (!inUse.empty() && isCompleteSkin(inUse.front())) {
        // lexically_normal keeps a trailing separator, leaving "a/b/" with an empty filename; the
        // next step removes it before the parent is taken.
        fs::path skin = fs::path(inUse.front()).lexically_normal();
        if (!skin.has_filename())
            skin = skin.parent_path();  // "a/b/" names "a/b"
        // The chooser opens on the skin's parent with the skin picked. A skin without a parent, or
        // whose parent is not a directory, falls through to the scan of skinHomes.
        if (skin.has_parent_path() && fs::is_directory(skin.parent_path(), ec))
            return ChooserStart{skin.parent_path().string(), skin.string()};
    }
    for (const std::string& home : skinHomes) {
        // The error-code constructor clears ec on success, so an error from an earlier home does
        // not carry over; a home that cannot be opened is skipped.
        fs::directory_iterator it(home, ec);
        if (ec)
            continue;
        for (const fs::directory_iterator end; it != end; it.increment(ec)) {
            if (ec)
                break;
            // Only subdirectories are tested, and the first complete one opens its home with
            // nothing picked.
            if (it->is_directory(ec) && isCompleteSkin(it->path().string()))
                return ChooserStart{home, ""};
        }
    }
    return std::nullopt;
}

bool isCompleteSkin(const std::string& folder) {
    auto has = [&](const char* name) { return findSkinFile(folder, name).has_value(); };
    // Every file is looked at, as the chooser always does, even once the answer is known.
    const bool layout1 = has("fichier1.ini");
    const bool layout2 = has("fichier2.ini");
    const bool face1Gif = has("image1.gif");
    const bool face1Bmp = has("image1.bmp");
    const bool face2Gif = has("image2.gif");
    const bool face2Bmp = has("image2.bmp");
    const bool face3Gif = has("image3.gif");
    const bool face3Bmp = has("image3.bmp");
    return layout1 && layout2 && (face1Gif || face1Bmp) && (face2Gif || face2Bmp) && (face3Gif || face3Bmp);
}

std::string skinVerdict(const std::string& folder) {
    return isCompleteSkin(folder) ? kSkinValid : kSkinInvalid;
}

std::string programExecutable(const std::string& programFolder) {
#ifdef _WIN32
    return joinSkinPath(programFolder, "Varlotte.exe");
#else
    return joinSkinPath(programFolder, "Varlotte");
#endif
}

SkinAcceptResult acceptSkinFolder(const std::string& verdict, const std::string& folder,
                                  const SkinAcceptance& with) {
    // The verdict is the text shown in the chooser, so any text other than kSkinValid refuses.
    if (verdict != kSkinValid) {
        with.dialogs.show(QT_TRANSLATE_NOOP("Varlotte", "Nom de dossier invalide"),
                          QT_TRANSLATE_NOOP("Varlotte", "Erreur"), DialogButtons::Ok, DialogIcon::None);
        return SkinAcceptResult::Refused;
    }
    // The folder is stored before anything is started, so a failed store leaves no new instance
    // running.
    if (!with.options.setSetting(Setting::SkinFolder, folder)) {
        with.dialogs.show(
            QT_TRANSLATE_NOOP("Varlotte", "Le dossier du skin n'a pas pu être enregistré dans option.ini."),
            QT_TRANSLATE_NOOP("Varlotte", "Erreur"), DialogButtons::Ok, DialogIcon::Exclamation);
        return SkinAcceptResult::NotStored;
    }
    if (with.launcher.start(programExecutable(with.programFolder), {})) {
        return SkinAcceptResult::Restarted;
    }
    // An executable under another name: start the running program's own file instead, so that the
    // user is not left with nothing running.
    if (!with.runningProgram.empty() && with.launcher.start(with.runningProgram, {})) {
        return SkinAcceptResult::Restarted;
    }
    with.dialogs.show(
        QT_TRANSLATE_NOOP(
            "Varlotte",
            "Le skin est enregistré, mais le programme n'a pas pu être relancé : il sera appliqué "
            "au prochain démarrage."),
        QT_TRANSLATE_NOOP("Varlotte", "Erreur"), DialogButtons::Ok, DialogIcon::Exclamation);
    // The folder stays stored even though nothing was started.
    return SkinAcceptResult::NotStarted;
}

}  // namespace vq

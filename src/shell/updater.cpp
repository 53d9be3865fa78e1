/*
 * Covers the counting program's side of updating: reading the version file, comparing versions,
 * building the text the publisher signs, bounding download limits, and handling the helper's
 * argument lists and output lines. Updater binds these to one installation's addresses and
 * folders. Its work runs from checking that updates are allowed, through the helper's check and
 * download, to handing a verified file to the installer. signedMessage and tighterLimits serve the
 * helper too, so both processes verify and bound alike.
 */
#include "shell/updater.h"

#include <cctype>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "core/blanks.h"
#include "core/translator.h"
#include "engine/tempo_file.h"
#include "records/option_file.h"
#include "shell/update_addresses.h"
#include "shell/update_fetcher.h"

namespace vq {

namespace {

// True only for exactly `size` hex digits in either case; any other character or length fails.
bool isHex(std::string_view s, std::size_t size) {
    if (s.size() != size) {
        return false;
    }
    for (char c : s) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

void removeQuietly(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

std::string lowered(std::string_view s) {
    std::string out;
    for (char c : s) {
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// The first word of a line, without blanks around it.
std::string_view firstWord(std::string_view line) {
    line = trimBlanks(line);
    // Without a blank, npos keeps the whole trimmed line. "  abc  def" gives "abc".
    return line.substr(0, line.find_first_of(" \t"));
}

// A limit given by a caller may only be tighter than the program's own.
long long tighter(long long given, long long own) {
    // Zero, negative and looser values fall back to the program's own limit. With an own limit of
    // 60000, a given 5000 stays 5000, while 0 and 90000 both give 60000.
    return given > 0 && given < own ? given : own;
}

}  // namespace

std::string transferStateText(TransferState state) {
    switch (state) {
        case TransferState::Resolving:
            return QT_TRANSLATE_NOOP("Varlotte", "Recherche l' IP de l'ordinateur hôte.");
        case TransferState::Resolved:
            return QT_TRANSLATE_NOOP("Varlotte", "IP de l'ordinateur hôte spécifié.");
        case TransferState::Connecting:
            return QT_TRANSLATE_NOOP("Varlotte", "En cours de connexion avec l'ordinateur hôte.");
        case TransferState::Connected:
            return QT_TRANSLATE_NOOP("Varlotte", "La connexion avec l'ordinateur hôte est réussie.");
        case TransferState::Requesting:
            return QT_TRANSLATE_NOOP("Varlotte", "Envoie une demande à l'ordinateur hôte.");
        case TransferState::RequestSent:
            return QT_TRANSLATE_NOOP("Varlotte", "La demande a été envoyé  avec succès.");
        case TransferState::Receiving:
            return QT_TRANSLATE_NOOP("Varlotte", "Reçoit une réponse de l'ordinateur hôte.");
        case TransferState::ResponseReceived:
            return QT_TRANSLATE_NOOP("Varlotte", "Contacte avec l'ordinateur hôte réussi.");
        case TransferState::Disconnecting:
            return QT_TRANSLATE_NOOP("Varlotte", "En cours de déconnexion avec l'ordinateur hôte.");
        case TransferState::Disconnected:
            return QT_TRANSLATE_NOOP("Varlotte", "La déconnexion avec l'ordinateur hôte est réussie.");
        case TransferState::Error:
        case TransferState::Completed:
            break;
    }
    return {};
}

VersionFile parseVersionFile(std::string_view content) {
    VersionFile file;
    std::vector<std::string_view> lines;
    // At most three lines are split off, and anything after the third is ignored. Empty content
    // still yields one empty line, so lines[0] always exists.
    while (lines.size() < 3) {
        const std::size_t end = content.find('\n');
        lines.push_back(content.substr(0, end));
        if (end == std::string_view::npos) {
            break;
        }
        content.remove_prefix(end + 1);
    }
    // An invalid digest or signature below only leaves its field empty; the parse itself never
    // fails.
    file.versionText = std::string(trimBlanks(lines[0]));
    // The second line may be in the "digest  file-name" form that checksum tools print.
    if (lines.size() > 1 && isHex(firstWord(lines[1]), 64)) {
        file.digest = lowered(firstWord(lines[1]));
    }
    if (lines.size() > 2 && isHex(firstWord(lines[2]), 128)) {
        file.signature = lowered(firstWord(lines[2]));
    }
    return file;
}

std::string signedMessage(std::string_view versionText, std::string_view digest) {
    // Verifier and publisher must build this text byte for byte. Any change to the labels, their
    // order or the line ends makes every published signature fail.
    std::string message = "Varlotte Qyr update\nversion ";
    message.append(versionText);
    message += "\nsha256 ";
    message.append(digest);
    message += "\nfile ";
    message += kPublishedExecutable;
    message += '\n';
    return message;
}

bool isNewerVersion(const VersionFile& file, int installedVersion) {
    // Versions are whole numbers written with digits only.
    if (installedVersion == 0 || file.versionText.empty() ||
        !std::isdigit(static_cast<unsigned char>(file.versionText.front()))) {
        return false;
    }
    // The leading-digit check rules out a sign. "12a" stops short of the end and a 20-digit number
    // overflows, so both count as not newer.
    long long offered = 0;
    const char* begin = file.versionText.data();
    const char* end = begin + file.versionText.size();
    const auto [ptr, ec] = std::from_chars(begin, end, offered);
    if (ec != std::errc() || ptr != end) {
        return false;
    }
    return offered > installedVersion;
}

UpdateAddresses defaultUpdateAddresses() {
    return {kUpdateWebBase, kUpdateFtpBase, kUpdateFtpUser, kUpdateFtpPassword};
}

DownloadLimits defaultDownloadLimits() {
    return {kDownloadTotalTimeoutMs, kDownloadStallTimeoutMs, kDownloadMaxBytes};
}

DownloadLimits tighterLimits(const DownloadLimits& given) {
    // Each limit is bounded on its own, so a caller may tighten the stall time while leaving the
    // total at 0 to get the default.
    return {static_cast<long>(tighter(given.totalTimeoutMs, kDownloadTotalTimeoutMs)),
            static_cast<long>(tighter(given.stallTimeoutMs, kDownloadStallTimeoutMs)),
            tighter(given.maxBytes, kDownloadMaxBytes)};
}

HelperLine readHelperLine(std::string_view line) {
    HelperLine read;
    // A line as the helper prints it ends with its line end.
    line = trimBlanks(line.substr(0, line.find_last_not_of('\n') + 1));
    const std::string_view word = firstWord(line);
    std::string_view rest = trimBlanks(line.substr(word.size()));
    if (word == "state") {
        int number = 0;
        const auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
        // Only whole numbers from 1 to 12 become a state; anything else leaves the line as None.
        if (ec == std::errc() && ptr == rest.data() + rest.size() && number >= 1 && number <= 12) {
            read.kind = HelperLine::Kind::State;
            read.state = static_cast<TransferState>(number);
        }
    } else if (word == "offer") {
        const std::string_view version = firstWord(rest);
        const std::string_view signature = trimBlanks(rest.substr(version.size()));
        // The signature must be exactly 128 hex digits right after the version. A third word makes
        // that check fail.
        if (!version.empty() && isHex(signature, 128)) {
            read.kind = HelperLine::Kind::Offer;
            read.offer.versionText = std::string(version);
            read.offer.signature = lowered(signature);
        }
    } else if (word == "verified" && rest.empty()) {
        read.kind = HelperLine::Kind::Verified;
    }
    return read;
}

// Limits are tightened at once, so downloadArguments never passes a looser value to the helper.
Updater::Updater(UpdateAddresses addresses, std::string helper, std::string programFolder,
                 std::string dataFolder, const OptionFile& options, DownloadLimits limits)
    : m_addresses(std::move(addresses)),
      m_helper(std::move(helper)),
      m_programFolder(std::move(programFolder)),
      m_dataFolder(std::move(dataFolder)),
      m_options(options),
      m_limits(tighterLimits(limits)) {}

bool folderWritable(const std::string& folder) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        return false;
    }
    // The probe's name carries the steady clock's tick count, so it differs between calls. It is
    // removed whatever the write gave.
    const std::filesystem::path probe =
        std::filesystem::path(folder) /
        (".probe-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    bool written = false;
    {
        std::ofstream out(probe, std::ios::binary);
        // The folder counts as writable only if a byte could be written and flushed, not merely if
        // the file opened.
        written = out && out.put('x') && out.flush();
    }
    std::filesystem::remove(probe, ec);
    return written;
}

bool Updater::updatesAllowed() const {
    return folderWritable(m_programFolder);
}

std::vector<std::string> Updater::checkArguments() const {
    return {"check", m_addresses.webBase + "/" + kVersionDocument};
}

std::vector<std::string> Updater::downloadArguments(const VersionFile& offered) const {
    return {"fetch",
            m_addresses.ftpBase + "/" + kPublishedExecutable,
            m_addresses.user,
            m_addresses.password,
            offered.versionText,
            offered.signature,
            downloadedPath(),
            std::to_string(m_limits.totalTimeoutMs),
            std::to_string(m_limits.stallTimeoutMs),
            std::to_string(m_limits.maxBytes)};
}

long Updater::checkDeadlineMs() {
    return kCheckTotalTimeoutMs + kHelperGraceMs;
}

long Updater::downloadDeadlineMs() const {
    // The helper's connect timeout is not part of its total, so both are added before the grace
    // period.
    return m_limits.totalTimeoutMs + kDownloadConnectTimeoutMs + kHelperGraceMs;
}

std::string Updater::downloadedPath() const {
    return m_dataFolder + "/" + kPublishedExecutable + ".update";
}

std::string Updater::installerPath() const {
    return m_programFolder + "/" + kInstallerProgram;
}

DownloadOutcome Updater::downloadEnded(bool helperSaidVerified) {
    const std::string target = downloadedPath();
    removeQuietly(partialDownloadPath(target));  // left by a helper that was ended
    // A helper's "verified" alone is not enough: the file must also still be a regular file at the
    // target.
    if (helperSaidVerified && std::filesystem::is_regular_file(target)) {
        return DownloadOutcome::Verified;
    }
    removeQuietly(target);
    return DownloadOutcome::Failed;
}

bool Updater::install(const std::string& offeredVersion, MainState& state, Launcher& starter, long long pid) {
    // Nothing is started without a downloaded file. The installer gets this process's id, the
    // program folder, the download, the option file's path and the offered version.
    if (!std::filesystem::is_regular_file(downloadedPath())) {
        return false;
    }
    // The installer stores the version once the new executable is in place, so that a failed
    // replacement is offered again.
    if (!starter.start(installerPath(), {std::to_string(pid), m_programFolder, downloadedPath(),
                                         state.cheminoption, offeredVersion})) {
        return false;
    }
    // The flag is written only after the installer has started, so a failed start leaves the
    // connection's record untouched.
    if (state.etatconnexion == ConnectionState::Open) {
        tempo::writeFlag(state.chemintempo, ConnectionFlag::EndedForUpdate);
    }
    return true;
}

bool Updater::declineForever(MainState& state) const {
    // The in-memory version becomes 0, which isNewerVersion treats as allowing no checks. The
    // option file stores "0" for later runs, and the result says whether that write succeeded.
    state.versioninstallee = 0;
    return m_options.setSetting(Setting::Version, "0");
}

}  // namespace vq

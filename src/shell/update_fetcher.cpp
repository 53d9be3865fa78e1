/*
 * Does the update helper's network work through the Transfer, FileDigest and SignatureVerifier it
 * is given. check() fetches and verifies the version file. download() writes to a partial file,
 * checks its size and its digest against the offered signature, and only then renames it to the
 * target. runUpdateHelper maps the helper's arguments onto these calls and prints lines for
 * readHelperLine.
 */
#include "shell/update_fetcher.h"

#include <charconv>
#include <filesystem>
#include <ostream>
#include <system_error>

#include "shell/update_addresses.h"

namespace vq {

namespace {

void removeQuietly(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

// A whole number argument; 0 (the default limit) when it is not one.
long long number(const std::string& text) {
    long long value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a positive number. "5000" gives 5000, while "", "-5", "0" and "12x"
    // give 0, which tighterLimits then replaces by the default.
    return ec == std::errc() && ptr == text.data() + text.size() && value > 0 ? value : 0;
}

}  // namespace

// A target "x.update" is written as "x.update.part" until it is checked and renamed.
std::string partialDownloadPath(const std::string& target) {
    return target + ".part";
}

UpdateFetcher::UpdateFetcher(Transfer& transfer, const SignatureVerifier& verifier, const FileDigest& digest)
    : m_transfer(transfer), m_verifier(verifier), m_digest(digest) {}

std::optional<VersionFile> UpdateFetcher::check(const std::string& url) {
    Transfer::Options options;
    options.connectTimeoutMs = kCheckConnectTimeoutMs;
    options.totalTimeoutMs = kCheckTotalTimeoutMs;
    options.maxBytes = kVersionFileMaxBytes;
    std::string body;
    if (!m_transfer.fetch(url, options, body) ||
        body.size() > static_cast<std::size_t>(kVersionFileMaxBytes)) {
        return std::nullopt;
    }
    VersionFile file = parseVersionFile(body);
    // A version file lacking its digest or signature offers nothing. The signature must cover this
    // exact version and digest.
    if (file.versionText.empty() || file.digest.empty() || file.signature.empty() ||
        !m_verifier.verify(signedMessage(file.versionText, file.digest), file.signature)) {
        return std::nullopt;
    }
    return file;
}

bool UpdateFetcher::download(const std::string& url, const Transfer::Options& account,
                             const DownloadLimits& limits, const VersionFile& offered,
                             const std::string& target, const Transfer::StateSink& onState) {
    // Both files are removed first, so a file left by an earlier run never stands as this run's
    // result, even when the offer is refused below.
    removeQuietly(target);
    const std::string partial = partialDownloadPath(target);
    removeQuietly(partial);
    if (offered.versionText.empty() || offered.signature.empty()) {
        return false;  // nothing signed, nothing downloaded
    }
    // The limits come from the command line, so they are bounded again here: no argument can
    // loosen the defaults.
    const DownloadLimits bounded = tighterLimits(limits);
    Transfer::Options options;
    options.user = account.user;
    options.password = account.password;
    options.connectTimeoutMs = kDownloadConnectTimeoutMs;
    options.totalTimeoutMs = bounded.totalTimeoutMs;
    options.stallTimeoutMs = bounded.stallTimeoutMs;
    options.maxBytes = bounded.maxBytes;

    bool trusted = m_transfer.download(url, options, partial, onState);
    std::error_code ec;
    const auto size = std::filesystem::file_size(partial, ec);
    trusted = trusted && !ec && static_cast<long long>(size) <= bounded.maxBytes;
    if (trusted) {
        // The digest is the file's own. The signature over the version and that digest is what
        // ties the file to the offer.
        const std::optional<std::string> digest = m_digest.sha256OfFile(partial);
        trusted = digest && m_verifier.verify(signedMessage(offered.versionText, *digest), offered.signature);
    }
    if (trusted) {
        std::filesystem::rename(partial, target, ec);
        trusted = !ec;
    }
    // On any failure, neither the partial file nor a target is left.
    if (!trusted) {
        removeQuietly(partial);
        removeQuietly(target);
    }
    return trusted;
}

int runUpdateHelper(const std::vector<std::string>& arguments, Transfer& transfer,
                    const SignatureVerifier& verifier, const FileDigest& digest, std::ostream& out) {
    UpdateFetcher fetcher(transfer, verifier, digest);
    if (arguments.size() == 2 && arguments[0] == "check") {
        const std::optional<VersionFile> file = fetcher.check(arguments[1]);
        if (!file) {
            return 1;
        }
        // No digest is printed, because the download recomputes it from the file it gets.
        out << "offer " << file->versionText << ' ' << file->signature << std::endl;
        return 0;
    }
    if (arguments.size() == 10 && arguments[0] == "fetch") {
        Transfer::Options account;
        account.user = arguments[2];
        account.password = arguments[3];
        const VersionFile offered{arguments[4], "", arguments[5]};
        const DownloadLimits limits{static_cast<long>(number(arguments[7])),
                                    static_cast<long>(number(arguments[8])), number(arguments[9])};
        // Each state goes out as a numbered "state" line while the transfer runs. "verified" comes
        // only after the rename.
        const bool verified = fetcher.download(
            arguments[1], account, limits, offered, arguments[6],
            [&out](TransferState state) { out << "state " << static_cast<int>(state) << std::endl; });
        if (!verified) {
            return 1;
        }
        out << "verified" << std::endl;
        return 0;
    }
    return 2;
}

}  // namespace vq

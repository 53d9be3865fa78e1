/*
 * Tests the update path with fakes: parsing and comparing the version file, UpdateFetcher's signed
 * check and verified download, runUpdateHelper's output read back through readHelperLine, and
 * Updater's helper arguments, cleanup and install. The UpdaterTest fixture wires one FakeTransfer,
 * FakeVerifier and FakeDigest into the fetcher and points the Updater at two temporary folders.
 * SetUp writes option.ini with version 323 and tempo.ini with ouinon=2, and serves the executable
 * at url(). Tests that install first need a verified file at updater.downloadedPath(); reading
 * both ini files afterwards shows what was stored.
 */
#include "shell/updater.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <vector>

#include "core/ini_store.h"
#include "shell/update_addresses.h"
#include "shell/update_fetcher.h"
#include "support/fakes.h"
#include "support/shell_fakes.h"

namespace vq {
namespace {

using test::fakeDigest;
using test::fakeSign;
using test::FakeTransfer;
using test::FakeVerifier;

// onLoopback() puts these in place of the default bases, so every address the fake transfer
// answers starts with one of them.
constexpr const char* kWeb = "http://127.0.0.1:8000";
constexpr const char* kFtp = "ftp://127.0.0.1:2121";

// What the publisher signs for a version and a file's digest, spelled out as the release script
// writes it: a product that signs or checks another text fails these tests.
std::string publisherMessage(const std::string& version, const std::string& digest) {
    // The message binds version, digest and published file name line by line, so a signature made
    // for "325" cannot vouch for a file announcing "324".
    return "Varlotte Qyr update\nversion " + version + "\nsha256 " + digest + "\nfile " +
           kPublishedExecutable + "\n";
}

// The program's own account on the update server, with the servers moved to loopback.
UpdateAddresses onLoopback() {
    // Only the two bases change; the default account is kept.
    UpdateAddresses addresses = defaultUpdateAddresses();
    addresses.webBase = kWeb;
    addresses.ftpBase = kFtp;
    return addresses;
}

class UpdaterTest : public ::testing::Test {
protected:
    test::TempDir program;
    test::TempDir data;
    FakeTransfer transfer;
    FakeVerifier verifier;
    test::FakeDigest fileDigest;
    // Members are built in declaration order, so transfer, verifier and fileDigest already exist
    // when the fetcher takes them.
    UpdateFetcher fetcher{transfer, verifier, fileDigest};
    test::FakeLauncher starter;
    MainState state;
    const OptionFile options{data.file("option.ini")};
    // The same order rule holds here: both TempDirs and options are declared above.
    Updater updater{onLoopback(), program.file("mj"), program.path(), data.path(), options};
    const std::string executable = std::string(
        "\x7f"
        "ELF new build\n");

    void SetUp() override {
        state.cheminoption = data.file("option.ini");
        state.chemintempo = data.file("tempo.ini");
        // 323 is the baseline that must survive any failed or unrecorded install; ouinon moves
        // from 2 to 3 only after a successful install with an open connection.
        test::writeFile(state.cheminoption, "[Typeconex]\nVersion=323\nForfait=Maison\n");
        test::writeFile(state.chemintempo, "[plantage]\nouinon=2\n");
        // Served at url(), so every download finds the executable unless a test clears the
        // documents.
        transfer.documents[std::string(kFtp) + "/" + kPublishedExecutable] = executable;
    }
    // By default the signature covers the real executable's digest; passing other content signs a
    // digest that the download cannot match.
    VersionFile offer(const std::string& signed_ = "") {
        return {"324", "",
                fakeSign(publisherMessage("324", fakeDigest(signed_.empty() ? executable : signed_)))};
    }
    std::string url() const { return std::string(kFtp) + "/" + kPublishedExecutable; }
    bool download(
        const VersionFile& offered, const Transfer::StateSink& onState = [](TransferState) {}) {
        return fetcher.download(url(), {0, 0, 0, 0, "varlotteqyr", "37084216"}, defaultDownloadLimits(),
                                offered, updater.downloadedPath(), onState);
    }
    void publish(const std::string& content) { transfer.documents[std::string(kWeb) + "/maj.txt"] = content; }
    void expectOnlyIniFiles() {
        for (const auto& entry : std::filesystem::directory_iterator(data.path())) {
            EXPECT_TRUE(entry.path().extension() == ".ini") << entry.path();
        }
    }
};

// Spaces and CR LF endings are trimmed, the upper-case digest comes back in lower case with the
// words after it dropped, and the signature is lower-cased too; a digest needs exactly 64
// characters and a signature exactly 128, or the field is left empty.
TEST(VersionFileTest, ReadsTheNumberAndTheOptionalDigestAndSignature) {
    const std::string digest(64, 'a');
    VersionFile f = parseVersionFile(" 324 \r\n" + std::string(64, 'A') + "  Varlotte\r\n" +
                                     std::string(128, 'B') + "\r\n");
    EXPECT_EQ(f.versionText, "324");
    EXPECT_EQ(f.digest, digest);
    EXPECT_EQ(f.signature, std::string(128, 'b'));
    EXPECT_EQ(parseVersionFile("324\n" + digest + "\n" + std::string(127, 'b')).signature, "");
    EXPECT_EQ(parseVersionFile("324").digest, "");
    EXPECT_EQ(parseVersionFile("324\nnot-a-digest").digest, "");
    EXPECT_EQ(parseVersionFile("324\n" + std::string(63, 'a')).digest, "");
    EXPECT_EQ(parseVersionFile("").versionText, "");
}

TEST(VersionFileTest, OffersOnlyAGreaterWholeNumber) {
    EXPECT_TRUE(isNewerVersion({"324", "", ""}, 323));
    EXPECT_FALSE(isNewerVersion({"323", "", ""}, 323));
    EXPECT_FALSE(isNewerVersion({"322", "", ""}, 323));
    EXPECT_FALSE(isNewerVersion({"", "", ""}, 323));
    // A current version of 0 means checks are off, so nothing is newer.
    EXPECT_FALSE(isNewerVersion({"324", "", ""}, 0));  // checks switched off
    EXPECT_FALSE(isNewerVersion({"3.24", "", ""}, 323));
    EXPECT_FALSE(isNewerVersion({"<html>", "", ""}, 323));
    // A negative offer is refused even when it is greater than the current version.
    EXPECT_FALSE(isNewerVersion({"-5", "", ""}, -6));
    // Eleven digits do not fit a 32-bit int, yet they still read as a number and compare as
    // greater.
    EXPECT_TRUE(isNewerVersion({"99999999999", "", ""}, 32767));
    EXPECT_FALSE(isNewerVersion({"999999999999999999999999", "", ""}, 1));  // out of range: not a number
}

TEST_F(UpdaterTest, OnlyASignedVersionFileWithinItsBoundsIsOffered) {
    const std::string url = std::string(kWeb) + "/maj.txt";
    EXPECT_EQ(fetcher.check(url), std::nullopt);  // no file: silently nothing
    const std::string digest = fakeDigest(executable);
    const std::string signature = fakeSign(publisherMessage("324", digest));
    publish("324\n" + digest + "\n");  // unsigned
    EXPECT_EQ(fetcher.check(url), std::nullopt);
    publish("325\n" + digest + "\n" + signature + "\n");  // signed for another version
    EXPECT_EQ(fetcher.check(url), std::nullopt);
    publish("324\n" + digest + "\n" + signature + "\n" + std::string(5000, ' '));  // too long
    EXPECT_EQ(fetcher.check(url), std::nullopt);
    publish("324\n" + digest + "  Varlotte\n" + signature + "\n");
    const auto file = fetcher.check(url);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->versionText, "324");
    EXPECT_EQ(file->signature, signature);
    // The check caps the body at kVersionFileMaxBytes, at most 8192, limits the whole transfer to
    // 5 s and the connection to 3 s.
    EXPECT_EQ(transfer.lastOptions.maxBytes, kVersionFileMaxBytes);
    EXPECT_LE(kVersionFileMaxBytes, 8192);
    EXPECT_GT(transfer.lastOptions.totalTimeoutMs, 0);
    EXPECT_LE(transfer.lastOptions.totalTimeoutMs, 5000);
    EXPECT_LE(transfer.lastOptions.connectTimeoutMs, 3000);

    // The helper's answer reads back as the same offer.
    std::ostringstream out;
    // The helper prints an offer line that readHelperLine parses back; a signature shortened by
    // one character makes the line unreadable, giving Kind::None.
    EXPECT_EQ(runUpdateHelper({"check", url}, transfer, verifier, fileDigest, out), 0);
    const HelperLine line = readHelperLine(out.str());
    ASSERT_EQ(line.kind, HelperLine::Kind::Offer);
    EXPECT_EQ(line.offer.versionText, "324");
    EXPECT_EQ(line.offer.signature, signature);
    EXPECT_EQ(readHelperLine("offer 324 " + signature.substr(1)).kind, HelperLine::Kind::None);
}

TEST_F(UpdaterTest, AVerifiedDownloadWaitsInTheDataFolderAndInstallHandsItOver) {
    // The download goes through the helper's "fetch" mode with the program's arguments.
    std::vector<std::string> arguments = updater.downloadArguments(offer());
    ASSERT_EQ(arguments.size(), 10u);
    EXPECT_EQ(arguments[1], url());
    EXPECT_EQ(arguments[6], updater.downloadedPath());
    std::ostringstream out;
    ASSERT_EQ(runUpdateHelper(arguments, transfer, verifier, fileDigest, out), 0);
    std::vector<TransferState> states;
    bool verified = false;
    std::istringstream lines(out.str());
    // The helper writes one line per transfer state plus a Verified line; states are collected in
    // the order printed.
    for (std::string l; std::getline(lines, l);) {
        const HelperLine read = readHelperLine(l);
        if (read.kind == HelperLine::Kind::State) {
            states.push_back(read.state);
        }
        verified = verified || read.kind == HelperLine::Kind::Verified;
    }
    EXPECT_TRUE(verified);
    EXPECT_EQ(states, (std::vector<TransferState>{TransferState::Connecting, TransferState::Receiving,
                                                  TransferState::Completed}));
    // The published account, as the server expects it.
    EXPECT_EQ(transfer.lastOptions.user, "varlotteqyr");
    EXPECT_EQ(transfer.lastOptions.password, "37084216");
    EXPECT_EQ(transfer.lastOptions.maxBytes, kDownloadMaxBytes);
    EXPECT_EQ(transfer.lastOptions.totalTimeoutMs, kDownloadTotalTimeoutMs);
    // downloadEnded(true) reports Verified and leaves the file in place for install.
    ASSERT_EQ(updater.downloadEnded(true), DownloadOutcome::Verified);
    EXPECT_EQ(test::readFile(updater.downloadedPath()), executable);

    // The installer stores the version itself, once the executable is replaced.
    state.etatconnexion = ConnectionState::Open;
    // The number given to install reaches the installer as its first argument, followed by the
    // program folder, the download, the option file and the version.
    ASSERT_TRUE(updater.install("324", state, starter, 4242));
    ASSERT_EQ(starter.asked.size(), 1u);
    EXPECT_EQ(starter.asked[0].first, program.file(kInstallerProgram));
    EXPECT_EQ(starter.asked[0].second,
              (std::vector<std::string>{"4242", program.path(), updater.downloadedPath(), state.cheminoption,
                                        "324"}));
    // Version stays 323 because the installer stores it; ouinon goes from 2 to 3 because the
    // connection was open.
    EXPECT_EQ(lireini("Typeconex", "Version", state.cheminoption), "323");
    EXPECT_EQ(lireini("plantage", "ouinon", state.chemintempo), "3");
}

TEST_F(UpdaterTest, LimitsGivenToTheHelperAreNeverLooserThanTheProgramsOwn) {
    // Limits tighter than the defaults pass through unchanged as the last three arguments.
    const Updater tight{{kWeb, kFtp, "u", "p"}, "mj", program.path(), data.path(), options,
                        {2000, 1000, 1024}};
    const auto arguments = tight.downloadArguments(offer());
    EXPECT_EQ(std::vector<std::string>(arguments.end() - 3, arguments.end()),
              (std::vector<std::string>{"2000", "1000", "1024"}));
    const Updater loose{{kWeb, kFtp, "u", "p"},  "mj", program.path(), data.path(), options,
                        {0, 1L << 30, 1LL << 40}};
    const auto defaults = loose.downloadArguments(offer());
    EXPECT_EQ(std::vector<std::string>(defaults.end() - 3, defaults.end()),
              (std::vector<std::string>{std::to_string(kDownloadTotalTimeoutMs),
                                        std::to_string(kDownloadStallTimeoutMs),
                                        std::to_string(kDownloadMaxBytes)}));
}

TEST_F(UpdaterTest, WithoutAnOpenConnectionNothingIsMarkedForRecording) {
    ASSERT_TRUE(download(offer()));
    test::writeFile(state.chemintempo, "[plantage]\nouinon=1\n");
    state.etatconnexion = ConnectionState::Closed;
    ASSERT_TRUE(updater.install("324", state, starter, 1));
    // A closed connection leaves ouinon at 1 even though the install started.
    EXPECT_EQ(lireini("plantage", "ouinon", state.chemintempo), "1");
}

TEST_F(UpdaterTest, FailedOrUntrustedDownloadsLeaveNothingAndStoreNothing) {
    // Missing on the server.
    transfer.documents.clear();
    EXPECT_FALSE(download(offer()));
    // Cut short half-way.
    SetUp();
    transfer.cutShort = true;
    EXPECT_FALSE(download(offer()));
    transfer.cutShort = false;
    // Complete but not what was signed.
    EXPECT_FALSE(download(offer("something else")));
    // Larger than allowed, from a server that ignores the limit.
    EXPECT_FALSE(
        fetcher.download(url(), {}, {0, 0, 8}, offer(), updater.downloadedPath(), [](TransferState) {}));
    // No signature: not even downloaded.
    transfer.requested.clear();
    EXPECT_FALSE(download({"324", "", ""}));
    // An offer without a signature makes no request at all.
    EXPECT_TRUE(transfer.requested.empty());

    EXPECT_FALSE(std::filesystem::exists(updater.downloadedPath()));
    expectOnlyIniFiles();
    // A helper that was ended half-way leaves its part behind: the program removes it.
    test::writeFile(partialDownloadPath(updater.downloadedPath()), "half");
    EXPECT_EQ(updater.downloadEnded(false), DownloadOutcome::Failed);
    expectOnlyIniFiles();
    // With nothing verified, installing starts nothing and stores nothing.
    state.etatconnexion = ConnectionState::Open;
    EXPECT_FALSE(updater.install("324", state, starter, 1));
    EXPECT_TRUE(starter.asked.empty());
    EXPECT_EQ(lireini("Typeconex", "Version", state.cheminoption), "323");
    EXPECT_EQ(lireini("plantage", "ouinon", state.chemintempo), "2");
}

TEST_F(UpdaterTest, AnInstallerThatCannotStartStoresNothing) {
    ASSERT_TRUE(download(offer()));
    // An empty list of startable programs makes the fake launcher refuse every start.
    starter.startable = std::vector<std::string>{};  // nothing starts
    state.etatconnexion = ConnectionState::Open;
    EXPECT_FALSE(updater.install("324", state, starter, 1));
    EXPECT_EQ(lireini("Typeconex", "Version", state.cheminoption), "323");
    EXPECT_EQ(lireini("plantage", "ouinon", state.chemintempo), "2");
}

TEST_F(UpdaterTest, AnInstalledCopyAllowsNoUpdate) {
    // The fixture's program folder is writable, so updates are allowed.
    EXPECT_TRUE(updater.updatesAllowed());
    test::writeFile(program.file("file"), "");
    const Updater installed{
        {kWeb, kFtp, "u", "p"}, "mj", program.file("file") + "/bin", data.path(), options};
    EXPECT_FALSE(installed.updatesAllowed());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(program.path()), {}), 1);  // no probe left
}

TEST(TransferStateText, NamesEveryProgressStateAndLeavesBoxesToTheWindow) {
    EXPECT_EQ(transferStateText(TransferState::Resolving), "Recherche l' IP de l'ordinateur hôte.");
    EXPECT_EQ(transferStateText(TransferState::RequestSent), "La demande a été envoyé  avec succès.");
    // States 1 to 10 each have text, whereas Error and Completed map to an empty string.
    for (int s = 1; s <= 10; ++s) {
        EXPECT_FALSE(transferStateText(static_cast<TransferState>(s)).empty()) << s;
    }
    EXPECT_EQ(transferStateText(TransferState::Error), "");
    EXPECT_EQ(transferStateText(TransferState::Completed), "");
}

}  // namespace
}  // namespace vq

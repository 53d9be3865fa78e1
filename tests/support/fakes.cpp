/*
 * Implements the test fakes: a clock moved by hand, dialog and launcher doubles that record each
 * call and answer from public fields the test sets, a temporary folder tied to its object's
 * lifetime, and byte-level file helpers. The fakes share no state.
 */
#include "support/fakes.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace vq::test {

bool underCi() {
    const char* ci = std::getenv("CI");
    // Only the exact value "true" counts; CI=1 or CI=TRUE leaves this false.
    return ci && std::string_view(ci) == "true";
}

void FakeClock::advance(int seconds) {
    elapsed += seconds * 1000LL;
    // Counts whole seconds of the day so that crossing midnight moves the date: 23:00:00 plus 7200
    // gives 90000, one day on at 01:00:00.
    long total = time.hour * 3600L + time.minute * 60L + time.second + seconds;
    long days = total / 86400;
    total %= 86400;
    // Division rounds toward zero, so a step back leaves a negative remainder: 00:00:10 minus 20
    // gives -10, which becomes 23:59:50 on the day before.
    if (total < 0) {
        total += 86400;
        --days;
    }
    date = addDays(date, days);
    time = TimeOfDay{static_cast<int>(total / 3600), static_cast<int>(total / 60 % 60),
                     static_cast<int>(total % 60)};
}

std::vector<std::string> FakeDialogs::texts() const {
    std::vector<std::string> all;
    for (const Shown& s : shown)
        all.push_back(s.text);
    return all;
}

std::vector<std::string> FakeDialogs::titles() const {
    std::vector<std::string> all;
    for (const Shown& s : shown)
        all.push_back(s.title);
    return all;
}

DialogAnswer FakeDialogs::show(const std::string& text, const std::string& title, DialogButtons buttons,
                               DialogIcon icon) {
    shown.push_back({text, title, buttons, icon});
    // An OK-only box answers OK without taking a scripted answer, so the script feeds only boxes
    // that ask a question.
    if (buttons == DialogButtons::Ok)
        return DialogAnswer::Ok;
    if (answers.empty())
        return DialogAnswer::Yes;
    DialogAnswer a = answers.front();
    answers.pop_front();
    return a;
}

bool FakeLauncher::start(const std::string& program, const std::vector<std::string>& arguments) {
    asked.emplace_back(program, arguments);
    // The call is recorded first, so a program that fails to start still shows in `asked`.
    return !startable || std::find(startable->begin(), startable->end(), program) != startable->end();
}

std::vector<std::string> FakeLauncher::programs() const {
    std::vector<std::string> names;
    for (const auto& start : asked)
        names.push_back(start.first);
    return names;
}

TempDir::TempDir() {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = std::filesystem::temp_directory_path() / ("vqtest-" + std::to_string(random()));
        std::error_code ec;
        // create_directory returns false for an existing name, so a clash tries another random
        // name; after 100 failures the constructor throws.
        if (std::filesystem::create_directory(candidate, ec)) {
            m_path = candidate.generic_string();
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    std::error_code ec;
    // Gives the owner full rights on the folder itself first, so a test that made it read-only
    // still gets it removed; errors go to ec instead of being thrown.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(m_path, ec);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

std::string utf16leFile(std::u16string_view text) {
    std::string out = "\xFF\xFE";
    for (char16_t unit : text) {
        // Each unit is written low byte first: é (0x00E9) becomes the bytes E9 00.
        out += static_cast<char>(unit & 0xFF);
        out += static_cast<char>(unit >> 8);
    }
    return out;
}

}  // namespace vq::test

// Entry point of every test program. Tests pass run by hand from any shell: the locale is pinned to
// the one the tests expect (French unless VQ_TEST_LOCALE names the one a test is about), and the
// window tests draw offscreen at no scale the desktop asked for (VQ_TEST_PLATFORM lets a test that
// needs a real display ask for xcb, VQ_TEST_SCALE_FACTOR one about scaled screens for a scale).
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#ifdef VQ_TEST_WITH_QT
#include <QApplication>
#endif

#ifndef _WIN32
extern char** environ;
#endif

namespace {

#ifndef _WIN32
// Settings of the desktop that change what Qt draws or which platform it loads (QT_SCALE_FACTOR,
// QT_FONT_DPI, a style or theme) or which language the C library speaks.
void forgetDesktopSettings() {
    std::vector<std::string> names;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (name.rfind("QT_", 0) == 0 || name.rfind("LC_", 0) == 0 || name == "LANGUAGE")
            names.push_back(name);
    }
    for (const std::string& name : names)
        unsetenv(name.c_str());
}

bool pinEnvironment() {
    const char* asked = std::getenv("VQ_TEST_LOCALE");
    const std::string locale = asked && *asked ? asked : "fr_FR.UTF-8";
    const char* platform = std::getenv("VQ_TEST_PLATFORM");
    const std::string qpa = platform && *platform ? platform : "offscreen";
    const char* scale = std::getenv("VQ_TEST_SCALE_FACTOR");
    const std::string scaleFactor = scale ? scale : "";
    forgetDesktopSettings();
    if (!scaleFactor.empty())
        setenv("QT_SCALE_FACTOR", scaleFactor.c_str(), 1);
    setenv("LC_ALL", locale.c_str(), 1);
    setenv("LANG", locale.c_str(), 1);
    setenv("QT_QPA_PLATFORM", qpa.c_str(), 1);
    // The process speaks the user's locale from the start, as the program does once Qt has set it:
    // a number read or written through the C locale would show here.
    if (!std::setlocale(LC_ALL, "")) {
        std::fprintf(stderr, "the locale %s is missing (scripts/setup.sh makes it)\n", locale.c_str());
        return false;
    }
    return true;
}
#else
bool pinEnvironment() {
    return true;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    if (!pinEnvironment())
        return 1;
#ifdef VQ_TEST_WITH_QT
    // The window tests never reach the desktop's session bus: a notification area there would
    // change what the icon does. Tests that need a bus start their own.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vq-window-tests-have-no-session-bus");
    // Nor do they see the machine's printers: a print goes where it goes without one.
    qputenv("CUPS_SERVER", "/nonexistent/vq-window-tests-have-no-printer");
    QApplication app(argc, argv);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

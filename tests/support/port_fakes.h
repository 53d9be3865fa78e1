#pragma once
// Fakes of the ports the engine and the plans ask for: the machine's connection, the notification
// tip, the update check and the printer. Header-only, for the tests that link those layers.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/byte_counters.h"
#include "engine/connection_source.h"
#include "engine/ports.h"
#include "plans/report.h"

namespace vq::test {

// The machine's connection as a test scripts it.
class ScriptedSource final : public ConnectionSource {
public:
    bool connected = false;
    std::string name;
    std::vector<std::string> profiles;
    std::vector<std::string> interfaces;
    int connectedCalls = 0;
    bool isConnected() override {
        ++connectedCalls;
        return connected;
    }
    std::string activeConnectionName() override { return connected ? name : std::string(); }
    std::vector<std::string> profileNames() override { return profiles; }
    std::vector<std::string> primaryInterfaces() override {
        return connected ? interfaces : std::vector<std::string>();
    }
};

// Byte counters as a test sets them; an interface missing from `counters` does not exist.
class FakeByteCounters final : public ByteCounters {
public:
    std::map<std::string, Counters> counters;
    int reads = 0;
    std::optional<Counters> read(const std::string& interface) override {
        ++reads;
        auto it = counters.find(interface);
        return it == counters.end() ? std::nullopt : std::optional<Counters>(it->second);
    }
};

class RecordingTray final : public TrayTip {
public:
    std::vector<std::string> tips;
    void setTip(const std::string& tip) override { tips.push_back(tip); }
};

class RecordingUpdate final : public UpdateCheck {
public:
    std::vector<int> opened;
    void connectionOpened(int installedVersion) override { opened.push_back(installedVersion); }
};

// Keeps every report it is given and answers with `next`; pages are as tall as an A4 page's
// printable area.
class FakePrinter final : public ReportPrinter {
public:
    static constexpr int kA4Height = 16000;  // twips
    Result next{Outcome::Printed, ""};
    std::vector<ReportLayout> printed;
    int pageHeightTwips() override { return kA4Height; }
    Result print(const ReportLayout& layout) override {
        printed.push_back(layout);
        return next;
    }
};

}  // namespace vq::test

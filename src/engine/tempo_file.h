#pragma once
// The layout of "tempo.ini": the figures of the connection being counted, kept for a start after a
// crash, and the flag that says whether a start must store them. No other file spells its names.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "core/volume.h"

namespace vq {

// What the flag says about the connection the figures describe.
enum class ConnectionFlag {
    NoneOpen,        // "1": no connection is being counted; the figures are already stored
    Counting,        // "2": a connection is being counted; a start after a crash stores it
    EndedForUpdate,  // "3": an update ended the program mid-connection; the next start stores it
};

// The open connection as the crash-state writer keeps it.
struct CrashFigures {
    std::string length;         // the connection's length
    std::string monthTotal;     // the plan's month total, the connection in it
    std::string allowanceLeft;  // the plan's allowance left
    std::string date;           // the connection's start date
    std::string startTime;      // and time
    std::string amountDue;      // the plan's amount due, the connection in it
    // The data the connection received and sent so far, and the plan's month volume with it in;
    // nothing where no volume is measured.
    std::optional<Volume> volume = std::nullopt;
    std::optional<Volume> monthVolume = std::nullopt;
};

// An ended connection waiting to be stored in "option.ini" (which could not be written): its record
// line and its plan's totals once it is stored.
struct WaitingClosing {
    std::string plan, line, monthTotal, allowanceLeft, amountDue;
    // The record's volume, and its plan's month volume.
    std::optional<Volume> volume = std::nullopt, monthVolume = std::nullopt;
};

namespace tempo {

inline constexpr const char* kFileName = "tempo.ini";
// The file in `folder`.
std::string filePath(const std::string& folder);

// The flag as stored; nothing when it is missing or says none of the three.
std::optional<ConnectionFlag> readFlag(const std::string& path);
// True for a flag that says a connection was being counted when the program last ended.
bool leftOpen(std::optional<ConnectionFlag> flag);
CrashFigures readFigures(const std::string& path);

// Writes the flag, and the figures with it when given, as one replacement of the file that waits
// for the disk. The only writer of the flag.
bool writeFlag(const std::string& path, ConnectionFlag flag, const CrashFigures* figures = nullptr);
// Writes the figures alone; the replacement waits for the disk only when the last one that did is
// at least `flushEvery` old.
bool writeFigures(const std::string& path, const CrashFigures& figures, std::chrono::milliseconds flushEvery);

// The ended connections that wait to be stored, in the order they ended: kept beside the figures so
// that a crash loses none of them. Empty for none (or an unreadable list).
std::vector<WaitingClosing> readWaiting(const std::string& path);
// Replaces the list, waiting for the disk.
bool writeWaiting(const std::string& path, const std::vector<WaitingClosing>& waiting);

}  // namespace tempo
}  // namespace vq

#pragma once
// The main window's working values and the counter's state, as one plain struct owned by the engine.
// Windows show these fields and write user edits back into them; the logic never touches a widget.

#include <string>
#include <vector>

#include "core/volume.h"

namespace vq {

// The tick's interval (`Timer2`) and the crash-state writer's (`Timer1`), in milliseconds.
inline constexpr int kTickIntervalMs = 900;
inline constexpr int kCheckpointIntervalMs = 930;

// `etatconnexion`: whether a counted connection is open (the system's "2") or not ("1").
enum class ConnectionState { Closed, Open };
// `comptage`: whether the last tick counted the time (the system's "1"), did not ("2"), or no tick
// ran yet ("").
enum class CountingState { NoTickYet, Counted, NotCounted };

struct MainState {
    // Plan box `connect`: its text and its list (the dial-up profile names).
    std::string planName;
    std::vector<std::string> profiles;

    // Counters.
    std::string monthTotal;     // `LCD1` (`tmpstotal`), the plan's month total
    std::string allowanceLeft;  // `LCD2`, the plan's allowance left
    // `Durée`, `Label1(0)` and `Label7`: the length of the counted connection.
    std::string connectionLength = "00:00:00";
    std::string connectionDate;  // `Label15`, date the counted connection began
    std::string connectionTime;  // `Label16`, clock time it began
    std::string connectionText;  // `Connection`: "Connecté" or "Non connecté"
    // The data received and sent by the counted connection so far, and the plan's month volume (the
    // counted connection in it).
    Volume connectionVolume;
    Volume monthVolume;

    // Plan fields (the settings panel).
    std::string temps = "0";             // `Temps`, allowance as saved (hidden)
    std::string temps2 = "0";            // `Temps2`, allowance as typed
    std::string firstMinutePrice = "0";  // `Text3`
    std::string minutePrice = "0";       // `Text6`
    std::string amountDue = "0";         // `Text7`
    std::string dataAllowance;           // the data allowance in Go, as typed ("": none)
    int freePeriod = 0;                  // `Check1`: 1 ticked, 0 not
    std::string freeStart = "00:00:00";  // `heuredep`
    std::string freeEnd = "00:00:00";    // `heurefin`
    std::string payingDay;               // `Text5`, the day box
    std::string monthStartDay = "1";     // `Text4`
    std::string lastConnectionPlan;      // `laconec`
    std::string fetchedVersion;          // `Textb`

    // Progress bar `ProgressBar1`.
    float progressMax = 100;
    float progressValue = 0;

    // Counter state.
    std::string cheminoption;
    std::string chemintempo;
    int versioninstallee = 0;
    // True while the state file's flag says a counted connection is open (the system's "2"); its text
    // form is the state file's (engine/tempo_file.h).
    bool ouinon = false;
    ConnectionState etatconnexion = ConnectionState::Closed;
    CountingState comptage = CountingState::NoTickYet;
    std::string heuredebut;
    std::string decalage;
    std::string prixavant;
    int avertissement = 0;
    int jourpayant = 0;
    std::string forfaitavant;
    std::string nomconnexion;
    int sansquestion = 0;

    // `Timer1` interval in milliseconds: kCheckpointIntervalMs while a connection is counted, 0
    // otherwise.
    int timer1Interval = 0;
    // `Timer2` interval: 0 until start-up has finished, then kTickIntervalMs.
    int timer2Interval = 0;
};

}  // namespace vq

/*
 * Parses and runs the command-line mode. wantsCommandLine decides from the raw arguments whether
 * this mode applies at all. parseCommandLine turns the arguments into a CommandLine value and
 * keeps only the first refusal in its error, and runCommandLine acts on that value. A status reads
 * the option file to pick the plan, asks readMonthStatus for the month figures and prints them as
 * localized text lines or as one JSON object. An export loads the record store and passes
 * writeRecordsCsv both data file paths, so it can refuse to write over them.
 */
#include "shell/command_line.h"

#include <cmath>
#include <ostream>

#include "core/dates.h"
#include "core/duration.h"
#include "core/numbers.h"
#include "core/version.h"
#include "core/volume.h"
#include "engine/month_status.h"
#include "engine/tempo_file.h"
#include "records/option_file.h"
#include "records/record_store.h"

namespace vq {
namespace {

// Rounds to the nearest hundredth by scaling up, rounding half away from zero with std::round and
// scaling back: 12.344 gives 1234.4, then 1234, then 12.34.
double cents(double amount) {
    return std::round(amount * 100) / 100;
}

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        // The unsigned copy keeps bytes of 0x80 and above (negative when char is signed) out of
        // the control-character test.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            const char* hex = "0123456789abcdef";
            out += "\\u00";
            out += hex[u >> 4];
            out += hex[u & 15];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Rounds to cents, then formats with a '.' separator, since JSON numbers need a dot whatever the
// user's decimal mark is.
std::string jsonNumber(double value) {
    return formatDecimal(cents(value), '.');
}

// Prints one line per figure. Each pattern is marked with QT_TRANSLATE_NOOP for extraction and
// translated at run time, then fillText puts the parts in place of %1, %2 and %3.
void printText(const MonthStatus& s, const Translator& t, std::ostream& out) {
    const auto line = [&t, &out](const char* pattern, std::initializer_list<std::string_view> parts) {
        out << fillText(t.localized(pattern), parts) << "\n";
    };
    const auto volume = [&t](std::uint64_t bytes) { return bytesText(bytes, t); };
    line(QT_TRANSLATE_NOOP("Varlotte", "Forfait : %1"), {s.plan});
    // The month end is exclusive, so one day is taken off to show the last day included; the same
    // is done for the JSON month_end.
    line(QT_TRANSLATE_NOOP("Varlotte", "Mois du forfait : du %1 au %2"),
         {dateText(s.month.start), dateText(addDays(s.month.end, -1))});
    line(QT_TRANSLATE_NOOP("Varlotte", "Temps utilisé : %1"), {durationFromSeconds(s.usedSeconds)});
    // A zero allowance means the plan has no hour allowance, so a fixed sentence is printed
    // instead of "0 out of 0".
    if (s.allowanceSeconds > 0)
        line(QT_TRANSLATE_NOOP("Varlotte", "Temps restant : %1 sur %2"),
             {durationFromSeconds(s.allowanceLeftSeconds), durationFromSeconds(s.allowanceSeconds)});
    else
        line(QT_TRANSLATE_NOOP("Varlotte", "Temps restant : sans forfait d'heures"), {});
    line(QT_TRANSLATE_NOOP("Varlotte", "Hors forfait : %1"), {eurosText(s.amountDue)});
    // The whole sentence is chosen, not a translated yes or no inserted into it, so each language
    // translates it as one unit.
    line(s.counting ? QT_TRANSLATE_NOOP("Varlotte", "Connexion en cours : oui")
                    : QT_TRANSLATE_NOOP("Varlotte", "Connexion en cours : non"),
         {});
    line(QT_TRANSLATE_NOOP("Varlotte", "Prévision fin de mois : %1, dépassement %2, %3"),
         {durationFromSeconds(s.projection.usedSeconds), durationFromSeconds(s.projection.overrunSeconds),
          eurosText(s.projection.amountDue)});
    line(QT_TRANSLATE_NOOP("Varlotte", "Volume utilisé : %1 (reçu %2, envoyé %3)"),
         {volume(s.volume.total()), volume(s.volume.received), volume(s.volume.sent)});
    if (s.volumeAllowanceBytes > 0) {
        line(QT_TRANSLATE_NOOP("Varlotte", "Volume restant : %1 sur %2"),
             {volume(s.volumeLeftBytes), volume(s.volumeAllowanceBytes)});
        // Clamped at zero because the unsigned subtraction would wrap when the projection stays
        // under the allowance: 3 GB projected against 5 GB gives 0, while 7 GB gives 2 GB.
        const std::uint64_t overrun = s.projectedVolumeBytes > s.volumeAllowanceBytes
                                          ? s.projectedVolumeBytes - s.volumeAllowanceBytes
                                          : 0;
        line(QT_TRANSLATE_NOOP("Varlotte", "Prévision du volume fin de mois : %1, dépassement %2"),
             {volume(s.projectedVolumeBytes), volume(overrun)});
    } else {
        line(QT_TRANSLATE_NOOP("Varlotte", "Volume restant : sans forfait de données"), {});
        line(QT_TRANSLATE_NOOP("Varlotte", "Prévision du volume fin de mois : %1"),
             {volume(s.projectedVolumeBytes)});
    }
}

// Writes one JSON object on one line with fixed English keys. Integers go through std::to_string,
// so the stream's locale never formats them, and money goes through jsonNumber. Only the plan name
// is escaped. Zero allowances are written as 0, and no volume overrun is written.
void printJson(const MonthStatus& s, std::ostream& out) {
    const Projection& p = s.projection;
    out << "{\"plan\": " << jsonString(s.plan) << ", \"month_start\": \"" << isoDateText(s.month.start)
        << "\", \"month_end\": \"" << isoDateText(addDays(s.month.end, -1))
        << "\", \"counting\": " << (s.counting ? "true" : "false")
        << ", \"used_seconds\": " << std::to_string(s.usedSeconds)
        << ", \"allowance_seconds\": " << std::to_string(s.allowanceSeconds)
        << ", \"allowance_left_seconds\": " << std::to_string(s.allowanceLeftSeconds)
        << ", \"amount_due\": " << jsonNumber(s.amountDue)
        << ", \"received_bytes\": " << std::to_string(s.volume.received)
        << ", \"sent_bytes\": " << std::to_string(s.volume.sent)
        << ", \"volume_allowance_bytes\": " << std::to_string(s.volumeAllowanceBytes)
        << ", \"volume_left_bytes\": " << std::to_string(s.volumeLeftBytes)
        << ", \"projection\": {\"used_seconds\": " << std::to_string(p.usedSeconds)
        << ", \"overrun_seconds\": " << std::to_string(p.overrunSeconds)
        << ", \"amount_due\": " << jsonNumber(p.amountDue)
        << ", \"volume_bytes\": " << std::to_string(s.projectedVolumeBytes) << "}}\n";
}

// "--name value" or "--name=value": the value, moving `i` past it; nothing when it is missing.
std::optional<std::string> valueOf(const std::vector<std::string>& args, std::size_t& i,
                                   const std::string& name) {
    // The attached form matches when the argument starts with the name followed by '='. "--plan="
    // yields an empty value, which the caller refuses like a missing one.
    const std::string& a = args[i];
    if (a.size() > name.size() && a.compare(0, name.size() + 1, name + "=") == 0)
        return a.substr(name.size() + 1);
    // The separate form takes the next argument whatever it is, so "--plan --json" sets the plan
    // to "--json". When the name is the last argument, nothing is returned and i is left
    // unchanged.
    if (a != name || i + 1 >= args.size())
        return std::nullopt;
    // Moving i onto the value lets the caller's loop increment step past it.
    return args[++i];
}

}  // namespace

// rfind at position 0 tests only the start of each argument. An unknown "--x" therefore also
// selects this mode, and parseCommandLine then refuses it as an unknown argument.
bool wantsCommandLine(const std::vector<std::string>& args) {
    for (const std::string& a : args) {
        if (a == "-h" || a.rfind("--", 0) == 0)
            return true;
    }
    return false;
}

std::string commandLineHelp(const Translator& translator) {
    return translator.localized(QT_TRANSLATE_NOOP(
        "Varlotte",
        "Utilisation :\n"
        "  varlotte                  lance le compteur\n"
        "  varlotte --status [--json] [--plan NOM]\n"
        "                            le mois du forfait en cours (ou de NOM) : temps utilisé, temps\n"
        "                            restant, montant hors forfait, volume reçu et envoyé, volume\n"
        "                            restant, prévision à la fin du mois\n"
        "  varlotte --export-csv FICHIER [--plan NOM] [--month AAAA-MM]\n"
        "                            les connexions (de NOM, du mois AAAA-MM) en CSV dans FICHIER\n"
        "  varlotte --help           ce texte\n"
        "  varlotte --version        la version du programme\n"
        "Ces commandes lisent les fichiers du compteur sans jamais les modifier : --export-csv\n"
        "refuse d'écrire sur « option.ini » ou « tempo.ini ».\n"));
}

// Reads all arguments in one pass, setting flags and storing values, then decides the action and
// checks which options go together.
CommandLine parseCommandLine(const std::vector<std::string>& args, const Translator& translator) {
    CommandLine c;
    bool status = false, exportCsv = false, help = false, version = false;
    // Only the first message is kept; later problems leave c.error as it is, so the earliest
    // faulty argument is the one reported.
    const auto refuse = [&c, &translator](const char* why, std::string_view part = {}) {
        if (c.error.empty())
            c.error = fillText(translator.localized(why), {part});
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // The name is the argument up to its first '=', so "--month=2026-12" gives "--month".
        // Valued options work in both forms, while flags must match exactly: "--json=1" is refused
        // as unknown.
        const std::string name = a.substr(0, a.find('='));
        if (a == "--help" || a == "-h") {
            help = true;
        } else if (a == "--version") {
            version = true;
        } else if (a == "--status") {
            status = true;
        } else if (a == "--json") {
            c.json = true;
        } else if (name == "--export-csv" || name == "--plan" || name == "--month") {
            std::optional<std::string> v = valueOf(args, i, name);
            if (!v || v->empty()) {
                refuse(QT_TRANSLATE_NOOP("Varlotte", "l'option %1 attend une valeur."), name);
            } else if (name == "--export-csv") {
                exportCsv = true;
                c.file = *v;
            } else if (name == "--plan") {
                c.plan = *v;
            } else if (!(c.month = parseYearMonth(*v))) {
                refuse(QT_TRANSLATE_NOOP("Varlotte",
                                         "mois « %1 » illisible : écrivez-le AAAA-MM (par exemple 2026-12)."),
                       *v);
            }
        } else {
            refuse(QT_TRANSLATE_NOOP("Varlotte", "argument inconnu « %1 »."), a);
        }
    }
    // Help or version returns before the combination checks, so "--help --status --export-csv"
    // passes. An argument refused earlier still fails, because runCommandLine tests the error
    // first.
    if (help || version) {
        c.action = help ? CommandLine::Action::Help : CommandLine::Action::Version;
        return c;
    }
    // Because refuse keeps one message, this chain reports only the first conflict that applies,
    // in the order written.
    if (status && exportCsv)
        refuse(QT_TRANSLATE_NOOP("Varlotte", "--status et --export-csv ne vont pas ensemble."));
    else if (!status && !exportCsv)
        refuse(QT_TRANSLATE_NOOP("Varlotte", "indiquez --status ou --export-csv."));
    else if (status && c.month)
        refuse(QT_TRANSLATE_NOOP("Varlotte", "--month ne sert qu'avec --export-csv."));
    else if (exportCsv && c.json)
        refuse(QT_TRANSLATE_NOOP("Varlotte", "--json ne sert qu'avec --status."));
    // With neither flag set this yields ExportCsv, but the error set above stops runCommandLine
    // before the action is used.
    c.action = status ? CommandLine::Action::Status : CommandLine::Action::ExportCsv;
    return c;
}

// Any refusal is handled first, then the action is dispatched. Results go to out and messages go
// to err, each call returning one of the three exit statuses.
int runCommandLine(const CommandLine& command, const std::string& dataFolder, const Clock& clock,
                   std::ostream& out, std::ostream& err, const Translator& translator) {
    // A message names the program first, as commands do.
    const auto say = [&err, &translator](const std::string& message) {
        // The program-name prefix is itself a translated pattern, so each language can place it
        // and its punctuation as it needs.
        err << fillText(translator.localized(QT_TRANSLATE_NOOP("Varlotte", "Varlotte : %1")), {message})
            << "\n";
    };
    // Translates the pattern and fills its parts before handing the sentence to say.
    const auto tell = [&say, &translator](const char* pattern,
                                          std::initializer_list<std::string_view> parts) {
        say(fillText(translator.localized(pattern), parts));
    };
    // A refused command prints its reason and then the usage text on err. It returns kExitUsage
    // before any data file is opened.
    if (!command.error.empty()) {
        say(command.error);
        err << commandLineHelp(translator);
        return kExitUsage;
    }
    switch (command.action) {
        case CommandLine::Action::Help:
            out << commandLineHelp(translator);
            return kExitDone;
        case CommandLine::Action::Version:
            // The name and version are printed unlocalized on out.
            out << "Varlotte Qyr " << programVersion() << "\n";
            return kExitDone;
        case CommandLine::Action::Status: {
            // The command line runs in a process of its own, which this function composes: it builds
            // its own door to "option.ini" rather than receiving the counting program's.
            const OptionFile options(option::filePath(dataFolder));
            // An empty --plan means the plan recorded as in use in the option file; an empty
            // result there means no plan is selected.
            const std::string plan = command.plan.empty() ? currentPlan(options) : command.plan;
            if (plan.empty()) {
                tell(QT_TRANSLATE_NOOP("Varlotte", "aucun forfait en cours (dans %1)."), {dataFolder});
                return kExitFailed;
            }
            // An empty result here means the plan name is not known in the data folder, which is
            // reported apart from having no plan at all.
            std::optional<MonthStatus> status = readMonthStatus(options, dataFolder, plan, clock);
            if (!status) {
                tell(QT_TRANSLATE_NOOP("Varlotte", "forfait « %1 » inconnu (dans %2)."), {plan, dataFolder});
                return kExitFailed;
            }
            if (command.json)
                printJson(*status, out);
            else
                printText(*status, translator, out);
            return kExitDone;
        }
        case CommandLine::Action::ExportCsv: {
            RecordStore records(option::filePath(dataFolder));
            records.load();
            // Both counter files are passed so writeRecordsCsv can answer DataFile, instead of
            // writing, when the target is one of them.
            const std::vector<std::string> dataFiles{option::filePath(dataFolder),
                                                     tempo::filePath(dataFolder)};
            // The filter is the plan (empty for every plan) and the optional month.
            switch (writeRecordsCsv(records, {command.plan, command.month}, command.file, dataFiles)) {
                case CsvWrite::Written:
                    return kExitDone;
                case CsvWrite::DataFile:
                    tell(QT_TRANSLATE_NOOP(
                             "Varlotte",
                             "« %1 » est un fichier de données du compteur : l'export ne le remplace pas."),
                         {command.file});
                    return kExitFailed;
                case CsvWrite::Failed:
                    // Failed leaves the inner switch and falls to the shared write-error message
                    // below.
                    break;
            }
            tell(QT_TRANSLATE_NOOP("Varlotte", "impossible d'écrire le fichier « %1 »."), {command.file});
            return kExitFailed;
        }
    }
    // Reached only with an action value outside the enumeration, since every case above returns.
    return kExitFailed;
}

}  // namespace vq

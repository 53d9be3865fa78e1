#!/usr/bin/python3
"""Counting scenarios on the real program: usage counting_e2e.py <program> <scenario>...

  close    connect for a few seconds, disconnect: one record, totals grown by its length
  crash    connect, kill -9, restart: the connection recorded once with the last totals
  metered  a metered connection named after a saved plan selects that plan and counts under it
  switch   the primary connection moves from the home network to a saved metered plan's connection
           and back with no disconnected moment: each part is recorded and billed on its own plan
  overrun  the allowance runs out a minute into a connection: only the part beyond it is billed
  price    a plan without allowance prices its decimal first-minute price in the locale's own format
  cli      --status, --json and --export-csv beside a counting copy, without a display, writing nothing;
           the traffic sent through the connection's interface (the loopback) in both the status and
           the export
"""

import csv
import json
import os
import subprocess
import signal
import socket
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import MAISON, Failure, check, duration, run_scenario, seconds, wait_for  # noqa: E402

SEP = "     |     "
SCENARIO_SECONDS = 90


def records(s):
    opt = s.option()
    lines = [v for _, v in sorted(opt.get("enregistrement", {}).items(), key=lambda kv: int(kv[0])) if v]
    return lines, opt.get("nbdent", {}).get("n°", "")


def one_connection(s, option, at_least):
    """Starts the program on `option`, counts one connection on the home network for `at_least`
    seconds, closes it and returns the records."""
    s.write_option(option)
    s.launch()
    s.connect(name="Box")
    s.counted_for(at_least)
    s.disconnect()
    wait_for("the connection to close", lambda: s.tempo().get("ouinon") == "1")
    return records(s)[0]


def ticked_on(s):
    """Connects and waits for the crash-state write of the new connection: the program has ticked
    since, so whatever its ticks before would have written is on disk."""
    s.connect(name="Box")
    s.counted_for(1)


def scenario_close(s):
    s.write_option(MAISON)
    s.launch()
    s.connect(name="Box")  # a network that is not billed leaves the plan alone
    s.counted_for(3)
    check(records(s)[0] == [], "a record appeared before the connection ended")
    s.disconnect()
    wait_for("the connection to close", lambda: s.tempo().get("ouinon") == "1")
    lines, counter = records(s)
    check(len(lines) == 1, f"expected one record, found {lines}")
    check(counter == "1", f"record counter {counter!r}")
    length, start, date, plan = lines[0].split(SEP)
    check(plan == "Maison" and date == "10/12/2026", f"record filed under {plan!r} on {date}")
    check(seconds(length) >= 3, f"record length {length}")
    totals = s.option()["dernc maison"]
    check(totals["temps"] == duration(3600 + seconds(length)), f"temps {totals['temps']} after {length}")
    check(totals["avf"] == duration(19 * 3600 - seconds(length)), f"avf {totals['avf']} after {length}")
    ticked_on(s)
    check(len(records(s)[0]) == 1, "idle ticks added records")


def scenario_crash(s):
    s.write_option(MAISON)
    s.launch()
    s.connect(name="Box")
    s.counted_for(3)
    s.kill()
    last = s.tempo()
    check(last.get("ouinon") == "2", "the state file does not show the open connection")
    check(records(s)[0] == [], "the open connection was recorded before it ended")
    s.disconnect()
    s.launch()
    lines, counter = records(s)
    expected = SEP.join([last["tempspassé"], last["heuredep"], last["date"], "Maison"])
    check(lines == [expected], f"expected [{expected}], found {lines}")
    check(counter == "1", f"record counter {counter!r}")
    totals, length = s.option()["dernc maison"], seconds(last["tempspassé"])
    check(totals["temps"] == duration(3600 + length), f"temps {totals['temps']} after {last['tempspassé']}")
    check(totals["avf"] == duration(19 * 3600 - length), f"avf {totals['avf']} after {last['tempspassé']}")
    check(s.tempo().get("ouinon") == "1", "the state flag was not reset")
    # A second start finds nothing more to restore.
    s.kill()
    s.launch()
    ticked_on(s)
    check(len(records(s)[0]) == 1, "the connection was recorded twice")


def with_mobile(amount_when_saved="0"):
    """Maison, and a saved metered plan Mobile (5 h, 2 h used) whose record holds `amount_when_saved`."""
    option = dict(MAISON)
    option["Forfaits"] = dict(MAISON["Forfaits"], Mobile=f"/1/0,1/0,05/{amount_when_saved}/0/05/00:00:00/00:00:00")
    option["Dernc Mobile"] = {"temps": "02:00:00", "avf": "03:00:00", "prix": "0", "forfaitdep": "2"}
    return option


def scenario_metered(s):
    s.write_option(with_mobile())
    s.launch()
    s.connect(name="Mobile", metered=True)
    s.counted_for(2)
    wait_for("the plan in use to become Mobile",
             lambda: s.option().get("typeconex", {}).get("forfait") == "Mobile")
    s.disconnect()
    wait_for("the connection to close", lambda: s.tempo().get("ouinon") == "1")
    lines, _ = records(s)
    check(len(lines) == 1, f"expected one record, found {lines}")
    length, _, _, plan = lines[0].split(SEP)
    check(plan == "Mobile", f"record filed under {plan!r}")
    opt = s.option()
    check(opt["dernc mobile"]["temps"] == duration(7200 + seconds(length)), f"Mobile temps {opt['dernc mobile']}")
    check(opt["dernc maison"]["temps"] == "01:00:00", f"Maison temps changed: {opt['dernc maison']}")


def scenario_price(s):
    # Priced from the first second: 0,5 for the first minute on top of the 1,25 already due.
    option = dict(MAISON)
    option["Typeconex"] = {"Forfait": "Mobile", "Version": "0"}
    option["Forfaits"] = dict(MAISON["Forfaits"], Mobile="/1/0,5/0,25/0/0/00/00:00:00/00:00:00")
    option["Dernc Mobile"] = {"temps": "00:00:00", "avf": "00:00:00", "prix": "1,25", "forfaitdep": "1"}
    lines = one_connection(s, option, 2)
    check(len(lines) == 1 and lines[0].endswith(SEP + "Mobile"), f"expected one Mobile record, found {lines}")
    check(seconds(lines[0].split(SEP)[0]) < 60, f"the connection lasted a minute or more: {lines}")
    mark = "." if s.locale.startswith("en_") else ","
    prix = s.option()["dernc mobile"]["prix"]
    check(prix == f"1{mark}75", f"prix {prix!r} under {s.locale}, expected 1{mark}75")


def loopback_traffic(size):
    """Sends `size` bytes from one socket to another over 127.0.0.1: the loopback's counters carry
    them both ways (received and sent)."""
    with socket.create_server(("127.0.0.1", 0)) as server, socket.create_connection(server.getsockname()) as out:
        peer, _ = server.accept()
        with peer:
            sender = threading.Thread(target=out.sendall, args=(b"v" * size,))
            sender.start()
            got = 0
            while got < size:
                chunk = peer.recv(1 << 16)
                check(chunk, f"the loopback carried {got} of {size} bytes")
                got += len(chunk)
            sender.join()


def scenario_cli(s):
    plan = 'Soir, "été"'
    old = [SEP.join(["01:00:00", "20:13:05", "08/11/2026", plan]), SEP.join(["00:10:00", "09:00:00", "01/12/2026", "Maison"])]
    option = dict(MAISON)
    option["Typeconex"] = {"Forfait": plan, "Version": "0"}
    option["Forfaits"] = {plan: "/1/0/0,02/0/0/20/00:00:00/00:00:00", **MAISON["Forfaits"]}
    option[f"Dernc {plan}"] = {"temps": "01:00:00", "avf": "19:00:00", "prix": "0", "forfaitdep": "2"}
    # The month's volume so far (received/sent) and a data allowance of 1 Go.
    option[f"Volume {plan}"] = {"mois": "1000/2000", "go": "1"}
    option["Enregistrement"] = {"1": old[0], "2": old[1]}
    option["nbdent"] = {"n°": "2"}
    s.write_option(option)
    s.launch()
    # No display, no bus: the command line needs neither.
    env = {k: v for k, v in s.program_env().items() if k not in ("DISPLAY", "QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS")}
    out = os.path.join(s.tmp, "out.csv")

    def run(*args, status=0, cwd=s.tmp):
        r = subprocess.run([s.binary, *args], env=env, cwd=cwd, capture_output=True, text=True, timeout=20)
        check(r.returncode == status, f"{args}: status {r.returncode}, stderr {r.stderr!r}")
        return r

    def exported(*args):
        run("--export-csv", out, *args)
        with open(out, newline="", encoding="utf-8") as f:
            return list(csv.reader(f))

    def row(line, volume=("", "")):
        length, start, date, name = line.split(SEP)
        d, m, y = date.split("/")
        return [str(seconds(length)), length, f"{y}-{m}-{d}T{start}", name, *volume]

    def files():
        # The store replaces a file to write it: a new inode, even within the clock's granularity.
        def stamp(n):
            st = os.stat(os.path.join(s.folder, n))
            return st.st_ino, st.st_mtime_ns, open(os.path.join(s.folder, n), "rb").read()
        return {n: stamp(n) for n in os.listdir(s.folder)}

    # First calls, on an idle program whose files stay as they are (launch() has seen its last
    # start-up write): the command line writes nothing.
    before, folder_mtime = files(), os.stat(s.folder).st_mtime_ns
    header = ["Durée (s)", "Durée", "Début", "Forfait", "Reçu (octets)", "Envoyé (octets)"]
    check(exported() == [header] + [row(l) for l in old], f"export: {exported()}")
    check(exported("--plan", plan, "--month", "2026-11") == [header, row(old[0])], "export of one plan and month")
    check(not json.loads(run("--status", "--json").stdout)["counting"], "counting before any connection")
    check(run("--statut", status=2).stderr.startswith("Varlotte : "), "a bad argument refused without a message")
    # The data files are never an export's target: named from the program folder in any case, or
    # reached through a link.
    os.symlink(os.path.join(s.folder, "tempo.ini"), os.path.join(s.tmp, "lien.csv"))
    for target in ("option.ini", "Option.ini", "TEMPO.INI", os.path.join(s.tmp, "lien.csv")):
        err = run("--export-csv", target, status=1, cwd=s.folder).stderr
        check(err == f"Varlotte : « {target} » est un fichier de données du compteur : l'export ne le remplace pas.\n",
              f"--export-csv {target}: {err!r}")
    check(files() == before and os.stat(s.folder).st_mtime_ns == folder_mtime,
          "the command line wrote to the data folder")

    # Beside a counting copy: the open connection is in the figures, with the traffic it carried.
    s.connect(name="Box", device=s.loopback_device())
    s.counted_for(2)
    sent = 5_000_000
    loopback_traffic(sent)

    def traffic_counted():
        f = json.loads(run("--status", "--json").stdout)
        return f if f["received_bytes"] >= 1000 + sent else None
    figures = wait_for("the traffic in the status", traffic_counted)
    check(figures["plan"] == plan and figures["counting"], f"status while counting: {figures}")
    check(figures["used_seconds"] >= 3602 and figures["allowance_seconds"] == 72000, f"figures {figures}")
    check(figures["sent_bytes"] >= 2000 + sent and figures["volume_allowance_bytes"] == 10**9
          and figures["volume_left_bytes"] == 10**9 - figures["received_bytes"] - figures["sent_bytes"]
          and figures["projection"]["volume_bytes"] >= figures["received_bytes"] + figures["sent_bytes"],
          f"volume while counting: {figures}")
    text = run("--status").stdout
    check(f"Forfait : {plan}\n" in text and "Connexion en cours : oui\n" in text, f"status text {text!r}")
    check("\nVolume utilisé : " in text and " sur 1 Go\nPrévision du volume fin de mois : " in text,
          f"status text {text!r}")
    check(exported() == [header] + [row(l) for l in old], "export while counting")
    s.disconnect()
    wait_for("the connection to close", lambda: s.tempo().get("ouinon") == "1")
    lines, _ = records(s)
    table = exported()
    check(len(lines) == 3 and table[:3] == [header] + [row(l) for l in old], f"export after the connection: {table}")
    received, sent_back = (int(n) for n in table[3][4:])
    check(table[3] == row(lines[2], table[3][4:]) and received >= sent and sent_back >= sent,
          f"the connection's record in the export: {table[3]}")
    # The month's volume is what it was with the connection's added.
    figures = json.loads(run("--status", "--json").stdout)
    check((figures["received_bytes"], figures["sent_bytes"]) == (1000 + received, 2000 + sent_back),
          f"the month's volume after a connection of {received}/{sent_back} bytes: {figures}")
    s.running()


def plan_in_use(s):
    return s.option().get("typeconex", {}).get("forfait")


def scenario_switch(s):
    # Mobile's record still holds the amount shown when it was saved (1,34); it owes nothing now.
    s.write_option(with_mobile("1,34"))
    s.launch()
    s.connect(name="Box")
    box = s.active
    s.counted_for(3)
    s.connect(name="Mobile", metered=True)  # both up: the primary connection moves to Mobile
    wait_for("the plan in use to become Mobile", lambda: plan_in_use(s) == "Mobile")
    s.counted_for(2)
    s.set_primary(box)  # and back to the home network, whose plan was in use before
    wait_for("the plan in use to become Maison again", lambda: plan_in_use(s) == "Maison")
    s.counted_for(2)
    s.disconnect()
    wait_for("the connection to close", lambda: s.tempo().get("ouinon") == "1")
    lines, _ = records(s)
    check([l.split(SEP)[3] for l in lines] == ["Maison", "Mobile", "Maison"], f"records {lines}")
    length = [seconds(l.split(SEP)[0]) for l in lines]
    check(length[0] >= 3 and length[1] >= 2 and length[2] >= 2, f"record lengths {lines}")
    opt = s.option()
    check(opt["dernc maison"]["temps"] == duration(3600 + length[0] + length[2]), f"Maison {opt['dernc maison']}")
    check(opt["dernc mobile"]["temps"] == duration(7200 + length[1]), f"Mobile {opt['dernc mobile']}")
    check(opt["dernc mobile"]["prix"] == "0", f"Mobile owes {opt['dernc mobile']['prix']} inside its allowance")
    check(plan_in_use(s) == "Maison", "the plan in use after the connections")


def scenario_overrun(s):
    option = dict(MAISON)
    option["Forfaits"] = {"Maison": "/1/0,12/0,02/0/0/20/00:00:00/00:00:00"}
    option["Dernc Maison"] = {"temps": "19:59:00", "avf": "00:01:00", "prix": "0", "forfaitdep": "2"}
    lines = one_connection(s, option, 63)
    check(len(lines) == 1, f"expected one record, found {lines}")
    length = seconds(lines[0].split(SEP)[0])
    check(63 <= length < 120, f"record length {lines[0]}")
    totals = s.option()["dernc maison"]
    # The first minute once for the seconds beyond the allowance; the minute it covered is not billed.
    check(totals["prix"] == "0,12", f"billed {totals['prix']} for {length} s with 60 s of allowance left")
    check(totals["avf"] == "00:00:00" and totals["temps"] == duration(19 * 3600 + 59 * 60 + length), f"{totals}")


SCENARIOS = {"close": scenario_close, "crash": scenario_crash, "metered": scenario_metered,
             "price": scenario_price, "cli": scenario_cli, "switch": scenario_switch,
             "overrun": scenario_overrun}


def main():
    if len(sys.argv) < 3 or any(n not in SCENARIOS for n in sys.argv[2:]):
        print(__doc__)
        return 2
    def too_long(*_):
        raise Failure(f"scenario took more than {SCENARIO_SECONDS} s")
    signal.signal(signal.SIGALRM, too_long)
    failed = 0
    for name in sys.argv[2:]:
        signal.alarm(SCENARIO_SECONDS)
        failed += run_scenario(name, sys.argv[1], SCENARIOS[name])
        signal.alarm(0)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""The program's windows on a desktop: usage desktop_e2e.py <program> <scenario>

  status_notifier  a notification area of the D-Bus kind: the icon exports its menu; the icon's tip
                   names the plan and what it owes, and its picture says that the allowance is used up
                   while nothing is counted; a click on the icon, or its menu's "Ouvrir", brings back
                   the main window that "Réduire" or the window manager put away; the about box and the
                   skin chooser closed by the window manager bring the main window back; the menu's
                   "Statistiques" opens the statistics; its start-at-login entry is ticked when the
                   autostart entry exists and removes or writes it;
  late_area        a D-Bus notification area that comes after the program (a panel started later)
                   gets the icon, and "Réduire" then hides the main window into it;
  buttons          the main window's buttons: F9 opens the statistics, "Modifier les connexions" the
                   records window, "Imprimer les connexions" saves the report where no printer is,
                   "Supprimer les connexions" deletes the plan's records; each "Quitter" ends the program
                   with its exit state stored;
  no_area          no notification area and no notification service: the skin chooser closed by the
                   window manager brings the main window back, and the main window closed by it stays
                   on screen; the month's pace is noted as said but no notification is sent; the
                   program runs on;
  notifications    a desktop notification service: the month's pace, then 80 % and, after a restart,
                   100 % of a one-hour allowance are each notified once, nothing below 80 %.
"""

import os
import re
import subprocess
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import (ABOUT_AT, ABOUT_WIDTH, CHOOSER_WIDTH, DELETE_AT, OPTIONS_AT,  # noqa: E402
                     OPTIONS_QUIT_AT, PRINT_AT, QUIT_AT, RECORDS_AT, REDUCE_AT, SKIN_AT, WATCHER, Failure,
                     check, clock_at, option_with_plan, run_scenario, seconds, wait_for)


# A month past its 20-hour allowance, with 2,36 € due beyond it.
USED_UP = option_with_plan("21:00:00", "00:00:00", prix="2.36")


def icon_badge(s):
    """The colour in the badge of the icon's largest picture, as the notification area reads it."""
    w, h, data = max(s.icon_property("IconPixmap"), key=lambda p: p[0])
    at = 4 * ((h * 74 // 100) * w + w * 57 // 100)  # ARGB, in the badge beside its "!"
    return tuple(int(b) for b in data[at + 1:at + 4])


def said_at_a_glance(s):
    """Not connected, the icon still says the allowance is used up (a red badge), and its tip says
    what it counts: the counters, then the plan and the amount due, then the month's volume."""
    tip = str(s.icon_property("ToolTip")[2])
    if tip != "TT: 21:00:00 | T: 00:00:00 | TR: 00:00:00\nMaison — hors forfait 2,36 €\nVolume du mois : 0 Mo":
        raise Failure(f"unexpected tip: {tip!r}")
    red, green, blue = icon_badge(s)
    if not (red > 180 and green < 80 and blue < 80):
        raise Failure(f"the icon does not show the used-up allowance: badge {red, green, blue}")


def shown_again(s, wid, after):
    wait_for(f"the main window to come back after {after}", lambda: s.viewable(wid))
    s.running()


def closed_by_window_manager(s, pid, wid, button, width):
    """Opens a window with a main-window button, which puts the main window away; the window manager
    closes it."""
    s.click(wid, button)
    wait_for("the main window to go away", lambda: not s.viewable(wid))
    s.close_window(s.window(pid, width))
    shown_again(s, wid, f"the window {width} pixels wide was closed")


def scenario_status_notifier(s, pid, wid):
    menu = wait_for("the icon's menu", s.icon_menu)
    if menu != ["Ouvrir", "Statistiques", "Lancer à l'ouverture de session", "Aide", "Concepteur", "Quitter"]:
        raise Failure(f"unexpected menu on the bus: {menu}")
    said_at_a_glance(s)
    s.click(wid, REDUCE_AT)
    wait_for("\"Réduire\" to hide the main window", lambda: not s.viewable(wid))
    s.activate_icon()
    shown_again(s, wid, "a click on the icon")
    closed_by_window_manager(s, pid, wid, ABOUT_AT, ABOUT_WIDTH)
    closed_by_window_manager(s, pid, wid, SKIN_AT, CHOOSER_WIDTH)
    # The main window closed by the window manager goes into the icon, as with "Réduire".
    s.close_window(wid)
    wait_for("the closed main window to hide", lambda: not s.viewable(wid))
    s.activate_icon()
    shown_again(s, wid, "a click on the icon")

    # The icon's menu, through the notification area: "Ouvrir", "Statistiques", then the start-at-login
    # entry, ticked since its file is there: it removes it, then writes it for this program.
    s.click(wid, REDUCE_AT)
    wait_for("\"Réduire\" to hide the main window", lambda: not s.viewable(wid))
    s.menu_click("Ouvrir")
    shown_again(s, wid, "the menu's \"Ouvrir\"")
    s.menu_click("Statistiques")
    s.close_window(s.named("Statistiques"))
    entry = os.path.join(s.env["XDG_CONFIG_HOME"], "autostart", "varlotte-qyr.desktop")
    check(s.menu_entry(AT_LOGIN)[1] == 1, f"the start-at-login entry is not ticked with {entry} there")
    s.menu_click(AT_LOGIN)
    wait_for("the ticked entry to remove the autostart entry", lambda: not os.path.exists(entry))
    check(s.menu_entry(AT_LOGIN)[1] == 0, "the start-at-login entry stays ticked without its file")
    s.menu_click(AT_LOGIN)
    wait_for("the autostart entry to come back", lambda: os.path.exists(entry))
    with open(entry, encoding="utf-8") as f:
        check(f"Exec={s.binary}\n" in f.read(), f"the autostart entry does not start {s.binary}")
    check(s.menu_entry(AT_LOGIN)[1] == 1, "the start-at-login entry is not ticked again")


AT_LOGIN = "Lancer à l'ouverture de session"
SEP = "     |     "


def scenario_buttons(s, pid, wid):
    s.x("xdotool", "windowfocus", "--sync", wid, "key", "F9")
    s.close_window(s.named("Statistiques"))
    s.click(wid, RECORDS_AT)
    wait_for("the main window to give way to the records window", lambda: not s.viewable(wid))
    s.close_window(s.named("Modification"))
    shown_again(s, wid, "the records window was closed")

    s.click(wid, PRINT_AT)
    s.answer("Impression")  # "Oui"
    s.answer("Impression")  # where the report was saved
    reports = [n for n in os.listdir(s.folder) if n.lower().endswith(".pdf")]
    check(len(reports) == 1, f"expected one report in the data folder, found {reports}")

    s.click(wid, DELETE_AT)
    s.answer("Supression")  # "Oui"
    s.answer("Suppression")  # "Tout a été supprimé"
    option = s.option()  # the record counter 0 over the hole at key 0: no record is read any more
    check(option["nbdent"]["n°"] == "0" and option["enregistrement"]["0"] == "",
          f"records left after the deletion: {option['nbdent']}, {option['enregistrement']}")
    check(option["dernc maison"]["temps"] == "00:00:00" and option["dernc maison"]["avf"] == "20:00:00",
          f"totals after the deletion: {option['dernc maison']}")

    for buttons in ([QUIT_AT], [OPTIONS_AT, OPTIONS_QUIT_AT]):
        if s.program.poll() is not None:
            pid = s.launch()
            wid = s.window(pid)
        for button in buttons:
            s.click(wid, button)
        wait_for(f"the program to end after {buttons}", lambda: s.program.poll() is not None)
        check(s.program.returncode == 0, f"the program ended with status {s.program.returncode} after {buttons}")
        check(s.tempo().get("ouinon") == "1", f"exit state after {buttons}: {s.tempo()}")


def scenario_late_area(s, pid, wid):
    s.status_notifier_watcher()
    # The panel registers its host with the watcher once the watcher is there.
    s.watcher.EmitSignal(WATCHER, "StatusNotifierHostRegistered", "", [])
    wait_for("the program's icon to register", s.icon_registered)
    s.click(wid, REDUCE_AT)
    wait_for("\"Réduire\" to hide the main window", lambda: not s.viewable(wid))
    s.activate_icon()
    shown_again(s, wid, "a click on the icon")


class SessionCalls:
    """The method calls seen on the session bus: (member, its first string argument or "")."""

    def __init__(self, address):
        self.calls = []
        self.proc = subprocess.Popen(["dbus-monitor", "--address", address, "type='method_call'"],
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        threading.Thread(target=self._read, daemon=True).start()
        # The monitor is in place once it reports the bus's signals about its own name.
        wait_for("dbus-monitor", lambda: self.calls)

    def _read(self):
        member = None
        for line in self.proc.stdout:
            found = re.search(r"member=(\w+)", line)
            if not line.startswith(" ") and found:
                member = found.group(1)
                self.calls.append((member, ""))
            elif member and line.lstrip().startswith('string "') and self.calls[-1] == (member, ""):
                self.calls[-1] = (member, line.strip()[len('string "'):-1])

    def asked_for(self, name):
        return ("NameHasOwner", name) in self.calls

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=10)


def scenario_no_area(s, pid, wid, calls):
    # The month's pace is due at the start: the program asks whether a notification service runs, and
    # notes the alert as said.
    wait_for("the month's pace to be noted", lambda: s.option().get("notifications", {}).get("2026-03-01 maison")
             == "projection")
    wait_for("the program to ask for the notification service", lambda: calls.asked_for("org.freedesktop.Notifications"))
    closed_by_window_manager(s, pid, wid, SKIN_AT, CHOOSER_WIDTH)
    # Without an icon to come back from, the main window closed by the window manager stays on screen.
    s.close_window(wid)
    # Seconds counted after the close prove that the program has handled it.
    s.connect(name="Box")
    s.counted_for(seconds("00:47:52"), "tempstotal")
    if not s.viewable(wid):
        raise Failure("the closed main window left the screen with no icon to bring it back")
    s.running()
    if any(member == "Notify" for member, _ in calls.calls):
        raise Failure("a notification was sent to a desktop without a notification service")


# 2026-03-15 12:00:00 UTC: 14.5 days of the plan's 31-day billing month have gone.
MARCH_15_NOON = 1773576000
ONE_HOUR = option_with_plan("00:47:50", "00:12:10", hours="01")


def scenario_notifications(s, pid, wid):
    # 00:47:50 in 14.5 days leads to 01:42 by the month's end: said at the start, before any counting.
    got = wait_for("the month's pace to be notified", s.notifications)
    if len(got) != 1 or got[0][0] != "Forfait Maison : dépassement prévu" or not re.fullmatch(
            r"Au rythme actuel, le temps du mois atteindra 01:42:1\d le 31/03/2026, pour un forfait de 1 h\.",
            got[0][1]):
        raise Failure(f"expected the month's pace alone at the start, got {got}")
    s.connect(name="Box")
    s.counted_for(seconds("00:47:56"), "tempstotal")
    if len(s.notifications()) != 1:
        raise Failure(f"notified below 80 %: {s.notifications()}")
    got = wait_for("80 % to be notified", lambda: len(s.notifications()) >= 2 and s.notifications())
    if got[1] != ("Forfait Maison : 80 % utilisés", "Temps utilisé : 00:48:00 sur 1 h, temps restant : 00:12:00."):
        raise Failure(f"unexpected 80 % notification: {got[1]}")

    # The connection ends and is stored; the next run starts ten seconds short of the allowance.
    s.disconnect()
    wait_for("the connection to be stored", lambda: s.tempo().get("ouinon") == "1"
             and s.option().get("dernc maison", {}).get("temps") != "00:47:50")
    s.kill()
    path = os.path.join(s.folder, "option.ini")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    text = re.sub(r"(?m)^temps=.*$", "temps=00:59:50", re.sub(r"(?m)^avf=.*$", "avf=00:00:10", text))
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    s.launch(clock_at(MARCH_15_NOON))
    s.connect(name="Box")
    got = wait_for("100 % to be notified", lambda: len(s.notifications()) >= 3 and s.notifications())
    if got[2] != ("Forfait Maison : 100 % utilisés", "Temps utilisé : 01:00:00 sur 1 h, temps restant : 00:00:00."):
        raise Failure(f"unexpected notifications after the restart: {got[2:]}")
    s.counted_for(seconds("01:00:03"), "tempstotal")
    if len(s.notifications()) != 3:
        raise Failure(f"notified more than once: {s.notifications()}")
    sent = s.option().get("notifications", {}).get("2026-03-01 maison")
    if sent != "seuil1 seuil2 projection":
        raise Failure(f"unexpected record of the notifications sent: {sent}")


def main():
    scenarios = {"status_notifier": scenario_status_notifier, "late_area": scenario_late_area,
                 "buttons": scenario_buttons, "no_area": scenario_no_area, "notifications": scenario_notifications}
    if len(sys.argv) != 3 or sys.argv[2] not in scenarios:
        print(__doc__)
        return 2

    def body(session):
        if sys.argv[2] == "status_notifier":
            session.status_notifier_watcher()
            os.makedirs(os.path.join(session.env["XDG_CONFIG_HOME"], "autostart"))
            with open(os.path.join(session.env["XDG_CONFIG_HOME"], "autostart", "varlotte-qyr.desktop"), "w") as f:
                f.write("[Desktop Entry]\nType=Application\nExec=Varlotte\n")
        calls = None
        if sys.argv[2] == "notifications":
            session.notification_service()
            session.write_option(ONE_HOUR)
            pid = session.launch(clock_at(MARCH_15_NOON))
        elif sys.argv[2] == "no_area":
            calls = SessionCalls(session.session_address)
            session.write_option(ONE_HOUR)
            pid = session.launch(clock_at(MARCH_15_NOON))
        else:
            record = SEP.join(["00:42:00", "20:00:00", "01/12/2026", "Maison"])
            session.write_option({**USED_UP, "Enregistrement": {"1": record}, "nbdent": {"n°": "1"}})
            pid = session.launch()
        wid = session.window(pid)
        if sys.argv[2] == "status_notifier":
            wait_for("the program's icon to register", session.icon_registered)
        if calls is not None:
            scenarios[sys.argv[2]](session, pid, wid, calls)
            calls.stop()
        else:
            scenarios[sys.argv[2]](session, pid, wid)
    return run_scenario(sys.argv[2], sys.argv[1], body)


if __name__ == "__main__":
    sys.exit(main())

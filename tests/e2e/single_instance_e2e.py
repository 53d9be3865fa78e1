#!/usr/bin/python3
"""One running copy per user, whatever its folder: usage single_instance_e2e.py <program>

  - a second start while the program runs brings back its hidden main window and ends at once with
    status 0, touching no file;
  - a copy that does not answer (as one that is ending during a restart) is waited for, and the new
    copy starts as soon as the old one is gone;
  - after a kill -9, and with a lock file that names no owner, the program starts again;
  - its socket lives in the user's runtime folder, never in the temporary folder, and the one a
    killed copy left is taken over: a second start still reaches the new copy;
  - a program folder whose disk is full at the start stays the data folder (its plan shown, nothing
    made in the user's data folder), a copy started from another folder meanwhile ends, and once
    there is room the connection is counted and stored there.
"""

import os
import shutil
import signal
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import MAISON, REDUCE_AT, Failure, check, read_ini, run_scenario, seconds, wait_for, write_ini  # noqa: E402


def files(s):
    out = {}
    for name in ("option.ini", "tempo.ini"):
        with open(os.path.join(s.folder, name), "rb") as f:
            out[name] = f.read()
    return out


def second_copy(s):
    """Starts one more copy and waits for it to end (the time-out catches only a copy that hangs)."""
    p = subprocess.Popen([s.binary], cwd=s.tmp, env=s.program_env(), stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL)
    try:
        return p.wait(30)
    except subprocess.TimeoutExpired:
        p.kill()
        raise Failure("the second copy kept running")


def knocks(s):
    """Connections waiting on the running copy's socket in the runtime folder, not yet taken."""
    out = subprocess.run(["ss", "-xlnH"], capture_output=True, text=True, check=True).stdout
    return sum(int(line.split()[2]) for line in out.splitlines() if s.env["XDG_RUNTIME_DIR"] + "/" in line)


def tray_selection_owned(s):
    """True once an XEmbed notification area owns the display's tray selection (the program looks for
    one when it starts; the area must be there first, as a panel started before it is)."""
    from Xlib import X, display

    d = display.Display(s.display)
    try:
        return d.get_selection_owner(d.intern_atom("_NET_SYSTEM_TRAY_S0")) != X.NONE
    finally:
        d.close()


def scenario(s):
    for tool in ("xdotool", "xwininfo", "trayer"):
        if shutil.which(tool) is None:
            raise Failure(f"missing tool {tool} (scripts/setup.sh installs it)")
    # A notification area, so that "Réduire" hides the window in it.
    tray = subprocess.Popen(["trayer"], env=s.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    s.procs.append(tray)
    wait_for("the notification area to hold the tray selection", lambda: tray_selection_owned(s))
    # A temporary folder of the test's own, to see that nothing is left in it.
    s.env["TMPDIR"] = os.path.join(s.tmp, "tmpdir")
    os.makedirs(s.env["TMPDIR"])
    s.write_option(MAISON)
    pid = s.launch()
    wid = s.window(pid)
    wait_for("the notification icon to dock in the area", lambda: s.icon_embedded(pid))
    s.click(wid, REDUCE_AT)
    wait_for("the main window to hide", lambda: not s.viewable(wid))
    before = files(s)

    status = second_copy(s)
    check(status == 0, f"the second copy ended with status {status}")
    wait_for("the first copy's main window to come back", lambda: s.viewable(wid))
    check(s.program.poll() is None, "the first copy ended")
    check(files(s) == before, "the second copy changed the files")
    print("second start: status 0, main window shown again")

    # A copy that does not answer, as one ending for a restart: the new copy waits for it.
    s.program.send_signal(signal.SIGSTOP)
    p = subprocess.Popen([s.binary], cwd=s.tmp, env=s.program_env(), stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL)
    wait_for("the new copy to ask the stopped one", lambda: knocks(s) > 0)
    check(p.poll() is None, f"the new copy gave up at once (status {p.poll()})")
    s.program.send_signal(signal.SIGKILL)
    s.program.wait(5)
    s.program = p
    s.window(p.pid)
    check(p.poll() is None, "the new copy did not start once the old one was gone")
    print("restart: the new copy started once the old one had gone")

    # Killed outright: its lock is stale and the next start goes ahead.
    s.kill()
    sockets = [n for n in os.listdir(s.env["XDG_RUNTIME_DIR"]) if n.startswith("varlotte-qyr")]
    check(sorted(sockets) == ["varlotte-qyr", "varlotte-qyr.lock"], f"left in the runtime folder after kill -9: {sockets}")
    check(os.listdir(s.env["TMPDIR"]) == [], f"left in the temporary folder: {os.listdir(s.env['TMPDIR'])}")
    s.launch()
    status = second_copy(s)
    check(status == 0 and s.program.poll() is None,
          f"a second start did not reach the copy that took over the socket (status {status})")
    print("start after kill -9: started, and took over the socket left behind")
    s.kill()

    # A lock file with no owner in it (its writer died creating it): taken over after the wait.
    open(os.path.join(s.env["XDG_RUNTIME_DIR"], "varlotte-qyr.lock"), "wb").close()
    s.launch()
    print("start over an empty lock file: started")
    s.kill()
    full_disk_start(s)


def full_disk_start(s):
    # A program folder on a small file system, filled up before the start.
    full = os.path.join(s.tmp, "full")
    os.makedirs(full)
    binary = os.path.join(full, os.path.basename(s.binary))
    size = os.path.getsize(s.binary) + 256 * 1024
    mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size}", "vq-full", full],
                             capture_output=True, text=True)
    if mounted.returncode != 0:
        raise Failure(f"cannot mount a small file system (CI runs this test as root): {mounted.stderr.strip()}")
    try:
        subprocess.run(["objcopy", "--strip-debug", s.binary, binary], check=True)
        write_ini(os.path.join(full, "option.ini"), MAISON)
        option = open(os.path.join(full, "option.ini"), "rb").read()
        fd = os.open(os.path.join(full, "filler"), os.O_WRONLY | os.O_CREAT)
        try:
            for size in (4096, 1):
                while os.write(fd, b"x" * size) == size:
                    pass
        except OSError:
            pass
        os.close(fd)
        log = open(os.path.join(s.tmp, "full.log"), "ab")
        p = subprocess.Popen([binary], cwd=s.tmp, env=s.program_env(), stdout=log, stderr=subprocess.STDOUT)
        s.procs.append(p)
        s.window(p.pid)
        check(p.poll() is None, "the program did not start on a full disk")
        check(open(os.path.join(full, "option.ini"), "rb").read() == option, "option.ini changed on a full disk")
        made = os.path.join(s.env["XDG_DATA_HOME"], "Varlotte")
        check(not os.path.exists(made), f"the data moved to {made}")
        # One copy per user: a start from the other program folder shows this one and ends.
        status = second_copy(s)
        check(status == 0 and p.poll() is None, f"a copy from another folder kept running or failed (status {status})")
        print("full disk at the start: the program folder stays the data folder; a second copy ended")

        os.remove(os.path.join(full, "filler"))
        s.connect(name="Box")
        tempo = os.path.join(full, "tempo.ini")
        counted = lambda: read_ini(tempo).get("plantage", {})  # noqa: E731
        wait_for("the connection to be counted for 2 s",
                 lambda: counted().get("ouinon") == "2" and seconds(counted().get("tempspassé", "00:00:00")) >= 2)
        s.disconnect()
        wait_for("the connection to be stored",
                 lambda: read_ini(os.path.join(full, "option.ini")).get("enregistrement", {}).get("1"))
        check(p.poll() is None, "the program ended")
        print("room again: the connection was counted and stored in the program folder")
        p.kill()
        p.wait(10)
    finally:
        subprocess.run(["umount", "-l", full])


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    return run_scenario("single instance", sys.argv[1], scenario)


if __name__ == "__main__":
    sys.exit(main())

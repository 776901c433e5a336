#!/usr/bin/env python3
"""Network sessions between real game processes.

    tools/netplay.py session [--game PATH] [--speed N] [--keep DIR] [--netns]

Starts headless game processes, each in a run folder of its own (its log,
settings, saves and grabs; VELKOR_RUN_DIR), on ports of its own
(VELKOR_NET_PORTS) with the LAN search sent to every one of them
(VELKOR_NET_LAN at 127.255.255.255), each playing a script. It follows their
logs, stops and continues processes, prints a line per machine and a
summary, and exits 0 when every check held.

"session": a host started with -host; a client joining with -connect and
-port; a client joining through the address entry of the network menu; a
searcher that finds the host with the LAN search (riders, free places,
name), grabs the busy indicator and then joins from the list. Then one
client is stopped until the host removes it, the other leaves from the
network menu, and the host is stopped until the last client ends with the
connection-lost text.

"master": our master server (tools/fakemaster.py) on a free port; a host
started with -host reports to it (online/master_host), answers its
challenge, queries, echo, client messages and error; a client joins with
-connect more than 10 s after the first heartbeat, which brings a state-1
heartbeat with two riders; then the host quits, which sends the leaving
heartbeat. Exits with the master's status (about 25 seconds).

--netns runs every process in a network namespace of tools/netns.sh (root
only): fixed ports 41455/41456 and true broadcast on a bridge with no route
out of it.
"""
import argparse
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

SIGN_ON = """set track/aniso/opaque=none
set track/aniso/masked=none
set track/aniso/road=none
set track/aniso/crowd=none
set track/aniso/alpha=none
await "Frontend: sign-on" 2000
wait 40
press pad0 up
wait 12
press pad0 confirm
await "Frontend: resume" 2000
wait 40
"""

# "-host" opens the hosting set-up (the race rules) as the sign-on ends;
# leaving it and its preset list starts the session.
HOST_SETUP = """press pad0 cancel
wait 30
press pad0 cancel
await "Net: the direct session started as host" 600
"""

SCRIPTS = {
    # Hosts from the command line: leaves the hosting set-up as it is.
    "host": SIGN_ON + HOST_SETUP + 'await "Net: player" 100000\n',
    # Joins from the command line.
    "connect": SIGN_ON + 'await "Net: joined the session" 100000\n',
    # The network menu's address entry, then leaves once a rider has left.
    "address": SIGN_ON + """press pad0 down
wait 10
press pad0 confirm
wait 30
press pad0 confirm
wait 90
type "127.0.0.1:{host_port}\\n"
await "Net: joined the session" 100000
await "has left the session" 100000
wait 30
press pad0 confirm
await "Net: left the direct session" 2000
""",
    # The LAN search (its busy indicator grabbed), then a join from the list.
    "search": SIGN_ON + """press pad0 down
wait 10
press pad0 confirm
wait 30
press pad0 down
wait 10
press pad0 confirm
await "Net: busy indicator shown" 200
wait 12
grab busy
await "Frontend: the search found" 2000
wait 30
press pad0 confirm
await "Net: joined the session" 100000
""",
}


def free_udp_ports(n):
    """n UDP ports nobody holds now (bound and released)."""
    socks, ports = [], []
    for _ in range(n):
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        s.bind(("127.0.0.1", 0))
        socks.append(s)
        ports.append(s.getsockname()[1])
    for s in socks:
        s.close()
    return ports


class Machine:
    def __init__(self, name, folder, args, env, script, command_prefix=()):
        self.name = name
        self.folder = folder
        self.args = args
        self.env = env
        self.script = script
        self.prefix = list(command_prefix)
        self.process = None
        self.lines = []
        self.read = 0
        self.checks = []

    def start(self, game):
        os.makedirs(self.folder, exist_ok=True)
        script_path = os.path.join(self.folder, "script.txt")
        with open(script_path, "w") as f:
            f.write(self.script)
        env = dict(os.environ)
        env.update(self.env)
        env.update({
            "VELKOR_HEADLESS": "1",
            "VELKOR_AUDIO": "null",
            "VELKOR_RUN_DIR": self.folder,
            "VELKOR_SCRIPT": script_path,
            "VELKOR_INSTANCE_NAME": "velkor-netplay-%d-%s" % (os.getpid(), self.name),
        })
        env.pop("VELKOR_LOCKSTEP", None)
        self.stderr = open(os.path.join(self.folder, "stderr.txt"), "w")
        self.process = subprocess.Popen(self.prefix + [game] + self.args, cwd=self.folder, env=env,
                                        stdout=subprocess.DEVNULL, stderr=self.stderr)

    def poll(self):
        path = os.path.join(self.folder, "velkor.log")
        try:
            with open(path, "r", errors="replace") as f:
                f.seek(self.read)
                data = f.read()
        except OSError:
            return
        end = data.rfind("\n")
        if end < 0:
            return
        self.read += len(data[: end + 1].encode("utf-8", errors="replace"))
        self.lines.extend(data[: end + 1].splitlines())

    def find(self, pattern, start=0):
        rx = re.compile(pattern)
        for i in range(start, len(self.lines)):
            m = rx.search(self.lines[i])
            if m:
                return m
        return None

    def signal(self, sig):
        if self.process and self.process.poll() is None:
            self.process.send_signal(sig)

    def stop(self):
        if not self.process:
            return
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGCONT)
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.stderr.close()


class Run:
    def __init__(self, machines, timeout):
        self.machines = machines
        self.deadline = time.time() + timeout
        self.failures = []

    def poll(self):
        for m in self.machines:
            m.poll()

    def wait_for(self, machine, pattern, what, seconds=30):
        """Waits until the machine's log holds a line matching pattern."""
        until = min(self.deadline, time.time() + seconds)
        while True:
            self.poll()
            m = machine.find(pattern)
            if m:
                machine.checks.append((what, True))
                print("  %-8s %s" % (machine.name, what), flush=True)
                return m
            if machine.process.poll() is not None and machine.process.returncode not in (None,):
                break
            if time.time() > until:
                break
            time.sleep(0.05)
        machine.checks.append((what, False))
        self.failures.append("%s: %s (no line matching %r)" % (machine.name, what, pattern))
        print("  %-8s FAILED: %s" % (machine.name, what), flush=True)
        return None


def session(args):
    game = os.path.abspath(args.game)
    base = args.keep or tempfile.mkdtemp(prefix="velkor-netplay-")
    names = ["host", "connect", "address", "search"]
    if args.netns:
        ports = [(41455, 41456)] * len(names)
        lan = None
    else:
        flat = free_udp_ports(2 * len(names))
        ports = [(flat[2 * i], flat[2 * i + 1]) for i in range(len(names))]
        lan = "127.255.255.255:" + ",".join(str(g) for g, _ in ports)
    host_ip = "10.77.0.1" if args.netns else "127.0.0.1"
    host_port = ports[0][0]
    common = ["main/start_mode=frontend", "run/speed=%g" % args.speed]
    machine_args = {
        "host": common + ["-host"],
        "connect": common + ["-connect", host_ip, "-port", str(host_port)],
        "address": common,
        "search": common,
    }
    machines = []
    for i, name in enumerate(names):
        env = {}
        if not args.netns:
            env["VELKOR_NET_PORTS"] = "%d,%d" % ports[i]
            env["VELKOR_NET_LAN"] = lan
        script = SCRIPTS[name].replace("{host_port}", str(host_port))
        if args.netns:
            script = script.replace("127.0.0.1:%d" % host_port, host_ip)
        prefix = [os.path.join(HERE, "netns.sh"), "exec", str(i + 1)] if args.netns else []
        machines.append(Machine(name, os.path.join(base, name), machine_args[name], env, script, prefix))
    host, connect, address, search = machines
    run = Run(machines, args.timeout)
    print("netplay session: %d machines in %s" % (len(machines), base), flush=True)
    try:
        host.start(game)
        run.wait_for(host, r"Net: the direct session started as host .*game port %d" % host_port, "hosts")
        for m in (connect, address, search):
            m.start(game)
        run.wait_for(connect, r"Net: joined the session as player (\d+)", "joined by -connect", 60)
        run.wait_for(address, r"IpEntry: accepted", "typed the address", 60)
        run.wait_for(address, r"Net: joined the session as player (\d+)", "joined through the address entry", 60)
        run.wait_for(search, r"Net: busy indicator shown", "busy indicator while searching", 60)
        found = run.wait_for(search, r'Net: found [\d.]+:%d "([^"]*)": (\d+) riders, (\d+) free' % host_port,
                             "found the host", 60)
        if found:
            print("  %-8s host %r with %s riders and %s free places" % ("search", found.group(1), found.group(2),
                                                                           found.group(3)), flush=True)
        run.wait_for(search, r"Net: joined the session as player (\d+)", "joined from the list", 60)
        run.wait_for(host, r"Net: announced: .* has joined the session", "announced a rider joining", 30)
        for m in (connect, address, search):
            run.wait_for(m, r"Net: player \d+ state 0 -> 2|state \d+ -> 2", "its rider in state 2", 10)
        # One client stops: the host gives it up after 720 frames.
        connect.signal(signal.SIGSTOP)
        run.wait_for(host, r"removed: silent for 720 frames", "removed the stopped client", 60)
        connect.signal(signal.SIGKILL)
        # The other leaves from the network menu.
        run.wait_for(address, r"Net: left the direct session", "left", 60)
        run.wait_for(host, r"Net: player \d+ leaves", "told of the leave", 30)
        run.wait_for(host, r"removed: left", "removed the leaving client", 30)
        run.wait_for(host, r"Net: announced: .* has left the session", "announced a rider leaving", 30)
        # The host stops: the last client gives it up after 480 frames.
        host.signal(signal.SIGSTOP)
        run.wait_for(search, r"Net: session ended: The connection to the host was lost", "ended with connection lost",
                     60)
        host.signal(signal.SIGCONT)
    finally:
        for m in machines:
            m.stop()
        run.poll()
    grab = os.path.join(search.folder, "busy.png")
    print("machines:")
    for m in machines:
        held = sum(1 for _, ok in m.checks if ok)
        print("  %-8s %2d of %2d checks held, %4d log lines, folder %s" % (m.name, held, len(m.checks), len(m.lines),
                                                                            m.folder))
    if os.path.exists(grab):
        print("busy indicator grab: %s" % grab)
    if run.failures:
        print("FAILED: %d checks" % len(run.failures))
        for f in run.failures:
            print("  " + f)
        return 1
    print("all checks held")
    if not args.keep:
        shutil.rmtree(base, ignore_errors=True)
    return 0


def master(args):
    game = os.path.abspath(args.game)
    base = args.keep or tempfile.mkdtemp(prefix="velkor-netplay-master-")
    os.makedirs(base, exist_ok=True)
    master_port, host_game, host_broadcast, client_game, client_broadcast = free_udp_ports(5)
    lan = "127.255.255.255:%d,%d" % (host_game, client_game)
    common = ["main/start_mode=frontend", "run/speed=%g" % args.speed]
    host = Machine("host", os.path.join(base, "host"),
                   common + ["-host", "online/master_host=127.0.0.1:%d" % master_port],
                   {"VELKOR_NET_PORTS": "%d,%d" % (host_game, host_broadcast), "VELKOR_NET_LAN": lan},
                   SCRIPTS["host"])
    client = Machine("connect", os.path.join(base, "connect"),
                     common + ["-connect", "127.0.0.1", "-port", str(host_game)],
                     {"VELKOR_NET_PORTS": "%d,%d" % (client_game, client_broadcast), "VELKOR_NET_LAN": lan},
                     SCRIPTS["connect"])
    run = Run([host, client], args.timeout)
    master_log_path = os.path.join(base, "master.txt")
    master_log = open(master_log_path, "w")
    command = [sys.executable, os.path.join(HERE, "fakemaster.py"), "--port", str(master_port), "--game-port",
               str(host_game), "--riders", "2", "--timeout", str(max(10.0, args.timeout - 10))]
    print("netplay master: master on port %d, host game port %d, folders in %s" % (master_port, host_game, base),
          flush=True)
    fake = subprocess.Popen(command, stdout=master_log, stderr=subprocess.STDOUT)
    status = 1
    try:
        host.start(game)
        first = run.wait_for(host, r"QueryReport: heartbeat state 3", "first heartbeat", 60)
        t_first = time.time()
        run.wait_for(host, r"Online: reporting to the master server 127\.0\.0\.1:%d" % master_port,
                     "reports to our master", 5)
        run.wait_for(host, r"Online: the master server reports error 9: Test master", "the master's error", 30)
        if first:
            time.sleep(max(0.0, t_first + 11.0 - time.time()))
        client.start(game)
        run.wait_for(client, r"Net: joined the session as player (\d+)", "joined by -connect", 60)
        run.wait_for(host, r"QueryReport: heartbeat state 1", "state-1 heartbeat", 30)
        time.sleep(1.0)
        # The host quits: it leaves the session and the master hears of it.
        host.process.terminate()
        try:
            host.process.wait(15)
        except subprocess.TimeoutExpired:
            pass
        run.poll()
        run.wait_for(host, r"QueryReport: heartbeat state 2", "leaving heartbeat", 5)
        try:
            status = fake.wait(30)
        except subprocess.TimeoutExpired:
            fake.kill()
            fake.wait()
            run.failures.append("master: did not finish")
    finally:
        for m in (host, client):
            m.stop()
        if fake.poll() is None:
            fake.kill()
            fake.wait()
        master_log.close()
        run.poll()
    with open(master_log_path) as f:
        checks = [line.rstrip() for line in f if " ok " in line or "FAIL" in line]
    print("master:")
    for line in checks:
        print("  " + line)
    print("master exit status %d; log %s" % (status, master_log_path))
    if run.failures:
        print("FAILED: %d checks" % len(run.failures))
        for f in run.failures:
            print("  " + f)
        if status == 0:
            status = 1
    elif status == 0:
        print("all checks held")
        if not args.keep:
            shutil.rmtree(base, ignore_errors=True)
    return status


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("scenario", choices=["session", "master"])
    parser.add_argument("--game", default=os.path.join(ROOT, "build", "velkor2"))
    parser.add_argument("--speed", type=float, default=4.0, help="run/speed of every process (default 4)")
    parser.add_argument("--keep", help="run folders here, kept afterwards")
    parser.add_argument("--timeout", type=float, default=150.0, help="seconds for the whole run")
    parser.add_argument("--netns", action="store_true", help="run in the namespaces of tools/netns.sh (root)")
    args = parser.parse_args()
    if args.netns and os.geteuid() != 0:
        print("netplay: --netns needs root (tools/netns.sh makes the namespaces)")
        return 2
    if args.netns:
        subprocess.check_call([os.path.join(HERE, "netns.sh"), "up", "4"])
    if args.scenario == "master":
        if args.netns:
            print("netplay: master runs on loopback only")
            return 2
        return master(args)
    try:
        return session(args)
    finally:
        if args.netns:
            subprocess.call([os.path.join(HERE, "netns.sh"), "down"])


if __name__ == "__main__":
    sys.exit(main())

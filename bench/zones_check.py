#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A name checked in every zone of the window's list, through the real
gateway, against test registries in a private network namespace.

Each registry's whois server stands at an address of RFC 2544's benchmarking
block (198.18.0.0/15) on port 43, named in the namespace's own /etc/hosts, and
answers from the registries' recorded answers (tests/gateway/registry_answers)
after a delay of its own: 0.2 to 1 s, the slowest zone's 2 s. Measured:
the whole check (`*`), the slowest zone checked alone, a sequential loop of
Debian's `whois` over the same zones and servers, the gateway's memory
during and after the check, the same check repeated (answered from the
answers the gateway keeps), and a three-minute burst of checks of every zone
and of single names: every query the registries receive is logged, and each
server's largest count in any 60 s is set against the limit the gateway
keeps for it (`setezor-gateway --limits`). Run as root by bench/run; prints
one JSON object.
Usage: bench/zones_check.py GATEWAY_BINARY
"""
import asyncio
import json
import os
import pathlib
import re
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

ROOT = pathlib.Path(__file__).resolve().parent.parent
ANSWERS = ROOT / "tests" / "gateway" / "registry_answers"
SLOWEST_ZONE = "to"
SLOWEST_DELAY = 2.0


def offered_zones():
    """The zones `*` asks, in the form queries name them: the window's list, .рф and .su after .ru."""
    text = (ROOT / "src" / "forms" / "offered_extensions.h").read_text()
    zones = re.findall(r'"([a-z.]+)"', text[text.index("offeredExtensions"):])
    return zones[:1] + ["xn--p1ai", "su"] + zones[1:]


def zone_servers():
    text = (ROOT / "src" / "gateway" / "whois" / "whois_servers.cpp").read_text()
    return dict(re.findall(r'\{"([a-z.\-0-9]+)", "([a-z.\-0-9]+)"\}', text))


def recorded_answer(zone):
    """The zone's registry's recorded answer: its free answer where there is one."""
    label = "flexireg" if zone in ("com.ru", "msk.ru", "spb.ru") else zone.split(".")[-1]
    for pattern in (f"{label}_free.txt", f"{label}_*.txt"):
        found = sorted(ANSWERS.glob(pattern))
        if found:
            return found[0].read_bytes()
    return (ANSWERS / "ru_free.txt").read_bytes()


def delay_of(index, zone):
    return SLOWEST_DELAY if zone == SLOWEST_ZONE else 0.2 + (index * 0.29) % 0.8


# Every query the test registries receive: (monotonic time, server address).
queries = []


def serve_registries(zones):
    """Port 43 on every address: the answer of the zone asked, after its delay."""
    answers = {zone: recorded_answer(zone) for zone in zones}
    delays = {zone: delay_of(i, zone) for i, zone in enumerate(zones)}

    async def answer(reader, writer):
        query = (await reader.readline()).decode("utf-8", "replace").strip().lower()
        queries.append((time.monotonic(), writer.get_extra_info("sockname")[0]))
        zone = max((z for z in zones if query.endswith("." + z)), key=len, default=None)
        if zone:
            await asyncio.sleep(delays[zone])
            # The recorded name the answer is about becomes the name asked, so
            # that the gateway takes it for an answer about that name.
            label = query.split()[-1][:-len(zone) - 1].encode()
            writer.write(re.sub(rb"(?i)u34jedzcq|likexian-have-no-money-to-register", label, answers[zone]))
            await writer.drain()
        writer.close()

    async def main():
        server = await asyncio.start_server(answer, "0.0.0.0", 43, backlog=256)
        async with server:
            await server.serve_forever()

    threading.Thread(target=lambda: asyncio.run(main()), daemon=True).start()
    for _ in range(100):
        try:
            socket.create_connection(("198.18.0.1", 43), timeout=0.1).close()
            return
        except OSError:
            time.sleep(0.05)


def post(port, body):
    form = urllib.parse.urlencode(body).encode()
    request = (f"POST /tools/whois/check.php HTTP/1.0\r\nHost: 127.0.0.1\r\n"
               f"Content-Type: application/x-www-form-urlencoded\r\nContent-Length: {len(form)}\r\n\r\n").encode() + form
    started = time.monotonic()
    with socket.create_connection(("127.0.0.1", port)) as connection:
        connection.sendall(request)
        answer = b""
        while chunk := connection.recv(65536):
            answer += chunk
    return time.monotonic() - started, answer.decode("utf-8", "replace")


def memory_mib(pid, field):
    for line in pathlib.Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith(field + ":"):
            return int(line.split()[1]) / 1024
    return 0.0


BURST_SECONDS = 180


def published_limits(gateway):
    """Each server's limits a minute and a day as the gateway keeps them, and the default's."""
    table = subprocess.run([gateway, "--limits"], capture_output=True, text=True, check=True).stdout
    limits = {}
    for line in table.splitlines()[1:]:
        service = line.split()[0]
        minute = re.search(r"(\d[\d ]*) в минуту", line)
        day = re.search(r"(\d[\d ]*) в сутки", line)
        limits[service] = (int(minute.group(1).replace(" ", "")) if minute else None,
                           int(day.group(1).replace(" ", "")) if day else None)
    return limits


def burst_of(port, gateway, address_of_server):
    """Three minutes of checks of every zone and of single names, four at a time, each
    name new; for every server the largest count of queries in any 60 s, its limit a
    minute, its count, and that count carried over a day, against its limit a day."""
    limits = published_limits(gateway)
    server_of_address = {address: name for name, address in address_of_server.items()}
    started = time.monotonic()
    first = len(queries)
    counter = iter(range(10**6))

    def keep_asking(kind):
        while time.monotonic() - started < BURST_SECONDS:
            n = next(counter)
            post(port, {"domain": f"burst{n}", "ext": "*"} if kind == "every" else {"domain": f"single{n}", "ext": "ru"})

    threads = [threading.Thread(target=keep_asking, args=(kind,)) for kind in ("every", "every", "single", "single")]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    elapsed = time.monotonic() - started
    by_server = {}
    for moment, address in queries[first:]:
        by_server.setdefault(server_of_address.get(address, address), []).append(moment)
    result = {}
    for server, moments in sorted(by_server.items()):
        moments.sort()
        largest, begin = 0, 0
        for end in range(len(moments)):
            while moments[end] - moments[begin] >= 60:
                begin += 1
            largest = max(largest, end - begin + 1)
        minute, day = limits.get(server) or limits["(любая"]
        result[server] = {"largest_minute": largest, "minute_limit": minute, "queries": len(moments),
                          "projected_day": round(len(moments) * 86400 / elapsed), "day_limit": day}
    return result


def inside(gateway):
    zones = offered_zones()
    servers = zone_servers()
    names = sorted({servers[zone] for zone in zones})
    address_of_server = {name: f"198.18.0.{i + 1}" for i, name in enumerate(names)}
    subprocess.run(["ip", "link", "set", "lo", "up"], check=True)
    for address in address_of_server.values():
        subprocess.run(["ip", "addr", "add", address + "/32", "dev", "lo"], check=True)
    scratch = tempfile.mkdtemp(prefix="setezor-zones-")
    hosts = pathlib.Path(scratch, "hosts")
    hosts.write_text("127.0.0.1 localhost\n" + "".join(f"{a} {n}\n" for n, a in address_of_server.items()))
    resolv = pathlib.Path(scratch, "resolv.conf")
    resolv.write_text("")
    for private, shared in ((hosts, "/etc/hosts"), (resolv, "/etc/resolv.conf")):
        subprocess.run(["mount", "--bind", str(private), shared], check=True)
    serve_registries(zones)

    port = 47000
    environment = dict(os.environ, HOME=scratch, XDG_CACHE_HOME=scratch)
    process = subprocess.Popen([gateway, "--listen", f"127.0.0.1:{port}"], env=environment,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(200):
        try:
            socket.create_connection(("127.0.0.1", port), timeout=0.1).close()
            break
        except OSError:
            time.sleep(0.05)
    idle = memory_mib(process.pid, "VmRSS")
    # Each run asks another name; the servers' pacing has ended between runs.
    slowest = []
    for run in range(3):
        seconds, _ = post(port, {"domain": f"alone{run}", "ext": SLOWEST_ZONE})
        slowest.append(seconds)
        time.sleep(1.2)
    whole, answered = [], ""
    for run in range(3):
        seconds, answered = post(port, {"domain": f"every{run}", "ext": "*"})
        whole.append(seconds)
        time.sleep(2.2)
    peak = memory_mib(process.pid, "VmHWM")
    after = memory_mib(process.pid, "VmRSS")
    # The same check again, within its answers' freshness, of the zones whose
    # registries gave a verdict (an answer without one is never kept, and the
    # .to answers recorded are in its old server's words): no registry is asked.
    table_lines = answered[answered.find("<pre>") + 5:answered.find("</pre>")].splitlines()
    with_verdict = [line.split()[0][len("every2."):] for line in table_lines[1:]
                    if re.search(r"<b>(свободен|занят|не регистрируется)</b>", line)]
    asked_before = len(queries)
    repeated = [post(port, {"domain": "every2", "ext": ", ".join(with_verdict)})[0] for _ in range(3)]
    repeat_queries = len(queries) - asked_before
    burst = burst_of(port, gateway, address_of_server)
    process.terminate()
    process.wait()

    started = time.monotonic()
    for zone in zones:
        subprocess.run(["whois", "-h", servers[zone], f"loop.{zone}"], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=30)
    loop = time.monotonic() - started

    # Zones that share a server wait their turns there: a second between queries.
    shared = max(sum(1 for zone in zones if servers[zone] == name) for name in names)
    table = answered[answered.find("<pre>") + 5:answered.find("</pre>")].splitlines()
    print(json.dumps({
        "zones": len(zones),
        "whole_check_s": statistics.median(whole),
        "slowest_alone_s": statistics.median(slowest),
        "pacing_s": float(shared - 1),
        "whois_loop_s": loop,
        "idle_rss_mib": idle,
        "peak_rss_mib": peak,
        "after_rss_mib": after,
        "repeat_check_s": statistics.median(repeated),
        "repeat_zones": len(with_verdict),
        "repeat_queries": repeat_queries,
        "burst": burst,
        "first_line": table[0] if table else answered[:200],
        "unclear_lines": [line for line in table[1:] if "не ясно" in line][:5],
    }, ensure_ascii=False))


if __name__ == "__main__":
    if os.environ.get("SETEZOR_ZONES_NETNS") == "inside":
        inside(sys.argv[1])
    else:
        environment = dict(os.environ, SETEZOR_ZONES_NETNS="inside")
        sys.exit(subprocess.run(["unshare", "--net", "--mount", "--propagation", "private", sys.executable,
                                 __file__, os.path.abspath(sys.argv[1])], env=environment).returncode)

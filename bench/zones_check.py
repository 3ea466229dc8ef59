#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A name checked in every zone of the window's list, through the real
gateway, against test registries in a private network namespace.

Each registry's whois server stands at an address of RFC 2544's benchmarking
block (198.18.0.0/15) on port 43, named in the namespace's own /etc/hosts, and
answers from the registries' recorded answers (tests/gateway/registry_answers)
after a delay of its own: 0.2 to 1 s, the slowest zone's 2 s. Measured:
the whole check (`*`), the slowest zone checked alone, a sequential loop of
Debian's `whois` over the same zones and servers, and the gateway's memory
during and after the check. Run as root by bench/run; prints one JSON object.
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
    text = (ROOT / "src" / "forms" / "offered_extensions.h").read_text()
    return re.findall(r'"([a-z.]+)"', text[text.index("offeredExtensions"):])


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


def serve_registries(zones):
    """Port 43 on every address: the answer of the zone asked, after its delay."""
    answers = {zone: recorded_answer(zone) for zone in zones}
    delays = {zone: delay_of(i, zone) for i, zone in enumerate(zones)}

    async def answer(reader, writer):
        query = (await reader.readline()).decode("utf-8", "replace").strip().lower()
        zone = max((z for z in zones if query.endswith("." + z)), key=len, default=None)
        if zone:
            await asyncio.sleep(delays[zone])
            writer.write(answers[zone])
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

# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints the benchmark table from the JSON files bench/run leaves."""

import json
import sys
from pathlib import Path

MIB = 1024 * 1024


def load(folder):
    """Each benchmark's median time, with the worst of its repetitions' counters."""
    results = {}
    worst = {}
    for file in Path(folder).glob("*.json"):
        for entry in json.loads(file.read_text())["benchmarks"]:
            name = entry["run_name"]
            if entry.get("aggregate_name") == "median":
                results[name] = entry
            elif entry.get("run_type") == "iteration":
                results.setdefault(name, entry)  # a benchmark run once, without repetitions
                for counter in ("longest_gap_ms", "resize_gap_ms", "peak_rss_mb"):
                    if counter in entry:
                        worst.setdefault(name, {})[counter] = max(worst.get(name, {}).get(counter, 0), entry[counter])
    for name, counters in worst.items():
        results[name].update(counters)
    return results


def millis(entry):
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[entry["time_unit"]]
    return entry["real_time"] * scale


def shown(ms):
    return f"{ms * 1000:.2f} µs" if ms < 1 else f"{ms:.1f} ms"


def size_name(size):
    return f"{size // MIB} MiB" if size >= MIB else f"{size // 1024} KiB"


def main(folder):
    r = load(folder)
    rows = []

    def ratio_row(figure, ours, peer, peer_name, goal):
        ratio = ours / peer
        rows.append((figure, shown(ours), f"{peer_name} {shown(peer)}", f"{ratio:.2f}x",
                     f"<= {goal}x", "yes" if ratio <= goal else "no"))

    def memory_row(figure, ours, peer, peer_name, goal):
        ratio = ours / peer
        rows.append((figure, f"{ours:.1f} MiB", f"{peer_name} {peer:.1f} MiB", f"{ratio:.2f}x",
                     f"<= {goal}x", "yes" if ratio <= goal else "no"))

    # Cache-resident bodies cost microseconds next to an exchange's milliseconds:
    # a three-byte filter may take 3x a one-byte scan there; 1.5x where memory bounds both.
    for case in ("typical", "near_misses", "no_block"):
        for size in (4 << 10, 1 << 20, 256 << 20):
            ratio_row(f"block extraction, {case}, {size_name(size)}", millis(r[f"extraction/{case}/{size}"]),
                      millis(r[f"memchrPass/{case}/{size}"]), "memchr pass", 1.5 if size >= 256 << 20 else 3)
    for bytewise, name in ((0, "64 KiB pieces"), (1, "header byte by byte")):
        ratio_row(f"response parser, 256 MiB, {name}", millis(r[f"parse/header_bytewise:{bytewise}"]),
                  millis(r[f"copy/header_bytewise:{bytewise}"]), "copying", 1.5)
    for size in (4 << 10, 16 << 20, 256 << 20):
        ratio_row(f"exchange over loopback, {size_name(size)} body", millis(r[f"ours/{size}/real_time"]),
                  millis(r[f"curl/{size}/real_time"]), "curl", 1.25)
    big = r[f"ours/{256 << 20}/real_time"]
    gap = big["longest_gap_ms"]
    rows.append(("longest event loop gap, 256 MiB exchange", f"{gap:.0f} ms", "10 ms timer", "",
                 "<= 50 ms", "yes" if gap <= 50 else "no"))
    window, alone = millis(r["lookupInTheWindow/real_time"]), millis(r["exchangeAlone/real_time"])
    rows.append(("lookup in the window, 16 KiB block", shown(window), f"exchange alone {shown(alone)}",
                 f"+{window - alone:.2f} ms", "<= +20 ms", "yes" if window - alone <= 20 else "no"))
    ratio_row("lookup in the window, 64 MiB answer, click to result file", millis(r["bigLookupInTheWindow/real_time"]),
              millis(r["bigAnswerCurl/real_time"]), "curl", 2)
    hostile = {name.split("/")[1]: entry for name, entry in r.items() if name.startswith("hostileResult/")}
    for case, entry in sorted(hostile.items()):
        for counter, when in (("longest_gap_ms", "shown"), ("resize_gap_ms", "window resized")):
            gap = entry[counter]
            rows.append((f"result view (Xvfb), {case.replace('_', ' ')}, {when}: longest gap", f"{gap:.0f} ms",
                         "10 ms timer", "", "<= 250 ms", "yes" if gap <= 250 else "no"))
    worst_case, worst = max(hostile.items(), key=lambda item: item[1]["peak_rss_mb"])
    rows.append((f"result view, peak memory beyond the result (worst: {worst_case.replace('_', ' ')})",
                 f"{worst['peak_rss_mb']:.1f} MiB", "", "", "<= 100 MiB", "yes" if worst["peak_rss_mb"] <= 100 else "no"))
    starts = r["startUps/iterations:20"]

    def start(program):
        return starts[f"{program}_ms"], starts[f"{program}_peak_mb"]

    desktop = r["desktopStartUps/iterations:21"]
    ratio_row("start-up to window mapped (Xvfb)", desktop["setezor_ms"], desktop["gnome_nettool_ms"],
              "gnome-nettool", 0.5)
    memory_row("start-up peak memory (Xvfb)", desktop["setezor_peak_mb"], desktop["gnome_nettool_peak_mb"],
               "gnome-nettool", 0.5)
    (ours, ours_mb), (empty, empty_mb), (caption, caption_mb) = (
        start("setezor"), start("minimal_window"), start("one_caption_window"))
    ratio_row("start-up to window shown (offscreen)", ours, caption, "one-caption Qt window", 1.2)
    memory_row("start-up peak memory (offscreen)", ours_mb, caption_mb, "one-caption Qt window", 1.2)
    # Not a goal: what a window that draws no text at all pays.
    rows.append(("(reference) start-up, offscreen", shown(ours), f"empty Qt window {shown(empty)}",
                 f"{ours / empty:.2f}x", "", ""))
    rows.append(("(reference) peak memory, offscreen", f"{ours_mb:.1f} MiB", f"empty Qt window {empty_mb:.1f} MiB",
                 f"{ours_mb / empty_mb:.2f}x", "", ""))
    ratio_row("lookup through the gateway", millis(r["throughTheGateway/real_time"]),
              millis(r["whoisCommand/real_time"]), "whois command", 1.2)
    if "ipLookupBeforeSummary/min_time:2.000/real_time" in r:
        ratio_row("IP lookup through the gateway, its summary included (RIPE's real answer)",
                  millis(r["ipLookupWithSummary/min_time:2.000/real_time"]), millis(r["ipLookupBeforeSummary/min_time:2.000/real_time"]),
                  "the gateway before the summary", 1.05)
    ratio_row("IP lookup, one role of 4,000 abuse mailboxes named 4,000 times",
              millis(r["fourThousandAbuseAddresses/real_time"]), millis(r["ordinary156KbAnswer/real_time"]),
              "an ordinary answer of 156 KB", 10)
    if "arinLookupBefore/real_time" in r:
        now, before = r["arinLookupNow/real_time"], r["arinLookupBefore/real_time"]
        rows.append(("IP lookup of an ARIN address (RIPE, IANA and ARIN answering as they do)", shown(millis(now)),
                     f"the gateway of 93e8044 {shown(millis(before))}",
                     f"{now['queries_per_lookup']:.0f} against {before['queries_per_lookup']:.0f} queries",
                     "1 query", "yes" if now["queries_per_lookup"] <= 1 else "no"))
    ratio_row("domain check answered by RDAP through the gateway (TLS, rendering included)",
              millis(r["rdapThroughTheGateway/real_time"]), millis(r["rdapCurl/real_time"]),
              "curl fetching the same record", 1.5)
    gateway = r["gatewayMemory/iterations:3/real_time"]
    rows.append(("gateway memory, idle", f"{gateway['idle_rss_mb']:.1f} MiB", "", "", "<= 12 MiB",
                 "yes" if gateway["idle_rss_mb"] <= 12 else "no"))
    rows.append(("gateway peak memory, 16 lookups at once", f"{gateway['peak_rss_mb']:.1f} MiB", "", "", "", ""))
    ratio_row("lookup through the gateway, 1,000 idle and 16 trickling connections open",
              millis(r["lookupWhileCrowded/iterations:500/real_time"]), millis(r["throughTheGateway/real_time"]),
              "the lookup alone", 2)
    worst = r["gatewayWorstCaseMemory/iterations:3/real_time"]["peak_rss_mb"]
    rows.append(("gateway peak memory, 16 worst-case 1 MiB answers at once", f"{worst:.1f} MiB", "", "", "<= 64 MiB",
                 "yes" if worst <= 64 else "no"))
    after = r["gatewayAfterHostileLookups/iterations:1/real_time"]["after_rss_mb"]
    rows.append(("gateway memory after 20 four-hop hostile lookups", f"{after:.1f} MiB", "", "", "<= 16 MiB",
                 "yes" if after <= 16 else "no"))
    hostile_rdap = r["gatewayHostileRdapMemory/iterations:3/real_time"]
    rows.append(("gateway peak memory, 16 hostile RDAP answers at once (nested entities, 1 MiB of small objects)",
                 f"{hostile_rdap['peak_rss_mb']:.1f} MiB", "", "", "<= 64 MiB",
                 "yes" if hostile_rdap["peak_rss_mb"] <= 64 else "no"))
    rows.append(("gateway memory after them (anonymous memory in brackets)",
                 f"{hostile_rdap['after_rss_mb']:.1f} MiB ({hostile_rdap['after_anon_mb']:.1f} MiB)", "", "",
                 "<= 16 MiB", "yes" if hostile_rdap["after_rss_mb"] <= 16 else "no"))
    ratio_row("lookup beside 80 queued for another server (queries a second apart)",
              millis(r["pacedLookupBesideAQueue/iterations:40/real_time"]),
              millis(r["pacedLookupAlone/iterations:40/real_time"]), "the lookup alone", 1.2)
    def difference_row(figure, ours, peer, peer_name, goal_ms):
        extra = ours - peer
        rows.append((figure, shown(ours), f"{peer_name} {shown(peer)}", f"{extra:+.2f} ms", f"<= +{goal_ms} ms",
                     "yes" if extra <= goal_ms else "no"))

    difference_row("domain check answered by RDAP, IANA's whole list shipped",
                   millis(r["rdapCheckWithList/whole/real_time"]), millis(r["rdapCheckWithList/six/real_time"]),
                   "with the six-service list", 1)
    difference_row("first domain check of a gateway (reads the list), IANA's whole list shipped",
                   millis(r["firstRdapCheckWithList/whole/iterations:20/real_time"]),
                   millis(r["firstRdapCheckWithList/six/iterations:20/real_time"]), "with the six-service list", 1)
    idle_whole = r["idleWithList/whole/iterations:1/real_time"]["idle_rss_mb"]
    idle_six = r["idleWithList/six/iterations:1/real_time"]["idle_rss_mb"]
    rows.append(("gateway memory, idle with IANA's whole list read", f"{idle_whole:.1f} MiB",
                 f"with the six-service list {idle_six:.1f} MiB", "", "<= 12 MiB", "yes" if idle_whole <= 12 else "no"))
    largest = r["largestListMemory/iterations:3/real_time"]
    times = largest["peak_growth_mb"] / largest["list_mb"]
    rows.append(("gateway peak memory reading the largest RDAP list it accepts (its cache's 4 MiB)",
                 f"+{largest['peak_growth_mb']:.1f} MiB", f"the list {largest['list_mb']:.1f} MiB", f"{times:.2f}x",
                 "<= 5x (the text read, and its tables within 4x)", "yes" if times <= 5 else "no"))
    peak = big["peak_rss_mb"] / 256
    rows.append(("peak memory, 256 MiB answer", f"{big['peak_rss_mb']:.0f} MiB", "body 256 MiB", f"{peak:.2f}x",
                 "<= 2.5x", "yes" if peak <= 2.5 else "no"))

    zones_gap = r["zonesCheckInTheWindow/iterations:3/real_time"]["longest_gap_ms"]
    rows.append(("window during a `*` check, each zone's line shown as it lands (a progress line every 30 ms): longest gap", f"{zones_gap:.0f} ms",
                 "10 ms timer", "", "<= 250 ms", "yes" if zones_gap <= 250 else "no"))
    zones_file = Path(folder) / "zones_check.result"
    if zones_file.exists():
        z = json.loads(zones_file.read_text())
        whole, slowest, pacing = z["whole_check_s"] * 1e3, z["slowest_alone_s"] * 1e3, z["pacing_s"] * 1e3
        # The goal is 1.2x the slowest zone, plus the turns a shared server's zones wait.
        limit = 1.2 * slowest + pacing
        rows.append((f"a name in all {z['zones']} zones through the gateway (netns, slowest registry 2 s)", shown(whole),
                     f"slowest zone alone {shown(slowest)} + pacing {shown(pacing)}", f"{whole / (slowest + pacing):.2f}x",
                     f"<= 1.2x + pacing ({shown(limit)})", "yes" if whole <= limit else "no"))
        ratio_row(f"a name in all {z['zones']} zones through the gateway", whole, z["whois_loop_s"] * 1e3,
                  "a loop of Debian's whois", 0.15)
        rows.append(("gateway peak memory, a name in every zone", f"{z['peak_rss_mib']:.1f} MiB", "", "", "<= 64 MiB",
                     "yes" if z["peak_rss_mib"] <= 64 else "no"))
        rows.append(("gateway memory after it", f"{z['after_rss_mib']:.1f} MiB", "", "", "<= 16 MiB",
                     "yes" if z["after_rss_mib"] <= 16 else "no"))
        repeat = z["repeat_check_s"] * 1e3
        rows.append((f"the same check again, of its {z['repeat_zones']} zones with a verdict, at the gateway ({z['repeat_queries']} queries sent)",
                     shown(repeat), f"first check {shown(whole)}", f"{repeat / whole:.4f}x", "<= 5 ms, no query",
                     "yes" if repeat <= 5 and z["repeat_queries"] == 0 else "no"))
        burst = z["burst"]
        busiest = max(burst, key=lambda server: burst[server]["largest_minute"] / (burst[server]["minute_limit"] or 1e9))
        over = [server for server, b in burst.items() if b["minute_limit"] and b["largest_minute"] > b["minute_limit"]]
        b = burst[busiest]
        rows.append((f"3-minute burst of checks, busiest server ({busiest}): most queries in any 60 s",
                     str(b["largest_minute"]), f"its limit {b['minute_limit']} a minute",
                     f"{b['largest_minute'] / b['minute_limit']:.2f}x", "<= 1.00x, every server",
                     "yes" if not over else "no: " + ", ".join(over)))
        # Kept up for a day, the burst would reach the servers' day limits: the
        # gateway refuses past them (its budgets' tests), so no day passes one.
        with_day = {server: b for server, b in burst.items() if b["day_limit"]}
        fullest = max(with_day, key=lambda server: with_day[server]["projected_day"] / with_day[server]["day_limit"])
        f = with_day[fullest]
        rows.append((f"3-minute burst kept up for a day, fullest server ({fullest}): its count at that rate",
                     str(f["projected_day"]), f"its limit {f['day_limit']} a day", f"{f['projected_day'] / f['day_limit']:.2f}x",
                     "sent up to the limit, refused past it", "by its budget"))

    header = ("figure", "ours", "peer", "ratio", "goal", "met")
    print("| " + " | ".join(header) + " |")
    print("|" + "---|" * len(header))
    for row in rows:
        print("| " + " | ".join(row) + " |")


if __name__ == "__main__":
    main(sys.argv[1])

#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The window's accessible tree as a screen reader reads it: the window
started under Xvfb with its AT-SPI bridge on, on a session bus of its own
(run inside dbus-run-session), and its tree walked over the accessibility
bus. Every control a user reaches with Tab has a name, and every link label
offers the press action a screen reader uses to open it.
Usage: dbus-run-session -- accessible_tree_test.py SETEZOR"""
import os
import signal
import subprocess
import sys
import tempfile
import time

import dbus

ACCESSIBLE = "org.a11y.atspi.Accessible"
# What a user reaches with Tab, and so must hear named.
CONTROLS = {"push button", "text", "combo box", "link", "page tab", "page tab list", "list item"}


def started_xvfb():
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                            pass_fds=[write], stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as display:
        return xvfb, ":" + display.readline().strip()


def accessibility_bus(env):
    # In a group of its own: the bus it starts goes with it.
    launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env=env,
                                stderr=subprocess.DEVNULL, start_new_session=True)
    session = dbus.SessionBus()
    for _ in range(100):
        try:
            address = session.get_object("org.a11y.Bus", "/org/a11y/bus").GetAddress(dbus_interface="org.a11y.Bus")
            return launcher, dbus.bus.BusConnection(address)
        except dbus.DBusException:
            time.sleep(0.1)
    sys.exit("the accessibility bus did not start")


class Node:
    def __init__(self, bus, ref):
        self.object = bus.get_object(str(ref[0]), str(ref[1]))
        self.name = str(self.object.Get(ACCESSIBLE, "Name", dbus_interface="org.freedesktop.DBus.Properties"))
        self.role = str(self.object.GetRoleName(dbus_interface=ACCESSIBLE))
        self.actions = []
        if "org.a11y.atspi.Action" in self.object.GetInterfaces(dbus_interface=ACCESSIBLE):
            self.actions = [str(a[0]) for a in self.object.GetActions(dbus_interface="org.a11y.atspi.Action")]
        self.children = [Node(bus, child) for child in self.object.GetChildren(dbus_interface=ACCESSIBLE)]

    def walk(self, path=()):
        yield path + (self,)
        for child in self.children:
            yield from child.walk(path + (self,))


def window_tree(bus):
    root = ("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root")
    for _ in range(200):
        for app in Node(bus, root).children:
            if app.name == "org.example.setezor" and app.children:
                return app
        time.sleep(0.1)
    sys.exit("the window never appeared on the accessibility bus")


def main():
    scratch = tempfile.mkdtemp()
    env = dict(os.environ, HOME=scratch, XDG_RUNTIME_DIR=scratch, XDG_CONFIG_HOME=scratch, XDG_CACHE_HOME=scratch)
    xvfb, display = started_xvfb()
    launcher, bus = accessibility_bus(env)
    window = subprocess.Popen([sys.argv[1]], env=dict(env, DISPLAY=display, QT_QPA_PLATFORM="xcb",
                                                      QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        app = window_tree(bus)
        faults = []
        links = 0
        for path in app.walk():
            node = path[-1]
            where = " / ".join(f"{n.role} «{n.name}»" for n in path[1:])
            if node.role in CONTROLS and not node.name.strip():
                faults.append("no name: " + where)
            if node.role == "link":
                links += 1
                if "Press" not in node.actions:
                    faults.append("no press action: " + where)
        named = {(n[-1].role, n[-1].name) for n in app.walk()}
        for wanted in [("text", "Адрес:"), ("text", "Имя:"), ("combo box", "Зона"), ("text", "Зона"),
                       ("push button", "Получить информацию"), ("page tab", "Результат"), ("page tab", "Лучшие хостинги")]:
            if wanted not in named:
                faults.append("missing: %s «%s»" % wanted)
        # Three links on the first page, two on the About page, three a provider's row on the last.
        if links < 5:
            faults.append(f"only {links} links")
        for fault in faults:
            print(fault)
        print(f"{sum(1 for _ in app.walk())} accessible objects, {links} links")
        return 1 if faults else 0
    finally:
        window.kill()
        os.killpg(launcher.pid, signal.SIGKILL)
        xvfb.kill()


if __name__ == "__main__":
    sys.exit(main())

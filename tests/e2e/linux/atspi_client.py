#!/usr/bin/python3
"""An AT-SPI client, as a screen reader is one: finds the keyboard's application on the
accessibility bus and reads or presses its nodes. Debian's python3 with gi and Atspi.

  atspi_client.py tree                 one line per node of the keyboard's frame:
                                       role|name|description|x y width height|states|action
  atspi_client.py press NAME [EVENT]   the node's action; with EVENT (e.g. children-changed)
                                       also waits up to 10 s for that event from the keyboard
                                       and prints "event=EVENT"
  atspi_client.py presses PAUSE NAME...
                                       each node's action in turn, PAUSE seconds apart
Exit codes: 0 done, 2 the keyboard's application is not on the bus, 3 no such node, 4 no event.
"""
import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

APPLICATION = "Dorvanex"
warnings.filterwarnings("ignore", category=DeprecationWarning)


def find_frame(timeout=20.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_name() == APPLICATION and app.get_child_count() > 0:
                return app, app.get_child_at_index(0)
        time.sleep(0.2)
    return None, None


def states_of(node):
    names = []
    state_set = node.get_state_set()
    for state in (Atspi.StateType.SHOWING, Atspi.StateType.SELECTABLE, Atspi.StateType.SELECTED,
                  Atspi.StateType.READ_ONLY, Atspi.StateType.FOCUSED):
        if state_set.contains(state):
            names.append(state.value_nick)
    return ",".join(names)


def action_of(node):
    action = node.get_action_iface()
    if action is None or action.get_n_actions() < 1:
        return ""
    return action.get_localized_name(0) or action.get_action_name(0)


def nodes_of(frame):
    return [frame.get_child_at_index(i) for i in range(frame.get_child_count())]


def print_tree(frame):
    extents = frame.get_extents(Atspi.CoordType.SCREEN)
    print(f"frame|{frame.get_role_name()}|{frame.get_name()}|{extents.x} {extents.y} {extents.width} {extents.height}")
    for node in nodes_of(frame):
        e = node.get_extents(Atspi.CoordType.SCREEN)
        print("|".join([node.get_role_name(), node.get_name(), node.get_description() or "",
                        f"{e.x} {e.y} {e.width} {e.height}", states_of(node), action_of(node)]))


def press(app, frame, name, event):
    target = next((n for n in nodes_of(frame) if n.get_name() == name), None)
    if target is None:
        return 3
    heard = []
    loop = GLib.MainLoop()

    def on_event(ev):
        source = ev.source
        if source is not None and source.get_application() is not None \
                and source.get_application().get_name() == APPLICATION:
            heard.append(ev.type)
            loop.quit()

    listener = None
    if event:
        listener = Atspi.EventListener.new(on_event)
        listener.register(f"object:{event}")
    target.get_action_iface().do_action(0)
    if not event:
        return 0
    GLib.timeout_add(10000, loop.quit)
    loop.run()
    listener.deregister(f"object:{event}")
    if not heard:
        return 4
    print(f"event={event}")
    return 0


def press_each(frame, pause, names):
    nodes = {n.get_name(): n for n in nodes_of(frame)}
    if any(name not in nodes for name in names):
        return 3
    for index, name in enumerate(names):
        if index > 0:
            time.sleep(pause)
        nodes[name].get_action_iface().do_action(0)
    return 0


def main(argv):
    wanted = {"tree": 2, "press": 3, "presses": 4}
    if len(argv) < 2 or argv[1] not in wanted or len(argv) < wanted[argv[1]]:
        print(__doc__, file=sys.stderr)
        return 64
    app, frame = find_frame()
    if frame is None:
        return 2
    if argv[1] == "tree":
        print_tree(frame)
        return 0
    if argv[1] == "presses":
        return press_each(frame, float(argv[2]), argv[3:])
    return press(app, frame, argv[2], argv[3] if len(argv) > 3 else "")


if __name__ == "__main__":
    sys.exit(main(sys.argv))

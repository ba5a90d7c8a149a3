#!/usr/bin/python3
"""Walks the console's window through the accessibility bus, as a screen reader or a switch
user would: it finds controls by their accessible names and presses them through their
accessible actions, and on every screen and panel checks what an assistive program reads.

Usage: walk.py APP_NAME SECRET PLAN_JSON
The plan is a list of steps; each step is a dict with one of:
  {"pane": name}                 a screen called `name` is showing
  {"dialog": name}               a panel called `name` is showing
  {"dialog_gone": name}          the panel called `name` is gone
  {"press": name, "description": d}
                                 press the control called `name` (with description `d`, when
                                 given)
  {"readable": text}             some showing object's name contains `text`
  {"named_rows": role}           every showing row of that role has a name
Prints one line per problem and exits 1 when there were any."""

import json
import os
import sys
import time

import pyatspi

APP, SECRET, PLAN = sys.argv[1], sys.argv[2], json.loads(sys.argv[3])
CONTROLS = {"push button", "toggle button", "check box", "page tab", "menu item",
            "radio button", "text", "password text", "entry", "combo box", "list item"}
PRESSABLE = {"push button", "page tab", "menu item", "toggle button"}
problems = []
SCREENS = {step["pane"] for step in PLAN if "pane" in step}
seen_screens = []


def say(text):
    print(text, flush=True)


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == APP:
            return app
    return None


def showing(acc):
    try:
        return acc.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def tree(acc, out, depth=0):
    """Every showing object under `acc` (the object, then its children)."""
    if acc is None or depth > 80 or not showing(acc):
        return out
    out.append(acc)
    try:
        count = acc.childCount
    except Exception:
        return out
    for i in range(count):
        try:
            child = acc.getChildAtIndex(i)
        except Exception:
            continue
        tree(child, out, depth + 1)
    return out


def everything():
    app = application()
    if app is None:
        return []
    out = []
    for i in range(app.childCount):
        tree(app.getChildAtIndex(i), out)
    return out


def role(acc):
    try:
        return acc.getRoleName()
    except Exception:
        return ""


def text_of(acc):
    try:
        t = acc.queryText()
        return t.getText(0, t.characterCount)
    except Exception:
        return ""


def actions(acc):
    try:
        a = acc.queryAction()
        return [a.getName(i).lower() for i in range(a.nActions)]
    except Exception:
        return []


def showing_objects():
    """The showing objects, breadth first, produced as they are found (so a search can stop at
    the first match)."""
    app = application()
    if app is None:
        return
    # What the library remembers of the tree can be a panel's copy already gone: ask afresh.
    try:
        app.clear_cache()
    except Exception:
        pass
    queue = [app.getChildAtIndex(i) for i in range(app.childCount)]
    visited = set()
    while queue:
        acc = queue.pop(0)
        if acc is None or not showing(acc):
            continue
        # A popup's content is reached from the window and from the popup layer alike.
        try:
            key = acc.path
        except Exception:
            key = id(acc)
        if key in visited:
            continue
        visited.add(key)
        yield acc
        try:
            queue.extend(acc.getChildAtIndex(i) for i in range(acc.childCount))
        except Exception:
            pass


def first(pred, timeout=15.0):
    end = time.time() + timeout
    while True:
        for acc in showing_objects():
            try:
                if pred(acc):
                    return acc
            except Exception:
                pass
        if time.time() > end:
            return None
        time.sleep(0.1)


def audit(place):
    """What every showing object offers an assistive program, here."""
    for acc in everything():
        r = role(acc)
        name = acc.name or ""
        description = acc.description or ""
        text = text_of(acc)
        if SECRET and (SECRET in name or SECRET in description or SECRET in text):
            problems.append(f"{place}: {r} exposes the password")
            say(f"PROBLEM: {problems[-1]}")
        # Qt drops the name of a password field; its description has to say what it is.
        if r == "password text" and description.strip():
            pass
        # A picker's shown choice: the picker itself carries the name.
        elif r == "text" and acc.parent is not None and role(acc.parent) == "combo box" \
                and (acc.parent.name or "").strip():
            pass
        elif r in CONTROLS and not name.strip():
            problems.append(f"{place}: a {r} without a name (text {text[:30]!r})")
        # (A screen is a page tab too: it is named, and nothing to press.)
        if r in PRESSABLE and name not in SCREENS and "press" not in actions(acc) and \
                "toggle" not in actions(acc):
            problems.append(f"{place}: {r} {name!r} offers no press action")
        if r in ("text", "entry") and not name.strip() and not (
                acc.parent is not None and role(acc.parent) == "combo box"):
            problems.append(f"{place}: an unnamed editable text {text[:30]!r}")


def press(step):
    name, description = step["press"], step.get("description")

    def matches(acc):
        label = acc.name or ""
        # A control may carry a count after its name: "Chats (3)".
        named = label == name or label.startswith(name + " (")
        return named and role(acc) in PRESSABLE | {"list item"} and (
            description is None or acc.description == description)

    # A screen may share its name with a control on it ("Sign In"): controls come first.
    order = ["push button", "menu item", "toggle button", "page tab", "list item"]
    def scan():
        found = []
        for candidate in showing_objects():
            try:
                if matches(candidate):
                    found.append(candidate)
            except Exception:
                pass
        return found

    acc = None
    end = time.time() + 15
    while acc is None and time.time() < end:
        found = scan()
        if found:
            # A panel that just opened may still be settling: look again, and take the last
            # one found of the best kind of control.
            time.sleep(0.4)
            found = scan() or found
            best = min(order.index(role(c)) for c in found)
            acc = [c for c in found if order.index(role(c)) == best][-1:]
            if len(found) > 1 and os.environ.get("WALK_DEBUG"):
                say(f"  {len(found)} controls called {name!r}")
            if len(found) > 1 and os.environ.get("WALK_DEBUG"):
                for c in found:
                    chain, up = [], c
                    for _ in range(12):
                        up = up.parent
                        if up is None:
                            break
                        chain.append(f"{role(up)}:{up.name}")
                    say(f"  match {role(c)} {c.description!r} <- {' < '.join(chain)}")
        else:
            time.sleep(0.1)
    if not acc:
        problems.append(f"no control {name!r}" +
                        (f" for {description!r}" if description else ""))
        return False
    for control in acc:
        names = actions(control)
        # Qt lists its own press first and the control's handler after it: the last one.
        index = len(names) - 1 - names[::-1].index("press") if "press" in names else (
            names.index("toggle") if "toggle" in names else -1)
        if index < 0:
            problems.append(f"{name!r} offers no action to press")
            return False
        try:
            control.queryAction().doAction(index)
        except Exception:
            pass
    return True


def main():
    if first(lambda acc: True, 30) is None:
        say(f"no application {APP!r} on the accessibility bus")
        return 1
    place = "start"
    for step in PLAN:
        say(f"step {time.strftime('%H:%M:%S')}: {json.dumps(step)}")
        if os.environ.get("WALK_DUMP"):
            for acc in showing_objects():
                say(f"  {role(acc)} {acc.name!r} {acc.description!r} {actions(acc)}")
        if "pane" in step or "dialog" in step:
            kind = "pane" if "pane" in step else "dialog"
            roles = {"panel", "page tab", "filler"} if kind == "pane" else {"dialog", "panel"}
            name = step[kind]
            if first(lambda a: a.name == name and role(a) in roles) is None:
                problems.append(f"no {kind} named {name!r} after {place}")
                if os.environ.get("WALK_DEBUG"):
                    for a in showing_objects():
                        if role(a) in {"panel", "page tab", "filler", "dialog"}:
                            say(f"  there is {role(a)} {a.name!r}")
            else:
                place = f"{kind} {name!r}"
                seen_screens.append(place)
                time.sleep(0.3)
                audit(place)
        elif "dialog_gone" in step:
            name = step["dialog_gone"]
            end = time.time() + 10
            while first(lambda a: a.name == name and role(a) in {"dialog", "panel"}, 0) is not None:
                if time.time() > end:
                    problems.append(f"panel {name!r} still open after {place}")
                    break
                time.sleep(0.2)
        elif "press" in step:
            press(step)
            place = f"after pressing {step['press']!r}"
        elif "readable" in step:
            text = step["readable"]
            found = first(lambda a: text in (a.name or ""))
            if found is None:
                problems.append(f"{place}: nothing reads {text!r}")
        elif "named_rows" in step:
            rows = [a for a in everything() if role(a) == step["named_rows"]]
            if not rows:
                problems.append(f"{place}: no {step['named_rows']} rows")
            for row in rows:
                if not (row.name or "").strip():
                    problems.append(f"{place}: an unnamed {step['named_rows']}")
    for place in seen_screens:
        say(f"walked: {place}")
    for problem in dict.fromkeys(problems):
        say(f"PROBLEM: {problem}")
    return 1 if problems else 0


sys.exit(main())

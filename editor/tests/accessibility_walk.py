# SPDX-FileCopyrightText: 2026 Quibble & Lark Software
# SPDX-License-Identifier: GPL-3.0-or-later
"""Walks Quibbet!'s accessible tree as a screen reader sees it, over AT-SPI.

Every control that a screen reader lands on (focusable and showing, every menu item, and every
showing label, which reading the whole window speaks) must be named with letters, by its own name
or by a label pointing at it; the editor's controls must carry the names and descriptions below.
Lines of the lists are named by the file system and are left out. Exits 0 when all is well, 1
with the faults listed otherwise.

usage: accessibility_walk.py APPLICATION_NAME SECONDS [LANGUAGE]
LANGUAGE is C (the default: the English texts) or de.
"""

import re
import sys
import time

import pyatspi

# role, spoken name: description, in each language the editor speaks
EXPECTED = {}
EXPECTED["C"] = {
    ("combo box", "Drive"): "",
    ("list", "Folders"): "Press Enter to open the selected folder",
    ("list", "Bitmaps in the folder"): "",
    ("push button", "Add"): "Add the selected bitmap to the list",
    ("push button", "Remove"): "Remove the selected entry from the list",
    ("list", "Pictures to show"): "Save stores these pictures in this order",
    ("label", "Picture database"): 'Save writes the list to "Quibbet!.mdb" in the folder the '
    "editor was started from",
    ("menu item", "File"): "",
    ("menu item", "About"): "",
    ("menu item", "Save"): "",
    ("menu item", "Exit"): "",
}
EXPECTED["de"] = {
    ("combo box", "Laufwerk"): "",
    ("list", "Ordner"): "Die Eingabetaste öffnet den ausgewählten Ordner",
    ("list", "Bitmaps im Ordner"): "",
    ("push button", "Hinzufügen"): "Die ausgewählte Bitmap zur Liste hinzufügen",
    ("push button", "Entfernen"): "Den ausgewählten Eintrag aus der Liste entfernen",
    ("list", "Anzuzeigende Bilder"): "Speichern legt diese Bilder in dieser Reihenfolge ab",
    ("label", "Bilddatenbank"): "Speichern schreibt die Liste in „Quibbet!.mdb“ im Ordner, aus dem "
    "das Programm gestartet wurde",
    ("menu item", "Datei"): "",
    ("menu item", "Info"): "",
    ("menu item", "Speichern"): "",
    ("menu item", "Beenden"): "",
}


# The roles this file names, by AT-SPI's numbers rather than by the names it gives them, which
# change between releases (at-spi2-core 2.56 calls a push button "button").
ROLES = {
    pyatspi.ROLE_COMBO_BOX: "combo box",
    pyatspi.ROLE_LIST: "list",
    pyatspi.ROLE_PUSH_BUTTON: "push button",
    pyatspi.ROLE_MENU_ITEM: "menu item",
}


def find_application(name, seconds):
    """The application called `name` once its window is in the tree, or None."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        for application in pyatspi.Registry.getDesktop(0):
            if application is not None and application.name == name:
                frames = [child for child in application if child is not None]
                if frames and frames[0].childCount > 0:
                    return application
        time.sleep(0.2)
    return None


def spoken_name(accessible):
    """What a screen reader calls `accessible`: the label pointing at it, else its own name."""
    for relation in accessible.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            for i in range(relation.getNTargets()):
                label = relation.getTarget(i).name
                if label:
                    return label
    return accessible.name


def controls(accessible):
    """Every object below `accessible` that a screen reader lands on, lines of lists aside."""
    for child in accessible:
        if child is None:
            continue
        role = child.getRole()
        if role == pyatspi.ROLE_LIST_ITEM:
            continue
        states = child.getState()
        lands = role == pyatspi.ROLE_MENU_ITEM or (
            role == pyatspi.ROLE_LABEL and states.contains(pyatspi.STATE_SHOWING)
        ) or (
            states.contains(pyatspi.STATE_FOCUSABLE) and states.contains(pyatspi.STATE_SHOWING)
        )
        if lands:
            yield child
        yield from controls(child)


def main():
    name, seconds = sys.argv[1], float(sys.argv[2])
    expected = EXPECTED[sys.argv[3] if len(sys.argv) > 3 else "C"]
    application = find_application(name, seconds)
    if application is None:
        print(f"FAIL: no application called {name} in the accessible tree")
        return 1
    faults = []
    seen = {}
    for control in controls(application):
        role = ROLES.get(control.getRole(), control.getRoleName())
        spoken = spoken_name(control)
        print(f"{role}: {spoken!r} ({control.description!r})")
        if not re.search("[A-Za-z]", spoken or ""):
            faults.append(f"a {role} is named {spoken!r}, with no letters")
        seen[(role, spoken)] = control.description
    for (role, spoken), description in expected.items():
        if (role, spoken) not in seen:
            faults.append(f"no {role} named {spoken!r}")
        elif seen[(role, spoken)] != description:
            faults.append(
                f"the {role} {spoken!r} is described as {seen[(role, spoken)]!r}, "
                f"not {description!r}"
            )
    for fault in faults:
        print(f"FAIL: {fault}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

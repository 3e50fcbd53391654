#!/usr/bin/env python3
"""Checks the source tree's includes: no folder includes from a folder at or above its own level,
and no circle runs between rooms (a source and its header count as one room), inside a folder or
across folders. Usage: include_order.py REPOSITORY_ROOT prints each fault and exits 1 on any;
include_order.py --self-test first makes sure a small tree with one fault of each kind fails."""
import os
import re
import sys
import tempfile

# Each folder's level: a file may include from its own folder or from a folder of a lower level.
# Folders of one level know nothing of each other.
LEVELS = {
    "bench": 9,
    "tests": 8,
    "tools": 7,
    "app": 6,
    "reader": 5,
    "gfx": 4,
    "display": 3, "sid": 3, "module": 3,
    "content": 2, "platform": 2,
    "assets": 1,
}
SOURCE = re.compile(r"\.(cpp|h|inc)$")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def folder_of(path):
    return path.split("/", 1)[0]


def room_of(path):
    """A file's room: its path without the extension, so that topic.h and topic.cpp are one."""
    return os.path.splitext(path)[0]


def sources(root):
    for top in LEVELS:
        for base, dirs, files in os.walk(os.path.join(root, top)):
            dirs[:] = [d for d in dirs if not d.startswith(".")]
            for name in files:
                if SOURCE.search(name):
                    yield os.path.relpath(os.path.join(base, name), root)


def resolve(root, source, included):
    """The included file as a path from the root, or None for a file generated into the build."""
    for candidate in (included, os.path.join(os.path.dirname(source), included)):
        candidate = os.path.normpath(candidate)
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


def include_graph(root):
    edges = {}
    for source in sources(root):
        with open(os.path.join(root, source), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for included in INCLUDE.findall(text):
            target = resolve(root, source, included)
            if target is not None and folder_of(target) in LEVELS:
                edges.setdefault(source, set()).add(target)
    return edges


def upward_includes(edges):
    faults = []
    for source, targets in sorted(edges.items()):
        for target in sorted(targets):
            a, b = folder_of(source), folder_of(target)
            if a != b and LEVELS[b] >= LEVELS[a]:
                faults.append(f"{source} includes {target}: {b}/ is not below {a}/")
    return faults


def room_circles(edges):
    """Every strongly connected set of more than one room, found with Tarjan's method."""
    graph = {}
    for source, targets in edges.items():
        for target in targets:
            if room_of(source) != room_of(target):
                graph.setdefault(room_of(source), set()).add(room_of(target))
    index, low, stack, on_stack, circles = {}, {}, [], set(), []

    def visit(room):
        index[room] = low[room] = len(index)
        stack.append(room)
        on_stack.add(room)
        for nxt in sorted(graph.get(room, ())):
            if nxt not in index:
                visit(nxt)
                low[room] = min(low[room], low[nxt])
            elif nxt in on_stack:
                low[room] = min(low[room], index[nxt])
        if low[room] == index[room]:
            members = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                members.append(member)
                if member == room:
                    break
            if len(members) > 1:
                circles.append(sorted(members))

    for room in sorted(graph):
        if room not in index:
            visit(room)
    return [f"circle between {', '.join(c)}" for c in sorted(circles)]


def faults_in(root):
    edges = include_graph(root)
    return upward_includes(edges) + room_circles(edges)


# A tree with gfx/ reaching up into reader/, and three reader rooms in a circle through a header of
# one and the source of another; reader/page.h including its own source's folder is no fault.
FAULTY_TREE = {
    "gfx/frame.cpp": '#include "reader/page.h"\n',
    "reader/page.h": '#include "reader/menus.h"\n',
    "reader/page.cpp": '#include "reader/page.h"\n',
    "reader/menus.cpp": '#include "reader/scroll.h"\n',
    "reader/menus.h": "",
    "reader/scroll.h": "",
    "reader/scroll.cpp": '#include "page.h"\n',
}
FAULTY_TREE_FAULTS = [
    "gfx/frame.cpp includes reader/page.h: reader/ is not below gfx/",
    "circle between reader/menus, reader/page, reader/scroll",
]


def self_test():
    with tempfile.TemporaryDirectory() as root:
        for path, text in FAULTY_TREE.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        found = faults_in(root)
    if found != FAULTY_TREE_FAULTS:
        print("the check itself is broken: on the faulty tree it found", found)
        return False
    return True


def main():
    if sys.argv[1] == "--self-test":
        if not self_test():
            return 1
        root = sys.argv[2]
    else:
        root = sys.argv[1]
    faults = faults_in(root)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

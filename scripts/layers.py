#!/usr/bin/env python3
# layers.py -- the include structure of src/: how many includes point from each layer to each
# other, which of them point up the layers, and every include circle between files.
#
#   scripts/layers.py [SRC_DIR]           prints the table, the upward includes and the circles
#   scripts/layers.py --check [SRC_DIR]   the same, and exits 1 when an include points up or a
#                                         circle exists (the test suite runs this)
#
# The layers, lowest first: a file may include its own layer and those below it.  Circles are
# looked for between modules, a header and its .cpp counted as one (frame.cpp including draw.h
# and draw.cpp including frame.h is a circle even though no header includes itself).
import os
import re
import sys

ORDER = ["platform", "model", "render", "engine", "ui", "app"]
RANK = {name: i for i, name in enumerate(ORDER)}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def read_graph(src):
    """Every file under src/ (as 'layer/name') and the project files it includes."""
    graph = {}
    for layer in ORDER:
        folder = os.path.join(src, layer)
        if not os.path.isdir(folder):
            continue
        for name in sorted(os.listdir(folder)):
            if not name.endswith((".h", ".cpp")):
                continue
            me = layer + "/" + name
            with open(os.path.join(folder, name), errors="replace") as f:
                text = f.read()
            targets = []
            for inc in INCLUDE.findall(text):
                # A name without a folder is the including file's own folder.
                target = inc if "/" in inc else layer + "/" + inc
                if os.path.isfile(os.path.join(src, target)):
                    targets.append(target)
            graph[me] = targets
    return graph


def modules(graph):
    """The same graph between modules: 'layer/name' without the extension."""
    stem = lambda f: f.rsplit(".", 1)[0]
    out = {}
    for me, targets in graph.items():
        edges = out.setdefault(stem(me), [])
        for t in targets:
            if stem(t) != stem(me) and stem(t) not in edges:
                edges.append(stem(t))
    return out


def circles(graph):
    """The strongly connected components of more than one module (Tarjan), each sorted."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in graph.get(v, []):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            part = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                part.append(w)
                if w == v:
                    break
            if len(part) > 1 or v in graph.get(v, []):
                found.append(sorted(part))

    sys.setrecursionlimit(10000)
    for v in sorted(graph):
        if v not in index:
            visit(v)
    return sorted(found)


def main(argv):
    check = "--check" in argv
    rest = [a for a in argv if a != "--check"]
    src = rest[0] if rest else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
    graph = read_graph(src)

    counts = {}
    upward = []
    for me, targets in graph.items():
        for t in targets:
            a, b = me.split("/")[0], t.split("/")[0]
            counts[(a, b)] = counts.get((a, b), 0) + 1
            if RANK[b] > RANK[a]:
                upward.append("%s -> %s" % (me, t))

    total = sum(counts.values())
    print("includes between files of src/: %d" % total)
    print("%-9s %s" % ("from\\to", " ".join("%8s" % n for n in ORDER)))
    for a in ORDER:
        print("%-9s %s" % (a, " ".join("%8s" % (counts.get((a, b), "") or ".") for b in ORDER)))
    print("pointing up: %d" % len(upward))
    ups = {}
    for a in ORDER:
        for b in ORDER:
            if RANK[b] > RANK[a] and counts.get((a, b)):
                ups["%s->%s" % (a, b)] = counts[(a, b)]
    if ups:
        print("  " + ", ".join("%s %d" % kv for kv in sorted(ups.items(), key=lambda kv: -kv[1])))
    for line in sorted(upward):
        print("  " + line)
    found = circles(modules(graph))
    print("include circles: %d" % len(found))
    for part in found:
        print("  %d modules: %s" % (len(part), " ".join(part)))
    if check and (upward or found):
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

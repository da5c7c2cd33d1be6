#!/usr/bin/env python3
# layers.py -- the include structure of src/: how many includes point from each layer to each
# other, which of them point up the layers, and every include circle between files.
#
#   scripts/layers.py [SRC_DIR]           prints the table, the upward includes and the circles
#   scripts/layers.py --check [SRC_DIR]   the same, and exits 1 when an include points up, a
#                                         circle exists or a file of a library-free layer reaches
#                                         the graphics library (the test suite runs this)
#
# The layers, lowest first: a file may include its own layer and those below it.  Circles are
# looked for between modules, a header and its .cpp counted as one (frame.cpp including draw.h
# and draw.cpp including frame.h is a circle even though no header includes itself).
#
# The model and the renderers hold no graphics-library type: a file of theirs may not include the
# library's headers (allegro.h, allegro/..., the platform headers such as xalleg.h), neither itself
# nor through a project header it includes.  What the library needs is converted to and from the
# model's own types by the engine, the interface and the platform layer.
import os
import re
import sys

ORDER = ["platform", "model", "render", "engine", "ui", "app"]
RANK = {name: i for i, name in enumerate(ORDER)}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
ANY_INCLUDE = re.compile(r'^\s*#\s*include\s+[<"]([^">]+)[">]', re.M)
LIBRARY_FREE = ["model", "render"]
LIBRARY_HEADER = re.compile(r"^(allegro\.h|allegro/.*|[a-z]*alleg[a-z]*\.h)$")


def read_graph(src, library=None):
    """Every file under src/ (as 'layer/name') and the project files it includes; `library`, when
    given, gets the graphics-library headers each file includes itself."""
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
            if library is not None:
                library[me] = [inc for inc in ANY_INCLUDE.findall(text)
                               if LIBRARY_HEADER.match(inc)]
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


def library_reached(graph, library):
    """For each file of a library-free layer that reaches a graphics-library header, directly or
    through project headers: the chain of includes to the first such header found."""
    found = []
    for me in sorted(graph):
        if me.split("/")[0] not in LIBRARY_FREE:
            continue
        # Breadth first, so the chain shown is a shortest one.
        seen, queue = {me: None}, [me]
        chain = None
        while queue and chain is None:
            f = queue.pop(0)
            if library.get(f):
                chain = [library[f][0]]
                while f is not None:
                    chain.append(f)
                    f = seen[f]
                chain.reverse()
                break
            for t in graph.get(f, []):
                if t not in seen:
                    seen[t] = f
                    queue.append(t)
        if chain:
            found.append(chain)
    return found


def main(argv):
    check = "--check" in argv
    rest = [a for a in argv if a != "--check"]
    src = rest[0] if rest else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
    library = {}
    graph = read_graph(src, library)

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
    reached = library_reached(graph, library)
    print("graphics-library includes in %s: %d" % (" and ".join(LIBRARY_FREE), len(reached)))
    for chain in reached:
        print("  %s includes the graphics library (%s): use the model's own types and convert in "
              "engine, ui or platform" % (chain[0], " -> ".join(chain[1:])))
    if check and (upward or found or reached):
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

#!/usr/bin/env python3
# code_figures.py -- two figures of the code's shape, layer by layer: the mutable objects that live
# for the whole process (read from the compiled object files), and the longest functions (read
# from the sources).
#
#   scripts/code_figures.py [BUILD_DIR] [SRC_DIR]      (defaults: build, src)
#       --list        also name every mutable object
#       --top N       how many of the longest functions to show (default 15)
#
# A mutable object is one the compiler put in a writable data section (.data, .bss and their
# thread-local kinds), not in .rodata or .data.rel.ro (written by the loader, then read-only): a
# table of constant pointers is not state.
# "external" ones can be written from any file; "file-local" ones (static, or in an unnamed
# namespace, or a function's static) only from their own.  Guard variables of function statics
# and the compiler's own helpers are left out.
#
# A function's length is counted from the line its body opens to the line it closes, for the
# functions whose body opens at the start of a line (the project's style); a lambda counts in the
# function it is written in.  The figures say nothing by themselves: they are read before and
# after a change.
import os
import re
import subprocess
import sys

LAYERS = ["platform", "model", "render", "engine", "ui", "app"]
WRITABLE = re.compile(r"^\.(data|bss|tdata|tbss)(\.|$)")
RELRO = re.compile(r"^\.data\.rel\.ro(\.|$)")   # written once by the loader, then read-only
SKIP_NAME = re.compile(r"^(guard variable|DW\.ref|__|\.L|vtable for|typeinfo|VTT for)")


def mutable_objects(obj):
    """(linkage, name) of the writable objects one object file defines."""
    out = subprocess.run(["objdump", "-t", "-C", obj], capture_output=True, text=True).stdout
    found = []
    for line in out.splitlines():
        # address, flags (7 columns), section, size, name
        m = re.match(r"^[0-9a-f]+ (.{7}) (\S+)\s+[0-9a-f]+\s+(.*)$", line)
        if not m:
            continue
        flags, section, name = m.groups()
        name = re.sub(r"^\.hidden ", "", name)
        if "O" not in flags or not WRITABLE.match(section) or SKIP_NAME.match(name):
            continue
        linkage = "external" if ("g" in flags or "u" in flags or "w" in flags) else "file-local"
        found.append((linkage, name, bool(RELRO.match(section))))
    return found


# A file-scope reference ("ParameterSet& params = scene.run.params;") is a name bound once to a
# place inside a context: the compiler stores it as a pointer in writable data, but no one can
# change what it refers to.  Such names are counted apart.
BOUND = re.compile(r"^[A-Za-z_][\w:<>, ]*?(?:\*)?(?:&\s*(\w+)|\(&(\w+)\)\[[^\]]*\](?:\[[^\]]*\])*)\s*=", re.M)


def bound_names(src, layer, stem):
    path = os.path.join(src, layer, stem)
    text = open(path, errors="replace").read() if os.path.isfile(path) else ""
    return {a or b for a, b in BOUND.findall(text)}


def globals_by_layer(build, src, listing):
    base = os.path.join(build, "CMakeFiles", "novanim_core.dir", "src")
    print("mutable objects of the core library, by layer")
    print(f"{'layer':10} {'external':>9} {'file-local':>11} {'bound names':>12}")
    totals = [0, 0, 0]
    names = []
    for layer in LAYERS:
        folder = os.path.join(base, layer)
        counts = [0, 0, 0]
        for f in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
            # An object whose source is gone is a leftover of an earlier build.
            if not f.endswith(".o") or not os.path.isfile(os.path.join(src, layer, f[:-2])):
                continue
            bound = bound_names(src, layer, f[:-2])
            for linkage, name, read_only in mutable_objects(os.path.join(folder, f)):
                if name in bound:
                    linkage = "bound"
                elif read_only:
                    continue
                counts[{"external": 0, "file-local": 1, "bound": 2}[linkage]] += 1
                names.append(f"  {linkage:10} {layer}/{f[:-2]}: {name}")
        totals = [totals[i] + counts[i] for i in range(3)]
        print(f"{layer:10} {counts[0]:9d} {counts[1]:11d} {counts[2]:12d}")
    print(f"{'all':10} {totals[0]:9d} {totals[1]:11d} {totals[2]:12d}")
    if listing:
        print("\n".join(sorted(names)))


def function_lengths(src):
    """(lines, 'layer/file:line name') of every function body that opens at a line's start."""
    found = []
    for layer in LAYERS:
        folder = os.path.join(src, layer)
        for f in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
            if not f.endswith(".cpp"):
                continue
            lines = open(os.path.join(folder, f), errors="replace").read().split("\n")
            i = 0
            while i < len(lines):
                if lines[i] == "{" and i > 0:
                    # The signature: the lines above back to one that starts a declaration.
                    j = i - 1
                    while j > 0 and lines[j].startswith((" ", "\t")):
                        j -= 1
                    head = lines[j]
                    m = re.search(r"([~\w:]+(?:operator\S*)?)\s*\(", head)
                    name = m.group(1) if m else head.strip()
                    k = i + 1
                    while k < len(lines) and lines[k] != "}" and not lines[k].startswith("};"):
                        k += 1
                    found.append((k - i + 1, f"{layer}/{f}:{j + 1} {name}"))
                    i = k
                i += 1
    return found


def longest_functions(src, top):
    found = sorted(function_lengths(src), reverse=True)
    print(f"\nlongest functions (body lines), {top} of {len(found)}")
    for n, where in found[:top]:
        print(f"{n:6d}  {where}")
    over = [n for n, _ in found if n > 100]
    print(f"functions over 100 lines: {len(over)}")


def main(argv):
    listing = "--list" in argv
    top = 15
    if "--top" in argv:
        top = int(argv[argv.index("--top") + 1])
        del argv[argv.index("--top"):argv.index("--top") + 2]
    args = [a for a in argv if not a.startswith("--")]
    build = args[0] if args else "build"
    src = args[1] if len(args) > 1 else "src"
    globals_by_layer(build, src, listing)
    longest_functions(src, top)


if __name__ == "__main__":
    main(sys.argv[1:])

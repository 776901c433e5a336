#!/usr/bin/env python3
"""The manual's link check: every relative link and picture of README.md and
docs/*.md points to a file of the tree, and a link with a #fragment to a
heading of that file.

    tools/check_doc_links.py [ROOT]      check the tree (default: this checkout)
    tools/check_doc_links.py --self-test plant a broken link, a broken anchor
                                         and a missing picture in a small tree
                                         and show that the check names each

Each broken link is printed as FILE:LINE: TARGET (reason), and the exit
status is 1. Anchors are made from headings as the repository's web pages
make them: lower case, punctuation but '-' and '_' dropped, spaces as '-',
a repeated heading numbered -1, -2, ...
"""
import os
import re
import sys
import tempfile

LINK = re.compile(r"!?\[(?:[^\]\\]|\\.)*\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)")
HEADING = re.compile(r"^(#{1,6})\s+(.*?)\s*#*\s*$")
FENCE = re.compile(r"^\s*(```|~~~)")


def prose_lines(text):
    """(line number, line) of the text outside fenced and indented code."""
    fenced = False
    previous_blank = True
    in_indented = False
    for number, line in enumerate(text.split("\n"), 1):
        if FENCE.match(line):
            fenced = not fenced
            continue
        if fenced:
            continue
        blank = not line.strip()
        if line.startswith("    ") and (previous_blank or in_indented) and not blank:
            in_indented = True
            continue
        if not blank:
            in_indented = False
        previous_blank = blank
        yield number, line


def anchors(text):
    found = set()
    counts = {}
    for _, line in prose_lines(text):
        m = HEADING.match(line)
        if not m:
            continue
        title = re.sub(r"`|\*\*|\*|\[|\]\([^)]*\)|\]", "", m.group(2))
        slug = re.sub(r"[^\w\- ]", "", title.strip().lower()).replace(" ", "-")
        n = counts.get(slug, 0)
        counts[slug] = n + 1
        found.add(slug if n == 0 else "%s-%d" % (slug, n))
    return found


def pages(root):
    names = ["README.md"]
    docs = os.path.join(root, "docs")
    if os.path.isdir(docs):
        names += sorted(os.path.join("docs", n) for n in os.listdir(docs) if n.endswith(".md"))
    return [n for n in names if os.path.isfile(os.path.join(root, n))]


def check(root):
    """The broken links of the tree as (file, line, target, reason)."""
    texts = {}

    def text_of(path):
        if path not in texts:
            with open(path, encoding="utf-8") as f:
                texts[path] = f.read()
        return texts[path]

    headings = {}

    def anchors_of(path):
        if path not in headings:
            headings[path] = anchors(text_of(path))
        return headings[path]

    broken = []
    for name in pages(root):
        path = os.path.join(root, name)
        for number, line in prose_lines(text_of(path)):
            for m in LINK.finditer(re.sub(r"`[^`]*`", "", line)):
                target = m.group(1)
                if re.match(r"^[a-z][a-z0-9+.-]*:", target, re.I):
                    continue  # a web address or mail: not the tree's
                file_part, _, fragment = target.partition("#")
                dest = os.path.normpath(os.path.join(os.path.dirname(path), file_part)) if file_part else path
                if not os.path.realpath(dest).startswith(os.path.realpath(root) + os.sep):
                    broken.append((name, number, target, "outside the tree"))
                elif not os.path.exists(dest):
                    broken.append((name, number, target, "no such file"))
                elif fragment:
                    if not dest.endswith(".md") or fragment.lower() not in anchors_of(dest):
                        broken.append((name, number, target, "no such heading"))
    return broken


def self_test():
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, "docs", "pictures"))
        with open(os.path.join(root, "docs", "pictures", "race.png"), "wb") as f:
            f.write(b"\x89PNG")
        with open(os.path.join(root, "README.md"), "w", encoding="utf-8") as f:
            f.write("# Game\n\n![race](docs/pictures/race.png) [a](docs/a.md#the-race-s-end)\n"
                    "[web](https://example.org) [b](docs/b.md) `[code](docs/x.md)`\n\n"
                    "    [indented code](docs/y.md)\n")
        with open(os.path.join(root, "docs", "a.md"), "w", encoding="utf-8") as f:
            f.write("# A\n\n## The race's end\n\n## Two\n\n## Two\n\n[one](#two-1) [gone](#three)\n"
                    "![menus](pictures/menus.png) [up](../README.md#game)\n")
        got = {(n.replace(os.sep, "/"), line, target) for n, line, target, _ in check(root)}
        want = {("README.md", 3, "docs/a.md#the-race-s-end"), ("README.md", 4, "docs/b.md"),
                ("docs/a.md", 9, "#three"), ("docs/a.md", 10, "pictures/menus.png")}
        if got != want:
            print("self-test: expected %s, got %s" % (sorted(want), sorted(got)))
            return 1
        print("self-test: the check names the broken link, anchor and picture")
        return 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    root = os.path.abspath(argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    broken = check(root)
    for name, line, target, reason in broken:
        print("%s:%d: %s (%s)" % (name, line, target, reason))
    if broken:
        return 1
    print("%d pages, every link resolves" % len(pages(root)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

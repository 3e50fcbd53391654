#!/usr/bin/env python3
"""quilltool pages --text and --html against the compiled pages of --json: every character of
every page comes out in both, maps back to its code page byte, and the HTML is well formed, links
its menus to pages that exist and carries all thirty text colours of the Help page's test card."""
import html.parser
import json
import re
import subprocess
import sys
import tempfile
from pathlib import Path

TOOL = sys.argv[1]
VOID = {"meta", "br", "img", "link", "hr", "input"}
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def run(*args):
    return subprocess.run([TOOL, "pages", *args], check=True, capture_output=True).stdout.decode()


store = json.loads(run("--json"))
pages = {p["page"]: [line["text"] for line in p["lines"][:-1]] for p in store["pages"]}

# Text: the pages in order, a form feed line between two, each line exactly the page's line.
chunks = run("--text").split("\f\n")
check(len(chunks) == 20, f"--text gives {len(chunks)} pages, not 20")
for n, chunk in enumerate(chunks, start=1):
    check(chunk.split("\n")[:-1] == pages[n], f"--text page {n} differs from the compiled page")
    check(run("--text", "--page", str(n)) == chunk, f"--text --page {n} differs from page {n} of all")
    for ch in chunk.replace("\n", ""):
        try:
            back = ch.encode("cp437").decode("cp437")
        except UnicodeEncodeError:
            back = None
        if back != ch or ord(ch) < 32:
            check(False, f"page {n}: {ch!r} is no character of the code page")
            break
check(any("═" in line for line in pages[1]), "page 1 lost its box drawing")
for bad in (["--page", "21", "--text"], ["--text", "--page", "x"], ["--html"], ["--json", "--out", "d"]):
    status = subprocess.run([TOOL, "pages", *bad], capture_output=True)
    check(status.returncode == 2 and status.stderr.decode().count("\n") == 1,
          f"{bad} is not refused in one line")


class Page(html.parser.HTMLParser):
    """Checks nesting; collects ids, links, classes per page section and each line's text."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack, self.ids, self.links, self.style = [], set(), [], ""
        self.section, self.lines, self.classes = None, {}, {}

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag not in VOID:
            self.stack.append(tag)
        if "id" in attrs:
            check(attrs["id"] not in self.ids, f"id {attrs['id']} twice")
            self.ids.add(attrs["id"])
        if tag == "a":
            self.links.append(attrs.get("href", ""))
        if tag == "section":
            self.section = int(attrs["id"].split("-")[1])
            self.lines[self.section], self.classes[self.section] = [], set()
        if self.section and tag == "div" and "l" in attrs.get("class", "").split():
            self.lines[self.section].append("")
        if self.section and tag == "span":
            self.classes[self.section].update(attrs.get("class", "").split())

    def handle_endtag(self, tag):
        check(self.stack and self.stack[-1] == tag, f"</{tag}> closes {self.stack[-1:]}")
        if self.stack:
            self.stack.pop()
        if tag == "section":
            self.section = None

    def handle_data(self, data):
        if self.stack and self.stack[-1] == "style":
            self.style += data
        elif self.section and "div" in self.stack and self.stack[-1] == "span":
            self.lines[self.section][-1] += data


with tempfile.TemporaryDirectory() as work:
    run("--html", "--out", work)
    files = list(Path(work).glob("*.html"))
    check(len(files) == 1, f"--html wrote {len(files)} files, not one")
    text = files[0].read_text(encoding="utf-8")
    parser = Page()
    parser.feed(text)
    parser.close()
    check(not parser.stack, f"unclosed at the end: {parser.stack}")
    check(not re.search(r"<(link|script|img)\b", text), "the file is not self-contained")
    check({f"page-{n}" for n in range(1, 21)} <= parser.ids, "a page has no section")
    targets = [link[1:] for link in parser.links if link.startswith("#") and len(link) > 1]
    check(len(targets) >= 10, f"only {len(targets)} links to pages")
    check(all(t in parser.ids for t in targets), "a link points at no page")
    for section in store["sections"]:
        if section["enabled"] == 1 and section["entry"] not in (10, 12):
            check(f"page-{section['entry']}" in targets, f"menu entry {section['entry']} has no link")
    for n in range(1, 21):
        check([line.rstrip() for line in parser.lines[n]] == [line.rstrip() for line in pages[n]],
              f"the HTML text of page {n} differs from the page")
    colours = dict(re.findall(r"\.c(\d+)\{color:(#[0-9a-f]{6})\}", parser.style))
    check(len({colours.get(str(n)) for n in range(1, 31)} - {None}) == 30,
          "the thirty text colours are not thirty distinct colours")
    card = {f"c{n}" for n in range(1, 31)}
    check(card <= parser.classes[10], f"the Help page misses {sorted(card - parser.classes[10])}")

for failure in failures:
    print("FAIL:", failure)
print(f"quilltool pages: {len(failures)} failures")
sys.exit(1 if failures else 0)

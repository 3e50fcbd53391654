#!/usr/bin/env python3
"""quilltool pages --text and --html against the compiled pages of --json: every character of
every page comes out in both, maps back to its code page byte, and the HTML is well formed, links
its menus to pages that exist, leaves out the pages no menu reaches, links the pages' mentions of
one another and carries all thirty text colours of the Help page's test card. Then a headless
browser lays the file out at a desktop's width and a phone's: one line per page line, box
drawing joined, the 80 columns filling the desktop and never below 11 px on the phone."""
import html.parser
import json
import os
import re
import shutil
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
        self.section, self.lines, self.classes, self.inline = None, {}, {}, []

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag not in VOID:
            self.stack.append(tag)
        if "id" in attrs:
            check(attrs["id"] not in self.ids, f"id {attrs['id']} twice")
            self.ids.add(attrs["id"])
        if tag == "a":
            self.links.append(attrs.get("href", ""))
            if self.section and "div" in self.stack:
                self.inline.append((self.section, attrs.get("href", "")))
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
        elif self.section and "div" in self.stack and "span" in self.stack:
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
    reachable = {s["entry"] for s in store["sections"] if s["enabled"] == 1}
    check({f"page-{n}" for n in reachable} <= parser.ids, "a page has no section")
    check(not {f"page-{n}" for n in set(range(1, 21)) - reachable} & parser.ids,
          "a page that no menu reaches is in the file")
    targets = [link[1:] for link in parser.links if link.startswith("#") and len(link) > 1]
    check(len(targets) >= 10, f"only {len(targets)} links to pages")
    check(all(t in parser.ids for t in targets), "a link points at no page")
    for section in store["sections"]:
        if section["enabled"] == 1 and section["entry"] not in (10, 12):
            check(f"page-{section['entry']}" in targets, f"menu entry {section['entry']} has no link")
    for n in sorted(reachable):
        check([line.rstrip() for line in parser.lines[n]] == [line.rstrip() for line in pages[n]],
              f"the HTML text of page {n} differs from the page")
    # Mentions of other pages in the text: the editorial points at the winners' page, the letters
    # at the rules, and none links to its own page.
    inline = set(parser.inline)
    check((11, "#page-3") in inline, "the editorial's Group Of The Month is no link")
    check((14, "#page-12") in inline, "the letters' RULES is no link")
    check(all(href != f"#page-{n}" for n, href in inline), "a page links to itself")
    colours = dict(re.findall(r"\.c(\d+)\{color:(#[0-9a-f]{6})\}", parser.style))
    check(len({colours.get(str(n)) for n in range(1, 31)} - {None}) == 30,
          "the thirty text colours are not thirty distinct colours")
    card = {f"c{n}" for n in range(1, 31)}
    check(card <= parser.classes[10], f"the Help page misses {sorted(card - parser.classes[10])}")


# Measured in the browser: a script appended to a copy of the file writes what the layout gives
# into the page, and --dump-dom prints it once the page has loaded.
MEASURE = """<script>
const lines = [...document.querySelectorAll('section .l')];
const page = document.querySelector('.page');
const size = parseFloat(getComputedStyle(page).fontSize);
let gaps = 0, step = 0;
for (let i = 1; i < lines.length; i++) {
  const a = lines[i - 1].getBoundingClientRect(), b = lines[i].getBoundingClientRect();
  if (lines[i].parentNode !== lines[i - 1].parentNode) continue;
  step = Math.max(step, b.top - a.top);
  if (Math.abs(b.top - a.bottom) > 0.5) gaps++;
}
const probe = document.createElement('span');
probe.textContent = '\u2551';
page.querySelector('.l').appendChild(probe);
const glyph = probe.getBoundingClientRect().height;
const wide = lines.reduce((w, l) => Math.max(w, l.scrollWidth), 0);
document.body.setAttribute('data-measured', JSON.stringify({size, step, gaps, glyph,
  width: lines[0].getBoundingClientRect().width, view: page.clientWidth, wide,
  window: window.innerWidth}));
</script>"""


def layout(html_text, width):
    with tempfile.TemporaryDirectory() as work:
        path = Path(work) / "issue.html"
        path.write_text(html_text.replace("</body>", MEASURE + "</body>"), encoding="utf-8")
        dom = subprocess.run([BROWSER, "--headless", "--no-sandbox", "--disable-gpu",
                              f"--user-data-dir={work}/profile", f"--window-size={width},900",
                              "--dump-dom", path.as_uri()],
                             capture_output=True, timeout=120).stdout.decode()
    found = re.search(r"data-measured=\"([^\"]*)\"", dom)
    return json.loads(html.unescape(found.group(1))) if found else None


BROWSER = shutil.which("chromium") or os.environ.get("CHROMIUM", "")
check(BROWSER, "no chromium to lay the HTML out")
if BROWSER:
    for width in (1280, 390):
        m = layout(text, width)
        check(m is not None, f"{width} px: the browser measured nothing")
        if not m:
            continue
        check(m["gaps"] == 0, f"{width} px: {m['gaps']} lines are not flush with the one above")
        check(m["step"] <= m["glyph"] + 0.5,
              f"{width} px: lines {m['step']:.1f} px apart, box drawing only {m['glyph']:.1f} tall")
        check(m["size"] >= 11, f"{width} px: the text is {m['size']} px")
        if width == 1280:
            check(m["width"] >= 0.9 * m["view"] and m["wide"] <= m["view"] + 1,
                  f"80 columns take {m['width']:.0f} of {m['view']} px")
        else:
            # Headless windows are never narrower than 500 px, still too narrow for 80 columns
            # of 11 px, so the floor and the sideways scrolling are what this width exercises.
            check(m["window"] < 80 * 0.6 * 11, f"a {m['window']} px window is no phone's")
            check(m["wide"] > m["view"], "the phone shows 80 columns of 11 px without scrolling?")

for failure in failures:
    print("FAIL:", failure)
print(f"quilltool pages: {len(failures)} failures")
sys.exit(1 if failures else 0)

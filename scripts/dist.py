#!/usr/bin/env python3
"""Builds the release archive build/dist/eduroam5g-VERSION-windows-x64.zip.

Usage: dist.py [BUILD [OUTPUT [PROGRAMS]]]
  (defaults build/win64, build/dist and BUILD)

The archive holds, at its top level: eduroam5g.exe and eduroam5g-launcher.exe
from the folder PROGRAMS (make dist gives copies of BUILD's, signed when it is
given a certificate); README.txt, the user guide (docs/user-guide.md) as
plain text; LICENSE.txt; the Group Policy templates in PolicyDefinitions/,
laid out as Group Policy's central store holds them; SHA256SUMS.txt for all
of those. VERSION and the
entries' time (the programs' link time stamp) come from BUILD/release-info,
which CMake writes. Two runs on the same files
give the same bytes: fixed entry order, time and attributes, no extra fields.
"""
import hashlib
import re
import sys
import textwrap
from pathlib import Path

from reproducible_zip import PROGRAMS, release_info, release_name, write_zip

WIDTH = 76
USER_GUIDE = "docs/user-guide.md"
# The archive's name of each template, and its source.
POLICY_TEMPLATES = (("PolicyDefinitions/eduroam5g.admx", "resources/policy/eduroam5g.admx"),
                    ("PolicyDefinitions/en-US/eduroam5g.adml",
                     "resources/policy/en-US/eduroam5g.adml"))

# Inline marks, in the order they are undone; code spans are set aside first.
IMAGE = re.compile(r"!\[([^\]]*)\]\([^)]*\)")
LINK = re.compile(r"\[([^\]]+)\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)")
SCHEME = re.compile(r"[A-Za-z][A-Za-z0-9+.-]*:")
AUTOLINK = re.compile(r"<((?:https?|mailto):[^>\s]+)>")
STRONG = re.compile(r"(\*\*|__)(?=\S)(.+?)(?<=\S)\1")
EMPHASIS = re.compile(r"(?<![\w*])([*_])(?=\S)(.+?)(?<=\S)\1(?![\w*])")
CODE = re.compile(r"(`+)(.+?)\1")
ESCAPE = re.compile(r"\\([\\`*_{}\[\]()#+\-.!|<>])")
HEADING = re.compile(r"(#{1,6})\s+(.*?)\s*#*\s*$")
FENCE = re.compile(r"\s*(```|~~~)")
ITEM = re.compile(r"(\s*)([-*+]|\d+[.)])\s+(.*)")
TABLE_RULE = re.compile(r"\s*\|?\s*:?-+:?\s*(\|\s*:?-+:?\s*)*\|?\s*$")


def inline(text):
    """Markdown's inline marks undone: links to the web keep their address, in
    brackets, and links within the project's documents lose it, as the text
    stands alone; code of more than one word gets quotes, unless it is the
    whole text."""
    spans, whole = [], text.strip()

    def keep(match):
        code = match[2].strip()
        quoted = match[0] != whole and any(c.isspace() for c in match[2])
        spans.append(f'"{code}"' if quoted else code)
        return f"\0{len(spans) - 1}\0"

    text = CODE.sub(keep, text)
    text = IMAGE.sub(r"\1", text)
    text = LINK.sub(lambda m: f"{m[1]} ({m[2]})" if SCHEME.match(m[2]) else m[1], text)
    text = AUTOLINK.sub(r"\1", text)
    text = STRONG.sub(r"\2", text)
    text = EMPHASIS.sub(r"\2", text)
    text = ESCAPE.sub(r"\1", text)
    return re.sub(r"\0(\d+)\0", lambda m: spans[int(m[1])], text)


def cells(row):
    """A table row's cells; a pipe escaped or inside a code span is text."""
    row = row.strip().removeprefix("|")
    row = row[:-1] if row.endswith("|") and not row.endswith("\\|") else row
    out, cell, code = [], "", False
    for i, c in enumerate(row):
        if c == "`":
            code = not code
        if c == "|" and not code and (i == 0 or row[i - 1] != "\\"):
            out.append(cell)
            cell = ""
        else:
            cell += c
    return [inline(c.strip().replace("\\|", "|")) for c in out + [cell]]


def wrap(text, first="", rest=""):
    return textwrap.wrap(text, WIDTH, initial_indent=first, subsequent_indent=rest,
                         break_long_words=False, break_on_hyphens=False) or [first.rstrip()]


def table(rows):
    """Each row as a block: its first cell, then the others indented below it
    (named by their column when there are more than two)."""
    header, body = cells(rows[0]), [cells(row) for row in rows[2:]]
    out = []
    for row in body:
        out += wrap(row[0])
        for name, cell in list(zip(header, row))[1:]:
            label = f"{name}: " if len(header) > 2 else ""
            out += wrap(label + cell, "    ", "    ")
        out.append("")
    return out[:-1]


def body(markdown):
    """The lines below the document's title, its one level-1 heading."""
    lines, fenced = markdown.splitlines(), False
    for i, line in enumerate(lines):
        if FENCE.match(line):
            fenced = not fenced
        heading = None if fenced else HEADING.fullmatch(line)
        if heading and len(heading[1]) == 1:
            return lines[i + 1:]
    raise ValueError('no title "# ..."')


def plain_text(markdown, heading):
    """The Markdown document below its title as plain text, under HEADING:
    headings underlined, paragraphs and list items wrapped at WIDTH columns,
    code blocks indented as they stand, tables as blocks."""
    lines = body(markdown)
    out = [heading, "=" * len(heading), ""]
    i = 0
    while i < len(lines):
        line = lines[i]
        if FENCE.match(line):
            end = next((j for j in range(i + 1, len(lines)) if FENCE.match(lines[j])), len(lines))
            out += ["    " + code if code else "" for code in lines[i + 1:end]]
            i = end + 1
            continue
        heading_match = HEADING.fullmatch(line)
        if heading_match:
            text = inline(heading_match[2])
            out += [text, "-" * len(text)]
            i += 1
            continue
        if line.lstrip().startswith("|") and i + 1 < len(lines) and TABLE_RULE.match(lines[i + 1]):
            end = next((j for j in range(i, len(lines)) if not lines[j].lstrip().startswith("|")),
                       len(lines))
            out += table(lines[i:end])
            i = end
            continue
        if not line.strip():
            out.append("")
            i += 1
            continue
        # A paragraph, list item or quote: the lines that follow it, up to a
        # blank line, a new item or another block, belong to it.
        end = i + 1
        while end < len(lines) and lines[end].strip() and not (
                ITEM.match(lines[end]) or FENCE.match(lines[end])
                or HEADING.fullmatch(lines[end]) or lines[end].lstrip().startswith("|")):
            end += 1
        item = ITEM.fullmatch(line)
        quote = line.startswith(">")
        first = item[3] if item else line.strip()
        parts = [first] + [part.strip() for part in lines[i + 1:end]]
        if quote:
            parts = [part.removeprefix(">").strip() for part in parts]
        text = inline(" ".join(parts))
        if item:
            marker = item[1] + ("-" if item[2] in "-*+" else item[2]) + " "
            out += wrap(text, marker, " " * len(marker))
        else:
            indent = "    " if quote else ""
            out += wrap(text, indent, indent)
        i = end
    # Blocks that end and start with a blank line leave two in a row.
    return re.sub(r"\n{3,}", "\n\n", "\n".join(out).strip("\n")) + "\n"


def crlf(text):
    return text.replace("\r\n", "\n").replace("\n", "\r\n").encode("utf-8")


def sha256sums(files):
    """The lines `sha256sum -c` reads, binary mode. Line feeds alone: every
    checker reads them, and Notepad has shown them since Windows 10 1809."""
    return "".join(f"{hashlib.sha256(data).hexdigest()} *{name}\n"
                   for name, data in files).encode("ascii")


def main():
    if len(sys.argv) > 4:
        sys.exit(__doc__.strip().splitlines()[2])
    root = Path(__file__).resolve().parent.parent
    build = Path(sys.argv[1] if len(sys.argv) > 1 else root / "build/win64")
    output = Path(sys.argv[2] if len(sys.argv) > 2 else root / "build/dist")
    programs = Path(sys.argv[3]) if len(sys.argv) > 3 else build
    version, epoch = release_info(build)

    readme = plain_text((root / USER_GUIDE).read_text(encoding="utf-8"), f"eduroam5g {version}")
    files = [(name, (programs / name).read_bytes()) for name in PROGRAMS] + [
        ("README.txt", crlf(readme)),
        ("LICENSE.txt", crlf((root / "LICENSE").read_text(encoding="utf-8")))] + [
        (name, (root / source).read_bytes()) for name, source in POLICY_TEMPLATES]
    files.append(("SHA256SUMS.txt", sha256sums(files)))

    output.mkdir(parents=True, exist_ok=True)
    archive = output / f"{release_name(version)}.zip"
    write_zip(archive, files, epoch)
    print(archive)


if __name__ == "__main__":
    main()

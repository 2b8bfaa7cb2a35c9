#!/usr/bin/env python3
"""Writes the plain text of a Markdown guide for Notepad: the Windows zip's readme-ja.txt is made
from README.ja.md, so that the guide has one source. Only the Markdown the guide uses is known:
headings, lists, tables, fenced code, links and inline code. Lines end in CR LF.
Usage: readme-text.py README.ja.md readme-ja.txt"""
import re
import sys


def inline(text):
    text = re.sub(r"<[^>]+>", "", text)
    text = re.sub(r"\[([^\]]+)\]\(([^)]+)\)", r"\1", text)
    return text.replace("`", "").replace("**", "")


def convert(lines):
    out = []
    fenced = False
    for line in lines:
        line = line.rstrip("\n")
        if line.startswith("```"):
            fenced = not fenced
            continue
        if fenced:
            out.append("    " + line)
        elif line.startswith("# "):
            title = inline(line[2:])
            # Full-width characters take two columns in Notepad's Japanese fonts.
            width = sum(2 if ord(c) > 0x7F else 1 for c in title)
            out += [title, "=" * width]
        elif line.startswith("## "):
            out.append("■ " + inline(line[3:]))
        elif line.startswith("### "):
            out.append("◆ " + inline(line[4:]))
        elif re.fullmatch(r"\|[-| :]+\|", line):
            continue
        elif line.startswith("|"):
            cells = [inline(c.strip()) for c in line.strip("|").split("|")]
            out.append("  " + cells[0] + "  …  " + " ／ ".join(cells[1:]))
        elif line.startswith("English:") or line.startswith("<img "):
            continue
        else:
            out.append(inline(line))
    # Lines dropped above leave no run of blank lines behind.
    return [l for i, l in enumerate(out) if l or i == 0 or out[i - 1]]


def main():
    source, target = sys.argv[1], sys.argv[2]
    with open(source, encoding="utf-8") as f:
        text = convert(f.readlines())
    with open(target, "w", encoding="utf-8", newline="") as f:
        f.write("".join(line + "\r\n" for line in text))


if __name__ == "__main__":
    main()

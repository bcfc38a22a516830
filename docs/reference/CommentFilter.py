#!/usr/bin/env python3
"""Doxygen's input filter for Zelvo's headers: their comments are written for readers of the
code (// before a declaration, or after it on the same line), so this hands them to Doxygen
as documentation: a header's opening comment describes the file, a comment block right
before a declaration documents it, a comment after a member or enumerator documents that
one. Comments inside inline bodies stay plain. Line numbers are kept."""
import re
import sys

text = open(sys.argv[1], encoding="utf-8").read().split("\n")


def plain(comment):
    """The comment's text with the characters Doxygen would take for commands, links or
    HTML escaped, so that it reads as written."""
    return re.sub(r"([\\@&$#<>%])", r"\\\1", comment)


out = []
depth_in_body = 0  # braces opened by a function body, where comments stay plain
opening = True  # still in the file's first comment block
for line in text:
    stripped = line.strip()
    if opening and stripped.startswith("//"):
        # The block documents the file: \file closes its first line, keeping line numbers.
        first = not out
        out.append("///" + plain(stripped[2:]) + (" \\file" if first else ""))
        continue
    if stripped:
        opening = False
    code = re.sub(r"//.*", "", line)
    # A function body starts where a line of a declaration opens a brace after ")" or
    # "const"/"override"; a class or namespace brace is not one.
    if depth_in_body == 0 and re.search(r"\)\s*(const\s*)?(noexcept\s*)?(override\s*)?(final\s*)?\{", code) or depth_in_body == 0 and re.match(r"\s*\{\s*$", code) and out and re.search(r"\)\s*(const)?\s*(override)?\s*$", re.sub(r"//.*", "", out[-1])):
        depth_in_body = code.count("{") - code.count("}")
        out.append(line)
        continue
    if depth_in_body > 0:
        depth_in_body += code.count("{") - code.count("}")
        out.append(line)
        continue
    m = re.match(r"^(\s*)//(?!/)(.*)$", line)
    if m and m.group(2).lstrip().startswith("---"):
        out.append(line)  # a section rule ("// --- popup") heads a group, not a member
        continue
    if m:
        out.append(m.group(1) + "///" + plain(m.group(2)))
        continue
    m = re.match(r"^(.*[;,])(\s+)//(?!/)(.*)$", line)
    if m and '"' not in m.group(1):
        out.append(m.group(1) + m.group(2) + "///<" + plain(m.group(3)))
        continue
    out.append(line)
sys.stdout.write("\n".join(out))

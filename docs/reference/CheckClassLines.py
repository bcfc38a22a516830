#!/usr/bin/env python3
"""Fails when a class or struct of the reference has no line of description: a header's
comment right before the class, or its line in Classes.dox, gives it one.
    CheckClassLines.py HTML_DIR"""
import html
import re
import sys

page = open(f"{sys.argv[1]}/annotated.html", encoding="utf-8").read()
missing = []
for row in re.findall(r'<tr id="row_[^"]*"[^>]*>(.*?)</tr>', page, re.S):
    kind = re.findall(r'<span class="icon">(\w)</span>', row)
    if not kind or kind[0] not in "CS":
        continue
    name = re.findall(r'class="el"[^>]*>([^<]*)</a>', row)
    desc = re.findall(r'<td class="desc">(.*?)</td>', row, re.S)
    if not desc or not html.unescape(re.sub(r"<[^>]+>", "", desc[0])).strip():
        missing.append(name[0] if name else row[:60])
if missing:
    print("classes without a line in the reference (comment them in their header, or add "
          "them to docs/reference/Classes.dox): " + ", ".join(missing))
    sys.exit(1)

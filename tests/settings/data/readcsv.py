#!/usr/bin/env python3
"""Reads an export file as a spreadsheet would and prints what it found as JSON: whether it starts with a
byte-order mark, whether every line ends in CR LF, and the rows as Python's csv module parses them."""
import csv
import json
import sys

with open(sys.argv[1], "rb") as f:
    raw = f.read()
text = raw.decode("utf-8")
lines = raw.split(b"\n")
print(json.dumps({
    "bom": raw.startswith(b"\xef\xbb\xbf"),
    "crlf": raw.endswith(b"\r\n") and all(line.endswith(b"\r") for line in lines[:-1]) and lines[-1] == b"",
    "rows": list(csv.reader(text.splitlines(keepends=True))),
}))

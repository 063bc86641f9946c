#!/usr/bin/env python3
"""Writes the course's explanation documents and their name table.

The documents are written in a small text form (docs/*.txt, UTF-8) and
turned into RTF as a Japanese word processor saves it: CP932 text written as
\\'xx escapes, a font table with the Japanese faces, a colour table whose
first entry is the link colour #800000, figures embedded as PNG pictures.

Text form, one paragraph a line:
    # title                 the document's title
    ## heading              a heading inside the document
    @fig name               the figure name.png, centred
    (empty line)            an empty paragraph
    [[word]]                a link word: opens the explanation "word.rtf"
    **text**                bold
    {r:text} {b:text}       red, blue
    {s:text}                raised (an exponent)

    python3 makertf.py FIGURES CONTENT
draws nothing itself: FIGURES is the folder figures.py wrote into, CONTENT
the course folder whose Qelfile/, CDROM/QELFILE/ and data/QelData2.dat are
written. The problem page's files of data/ (DK252_*, DA252_*) are copied to
CDROM/data/ as well.
"""

import os
import re
import shutil
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

# Colour table entries: 1 the link colour, 2 blue, 3 red.
HEADER = (
    "{\\rtf1\\ansi\\ansicpg932\\deff0\\deflang1033\\deflangfe1041"
    "{\\fonttbl{\\f0\\froman\\fprq2\\fcharset128 %s;}{\\f1\\fmodern\\fprq1\\fcharset128 %s;}}\r\n"
    "{\\colortbl ;\\red128\\green0\\blue0;\\red0\\green0\\blue255;\\red255\\green0\\blue0;}\r\n"
    "\\viewkind4\\uc1\\pard\\lang1041\\f0\\fs24\r\n"
)
BODY_FACE = "ＭＳ Ｐ明朝"
HEAD_FACE = "ＭＳ ゴシック"

# The order of the name table: the problem page's explanations, the guide's,
# then the terms the documents link to.
TABLE_ORDER = [
    "F252_3_1", "F252_3_2", "F252_3_3",
    "使用法", "例", "説明補１", "設定", "ページ表示", "成績表", "終了", "マウスポインター",
    "表示", "文字入力", "文字消し", "記号入力", "分数指数入力", "記入位置移動", "書き込み",
    "正解表示", "カーソル",
]


def escape_text(text):
    out = []
    for ch in text:
        code = ord(ch)
        if ch in "\\{}":
            out.append("\\" + ch)
        elif 0x20 <= code < 0x80:
            out.append(ch)
        else:
            try:
                raw = ch.encode("cp932")
            except UnicodeEncodeError:
                raise SystemExit("not in CP932: %r" % ch)
            out.append("".join("\\'%02x" % b for b in raw))
    return "".join(out)


INLINE = re.compile(r"\[\[(.+?)\]\]|\*\*(.+?)\*\*|\{r:(.+?)\}|\{b:(.+?)\}|\{s:(.+?)\}")


def inline(text):
    out = []
    pos = 0
    for m in INLINE.finditer(text):
        out.append(escape_text(text[pos:m.start()]))
        if m.group(1):
            out.append("{\\cf1\\ul %s}" % escape_text(m.group(1)))
        elif m.group(2):
            out.append("{\\b %s}" % inline(m.group(2)))
        elif m.group(3):
            out.append("{\\cf3 %s}" % inline(m.group(3)))
        elif m.group(4):
            out.append("{\\cf2 %s}" % inline(m.group(4)))
        else:
            out.append("{\\super %s}" % inline(m.group(5)))
        pos = m.end()
    out.append(escape_text(text[pos:]))
    return "".join(out)


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit("not a PNG picture")
    return struct.unpack(">II", data[16:24])


def picture(path):
    with open(path, "rb") as f:
        data = f.read()
    w, h = png_size(data)
    hexdata = data.hex()
    lines = [hexdata[i:i + 128] for i in range(0, len(hexdata), 128)]
    return ("{\\pict\\pngblip\\picw%d\\pich%d\\picwgoal%d\\pichgoal%d\r\n%s}"
            % (w, h, w * 15, h * 15, "\r\n".join(lines)))


def document(source, figures):
    with open(source, encoding="utf-8") as f:
        lines = f.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    out = [HEADER % (escape_text(BODY_FACE), escape_text(HEAD_FACE))]
    for line in lines:
        if line.startswith("# "):
            out.append("\\pard\\sa120{\\f1\\b\\fs32\\cf2 %s}\\par\r\n" % inline(line[2:]))
        elif line.startswith("## "):
            out.append("\\pard\\sb120\\sa60{\\f1\\b\\fs26 %s}\\par\r\n" % inline(line[3:]))
        elif line.startswith("@fig "):
            name = line[5:].strip()
            out.append("\\pard\\qc %s\\par\r\n" % picture(os.path.join(figures, name + ".png")))
        elif line == "":
            out.append("\\pard\\par\r\n")
        else:
            out.append("\\pard\\sa60 %s\\par\r\n" % inline(line))
    out.append("}\r\n")
    return "".join(out).encode("ascii")


def data_line(fields):
    return ",".join('"%s"' % f for f in fields).encode("cp932") + b"\r\n"


def main():
    figures, content = sys.argv[1], sys.argv[2]
    docs = os.path.join(HERE, "docs")
    names = sorted(n[:-4] for n in os.listdir(docs) if n.endswith(".txt"))
    ordered = [n for n in TABLE_ORDER if n in names] + [n for n in names if n not in TABLE_ORDER]
    program_docs = os.path.join(content, "Qelfile")
    disc_docs = os.path.join(content, "CDROM", "QELFILE")
    for folder in (program_docs, disc_docs):
        os.makedirs(folder, exist_ok=True)
        for old in os.listdir(folder):
            if old.endswith(".rtf"):
                os.remove(os.path.join(folder, old))
    for name in ordered:
        rtf = document(os.path.join(docs, name + ".txt"), figures)
        for folder in (program_docs, disc_docs):
            with open(os.path.join(folder, name + ".rtf"), "wb") as f:
                f.write(rtf)
    with open(os.path.join(content, "data", "QelData2.dat"), "wb") as f:
        for name in ordered:
            f.write(data_line([name + ".rtf", name + ".rtf"]))
    disc_data = os.path.join(content, "CDROM", "data")
    os.makedirs(disc_data, exist_ok=True)
    for name in os.listdir(os.path.join(content, "data")):
        if name.startswith(("DK252", "DA252")):
            shutil.copyfile(os.path.join(content, "data", name), os.path.join(disc_data, name))


if __name__ == "__main__":
    main()

#!/usr/bin/env bash
# Seeds the text import reader's corpus with small documents in the forms it reads: chapter lists
# as movie building writes them, short and relative stamps, time scales, boxes, escapes.
set -euo pipefail
out="${1:?usage: seed-qttext.sh FOLDER}"
mkdir -p "$out"
printf '{QTtext}{timeStamps:absolute}{language:0}\n[00:00:00.000]\rIntro\r[00:01:05.250]\rBeach\r[00:03:10.000]\r' >"$out/chapters.txt"
printf '{QTtext}\r\n[00:00:01.5]\r\nA\r\nsecond line\r\n[00:00:03]\n' >"$out/crlf.txt"
printf '{QTtext}[05]five\n[1:00]\n' >"$out/short.txt"
printf '{QTtext}{timeScale:600}[00:00:01.300]x\n[00:00:02.000]\n' >"$out/timescale.txt"
printf '{QTtext}{timeStamps:relative}[00:00:02]a\n[00:00:03]b\n[00:00:01]\n' >"$out/relative.txt"
printf '{QTtext}{font:Geneva}{size:12}{textBox:10,20,70,340}\n[0:00:00]{justify:center}Title\n[0:00:02]\n' >"$out/box.txt"
printf '{QTtext}[00:00:00]\\{not a descriptor\\} [draft] \\[x\\]\n[00:00:01]\n' >"$out/escapes.txt"
printf '\xEF\xBB\xBF  {qttext}\nOpening\n[0:00:02]Main\n[0:00:05]\n' >"$out/bom.txt"

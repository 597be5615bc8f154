#!/usr/bin/env bash
# Seeds the preferences reader's corpus with small files in the documented layout: records of a
# name length byte, the name, a 4-byte big-endian value length and the value.
set -euo pipefail
out="${1:?usage: seed-prefs.sh FOLDER}"
mkdir -p "$out"

# One record (names and values here are shorter than 256 bytes).
record() {
  printf "\\$(printf '%03o' "${#1}")%s\\000\\000\\000\\$(printf '%03o' "${#2}")%s" "$1" "$2"
}

{
  record ViewerAutoplay true
  record ViewerLeft 40
  record ShowOriginalFilename false
  record TimeDisplayFrames true
  record TimeBase25 true
  record UserColor0 FFFFFFY
  record ThumbnailOffest 2
  record SaveFolder /home/ana/Movies
} >"$out/settings.pref"
{
  record RecentFile a.tpj
  record RecentInfo /home/ana/a.tpj
  record RecentFile1 b.tpj
  record RecentInfo1 /home/ana/b.tpj
  record LL true
} >"$out/recent.pref"
{
  record RecentInfo2 /c.tpj
  record RecentFile02 c.tpj
  record "" x
  record LL false
} >"$out/unordered.pref"
{
  record ViewerTop 12
  printf '\002LL\000\000\000\011tr'
} >"$out/cut.pref"

#!/usr/bin/env bash
# Prints the tables of what the real-world tests saw (tests/realworld/), from the results their
# last ctest run left, as Markdown; with --update, writes them into docs/RELIABILITY.md between
# its "realworld-table" markers instead.
#
# Usage: tools/reliability/realworld-table.sh [--update] [BUILD]   (default BUILD: build-test)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
update=
if [ "${1:-}" = --update ]; then
    update=1
    shift
fi
results="${1:-$root/build-test}/tests/realworld-results"
if ! compgen -G "$results/*.tsv" >/dev/null; then
    echo "realworld-table: no results in $results; run ctest -R realworld first" >&2
    exit 1
fi

tables() {
    # Fields: group package pattern input note expected verdict seen. A check writes a line
    # before it starts and one when it ends: the last line of each check counts.
    cat "$results"/*.tsv | awk -F'\t' '
    function cell(text) { gsub(/\|/, "\\|", text); return text }
    # The part of a file name that its pattern does not fix, e.g. Header/nsis.bmp for
    # usr/share/nsis/Contrib/Graphics/*/nsis.bmp.
    function shortName(file, pattern,    fixed) {
        fixed = pattern
        sub(/[*?[].*/, "", fixed)
        sub(/[^\/]*$/, "", fixed)
        return substr(file, length(fixed) + 1)
    }
    function shown(package) {
        if (package ~ /^src:/) return substr(package, 5) " (source)"
        return package == "derived" ? "made from a file of another row" : package
    }
    function mark(verdict) { return verdict == "yes" ? "yes" : "**no**" }
    {
        key = $1 SUBSEP $2 SUBSEP $4 SUBSEP $5 SUBSEP $6
        if (!(key in last)) order[++count] = key
        last[key] = $0
    }
    function flush() {
        if (!rows) return
        names = rows <= 6 ? inputs : rows " files (" patterns ")"
        if (note != "") names = names " — " note
        printf "| %s | %s | %s | %s | %s |\n", cell(names), cell(shown(package)), cell(expected),
            cell(seen), mark(verdict)
        rows = 0
    }
    END {
        print "| Input | Debian package | Expected | Seen | As expected |"
        print "|---|---|---|---|---|"
        for (i = 1; i <= count; ++i) {
            split(last[order[i]], f, "\t")
            if (f[1] == "hostile") continue
            # Files whose outcomes differ only in their figures share a row.
            figureless = f[8]
            gsub(/[0-9]+/, "#", figureless)
            same = f[1] SUBSEP f[2] SUBSEP f[5] SUBSEP f[6] SUBSEP f[7] SUBSEP figureless
            if (rows && same == group) {
                ++rows
                if (f[8] != seen && seen !~ /alike\)$/) {
                    seen = seen " (first file; the others alike)"
                }
                inputs = inputs ", " shortName(f[4], f[3])
                if (index(patterns, "`" f[3] "`") == 0) patterns = patterns ", `" f[3] "`"
                continue
            }
            flush()
            group = same; rows = 1; inputs = shortName(f[4], f[3]); patterns = "`" f[3] "`"
            package = f[2]; note = f[5]; expected = f[6]; verdict = f[7]; seen = f[8]
        }
        flush()

        print ""
        print "| Path | Expected | Texture::load | FreeTypeFont::load | Shader::loadFromFile |"
        print "|---|---|---|---|---|"
        for (i = 1; i <= count; ++i) {
            split(last[order[i]], f, "\t")
            if (f[1] != "hostile") continue
            if (!(f[4] in expectation)) paths[++pathCount] = f[4]
            expectation[f[4]] = f[6] == "loads" ? "loads" : "refused with its Error line"
            sub(/::.*/, "", f[5])
            sub(/^refused: \[ERROR\] /, "refused: ", f[8])
            outcome[f[4], f[5]] = f[8] " (" mark(f[7]) ")"
        }
        for (i = 1; i <= pathCount; ++i) {
            p = paths[i]
            printf "| %s | %s | %s | %s | %s |\n", cell(p), expectation[p],
                cell(outcome[p, "Texture"]), cell(outcome[p, "FreeTypeFont"]),
                cell(outcome[p, "Shader"])
        }
    }'
}

if [ -z "$update" ]; then
    tables
    exit 0
fi
doc="$root/docs/RELIABILITY.md"
generated="$(tables)"
awk -v generated="$generated" '
    /<!-- realworld-table:end -->/ { skipping = 0 }
    !skipping { print }
    /<!-- realworld-table:begin -->/ { print generated; skipping = 1 }
' "$doc" >"$doc.new"
mv "$doc.new" "$doc"

#!/bin/bash
# compare.sh BEFORE_DIR AFTER_DIR
# Compares two directories written by capture.sh: every file byte for byte, but for PDFs,
# which are compared with their /CreationDate stripped (it is the time of the run), and
# PNG screenshots of the window, compared pixel by pixel with ImageMagick's compare -metric
# AE. One line per file; exit status 1 when anything differs or is missing on one side.
set -u
if [ $# -ne 2 ]; then
    echo "usage: $0 BEFORE_DIR AFTER_DIR" >&2
    exit 2
fi
BEFORE=$(realpath "$1")
AFTER=$(realpath "$2")
same=0 differ=0 tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

strip_pdf_date() {
    # Same length in and out, so the cross-reference offsets stay as they were.
    LC_ALL=C perl -pe 's{/CreationDate \(D:[^)]*\)}{"/CreationDate (" . ("x" x (length($&) - 16)) . ")"}ge' \
        "$1" >"$2"
}

report() { # file verdict
    if [ "$2" = identical ] || [ "${2#identical}" != "$2" ]; then
        same=$((same + 1))
    else
        differ=$((differ + 1))
    fi
    echo "$1: $2"
}

files=$( (cd "$BEFORE" && find . -type f; cd "$AFTER" && find . -type f) \
    | grep -v -e '^\./window/runtime/' -e '^\./window/session.log$' | sort -u)
for f in $files; do
    f=${f#./}
    a=$BEFORE/$f b=$AFTER/$f
    if [ ! -e "$a" ]; then report "$f" "DIFFERS: only in $AFTER"; continue; fi
    if [ ! -e "$b" ]; then report "$f" "DIFFERS: only in $BEFORE"; continue; fi
    case $f in
    window/*.png)
        pixels=$(/usr/bin/compare -metric AE "$a" "$b" null: 2>&1)
        if [ "$pixels" = 0 ]; then
            report "$f" identical
        else
            report "$f" "DIFFERS: $pixels pixels (compare -metric AE)"
        fi
        ;;
    *.pdf)
        strip_pdf_date "$a" "$tmp/a.pdf"
        strip_pdf_date "$b" "$tmp/b.pdf"
        if out=$(cmp "$tmp/a.pdf" "$tmp/b.pdf" 2>&1); then
            if cmp -s "$a" "$b"; then
                report "$f" identical
            else
                report "$f" "identical (with /CreationDate stripped)"
            fi
        else
            report "$f" "DIFFERS (with /CreationDate stripped): $out"
        fi
        ;;
    *)
        if out=$(cmp "$a" "$b" 2>&1); then
            report "$f" identical
        else
            report "$f" "DIFFERS: $out"
        fi
        ;;
    esac
done
echo "summary: $same identical, $differ differ ($BEFORE vs $AFTER)"
[ "$differ" -eq 0 ]

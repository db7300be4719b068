#!/bin/sh
# Runs tamvela-map for help2man, with its --help in the shapes help2man reads: the usage joined
# into one line, so that all of it lands in SYNOPSIS, and each example marked "$ ", so that it
# is set as a command of its own instead of running into the next. Everything else, other
# options included, goes to the tool unchanged.
# usage: help_for_man.sh TOOL ARGUMENTS...
tool=$1
shift
if [ "$#" -eq 1 ] && [ "$1" = --help ]; then
    help=$("$tool" --help) || exit
    printf '%s\n' "$help" | awk '
        /^Usage:/ { usage = $0; next }
        usage != "" && /^ +\[/ { sub(/^ +/, " "); usage = usage $0; next }
        usage != "" { print usage; usage = "" }
        /^Examples:/ { examples = 1; print; next }
        examples && /^  [^ ]/ { sub(/^  /, "  $ "); print; next }
        { examples = 0; print }
        END { if (usage != "") print usage }'
    exit
fi
exec "$tool" "$@"

#!/bin/sh
# Runs a program (its --help or --version) for help2man. help2man reads a
# usage clause from the line starting "Usage:" and the lines starting "or:",
# so the wrapped lines of a long clause (each starting with an option in
# brackets, or the PICTURE operand) are joined onto it and the program's
# other forms marked "or:".
# Usage: man/help2man-input.sh PROGRAM ARGUMENT...
program=$1
shift
name=$(basename "$program")
"$program" "$@" | sed -E ':a;N;$!ba;s/\n +(\[|PICTURE)/ \1/g;s/\n +('"$name"' )/\n  or: \1/g'

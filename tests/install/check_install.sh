#!/bin/sh
# Installs the build into a fresh temporary prefix and checks what a user of
# the installed program meets: the program in bin/ answering --version and
# --help, the title picture where the installed program looks for it, and the
# manual page rendering through man and groff without a single warning.
# Usage: check_install.sh BUILD_DIR DATA_FROM_BIN
set -u
build=$1
data_from_bin=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failed=0
fail() {
    echo "FAILED: $*"
    failed=1
}

cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1 || { cat "$prefix.log"; rm -f "$prefix.log"; fail "cmake --install"; exit 1; }
rm -f "$prefix.log"

program=$prefix/bin/romwright
manual=$prefix/share/man/man1/romwright.1
[ -x "$program" ] || fail "no program at $program"
[ -f "$prefix/bin/$data_from_bin/zuzez30.pcx" ] || fail "no title picture in $prefix/bin/$data_from_bin"
[ -f "$manual" ] || fail "no manual page at $manual"

out=$("$program" --version 2>&1); status=$?
[ "$status" -eq 0 ] || fail "--version ended with status $status"
[ "$out" = "Romwright R3.0" ] || fail "--version printed: $out"

out=$("$program" --help 2>&1); status=$?
[ "$status" -eq 0 ] || fail "--help ended with status $status"
case $out in
*--machine=FOLDER*) ;;
*) fail "--help printed: $out" ;;
esac

# man -l renders the file as it is; its warnings and groff's go to standard error.
errors=$(MANWIDTH=80 man -l -P cat "$manual" 2>&1 >/dev/null); status=$?
[ "$status" -eq 0 ] || fail "man -l ended with status $status"
[ -z "$errors" ] || fail "man -l warned: $errors"
page=$(MANWIDTH=80 man -l -P cat "$manual" 2>/dev/null)
case $page in
*ROMWRIGHT*SYNOPSIS*EXIT\ STATUS*) ;;
*) fail "man -l rendered no page: $page" ;;
esac

warnings=$(groff -ww -z -man "$manual" 2>&1)
[ -z "$warnings" ] || fail "groff warned: $warnings"

[ "$failed" -eq 0 ] && echo "installed into a temporary prefix: program, picture and manual page checked"
exit "$failed"

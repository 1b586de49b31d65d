#!/usr/bin/env bash
# Checks a built package as a distribution would: Debian's package checker
# with every tag shown (any error, warning, informational or pedantic tag
# fails; tags that hold by design are overridden in the package with their
# reasons), the hardening of both programs, the software-centre and desktop
# entries, and the manual pages.
# Usage: tools/check-package.sh build-release/tavrenel-edit_<version>_<arch>.deb
set -euo pipefail
deb=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"

echo "== lintian"
lintian --pedantic -I -E --fail-on error,warning,info,pedantic "$deb"

echo "== hardening-check"
# Control flow integrity is not checked: Debian 12's C library start files
# carry no IBT/SHSTK marking, so the linker drops it from every program even
# when its own code is built with -fcf-protection.
hardening-check --nocfprotection \
    "$root/usr/bin/tavrenel-export" "$root/usr/libexec/tavrenel-edit/tavrenel-edit"

echo "== appstreamcli, desktop-file-validate"
# --no-net: the check must not depend on reaching the screenshot's host.
appstreamcli validate --pedantic --no-net "$root"/usr/share/metainfo/*.metainfo.xml
desktop-file-validate "$root"/usr/share/applications/*.desktop

echo "== manual pages"
for page in "$root"/usr/share/man/man1/*.1.gz; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    if [ -n "$warnings" ]; then
        echo "$page:"; echo "$warnings"; exit 1
    fi
    echo "$(basename "$page"): renders without warnings"
done

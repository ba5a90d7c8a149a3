#!/bin/sh
# Brings every text id used under src/ (qsTrId in QML, qtTrId/QT_TRID_NOOP in C++, each with its
# `//% "English"` comment) into the three translation files, keeping every translation already
# made. New ids arrive unfinished in es_ES and pt_BR, to be translated by hand; the English
# file takes the source text as its translation. Ids no longer used are kept as "vanished"
# (with their translations) and come back when used again.
#
#   scripts/update-translations.sh            update the .ts files
#   scripts/update-translations.sh --check    also list what still needs translating
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
lupdate=${LUPDATE:-/usr/lib/qt6/bin/lupdate}
i18n=resources/i18n
ts_en=$i18n/convolo_en_US.ts
ts_es=$i18n/convolo_es_ES.ts
ts_pt=$i18n/convolo_pt_BR.ts

if [ ! -x "$lupdate" ]; then
    echo "lupdate not found at $lupdate (apt-get install qt6-l10n-tools, or set LUPDATE)" >&2
    exit 1
fi

cd "$root"
"$lupdate" -silent -locations none -extensions cpp,h,qml -source-language en_US \
    src -ts "$ts_en" "$ts_es" "$ts_pt"

# English is the source language: an unfinished English entry takes its source text.
perl -0777 -pi -e '
    s{(<source>([^<]+)</source>\s*(?:<oldsource>[^<]*</oldsource>\s*)?(?:<(?:extra)?comment>[^<]*</(?:extra)?comment>\s*)*)<translation type="unfinished">[^<]*</translation>}{$1<translation>$2</translation>}g
' "$ts_en"

if [ "${1:-}" = "--check" ]; then
    status=0
    for ts in "$ts_es" "$ts_pt"; do
        missing=$(perl -0777 -ne '
            while (m{<message id="([^"]+)">(.*?)</message>}gs) {
                my ($id, $body) = ($1, $2);
                print "$id\n" if $body =~ m{<translation type="unfinished">};
            }' "$ts")
        if [ -n "$missing" ]; then
            echo "$ts: still to translate:"
            echo "$missing" | sed 's/^/    /'
            status=1
        fi
    done
    exit $status
fi

#!/usr/bin/env bash
# Prints the problem page through a real print queue: a private CUPS
# scheduler with the cups-pdf virtual printer, then looks for the written
# answers in the PDF it made.
set -euo pipefail
check="$1"

for tool in cupsd lpadmin lpinfo lpstat pdftoppm; do
  command -v "$tool" >/dev/null || { echo "pageprint: $tool is missing (scripts/setup.sh installs it)"; exit 1; }
done
[ -x /usr/lib/cups/backend/cups-pdf ] || { echo "pageprint: the cups-pdf backend is missing"; exit 1; }

work="$(mktemp -d)"
chmod 755 "$work"
mkdir -p "$work/etc/ppd" "$work/spool/tmp" "$work/cache" "$work/run" "$work/log"
chmod 755 "$work/spool" "$work/spool/tmp"
cat >"$work/etc/cupsd.conf" <<CONF
Listen $work/cups.sock
LogLevel warn
WebInterface No
Browsing No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
cat >"$work/etc/cups-files.conf" <<CONF
ServerRoot $work/etc
RequestRoot $work/spool
TempDir $work/spool/tmp
CacheDir $work/cache
StateDir $work/run
ErrorLog $work/log/error_log
AccessLog $work/log/access_log
PageLog $work/log/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
SystemGroup root
CONF

cupsd -f -c "$work/etc/cupsd.conf" -s "$work/etc/cups-files.conf" &
cupsd_pid=$!
title="tesmal-pageprint-$$"
# cups-pdf writes into the job owner's home.
out="$(getent passwd "$(id -un)" | cut -d: -f6)/PDF"
cleanup() {
  kill "$cupsd_pid" 2>/dev/null || true
  wait "$cupsd_pid" 2>/dev/null || true
  rm -f "$out"/*"$title"*.pdf
  rm -rf "$work"
}
trap cleanup EXIT
export CUPS_SERVER="$work/cups.sock"

for _ in $(seq 50); do lpstat -r >/dev/null 2>&1 && break; sleep 0.2; done
lpstat -r >/dev/null || { echo "pageprint: cupsd did not start"; cat "$work/log/error_log" || true; exit 1; }

model="$(lpinfo -m | awk '/CUPS-PDF_opt/ { print $1; exit }')"
[ -n "$model" ] || { echo "pageprint: no cups-pdf model"; exit 1; }
lpadmin -p PDF -v cups-pdf:/ -E -m "$model" 2>/dev/null
lpadmin -d PDF

QT_QPA_PLATFORM=offscreen "$check" print "$title"

pdf=""
for _ in $(seq 150); do
  pdf="$(ls "$out"/*"$title"*.pdf 2>/dev/null | head -n1 || true)"
  if [ -n "$pdf" ] && [ -z "$(lpstat -o PDF 2>/dev/null)" ]; then break; fi
  sleep 0.2
done
[ -n "$pdf" ] || { echo "pageprint: no PDF in $out"; lpstat -W all -o || true; cat "$work/log/error_log" || true; exit 1; }
echo "pageprint: $pdf"

pdftoppm -r 100 -png -singlefile "$pdf" "$work/page"
QT_QPA_PLATFORM=offscreen "$check" verify "$work/page.png"

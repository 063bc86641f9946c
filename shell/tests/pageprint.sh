#!/usr/bin/env bash
# Prints the problem page through a real print queue: a private CUPS
# scheduler with a PDF printer, then looks for the written answers in the PDF
# it made.
#
# As root the printer is the cups-pdf virtual printer, as on a school's
# machine. The cups-pdf backend only runs as root, so for anyone else the
# private scheduler runs as that user, with a colour queue of ours that
# writes the PDF the program sends to a file unchanged.
set -euo pipefail
check="$1"

for tool in cupsd lpadmin lpstat pdftoppm; do
  command -v "$tool" >/dev/null || { echo "pageprint: $tool is missing (scripts/setup.sh installs it)"; exit 1; }
done
as_root=0
[ "$(id -u)" -eq 0 ] && as_root=1
if ((as_root)); then
  [ -x /usr/lib/cups/backend/cups-pdf ] || { echo "pageprint: the cups-pdf backend is missing"; exit 1; }
fi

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
DataDir /usr/share/cups
CONF
if ((as_root)); then
  printf 'ServerBin /usr/lib/cups\nSystemGroup root\n' >>"$work/etc/cups-files.conf"
else
  # The system's programs, and a backend of ours that writes the job to a file.
  mkdir -p "$work/bin/backend"
  for d in /usr/lib/cups/*; do [ "$(basename "$d")" = backend ] || ln -s "$d" "$work/bin/"; done
  cat >"$work/bin/backend/pdfcopy" <<'SH'
#!/bin/sh
[ $# -eq 0 ] && { echo 'file pdfcopy "Unknown" "PDF file"'; exit 0; }
dest="${DEVICE_URI#pdfcopy:}"
if [ $# -ge 6 ]; then cat "$6" >"$dest"; else cat >"$dest"; fi
SH
  chmod 755 "$work/bin/backend/pdfcopy"
  printf 'ServerBin %s\n' "$work/bin" >>"$work/etc/cups-files.conf"
  # cupsd refuses a system group the user is not in.
  printf 'SystemGroup %s\nUser %s\nGroup %s\n' \
    "$(id -gn)" "$(id -un)" "$(id -gn)" >>"$work/etc/cups-files.conf"
fi

cupsd -f -c "$work/etc/cupsd.conf" -s "$work/etc/cups-files.conf" &
cupsd_pid=$!
title="tesmal-pageprint-$$"
if ((as_root)); then
  # cups-pdf writes into the job owner's home.
  out="$(getent passwd "$(id -un)" | cut -d: -f6)/PDF"
else
  out="$work/out"
  mkdir -p "$out"
fi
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

if ((as_root)); then
  # The queue takes cups-pdf's PPD file itself, so the scheduler's driver
  # list (another helper program run as lp) is not needed.
  ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
  [ -r "$ppd" ] || { echo "pageprint: $ppd is missing (printer-driver-cups-pdf)"; exit 1; }
  lpadmin -p PDF -v cups-pdf:/ -E -P "$ppd" \
    || { echo "pageprint: lpadmin refused the cups-pdf queue"; cat "$work/log/error_log" || true; exit 1; }
else
  # A queue without a driver passes the program's PDF through as it came.
  # A colour printer that takes PDF as it comes.
  cat >"$work/pdfcopy.ppd" <<'PPD'
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "PDFCOPY.PPD"
*Manufacturer: "Tesmal"
*Product: "(PDF copy)"
*ModelName: "Tesmal PDF copy"
*ShortNickName: "Tesmal PDF copy"
*NickName: "Tesmal PDF copy"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*TTRasterizer: Type42
*cupsFilter: "application/pdf 0 -"
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "0 0 595 842"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
PPD
  lpadmin -p PDF -v "pdfcopy:$out/$title.pdf" -E -P "$work/pdfcopy.ppd" \
    || { echo "pageprint: lpadmin refused the PDF copy queue"; cat "$work/log/error_log" || true; exit 1; }
fi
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

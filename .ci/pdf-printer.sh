#!/usr/bin/env bash
# A virtual printer for the print tests: CUPS with cups-pdf as a queue named PDF, made the default. Jobs land
# as PDF files in the submitting user's ~/PDF; pdftotext reads them back. There is no service manager in CI,
# so cupsd is started by hand (it keeps running for the rest of the job).
set -euo pipefail
SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get install -y -qq --no-install-recommends cups printer-driver-cups-pdf poppler-utils >/dev/null
if ! lpstat -r >/dev/null 2>&1; then
    $SUDO /usr/sbin/cupsd
fi
for _ in $(seq 1 30); do
    lpstat -r >/dev/null 2>&1 && break
    sleep 1
done
lpstat -r
if ! lpstat -p PDF >/dev/null 2>&1; then
    $SUDO lpadmin -p PDF -v cups-pdf:/ -E -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd
fi
$SUDO lpadmin -d PDF
lpstat -p PDF -d

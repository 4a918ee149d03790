#!/usr/bin/env bash
# A virtual printer for the print tests: CUPS with cups-pdf as a queue named PDF, made the default. Jobs land
# as PDF files in the submitting user's ~/PDF; pdftotext reads them back. There is no service manager in CI,
# so cupsd is started by hand (it keeps running for the rest of the job).
set -euo pipefail
SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get install -y -qq --no-install-recommends cups printer-driver-cups-pdf poppler-utils >/dev/null
# lpstat -r exits 0 whether or not the scheduler runs; only its words tell.
scheduler_up() { LC_ALL=C lpstat -r 2>/dev/null | grep -q '^scheduler is running'; }
if ! scheduler_up; then
    $SUDO mkdir -p /run/cups
    $SUDO /usr/sbin/cupsd
fi
for _ in $(seq 1 30); do
    scheduler_up && break
    sleep 1
done
if ! scheduler_up; then
    echo "cupsd did not start" >&2
    exit 1
fi
if ! lpstat -p PDF >/dev/null 2>&1; then
    $SUDO lpadmin -p PDF -v cups-pdf:/ -E -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd
fi
$SUDO lpadmin -d PDF
lpstat -p PDF -d

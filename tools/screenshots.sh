#!/usr/bin/env bash
# Screenshots of the main window under Xvfb: every draw mode, simple and advanced, at 1024x768,
# 1280x1024 and 1920x1080. Needs xvfb-run and ImageMagick's import.
# Usage: tools/screenshots.sh [OUT_DIR]   (the program is taken from build/app)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/screenshots}
mkdir -p "$out"
out=$(cd "$out" && pwd)
app=$(pwd)/build/app

shoot() {
    local res=$1 mode=$2 adv=$3 dir
    dir=$(mktemp -d)
    cp -r "$app"/. "$dir"
    mkdir -p "$dir/文本[姓名]文件"
    python3 - "$dir" "$mode" "$adv" <<'PY'
import struct, sys
d, mode, adv = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
open(d + '/文本[姓名]文件/names.txt', 'wb').write(''.join('学生%d\r\n' % i for i in range(50)).encode('gbk'))
rec = '高二(01)班'.encode('gbk').ljust(20, b' ') + struct.pack('<ddd', 1, 45, 1) + b'13'.ljust(500, b' ')
open(d + '/Setting.lu', 'wb').write(struct.pack('<h', 1) + rec)
lines = [' 3 ', ' 3 ', ' 5 ', str(adv), ' 0 ', ' 1 ', ' 4 ', ' 0 ', ' 0 ', ' 0 ', ' %d ' % mode,
         'names.txt' if mode == 1 else '', '1', ' 2 ', ' 2250 ', ' 0 ', '0', '1', '3', '1', '']
open(d + '/SettingA.lu', 'wb').write(('\r\n'.join(lines) + '\r\n').encode('gbk'))
PY
    xvfb-run -a -s "-screen 0 ${res}x24" bash -c "cd '$dir' && (./sortilo >/dev/null 2>&1 & p=\$!; sleep 4; import -window root '$out/${res}_mode${mode}_$( [ "$adv" = 1 ] && echo advanced || echo simple).png'; kill -9 \$p)"
    rm -rf "$dir"
}

for res in 1024x768 1280x1024 1920x1080; do
    for mode in 0 1 2 3; do
        for adv in 0 1; do
            shoot "$res" "$mode" "$adv"
        done
    done
done
echo "screenshots in $out"

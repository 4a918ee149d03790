#!/usr/bin/env bash
# Screenshots of the main window under Xvfb: every draw mode, simple and advanced, at 1024x768,
# 1280x1024 and 1920x1080. Needs xvfb-run and ImageMagick's import.
# Usage: tools/screenshots.sh [OUT_DIR]   (the program is taken from build/app)
#        tools/screenshots.sh --readme      the README's two pictures, into docs/screenshots: the main
#        window after a draw from a name list, and the full-screen result (F8); needs xdotool and openbox.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = --readme ]; then
    out=$(pwd)/docs/screenshots
    mkdir -p "$out"
    dir=$(mktemp -d)
    trap 'rm -rf "$dir"' EXIT
    cp -r build/app/. "$dir"
    mkdir -p "$dir/文本[姓名]文件"
    python3 - "$dir" <<'PY'
import struct, sys
d = sys.argv[1]
surnames = '王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗'
given = ['伟', '芳', '娜', '秀英', '敏', '静', '丽', '强', '磊', '军', '洋', '勇', '艳', '杰', '娟', '涛', '明', '超']
names = [surnames[i % len(surnames)] + given[(i * 7) % len(given)] for i in range(40)]
open(d + '/文本[姓名]文件/高二(01)班.txt', 'wb').write(''.join(n + '\r\n' for n in names).encode('gbk'))
rec = '高二(01)班'.encode('gbk').ljust(20, b' ') + struct.pack('<ddd', 1, 40, 1) + b''.ljust(500, b' ')
open(d + '/Setting.lu', 'wb').write(struct.pack('<h', 1) + rec)
lines = [' 3 ', ' 3 ', ' 5 ', '0', ' 0 ', ' 1 ', ' 4 ', ' 0 ', ' 0 ', ' 0 ', ' 1 ', '高二(01)班.txt', '1', ' 2 ',
         ' 2250 ', ' 0 ', '0', '1', '3', '1', '']
open(d + '/SettingA.lu', 'wb').write(('\r\n'.join(lines) + '\r\n').encode('gbk'))
PY
    xvfb-run -a -s "-screen 0 1280x800x24" bash -c "
        cd '$dir'
        openbox >/dev/null 2>&1 &
        sleep 1
        ./sortilo >/dev/null 2>&1 &
        p=\$!
        sleep 4
        w=\$(xdotool search --onlyvisible --class sortilo | head -n1)
        xdotool windowactivate --sync \$w key F11 sleep 0.5 key F5 sleep 1.5 key F6 sleep 1.5
        import -window \$w -resize 75% -colors 128 -strip '$out/main-window.png'
        xdotool key F8 sleep 2 key space sleep 1.5 key space sleep 2
        import -window root -resize 50% -colors 128 -strip '$out/full-screen.png'
        kill -TERM \$p; sleep 2; kill -9 \$p 2>/dev/null || true"
    ls -l "$out"
    exit 0
fi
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

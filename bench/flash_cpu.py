# Run by flash_cpu.sh inside Xvfb: program plain_window runs
import os, signal, subprocess, sys, time

program, plain, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
folder = os.path.dirname(program)
NAMES = 32767
TICK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK  # utime, stime


def rss_mib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return 0.0


def window_of(pid):
    out = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(pid)],
                         capture_output=True, text=True, timeout=30).stdout.split()
    return out[-1] if out else None


def measure(argv, start_keys):
    p = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        w = window_of(p.pid)
        time.sleep(1.5)
        if start_keys:
            subprocess.run(["xdotool", "windowactivate", "--sync", w], timeout=10)
            time.sleep(0.3)
            subprocess.run(["xdotool", "key", "--window", w, start_keys], timeout=10)
        time.sleep(3)
        c0, r0, t0 = cpu_seconds(p.pid), rss_mib(p.pid), time.monotonic()
        time.sleep(10)
        c1, r1, t1 = cpu_seconds(p.pid), rss_mib(p.pid), time.monotonic()
        return 100 * (c1 - c0) / (t1 - t0), r0, r1
    finally:
        p.send_signal(signal.SIGTERM)
        p.wait(timeout=30)


def prepare():
    # A first start fills the data folder; then the names file is chosen in text mode.
    p = subprocess.Popen([program], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    window_of(p.pid)
    time.sleep(1.5)
    p.send_signal(signal.SIGTERM)
    p.wait(timeout=30)
    names = "".join(f"学生{i}\r\n" for i in range(1, NAMES + 1))
    with open(os.path.join(folder, "文本[姓名]文件", "all.txt"), "wb") as f:
        f.write(names.encode("gbk"))
    path = os.path.join(folder, "SettingA.lu")
    lines = open(path, "rb").read().split(b"\r\n")
    lines[10] = b" 1 "  # draw mode: text
    lines[11] = b"all.txt"
    open(path, "wb").write(b"\r\n".join(lines))


prepare()
rows = []
for _ in range(runs):
    rows.append(("plain", *measure([plain, "--flash", str(NAMES)], None)))
    rows.append(("sortilo", *measure([program], "F5")))
print(f"{'':8} {'cpu %':>7} {'rss MiB':>8} {'after 10 s':>10}")
for name, cpu, r0, r1 in rows:
    print(f"{name:8} {cpu:7.1f} {r0:8.1f} {r1:10.1f}")
for name in ("plain", "sortilo"):
    cpus = sorted(r[1] for r in rows if r[0] == name)
    growth = sorted(r[3] - r[2] for r in rows if r[0] == name)
    print(f"median {name:8} cpu {cpus[len(cpus) // 2]:.1f} % of a core, rss growth over 10 s {growth[len(growth) // 2]:+.1f} MiB")

// Start and exit as a user meets them: each run a fresh process of the program, from the moment it is
// started to the moment its first window is mapped on the screen, and from SIGTERM to the end of the
// process; each run interleaved with the same of a plain Qt window of the same size (plain_window).
// The in-process benchmarks (bench_main_window) leave out what happens before main and after it:
// loading the libraries, the platform plugin, fonts, and the teardown.
//
// Needs an X server with a window manager; bench/process_times.sh starts Xvfb with openbox and runs
// this. The program runs from a copy of its folder, so its data files stay out of the build; the
// first run of each fills its data and the page cache and is not counted.
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <xcb/xcb.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

double nowMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Watches the top-level windows of the screen: a map of a child of the root window is a window shown.
class Screen
{
public:
    Screen()
    {
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
        m_ok = true;
    }
    ~Screen() { xcb_disconnect(m_connection); }
    bool ok() const { return m_ok; }

    void drain()
    {
        while (xcb_generic_event_t* e = xcb_poll_for_event(m_connection))
            std::free(e);
    }

    // Waits for the first top-level map, or for the process to end (pidfd readable), or the time out.
    bool waitForMap(int pidfd, double timeoutMs)
    {
        const double until = nowMs() + timeoutMs;
        for (;;) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(m_connection)) {
                const bool mapped = (e->response_type & 0x7f) == XCB_MAP_NOTIFY &&
                                    reinterpret_cast<xcb_map_notify_event_t*>(e)->event == m_root;
                std::free(e);
                if (mapped)
                    return true;
            }
            const double left = until - nowMs();
            if (left <= 0)
                return false;
            pollfd fds[2] = {{xcb_get_file_descriptor(m_connection), POLLIN, 0}, {pidfd, POLLIN, 0}};
            if (::poll(fds, 2, int(left) + 1) < 0 && errno != EINTR)
                return false;
            if (fds[1].revents & POLLIN)
                return false; // ended before showing anything
        }
    }

private:
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    bool m_ok = false;
};

// Time the main thread of a process has run on a processor, in ms: on a busy machine the steadier
// figure beside the wall-clock one.
double mainThreadCpuMs(pid_t pid)
{
    const std::string path = "/proc/" + std::to_string(pid) + "/schedstat";
    FILE* f = std::fopen(path.c_str(), "r");
    unsigned long long ns = 0;
    if (f) {
        if (std::fscanf(f, "%llu", &ns) != 1)
            ns = 0;
        std::fclose(f);
    }
    return double(ns) / 1e6;
}

struct Run
{
    double startMs = 0;    // spawn to the first window on the screen
    double startCpuMs = 0; // processor time of the main thread until then
    double exitMs = 0;     // SIGTERM to the end of the process
    std::string error;
};

// The environment without a platform override: the programs run on the X server like a user's.
std::vector<char*> childEnvironment()
{
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) {
        if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0)
            env.push_back(*e);
    }
    env.push_back(nullptr);
    return env;
}

Run runOnce(Screen& screen, const std::string& program, double settleMs)
{
    Run run;
    std::vector<char*> env = childEnvironment();
    std::string arg0 = program;
    char* argv[] = {arg0.data(), nullptr};
    screen.drain();
    pid_t pid = 0;
    const double spawned = nowMs();
    // Their messages (a missing runtime folder and the like) stay out of the report.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    const int spawnError = posix_spawn(&pid, program.c_str(), &quiet, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&quiet);
    if (spawnError != 0) {
        run.error = "cannot start " + program;
        return run;
    }
    const int pidfd = int(::syscall(SYS_pidfd_open, pid, 0));
    if (screen.waitForMap(pidfd, 30000)) {
        run.startMs = nowMs() - spawned;
        run.startCpuMs = mainThreadCpuMs(pid);
    } else
        run.error = program + " showed no window";
    // A user looks at the window before closing it: the start-up's deferred work is done by then.
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(settleMs));
    const double signalled = nowMs();
    ::kill(pid, SIGTERM);
    pollfd fd{pidfd, POLLIN, 0};
    if (::poll(&fd, 1, 30000) <= 0) {
        ::kill(pid, SIGKILL);
        if (run.error.empty())
            run.error = program + " did not end within 30 s of SIGTERM";
    }
    run.exitMs = nowMs() - signalled;
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(pidfd);
    return run;
}

bool copyFolder(const QString& from, const QString& to)
{
    if (!QDir().mkpath(to))
        return false;
    const QDir source(from);
    for (const QFileInfo& entry : source.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString target = to + u'/' + entry.fileName();
        if (entry.isDir() ? !copyFolder(entry.filePath(), target) : !QFile::copy(entry.filePath(), target))
            return false;
    }
    return true;
}

void BM_WholeProcessStartAndExit(benchmark::State& state)
{
    static Screen screen;
    if (!screen.ok()) {
        state.SkipWithError("no X server: run bench/process_times.sh");
        return;
    }
    static QTemporaryDir folder;
    static std::string program;
    const std::string plain = SORTILO_PLAIN_WINDOW;
    constexpr double SettleMs = 1500;
    if (program.empty()) {
        // Another build of the program (one from before a change) when SORTILO_BENCH_PROGRAM names it.
        const QString built = qEnvironmentVariableIsEmpty("SORTILO_BENCH_PROGRAM")
                                  ? QStringLiteral(SORTILO_PROGRAM)
                                  : qEnvironmentVariable("SORTILO_BENCH_PROGRAM");
        const QString copy = folder.filePath(QStringLiteral("app"));
        if (!folder.isValid() || !copyFolder(QFileInfo(built).absolutePath(), copy)) {
            state.SkipWithError("cannot copy the program's folder");
            return;
        }
        program = QDir(copy).filePath(QFileInfo(built).fileName()).toStdString();
        // First runs: the program fills its data folder; both fill the page cache.
        runOnce(screen, plain, SettleMs);
        runOnce(screen, program, SettleMs);
    }
    for (auto _ : state) {
        const Run anchor = runOnce(screen, plain, SettleMs);
        const Run app = runOnce(screen, program, SettleMs);
        if (!anchor.error.empty() || !app.error.empty()) {
            state.SkipWithError((anchor.error + app.error).c_str());
            return;
        }
        state.SetIterationTime(app.startMs / 1000.0);
        state.counters["start_ms"] = app.startMs;
        state.counters["start_plain_ms"] = anchor.startMs;
        state.counters["start_x_plain"] = app.startMs / anchor.startMs;
        state.counters["start_cpu_ms"] = app.startCpuMs;
        state.counters["start_cpu_plain_ms"] = anchor.startCpuMs;
        state.counters["exit_ms"] = app.exitMs;
        state.counters["exit_plain_ms"] = anchor.exitMs;
        state.counters["exit_minus_plain_ms"] = app.exitMs - anchor.exitMs;
    }
}
// Seven interleaved pairs; the medians are the figures to note.
BENCHMARK(BM_WholeProcessStartAndExit)->UseManualTime()->Iterations(1)->Repetitions(7)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

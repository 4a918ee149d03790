/*
 * Sets SIGTERM and SIGINT handlers that write the signal number as one byte into a non-blocking
 * socket pair. A QSocketNotifier on the read end drains the pair and emits exitRequested with the
 * last number read. The pair is process-wide, so a second watcher created while one exists keeps a
 * null notifier and changes nothing. The destructor of the watcher that set up the pair restores
 * the default handlers and closes both ends.
 */
#include "app/ExitSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// [0] read by the event loop, [1] written by the handler.
int g_pipe[2] = {-1, -1};

constexpr int Watched[] = {SIGTERM, SIGINT};

void onSignal(int number)
{
    // write() inside the handler may change errno. The value is restored so the interrupted code
    // still sees its own.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1); // a full pipe already has a byte
    errno = saved;
}

} // namespace

ExitSignals::ExitSignals(QObject* parent) : QObject(parent)
{
    if (g_pipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0)
        return;
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // With SA_RESTART, system calls cut off by one of these signals resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (int number : Watched)
        ::sigaction(number, &action, nullptr);
    m_notifier = new QSocketNotifier(qintptr(g_pipe[0]), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ExitSignals::readPipe);
}

ExitSignals::~ExitSignals()
{
    if (!m_notifier)
        return;
    for (int number : Watched)
        std::signal(number, SIG_DFL);
    delete m_notifier;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void ExitSignals::readPipe()
{
    unsigned char bytes[16];
    int last = 0;
    ssize_t got = 0;
    // The read end is non-blocking, so the loop stops once the pair is empty and keeps only the
    // last byte. For example, SIGINT followed by SIGTERM emits once, with SIGTERM's number.
    while ((got = ::read(g_pipe[0], bytes, sizeof bytes)) > 0)
        last = bytes[got - 1];
    if (last != 0)
        emit exitRequested(last);
}

/*
 * Carries SIGTERM and SIGINT from signal context to the event loop: onSignal() writes to one end
 * of a socket pair, and a notifier on the other end reads the byte and calls the stored handler.
 * The application object must exist before install(), as it owns the notifier.
 */
#include "TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int s_pipe[2] = {-1, -1};
std::function<void()> s_handler;

// Only what is safe inside a signal handler: one byte down the pipe.
void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(s_pipe[0], &byte, 1);
}
} // namespace

bool TerminationSignals::install(std::function<void()> handler) {
    s_handler = std::move(handler);
    // A repeated call only replaces the handler.
    if (s_pipe[0] >= 0)
        return true;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, s_pipe) != 0)
        return false;
    auto *notifier =
        new QSocketNotifier(s_pipe[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char byte = 0;
        if (::read(s_pipe[1], &byte, 1) == 1 && s_handler)
            s_handler();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Lets interrupted system calls resume where the system supports it.
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGTERM, &action, nullptr) == 0 &&
           ::sigaction(SIGINT, &action, nullptr) == 0;
}

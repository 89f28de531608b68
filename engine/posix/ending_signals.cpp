#include "posix/ending_signals.h"

#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace posix {

sigset_t endingSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

void unblockEndingSignals() {
    const sigset_t set = endingSignalSet();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

EndingSignals::EndingSignals() {
    const sigset_t set = endingSignalSet();
    if (pthread_sigmask(SIG_BLOCK, &set, nullptr) == 0) _fd = ::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
}

EndingSignals::~EndingSignals() {
    if (_fd >= 0) ::close(_fd);
}

bool EndingSignals::take(short revents) {
    if (_fd < 0 || (revents & POLLIN) == 0) return false;
    signalfd_siginfo info{};
    [[maybe_unused]] const ssize_t read = ::read(_fd, &info, sizeof info);
    return true;
}

}  // namespace posix

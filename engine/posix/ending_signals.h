// The signals that end a session (SIGTERM, SIGINT, SIGHUP) turned into events of the host's loop:
// blocked for the process and read from a signalfd, which the loop polls beside the display's
// connection, so the keyboard ends as if closed (its clipboard handed over, its keys given back).
#pragma once

#include <signal.h>

namespace posix {

// SIGTERM, SIGINT and SIGHUP.
sigset_t endingSignalSet();

// Lets the ending signals end the program again (their default action), once no loop reads them.
void unblockEndingSignals();

class EndingSignals {
public:
    // Blocks the signals for the calling thread, before the engine starts its thread, which
    // inherits the mask and so never takes them.
    EndingSignals();
    ~EndingSignals();
    EndingSignals(const EndingSignals&) = delete;
    EndingSignals& operator=(const EndingSignals&) = delete;

    // Readable once one of them arrived; -1 when the signals could not be blocked or the
    // descriptor made.
    int fileDescriptor() const { return _fd; }

    // After a poll that watched fileDescriptor() (`revents` its answer): true when one of the
    // signals arrived, which is then taken.
    bool take(short revents);

private:
    int _fd = -1;
};

}  // namespace posix

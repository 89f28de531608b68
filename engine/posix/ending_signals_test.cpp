#include "posix/ending_signals.h"

#include <gtest/gtest.h>
#include <poll.h>

namespace posix {
namespace {

short pollOnce(int fd) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) == 1 ? p.revents : 0;
}

TEST(EndingSignalsTest, EachEndingSignalIsReadOnceInsteadOfEndingTheProcess) {
    EndingSignals signals;
    ASSERT_GE(signals.fileDescriptor(), 0);
    // Nothing arrived: the loop sleeps on it.
    EXPECT_EQ(pollOnce(signals.fileDescriptor()), 0);
    EXPECT_FALSE(signals.take(0));
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(number);
        ASSERT_EQ(::raise(number), 0);  // would end the test if it were not blocked
        const short revents = pollOnce(signals.fileDescriptor());
        EXPECT_NE(revents & POLLIN, 0);
        EXPECT_TRUE(signals.take(revents));
        // Taken: the next pass of the loop does not see it again.
        EXPECT_EQ(pollOnce(signals.fileDescriptor()), 0);
    }
}

}  // namespace
}  // namespace posix

// Waiting on the event loop inside GoogleTest cases. Qt's own QTRY_ and QVERIFY macros report
// to QtTest and merely return from a GoogleTest case, so a failure would pass unseen; these
// wait the same way and then let GoogleTest judge.
#pragma once

#include <QTest>

// Waits until cond holds, at most timeoutMs; then checks it.
#define EXPECT_EVENTUALLY(cond, timeoutMs)                                                     \
    do {                                                                                       \
        (void)QTest::qWaitFor([&] { return bool(cond); }, timeoutMs);                              \
        EXPECT_TRUE(cond);                                                                     \
    } while (0)

// Waits until actual equals expected, at most timeoutMs; then compares them, so a failure
// shows both values.
#define EXPECT_EQ_EVENTUALLY(actual, expected, timeoutMs)                                      \
    do {                                                                                       \
        (void)QTest::qWaitFor([&] { return (actual) == (expected); }, timeoutMs);                  \
        EXPECT_EQ(actual, expected);                                                           \
    } while (0)

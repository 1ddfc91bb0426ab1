// Checks that wait on the event loop for the panel to show what the unit reported.
#pragma once

#include "panelsession.h"

#include <QString>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

// Readable QString values in the test framework's failure messages.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

inline std::string e2eText(const QString& s) {
    return s.toStdString();
}
inline std::string e2eText(const char* s) {
    return s;
}
inline std::string e2eText(const std::string& s) {
    return s;
}
template <class T> std::string e2eText(const T& v) {
    return std::to_string(v);
}

// Waits until `actual` equals `expected` (step, if given, runs every 200 ms meanwhile); on
// timeout the test stops with the last value seen.
#define ASSERT_EVENTUALLY_EQ(actual, expected, ...)                                                \
    do {                                                                                           \
        const auto e2eWant = (expected);                                                           \
        if (!eventually([&] { return (actual) == e2eWant; } __VA_OPT__(, ) __VA_ARGS__))           \
            GTEST_FAIL() << #actual << " is \"" << e2eText(actual) << "\", expected \""            \
                         << e2eText(e2eWant) << "\"";                                              \
    } while (0)

#define ASSERT_EVENTUALLY(condition, ...)                                                          \
    do {                                                                                           \
        if (!eventually([&] { return static_cast<bool>(condition); } __VA_OPT__(, ) __VA_ARGS__))  \
            GTEST_FAIL() << "never became true: " #condition;                                      \
    } while (0)

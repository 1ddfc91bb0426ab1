// One QCoreApplication for every test of a program that needs no widgets, created before the
// first test runs and deleted after the last.
#pragma once

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace testsupport {

class CoreEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (!QCoreApplication::instance()) app = new QCoreApplication(argc, argv);
    }
    void TearDown() override { delete app; }

private:
    int argc = 1;
    char name[8] = "rx9test";
    char* argv[2] = {name, nullptr};
    QCoreApplication* app = nullptr;
};

} // namespace testsupport

// One QApplication for every test of the program, created before the first test runs.
#include <QApplication>

#include <gtest/gtest.h>

namespace {

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (!QApplication::instance()) app = new QApplication(argc, argv);
    }
    void TearDown() override { delete app; }

private:
    int argc = 1;
    char name[8] = "gpotest";
    char* argv[2] = {name, nullptr};
    QApplication* app = nullptr;
};

[[maybe_unused]] auto* const environment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

} // namespace

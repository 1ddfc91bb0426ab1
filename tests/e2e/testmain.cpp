// The end-to-end tests run under the panel's own application object.
#include "app/app.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    App app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// One application object for the fuzz targets that need widgets or Qt's file classes, on the
// offscreen platform, made at the first call and kept for the whole run.
#pragma once

#include <QApplication>

inline void fuzzApplication() {
    if (QApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "rx9fuzz";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

// The reference for launcher_bench: a bare Qt window titled "Untitled", of the launcher's size,
// in a program that links Qt Widgets and nothing else.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget w;
    w.setWindowTitle(QStringLiteral("Untitled"));
    w.resize(510, 353);
    w.show();
    return app.exec();
}

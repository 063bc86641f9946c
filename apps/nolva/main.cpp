#include "base/appsetup.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    tesmal::prepareApplication(app);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tesmal 使用法"));
    window.resize(800, 600);
    window.show();
    return app.exec();
}

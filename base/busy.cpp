#include "base/busy.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

namespace tesmal {

namespace {
// Core work also runs where there is no screen (tests, tools): no pointer then.
bool haveScreen()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}
} // namespace

BusyPointer::BusyPointer() : shown_(haveScreen())
{
    if (shown_)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

BusyPointer::~BusyPointer()
{
    if (shown_)
        QGuiApplication::restoreOverrideCursor();
}

void letPendingEventsRun()
{
    QCoreApplication::processEvents();
}

} // namespace tesmal

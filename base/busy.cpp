#include "base/busy.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

namespace tesmal {

BusyPointer::BusyPointer()
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

BusyPointer::~BusyPointer()
{
    QGuiApplication::restoreOverrideCursor();
}

void letPendingEventsRun()
{
    QCoreApplication::processEvents();
}

} // namespace tesmal

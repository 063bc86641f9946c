/*
 * Writes a timing trace for a driver outside the program. An application-wide event filter notes
 * key and mouse-button events and paints, and writes each as one line to a file descriptor,
 * stamped in monotonic nanoseconds. installLatencyTrace opens the file only when
 * TESMAL_LATENCY_TRACE is set, and it makes the filter a child of the application. Each input line
 * empties the set of painted windows, so the next paint of each window is written once. Windows
 * are tracked by address and dropped from both sets when destroyed.
 */
#include "base/latencytrace.h"

#include <QCoreApplication>
#include <QEvent>
#include <QInputEvent>
#include <QSet>
#include <QWidget>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace tesmal {
namespace {

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // CLOCK_MONOTONIC does not move when the wall clock is changed, so differences between lines
    // stay meaningful.
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

class LatencyTrace final : public QObject
{
public:
    LatencyTrace(int fd, QObject *parent) : QObject(parent), fd_(fd) {}
    // The trace owns the descriptor and closes it when it is deleted.
    ~LatencyTrace() override { ::close(fd_); }

    bool eventFilter(QObject *object, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            // Input is written under the receiving widget's top-level window, not the child that
            // got it.
            if (object->isWidgetType())
                noteInput(static_cast<QWidget *>(object), static_cast<QInputEvent *>(event));
            break;
        case QEvent::Paint:
            if (object->isWidgetType())
                notePaint(static_cast<QWidget *>(object)->window());
            break;
        default:
            break;
        }
        // Returning false leaves every event to be delivered as before.
        return false;
    }

private:
    static QByteArray nameOf(const QWidget *window)
    {
        const QString name = window->objectName();
        // A window with no object name is written under its class name, such as QWidget.
        return name.isEmpty() ? QByteArray(window->metaObject()->className()) : name.toUtf8();
    }

    // An event that a child ignores goes on to its parents as the same
    // object: it is one input, written once.
    void noteInput(QWidget *receiver, QInputEvent *event)
    {
        // The address alone is not enough, since a later event can reuse a freed one's memory, so
        // the type and timestamp must match too.
        if (event == lastEvent_ && event->type() == lastType_ && event->timestamp() == lastStamp_)
            return;
        lastEvent_ = event;
        lastType_ = event->type();
        lastStamp_ = event->timestamp();
        // Emptying painted_ starts a new round: the first paint of each window after this input is
        // written again.
        painted_.clear();
        const char *kind = "other";
        switch (event->type()) {
        case QEvent::KeyPress: kind = "KeyPress"; break;
        case QEvent::KeyRelease: kind = "KeyRelease"; break;
        case QEvent::MouseButtonPress: kind = "MouseButtonPress"; break;
        case QEvent::MouseButtonRelease: kind = "MouseButtonRelease"; break;
        case QEvent::MouseButtonDblClick: kind = "MouseButtonDblClick"; break;
        default: break;
        }
        write(QByteArray("input ") + QByteArray::number(monotonicNs()) + ' ' + kind + ' '
              + nameOf(receiver->window()) + '\n');
    }

    void notePaint(QWidget *window)
    {
        if (painted_.contains(window))
            return;
        painted_.insert(window);
        // A window made later at the same address is a new window.
        if (!watched_.contains(window)) {
            watched_.insert(window);
            // The connection is made once per address, as watched_ records, so repeated paints do
            // not stack connections. Removing the address from both sets lets a new window there
            // be connected and written afresh.
            connect(window, &QObject::destroyed, this, [this, window] {
                painted_.remove(window);
                watched_.remove(window);
            });
        }
        write(QByteArray("paint ") + QByteArray::number(monotonicNs()) + ' ' + nameOf(window) + '\n');
    }

    void write(const QByteArray &line)
    {
        // One write per line, so that a reader never sees half of one.
        while (::write(fd_, line.constData(), size_t(line.size())) < 0 && errno == EINTR) {
        }
    }

    int fd_;
    QSet<const QObject *> painted_;
    QSet<const QObject *> watched_;
    // The last written event, kept for comparison only and never dereferenced.
    const QEvent *lastEvent_ = nullptr;
    QEvent::Type lastType_ = QEvent::None;
    quint64 lastStamp_ = 0;
};

} // namespace

QObject *installLatencyTrace(QCoreApplication &app)
{
    const QByteArray path = qgetenv("TESMAL_LATENCY_TRACE");
    if (path.isEmpty())
        return nullptr;
    // O_APPEND keeps each line at the end even with other writers, O_NOFOLLOW refuses a symbolic
    // link at the path, and O_CLOEXEC keeps the descriptor out of child processes. A new file gets
    // mode 0600.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        std::fprintf(stderr, "latency trace: cannot open %s\n", path.constData());
        return nullptr;
    }
    // As a child of app it is deleted, and the file closed, with the application; deleting it
    // sooner also takes the filter away.
    auto *trace = new LatencyTrace(fd, &app);
    app.installEventFilter(trace);
    return trace;
}

} // namespace tesmal

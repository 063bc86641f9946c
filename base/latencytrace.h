#pragma once

class QCoreApplication;
class QObject;

namespace tesmal {

// When the environment variable TESMAL_LATENCY_TRACE names a file, the
// program appends to it, on the monotonic clock in nanoseconds:
//   input <ns> <event> <window>   every key and mouse button event, once
//   paint <ns> <window>           the first paint of each window after it
// (and the first paint of each window before any input). A driver outside
// the program can then time an action from its input event to the pixels
// that answer it, without changing what the program does. Without the
// variable nothing is installed. The trace is owned by `app`; it is
// returned (or null) for whoever wants to end it sooner.
QObject *installLatencyTrace(QCoreApplication &app);

} // namespace tesmal

#pragma once

namespace tesmal {

// The busy pointer over the whole screen for as long as the guard lives.
class BusyPointer
{
public:
    BusyPointer();
    ~BusyPointer();
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;

private:
    bool shown_;
};

// Lets window events that are waiting run, between the steps of long work.
void letPendingEventsRun();

} // namespace tesmal

#pragma once

#include "explain/itemlist.h"

namespace tesmal {

// The item list's windows when there are none: every request is taken and
// nothing is shown, for benchmarks and fuzzing of the list alone.
struct QuietItemListHost final : ItemListHost
{
    void letPendingEventsRun() override {}
    void focusText1() override {}
    void focusCommand2() override {}
    void focusList1() override {}
    void showKensa2() override {}
    void hideKensa2() override {}
    void hideKenSa() override {}
    void ShowExplanation(const QString &) override {}
    void printLines(const QStringList &) override {}
};

} // namespace tesmal

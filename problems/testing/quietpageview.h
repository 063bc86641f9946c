#pragma once

#include "problems/problempage.h"

#include <array>

namespace tesmal {

// A page window without a window: every field visible, the marks remembered,
// everything else let go.
class QuietPageView final : public ProblemPageView
{
public:
    bool pageVisible() const override { return true; }
    bool fieldVisible(int) const override { return true; }
    void focusField(int) override {}
    bool markVisible(int field) const override { return marks[field]; }
    void setMarkVisible(int field, bool visible) override { marks[field] = visible; }
    void setPageWidthTwips(int) override {}
    void showAllCorrectNotice() override {}
    void setProgressCaption(int) override {}
    void setProgressHighlighted(bool) override {}
    void clearFieldCanvas(int) override {}

    std::array<bool, kFieldCount> marks{};
};

} // namespace tesmal

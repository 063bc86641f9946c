#pragma once

#include "shell/volumes.h"

namespace tesmal {

// A test stand-in: hands out the volumes it was given, in mount-path order,
// and counts the searches made over them.
class FakeVolumes final : public Volumes
{
public:
    FakeVolumes() = default;
    explicit FakeVolumes(QList<Volume> volumes) : volumes_(std::move(volumes)) {}

    QList<Volume> list() override
    {
        ++listCalls_;
        QList<Volume> result = volumes_;
        sortByRootPath(result);
        return result;
    }

    void set(QList<Volume> volumes) { volumes_ = std::move(volumes); }
    int listCalls() const { return listCalls_; }

private:
    QList<Volume> volumes_;
    int listCalls_ = 0;
};

} // namespace tesmal

#pragma once
// The random numbers of Random, behind a seam so that tests choose them.
// QtCore only.
#include <QtCore/QtGlobal>

#include "hosts/host_ref.h"

namespace tavrin {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A uniformly distributed number from 0 to `range` - 1 (`range` >= 1).
    virtual quint64 below(quint64 range) = 0;
};

// The process's generator, seeded by the system.
class SystemRandomSource final : public RandomSource {
public:
    quint64 below(quint64 range) override;
};
template <>
RandomSource& nullHost<RandomSource>();

}  // namespace tavrin

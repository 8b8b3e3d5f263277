#include "hosts/random_source.h"

#include <QtCore/QRandomGenerator>

namespace tavrin {

quint64 SystemRandomSource::below(quint64 range)
{
    if (range <= 1)
        return 0;
    // Rejection keeps the numbers uniform for every range.
    const quint64 limit = ~quint64(0) - (~quint64(0) % range);
    for (;;) {
        const quint64 value = QRandomGenerator::global()->generate64();
        if (value < limit)
            return value % range;
    }
}

}  // namespace tavrin

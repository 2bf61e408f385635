#pragma once
#include <QtGlobal>

namespace orbqz::demo {

// SplitMix64: a small, fast generator whose sequence depends only on the seed, on every platform
// and library version (the standard distributions do not promise that).
class Prng {
public:
    explicit Prng(quint64 seed) : m_state(seed) {}

    quint64 next()
    {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // An integer in [low, high], both included.
    qint64 between(qint64 low, qint64 high)
    {
        if (high <= low)
            return low;
        return low + qint64(next() % quint64(high - low + 1));
    }
    // True with the given chance in percent (0 to 100, fractions allowed).
    bool percent(double chance) { return double(next() % 1000000) < chance * 10000.0; }
    // A number in [0, 1).
    double unit() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    // A generator for a sub-task, independent of how many numbers this one has drawn since.
    Prng fork(quint64 salt) { return Prng(next() ^ (salt * 0xD1B54A32D192ED03ULL)); }

private:
    quint64 m_state;
};

} // namespace orbqz::demo

#pragma once
#include <cstdint>
#include <random>

namespace sp {

/// The game's one source of randomness, seeded per engine so runs repeat exactly.
class Random {
public:
    explicit Random(std::uint32_t seed = 1) : gen_(seed) {}
    void seed(std::uint32_t s) { gen_.seed(s); }

    /// A uniform whole number in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int range(int minInclusive, int maxExclusive) {
        if (maxExclusive <= minInclusive) return minInclusive;
        std::uniform_int_distribution<long long> d(minInclusive, static_cast<long long>(maxExclusive) - 1);
        return static_cast<int>(d(gen_));
    }
    /// A uniform float in [minInclusive, maxInclusive].
    float rangeFloat(float minInclusive, float maxInclusive) {
        std::uniform_real_distribution<float> d(minInclusive, maxInclusive);
        return d(gen_);
    }

private:
    std::mt19937 gen_;
};

}  // namespace sp

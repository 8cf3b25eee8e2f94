// The synthesised sound effects: short, within full scale, and free of clicks at either end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/desktop/Audio.h"

using namespace sp::desktop;

TEST(DesktopAudio, EffectsAreShortQuietAtTheEndsAndWithinFullScale) {
    const int rate = Audio::kSampleRate;
    for (int i = 0; i < kSoundCount; ++i) {
        const std::vector<float> s = Audio::synthesize(static_cast<Sound>(i), rate);
        SCOPED_TRACE(testing::Message() << "sound " << i);
        ASSERT_GT(s.size(), std::size_t(rate / 100));  // longer than 10 ms: audible
        EXPECT_LT(s.size(), std::size_t(rate * 6 / 10));  // shorter than 0.6 s: never drags on
        float peak = 0;
        for (float v : s) peak = std::max(peak, std::abs(v));
        EXPECT_LE(peak, 1.0f);
        EXPECT_GT(peak, 0.1f);
        // A hard jump at the start or a cut-off tail clicks in the speaker.
        EXPECT_LT(std::abs(s.front()), 0.05f);
        const std::size_t tail = s.size() / 50 + 1;
        for (std::size_t k = s.size() - tail; k < s.size(); ++k) EXPECT_LT(std::abs(s[k]), 0.05f * peak + 0.01f) << k;
    }
}

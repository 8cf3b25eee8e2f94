// The synthesised sound effects: short, within full scale, and free of clicks at either end; and
// what the output device receives when they play and when the sound is muted.
#include <gtest/gtest.h>

#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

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

namespace {

// SDL's "disk" audio driver plays into a file at real-time pace: what a speaker would get.
struct DiskAudio {
    std::filesystem::path file;

    DiskAudio() {
        file = std::filesystem::temp_directory_path() / ("stackshop-audio-" + std::to_string(::getpid()) + ".raw");
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    }
    ~DiskAudio() {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        std::filesystem::remove(file);
    }
    std::vector<float> samples() const {
        std::ifstream in(file, std::ios::binary);
        std::vector<float> out;
        float v = 0;
        while (in.read(reinterpret_cast<char*>(&v), sizeof v)) out.push_back(v);
        return out;
    }
};

std::size_t firstAbove(const std::vector<float>& s, float level) {
    for (std::size_t i = 0; i < s.size(); ++i)
        if (std::abs(s[i]) > level) return i;
    return s.size();
}

}  // namespace

TEST(DesktopAudio, PlaysEffectsOnTheDeviceAndNothingWhenMuted) {
    DiskAudio disk;
    const std::vector<float> click = Audio::synthesize(Sound::Button);
    {
        Audio audio;
        ASSERT_TRUE(audio.open()) << SDL_GetError();
        audio.play(Sound::Button);
        SDL_Delay(250);
        // Muted: what was started stops, and new effects stay silent.
        audio.play(Sound::Purchase);
        audio.setEnabled(false);
        audio.play(Sound::ItemLand);
        SDL_Delay(250);
    }
    const std::vector<float> out = disk.samples();

    // The click arrives whole, as synthesised (bent only by the mixer's soft limit).
    const std::size_t at = firstAbove(out, 0.01f), from = firstAbove(click, 0.01f);
    ASSERT_LT(at, out.size()) << "no sound reached the device";
    ASSERT_GE(at, from);
    ASSERT_LE(at - from + click.size(), out.size()) << "the click was cut off";
    for (std::size_t i = 0; i < click.size(); ++i) ASSERT_NEAR(out[at - from + i], std::tanh(click[i]), 1e-5f) << i;

    // Mute stops the purchase at once: at most a device buffer or two of it got out first.
    std::size_t afterClick = 0;
    for (std::size_t i = at - from + click.size(); i < out.size(); ++i) afterClick += out[i] != 0.0f;
    EXPECT_LE(afterClick, std::size_t(1024)) << "muting left sound playing";
}

#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace sp::desktop {

/// The short sound effects of the desktop game.
enum class Sound { BillPickup, Purchase, ItemLand, Button };
inline constexpr int kSoundCount = 4;

/// Sound output through SDL audio. The effects are synthesised in code at open(), so the game
/// ships no sound files. Without an audio device the game runs silent: open() fails quietly and
/// play() does nothing.
class Audio {
public:
    static constexpr int kSampleRate = 44100;

    Audio() = default;
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;
    /// Closes the device.
    ~Audio();

    /// Initialises SDL audio and opens the default output. False when there is none (the reason
    /// is in SDL_GetError()).
    bool open();
    bool isOpen() const { return device_ != 0; }

    /// Starts an effect; it mixes with those already playing (the oldest is cut past a few).
    void play(Sound sound);
    /// Sound on or off. Turning it off stops every effect at once.
    void setEnabled(bool on);
    bool enabled() const { return enabled_; }

    /// The samples of an effect: mono floats in -1..1 at `sampleRate`.
    static std::vector<float> synthesize(Sound sound, int sampleRate = kSampleRate);

private:
    static void callback(void* self, std::uint8_t* stream, int bytes);
    void mix(float* out, int samples);

    struct Voice {
        const std::vector<float>* samples = nullptr;
        std::size_t at = 0;
    };
    static constexpr int kVoices = 8;

    std::uint32_t device_ = 0;
    bool enabled_ = true;
    std::array<std::vector<float>, kSoundCount> clips_;
    std::array<Voice, kVoices> voices_{};  // guarded by the SDL audio lock
};

}  // namespace sp::desktop

#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sp::desktop {

/// The short sound effects of the desktop game.
enum class Sound { BillPickup, Purchase, ItemLand, Button };
inline constexpr int kSoundCount = 4;

/// Sound output through SDL audio. The effects are synthesised in code at open(), so the game
/// ships no sound files. Without an audio device the game runs silent: open() fails, says why in
/// error(), and play() does nothing. What the audio libraries print on their own while looking
/// for a device (a page of them on a machine with no sound card) is kept off the terminal.
class Audio {
public:
    static constexpr int kSampleRate = 44100;

    Audio() = default;
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;
    /// Closes the device.
    ~Audio();

    /// Initialises SDL audio and opens the default output. False when there is none.
    bool open();
    /// Why open() failed (SDL's reason); empty when it didn't.
    const std::string& error() const { return error_; }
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
    std::string error_;
    std::array<std::vector<float>, kSoundCount> clips_;
    std::array<Voice, kVoices> voices_{};  // guarded by the SDL audio lock
};

}  // namespace sp::desktop

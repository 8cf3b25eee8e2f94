#include "app/desktop/Audio.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace sp::desktop {

namespace {

constexpr float kPi = 3.14159265358979f;

struct Synth {
    int rate;
    std::vector<float> out;

    // A tone with a quick attack and an exponential fade, its pitch gliding from f0 to f1.
    void tone(float start, float length, float f0, float f1, float gain, float decay, bool square = false) {
        const std::size_t from = std::size_t(start * float(rate));
        const std::size_t n = std::size_t(length * float(rate));
        if (out.size() < from + n) out.resize(from + n, 0.0f);
        double phase = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const float t = float(i) / float(rate);
            const float f = f0 + (f1 - f0) * (float(i) / float(n));
            phase += double(f) / double(rate);
            const float s = float(std::sin(2.0 * kPi * phase));
            const float wave = square ? (s >= 0 ? 0.6f : -0.6f) + 0.4f * s : s;
            const float env = std::min(1.0f, t * 400.0f) * std::exp(-t * decay);
            out[from + i] += wave * env * gain;
        }
    }
    // A short puff of noise (the landing thud's texture), from a fixed seed.
    void noise(float start, float length, float gain, float decay) {
        const std::size_t from = std::size_t(start * float(rate));
        const std::size_t n = std::size_t(length * float(rate));
        if (out.size() < from + n) out.resize(from + n, 0.0f);
        unsigned seed = 12345u;
        float low = 0;
        for (std::size_t i = 0; i < n; ++i) {
            seed = seed * 1664525u + 1013904223u;
            const float white = float(seed >> 9) / float(1u << 23) * 2.0f - 1.0f;
            low += (white - low) * 0.15f;  // soften it to a thump
            out[from + i] += low * gain * std::exp(-float(i) / float(rate) * decay);
        }
    }
};

}  // namespace

std::vector<float> Audio::synthesize(Sound sound, int sampleRate) {
    Synth s{sampleRate, {}};
    switch (sound) {
        case Sound::BillPickup:  // two bright blips, up a fourth
            s.tone(0.00f, 0.09f, 1318.5f, 1318.5f, 0.30f, 30.0f);
            s.tone(0.06f, 0.16f, 1760.0f, 1760.0f, 0.32f, 22.0f);
            break;
        case Sound::Purchase:  // a rising major arpeggio with a sparkle on top
            s.tone(0.00f, 0.12f, 523.3f, 523.3f, 0.22f, 14.0f, true);
            s.tone(0.07f, 0.12f, 659.3f, 659.3f, 0.22f, 14.0f, true);
            s.tone(0.14f, 0.12f, 784.0f, 784.0f, 0.22f, 14.0f, true);
            s.tone(0.21f, 0.30f, 1046.5f, 1046.5f, 0.24f, 9.0f, true);
            s.tone(0.24f, 0.25f, 2093.0f, 2093.0f, 0.06f, 12.0f);
            break;
        case Sound::ItemLand:  // a soft low thud
            s.tone(0.00f, 0.12f, 190.0f, 90.0f, 0.45f, 32.0f);
            s.noise(0.00f, 0.06f, 0.25f, 60.0f);
            break;
        case Sound::Button:  // a short click
            s.tone(0.00f, 0.035f, 1000.0f, 700.0f, 0.25f, 90.0f, true);
            break;
    }
    for (float& v : s.out) v = std::clamp(v, -1.0f, 1.0f);
    return s.out;
}

Audio::~Audio() {
    if (device_) SDL_CloseAudioDevice(device_);
}

namespace {

// Sends what is written to stderr (the file, not just our stream) nowhere while it lives: the
// sound libraries report every device they fail to find straight to it.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

}  // namespace

bool Audio::open() {
    if (device_) return true;
    error_.clear();
    QuietStderr quiet;
    if (!(SDL_WasInit(SDL_INIT_AUDIO) & SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error_ = SDL_GetError();
        return false;
    }
    for (int i = 0; i < kSoundCount; ++i) clips_[std::size_t(i)] = synthesize(static_cast<Sound>(i), kSampleRate);
    SDL_AudioSpec want{}, have{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;  // ~12 ms: effects follow the picture closely
    want.callback = &Audio::callback;
    want.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) {
        error_ = SDL_GetError();
        return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void Audio::play(Sound sound) {
    if (!device_ || !enabled_) return;
    SDL_LockAudioDevice(device_);
    // A free voice, else the one furthest through its clip.
    Voice* slot = &voices_[0];
    for (Voice& v : voices_) {
        if (!v.samples) {
            slot = &v;
            break;
        }
        if (v.at > slot->at) slot = &v;
    }
    slot->samples = &clips_[std::size_t(sound)];
    slot->at = 0;
    SDL_UnlockAudioDevice(device_);
}

void Audio::setEnabled(bool on) {
    enabled_ = on;
    if (!device_ || on) return;
    SDL_LockAudioDevice(device_);
    for (Voice& v : voices_) v = Voice{};
    SDL_UnlockAudioDevice(device_);
}

void Audio::callback(void* self, std::uint8_t* stream, int bytes) {
    static_cast<Audio*>(self)->mix(reinterpret_cast<float*>(stream), bytes / int(sizeof(float)));
}

void Audio::mix(float* out, int samples) {
    std::fill(out, out + samples, 0.0f);
    for (Voice& v : voices_) {
        if (!v.samples) continue;
        const std::size_t n = std::min<std::size_t>(std::size_t(samples), v.samples->size() - v.at);
        for (std::size_t i = 0; i < n; ++i) out[i] += (*v.samples)[v.at + i];
        v.at += n;
        if (v.at >= v.samples->size()) v = Voice{};
    }
    // Several effects at once may add up past full scale: bend them softly instead of clipping.
    for (int i = 0; i < samples; ++i) out[i] = std::tanh(out[i]);
}

}  // namespace sp::desktop

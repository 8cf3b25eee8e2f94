#include "app/desktop/SoundCues.h"

#include <cstdlib>
#include <functional>

#include "platform/Engine.h"
#include "platform/ParticleEffect.h"
#include "platform/Shape.h"
#include "platform/Ui.h"

namespace sp::desktop {

namespace {

// A counter's current value, and what to take as its previous value when it is seen first.
using Report = std::function<void(const Object& owner, double value, double firstSeen)>;

struct Cue {
    Sound sound;
    void (*measure)(const Engine&, const Report&);
};

void particlePlays(const Engine& e, const Report& report) {
    // Hidden ones too: a pad that plays its burst and hides in the same frame still sounds.
    for (const ParticleEffect* fx : e.findObjectsOfType<ParticleEffect>(true)) {
        // One made and played within this frame counts as played.
        const bool justNow = fx->playCount() > 0 && fx->age() <= e.clock().deltaTime + 1e-9;
        report(*fx, fx->playCount(), justNow ? fx->playCount() - 1 : fx->playCount());
    }
}

void moneyText(const Engine& e, const Report& report) {
    for (const UiText* t : e.findObjectsOfType<UiText>())
        if (t->gameObject()->name() == "TxtCurrency") {
            const double v = SoundCues::parseMoney(t->text);
            if (v >= 0) report(*t, v, v);
        }
}

int carriedShapes(const GameObject& o) {
    int n = 0;
    for (const GameObject* c : o.children()) {
        if (!c->activeInHierarchy()) continue;
        if (c->getComponent<Shape>()) ++n;
        n += carriedShapes(*c);
    }
    return n;
}

void playerStack(const Engine& e, const Report& report) {
    for (const GameObject* root : e.roots()) {
        std::function<void(const GameObject&)> visit = [&](const GameObject& o) {
            if (!o.activeInHierarchy()) return;
            if (o.compareTag("Player")) {
                const int n = carriedShapes(o);
                report(o, n, n);
                return;
            }
            for (const GameObject* c : o.children()) visit(*c);
        };
        visit(*root);
    }
}

const Cue kCues[] = {
    {Sound::Purchase, particlePlays},
    {Sound::BillPickup, moneyText},
    {Sound::ItemLand, playerStack},
};

}  // namespace

double SoundCues::parseMoney(const std::string& text) {
    const char* s = text.c_str();
    while (*s && !(*s >= '0' && *s <= '9')) ++s;  // skip a currency sign or a label
    if (!*s) return -1;
    char* end = nullptr;
    double v = std::strtod(s, &end);
    if (end == s) return -1;
    if (*end == 'K' || *end == 'k') v *= 1e3;
    else if (*end == 'M' || *end == 'm') v *= 1e6;
    return v;
}

std::vector<Sound> SoundCues::observe(const Engine& engine) {
    for (auto& [key, s] : seen_) s.touched = false;
    bool fire[kSoundCount] = {};
    for (int row = 0; row < int(std::size(kCues)); ++row) {
        const Cue& cue = kCues[row];
        cue.measure(engine, [&](const Object& owner, double value, double firstSeen) {
            auto [it, fresh] = seen_.try_emplace({owner.lifeToken().get(), row});
            Seen& s = it->second;
            if (fresh) {
                s.token = owner.lifeToken();
                s.value = firstSeen;
            }
            if (value > s.value) fire[int(cue.sound)] = true;
            s.value = value;
            s.touched = true;
        });
    }
    // Drop counters of objects that are gone or out of sight; they start afresh when back.
    for (auto it = seen_.begin(); it != seen_.end();) it = it->second.touched ? std::next(it) : seen_.erase(it);
    std::vector<Sound> out;
    for (int i = 0; i < kSoundCount; ++i)
        if (fire[i]) out.push_back(static_cast<Sound>(i));
    return out;
}

}  // namespace sp::desktop

#pragma once
// What the bot's look learns of who stands where: the objects stations and characters stand on,
// found by address, and what a thing lying about found walking up the hierarchy from itself.
#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <utility>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace sp::sim {

/// A list's objects under a few of the engine's stamp watches, its i-th object under the
/// (i mod spread)-th, so that a look learns which shares of the list hold an object whose
/// hierarchy stamp moved since it last noted the watches, and reads those shares only. A share
/// whose watch could not be drawn always reads as moved.
class StampShares {
public:
    static constexpr int kMost = 32;
    void draw(Engine& engine, int spread) {
        ids_.assign(static_cast<std::size_t>(std::clamp(spread, 1, kMost)), -1);
        for (int& id : ids_) id = engine.newStampWatch();
        at_.assign(ids_.size(), 0);
    }
    int spread() const { return static_cast<int>(ids_.size()); }
    /// Puts the list's `i`-th object (if any) under its share's watch.
    void put(std::size_t i, const GameObject* o) {
        if (const int id = ids_[i % ids_.size()]; o && id >= 0) const_cast<GameObject*>(o)->watchStamp(id);
    }
    /// The shares that may read otherwise since the last note, one bit each.
    std::uint32_t moved(const Engine& engine) const {
        std::uint32_t m = 0;
        for (std::size_t g = 0; g < ids_.size(); ++g)
            if (ids_[g] < 0 || engine.stampWatchCount(ids_[g]) != at_[g]) m |= 1u << g;
        return m;
    }
    /// Notes the counts of the shares of `shares` (the others read as noted already).
    void note(const Engine& engine, std::uint32_t shares = ~0u) {
        for (std::size_t g = 0; g < ids_.size(); ++g)
            if ((shares >> g & 1u) && ids_[g] >= 0) at_[g] = engine.stampWatchCount(ids_[g]);
    }
    /// Calls `f(i)` for every index below `n` in the shares of `shares`.
    template <class F>
    void visit(std::uint32_t shares, std::size_t n, F f) const {
        const std::size_t spread = ids_.size();
        for (std::size_t g = 0; g < spread; ++g)
            if (shares >> g & 1u)
                for (std::size_t i = g; i < n; i += spread) f(i);
    }

private:
    std::vector<int> ids_ = std::vector<int>(1, -1);
    std::vector<std::uint64_t> at_ = std::vector<std::uint64_t>(1, 0);
};

/// What a look learns about one object that stations or characters stand on: which objects is
/// made at the rescan, what they show now is filled in at each look.
template <class Station>
struct Mark {
    Station* station = nullptr;  // the first shown station on it
    bool character = false;      // a character shown there: what lies under it is carried
    bool full = false;           // a "FULL" sign stands under it (set with MarkTable::markFull)
};

/// The marked objects by address: a small open-addressed table, as most objects a look walks
/// through (slots, stacks, pools) are not in it and a miss must cost next to nothing.
///
/// Its version grows whenever what it says about standing and carrying (each mark's station
/// and character, and whose the player's object is) may have changed: when objects are added
/// or forgotten, and when a look settles on marks that differ from the last look's. What was
/// found walking through the table holds for one version.
///
/// Keys are bare addresses, made at the rescan from live stations and characters. One destroyed
/// before the next rescan keeps its key, but nothing sets its mark's station or character any
/// more, so an object made at its address reads as standing for no one: what a table made anew
/// would say.
template <class Station>
class MarkTable {
public:
    /// Forgets every object (the table keeps its size for the next ones).
    void clear() {
        marks_.clear();
        keys_.clear();
        read_.clear();
        full_.clear();
        std::fill(slots_.begin(), slots_.end(), -1);
        ++version_;
        unsettled_ = true;
    }
    /// The mark of `o`, made when it has none.
    int add(const GameObject* o) {
        if (const int i = find(o); i >= 0) return i;
        if ((keys_.size() + 1) * 2 > slots_.size()) grow();
        const int i = static_cast<int>(keys_.size());
        keys_.push_back(o);
        marks_.emplace_back();
        place(i);
        ++version_;
        unsettled_ = true;
        return i;
    }
    int find(const GameObject* o) const {
        for (std::size_t at = slotOf(o);; at = (at + 1) & (slots_.size() - 1)) {
            const int i = slots_[at];
            if (i < 0) return -1;
            if (keys_[i] == o) return i;
        }
    }
    Mark<Station>* of(const GameObject* o) {
        const int i = find(o);
        return i < 0 ? nullptr : &marks_[i];
    }
    const Mark<Station>* of(const GameObject* o) const {
        const int i = find(o);
        return i < 0 ? nullptr : &marks_[i];
    }
    Mark<Station>& operator[](int i) { return marks_[i]; }
    int size() const { return static_cast<int>(marks_.size()); }

    /// Forgets what the last look filled in, for the next look to fill it again.
    void reset() {
        resetPlaces();
        resetFull();
    }
    /// Forgets only who stands where (the stations and characters), or only the signs.
    void resetPlaces() {
        for (Mark<Station>& m : marks_) {
            m.station = nullptr;
            m.character = false;
        }
    }
    void resetFull() {
        for (const int i : full_) marks_[i].full = false;
        full_.clear();
    }
    /// Says a "FULL" sign stands under mark `i`, till the next reset (signs are set this way
    /// only, so a reset forgets the few that were set).
    void markFull(int i) {
        if (marks_[i].full) return;
        marks_[i].full = true;
        full_.push_back(i);
    }
    /// Objects were added or forgotten since the last settle: who stands where must be filled
    /// in and settled again, whatever the look sees.
    bool unsettled() const { return unsettled_; }
    /// The player's object as the last settle took it.
    const GameObject* settledPlayer() const { return player_; }
    /// Ends a look's filling in: the version grows when the marks (or the player's object) read
    /// otherwise than at the last look.
    void settle(const GameObject* player) {
        bool same = read_.size() == marks_.size() && player_ == player;
        read_.resize(marks_.size());
        for (std::size_t i = 0; i < marks_.size(); ++i) {
            const std::pair<Station*, bool> now{marks_[i].station, marks_[i].character};
            same = same && read_[i] == now;
            read_[i] = now;
        }
        player_ = player;
        unsettled_ = false;
        if (!same) ++version_;
    }
    std::uint64_t version() const { return version_; }

private:
    std::size_t slotOf(const GameObject* o) const {
        return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(o) * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    void place(int i) {
        std::size_t at = slotOf(keys_[i]);
        while (slots_[at] >= 0) at = (at + 1) & (slots_.size() - 1);
        slots_[at] = i;
    }
    void grow() {
        slots_.assign(slots_.size() * 2, -1);
        --shift_;
        for (int i = 0; i < static_cast<int>(keys_.size()); ++i) place(i);
    }
    std::vector<const GameObject*> keys_;
    std::vector<Mark<Station>> marks_;
    std::vector<int> slots_ = std::vector<int>(16, -1);
    unsigned shift_ = 64 - 4;
    std::uint64_t version_ = 1;
    std::vector<std::pair<Station*, bool>> read_;  // the marks as the last look settled on them
    std::vector<int> full_;                        // the marks a sign was set on since the last reset
    const GameObject* player_ = nullptr;
    bool unsettled_ = true;
};

/// Where a thing lying about is, as a walk up the hierarchy from it finds: under someone shown
/// (carried), under the player, on the nearest shown station above it. That is a matter of the
/// objects above it and of the marks alone, so a walk holds while the thing's hierarchy stamp
/// (which moves when it or an object above it changes parents) and the marks' version have not
/// moved.
template <class Station>
struct Perch {
    std::uint64_t stamp = 0;  // the thing's hierarchy stamp at the last walk; 0: none yet
    std::uint64_t version = 0;
    bool carried = false, byMe = false;
    Station* on = nullptr;

    /// Brings it up to date for `o` (the thing's object), walking again only when the last walk
    /// no longer holds. `player` is the player's object (or none).
    void update(const GameObject* o, const GameObject* player, const MarkTable<Station>& marks) {
        if (stamp != o->hierarchyStamp() || version != marks.version()) walk(o, player, marks);
    }

private:
    void walk(const GameObject* o, const GameObject* player, const MarkTable<Station>& marks) {
        carried = false;
        byMe = o == player;
        on = nullptr;
        for (const GameObject* a = o->parent(); a; a = a->parent()) {
            byMe = byMe || a == player;
            if (const Mark<Station>* m = marks.of(a)) {
                carried = carried || m->character;
                if (!on) on = m->station;
            }
        }
        stamp = o->hierarchyStamp();
        version = marks.version();
    }
};

/// What a look counts of the things there are: each shown one is on the player's back, on
/// someone else's, in the slots of a station (the nearest shown one above it) or in no slot at
/// all (piled beside a machine: where it lies says whose, and the caller sees to that).
///
/// The counts are kept from one look to the next. Whether and where a thing counts is a matter of
/// its activity, the objects above it and the marks alone, so a thing is counted again only when
/// its hierarchy stamp moved since it was counted, and every thing is when the marks' version
/// moved (or the things were taken anew). The counts in slots go into the stations themselves
/// (`Station::placed`, one count per kind), which are the ones the marks point at: a station list
/// made anew comes with marks made anew.
template <class Station, int Kinds>
class Tally {
public:
    /// Takes the things anew, in the caller's order (a kind outside 0 .. Kinds - 1, or no
    /// object, counts nowhere), and forgets every count.
    void take(const std::vector<std::pair<const GameObject*, int>>& things) {
        things_.assign(things.size(), Thing{});
        for (std::size_t i = 0; i < things.size(); ++i) {
            things_[i].obj = things[i].first;
            things_[i].kind = things[i].second;
        }
        counted_ = false;
    }
    /// Brings the counts up to date for the player's object `player` (or none). `stations` are
    /// every station the marks may point at. Only the things in the shares of `moved` (as
    /// `shares` splits the list taken) are looked at, unless every thing has to be counted anew:
    /// the caller says which shares may hold a thing whose stamp moved.
    template <class Stations>
    void update(Stations& stations, const GameObject* player, const MarkTable<Station>& marks,
                const StampShares* shares = nullptr, std::uint32_t moved = ~0u) {
        const bool all = !counted_ || version_ != marks.version();
        if (all) {
            for (Station& s : stations) s.placed.fill(0);
            mine_.fill(0);
            for (Thing& t : things_) {
                t.as = As::Nothing;
                t.stamp = 0;
            }
            piles_.clear();
        }
        const auto recount = [&](std::size_t i) {
            Thing& t = things_[i];
            if (!t.obj || t.obj->hierarchyStamp() == t.stamp) return;
            const bool wasPile = t.as == As::Pile;
            drop(t);
            count(t, player, marks);
            // The piles stay in the list's order.
            if (wasPile != (t.as == As::Pile)) {
                const auto at = std::lower_bound(piles_.begin(), piles_.end(), static_cast<int>(i));
                if (wasPile) piles_.erase(at);
                else piles_.insert(at, static_cast<int>(i));
            }
        };
        if (all || !shares) {
            for (std::size_t i = 0; i < things_.size(); ++i) recount(i);
        } else {
            shares->visit(moved, things_.size(), recount);
        }
        counted_ = true;
        version_ = marks.version();
    }
    /// Whether the counts hold for these marks as long as no thing's stamp moved: an update would
    /// only look at the things' stamps.
    bool current(const MarkTable<Station>& marks) const { return counted_ && version_ == marks.version(); }
    /// What is on the player's back, by kind, and in all.
    const std::array<int, Kinds>& mine() const { return mine_; }
    int mineTotal() const { return std::accumulate(mine_.begin(), mine_.end(), 0); }
    /// The things in no slot, as indices into the list taken, in its order.
    const std::vector<int>& piles() const { return piles_; }

private:
    enum class As : std::uint8_t { Nothing, Mine, Slot, Pile };
    struct Thing {
        const GameObject* obj = nullptr;
        int kind = -1;
        Perch<Station> perch;
        As as = As::Nothing;            // what it was counted as
        Station* slot = nullptr;        // As::Slot: whose slots
        std::uint64_t stamp = 0;        // its hierarchy stamp when counted (0: not yet)
    };
    void drop(Thing& t) {
        if (t.as == As::Mine) {
            --mine_[t.kind];
        } else if (t.as == As::Slot) {
            --t.slot->placed[t.kind];
        }
        t.as = As::Nothing;
    }
    void count(Thing& t, const GameObject* player, const MarkTable<Station>& marks) {
        t.stamp = t.obj->hierarchyStamp();
        if (!t.obj->activeInHierarchy() || t.kind < 0 || t.kind >= Kinds) return;
        t.perch.update(t.obj, player, marks);
        if (t.perch.carried) {
            if (player && t.perch.byMe) {
                t.as = As::Mine;
                ++mine_[t.kind];
            }
        } else if (Station* on = t.perch.on) {
            t.as = As::Slot;
            t.slot = on;
            ++on->placed[t.kind];
        } else {
            t.as = As::Pile;
        }
    }
    std::vector<Thing> things_;
    std::vector<int> piles_;
    std::array<int, Kinds> mine_{};
    std::uint64_t version_ = 0;
    bool counted_ = false;
};

}  // namespace sp::sim

#pragma once
#include <memory>
#include <string>

namespace sp {
class Engine;
}

namespace sp::sim {

/// A player bot for the headless runner (--autoplay). It plays the way a person does: it looks
/// at the screen and moves the on-screen joystick or taps a shown button, and nothing else. It
/// never moves a body, never sets a field and never calls a station.
///
/// What it sees, read fresh before it decides:
/// - which objects are shown (active in the hierarchy), where they stand, and what kind of
///   thing each is: a shelf of comics, a machine of cards, a bill, a customer, a garbage piece;
/// - the floor area each station reacts to (its trigger volume: what its pad or its mat draws);
/// - the texts of shown labels (prices, "FULL", "MAX", the balance, the tutorial's instruction)
///   and the pictures in shown bubbles (the register icon over a queueing customer);
/// - which way the tutorial's arrow points.
/// It never reads a station's or a character's inner state (prices, stocks, lists, states, saved
/// keys): a count of things is a count of shown objects, a price is a label's text.
///
/// Ten times a second it picks the first goal of its table that wants to act: the menu's button;
/// the tutorial's step while the tutorial shows; serving the queue; collecting bills; buying the
/// cheapest pad it can afford; carrying garbage off blocked tables; taking goods that no shelf
/// will take to the bin; stocking a bare shelf from a machine of its kind; hiring and upgrading
/// staff in the offices; topping up shelves; tidying tables; the last bills; throwing away what
/// has had nowhere to go for a while; waiting at the register. An errand
/// under way (a count-down on a pad, goods on the way to a shelf) is finished first unless the
/// queue grows long, and a goal kept waiting for 45 s goes before the others once.
/// It walks along paths of the level's navigation mesh, turning the next corner into stick values.
///
/// Deterministic: it reads the game clock only, iterates the scene in its order and draws no
/// random numbers, so one seed, save and level give one run.
class AutoPlayer {
public:
    explicit AutoPlayer(Engine& engine);
    ~AutoPlayer();
    AutoPlayer(const AutoPlayer&) = delete;
    AutoPlayer& operator=(const AutoPlayer&) = delete;

    /// Looks, decides and sets the joystick (or taps a button) for the frame the engine is about
    /// to step. Call once before every engine step.
    void play();

    /// The goal it followed last ("" before the first decision), for reports and tests.
    const std::string& goal() const;
    /// Decisions made so far under each goal, as "name count" pairs in table order (one line).
    std::string goalCounts() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace sp::sim

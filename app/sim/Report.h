#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/WeakRef.h"

namespace sp {
class Engine;
}
namespace sp::game {
class Customer;
}

namespace sp::sim {

/// What a run did, as the game announced it (GameEvents), stamped with game time: money, the
/// customers' visits, purchases, the tutorial's end, staff hired, and the balance over time for
/// the plot. Attach it before the game boots; it listens for as long as the engine lives.
class Report {
public:
    struct Purchase {
        double time;
        std::string name;  ///< a pad's station, "Employee", or a panel's upgrade with its level
    };
    struct Hire {
        double time;
        std::string kind;  ///< "employee" or "cashier"
    };
    struct Point {
        double time;
        int balance;
    };
    struct Income {
        double time;
        int amount;
    };
    /// A wait of a customer: for its items (from being sent to a shelf until it queues with all
    /// of them) or for checkout (from queueing until it has paid, a card buyer's wait for a seat
    /// included). One still going when the run ends counts up to the end.
    struct Wait {
        double seconds = 0;
        std::string what;  ///< "items" or "checkout"; empty while nobody waited
    };

    /// Subscribes to `engine`'s game events and notes the balance it starts with.
    void attach(Engine& engine);

    long long earned() const { return earned_; }
    long long spent() const { return spent_; }
    int spawned() const { return spawned_; }
    int served() const { return served_; }
    /// The longest wait of any customer, waits still going counted up to now.
    Wait longestWait() const;
    /// The run is over: the waits still going end now (call it before the quit takes the
    /// customers away).
    void endRun();
    const std::vector<Purchase>& purchases() const { return purchases_; }
    const std::vector<Hire>& hires() const { return hires_; }
    std::optional<double> tutorialFinished() const { return tutorialFinished_; }
    /// The balance after every change (one point per change; the first is the starting balance).
    const std::vector<Point>& balance() const { return balance_; }
    /// Every gain with its time.
    const std::vector<Income>& income() const { return income_; }

    /// The end of the run, as the runner saw it: read before the orderly quit.
    struct End {
        double gameTime = 0;
        std::uint64_t frames = 0;
        double wallSeconds = 0;
        std::string scene, gameState;
        int currency = 0, level = 0;
        std::string save;  ///< the save file, or how the in-memory save was asked for
        bool flushed = true;
        /// Game seconds per wall second (0 when no wall time was measured).
        double speed() const { return wallSeconds > 0 ? gameTime / wallSeconds : 0.0; }
    };
    /// The report in short lines for people.
    std::string text(const End& end) const;
    /// The same facts as one JSON document.
    nlohmann::json json(const End& end) const;

private:
    struct Visit {
        WeakRef<const game::Customer> who;
        double since = 0;
        bool queued = false;
        bool open = false;
    };
    Visit& visit(const game::Customer& c);
    /// A wait begins now: for checkout when `queued`, else for the items.
    void openWait(Visit& v, double now, bool queued);
    void closeWait(Visit& v, double now);

    Engine* engine_ = nullptr;
    long long earned_ = 0, spent_ = 0;
    int spawned_ = 0, served_ = 0;
    Wait longest_;
    std::map<const game::Customer*, Visit> visits_;
    std::vector<Purchase> purchases_;
    std::vector<Hire> hires_;
    std::optional<double> tutorialFinished_;
    std::vector<Point> balance_;
    std::vector<Income> income_;
};

}  // namespace sp::sim

// The store under load: the real store level, every station, upgrade and staff member bought (a
// save written through the game's own keys), played by the game itself: customers, employees,
// the cashier. The player stands still; the bills that land on the register are picked up as
// if it had walked over them, so the register never fills up and stops serving.
//
//   stackshop-store stress [CUSTOMERS [EMPLOYEES [SECONDS]]]   default 1000 10 60
//       the customer cap (and each shelf's room for customers) raised to CUSTOMERS, EMPLOYEES
//       hired, the machines making an item every physics step; the crowd comes in one customer
//       a frame (the shelves kept stocked meanwhile), then, after 5 s more, SECONDS of game time
//       at 60 frames a second are timed frame by frame: the simulation's cost per frame, against
//       the 16.7 ms a frame has
//   stackshop-store speed [SECONDS]                           default 3600
//       the level's own caps and timings: after the first minute (customers and staff come in),
//       SECONDS of game time as fast as the CPU allows: game seconds per wall second
//   stackshop-store save FILE
//       writes the save that owns everything to the save file FILE (for stackshop-sim --save)
//
// Options: --levels DIR (default: the source tree's levels), --trace (the crowd coming in, on
// stderr). Prints one RESULT line; exit status 1 when the crowd did not come in within 600 game
// seconds or no customer got anything while timed, 2 for a bad command line.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/Game.h"
#include "game/agents/Customer.h"
#include "game/agents/Employee.h"
#include "game/characters/CharacterMainBaseState.h"
#include "game/characters/Item.h"
#include "game/characters/ItemPlacer.h"
#include "game/characters/Player.h"
#include "game/frame/GameEvents.h"
#include "game/frame/GameManager.h"
#include "game/frame/GlobalConsts.h"
#include "game/level/LevelManager.h"
#include "game/level/ObjectPoolingManager.h"
#include "game/stations/CashRegister.h"
#include "game/stations/Machine.h"
#include "game/stations/Money.h"
#include "game/stations/Shelf.h"
#include "game/ui/UIHROfficePanel.h"
#include "game/ui/UIInGameGroup.h"
#include "game/ui/UIManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/MemoryPrefs.h"
#include "platform/SceneManager.h"
#include "platform/SqlitePrefs.h"
#include "platform/Ui.h"

namespace {

using namespace sp;
using namespace sp::game;
using Keys = GlobalConsts::Keys;
using json = nlohmann::json;

constexpr int kTopUpgrade = 5;        // a machine pad's last level
constexpr int kUpgradedCapacity = 10;  // what its capacity levels give the machine
constexpr int kShorterBy = 2;          // what each of its two interval levels takes off
constexpr int kStaffLevels = 3;        // every staff and player upgrade bought
constexpr int kSavedEmployees = 3;     // the most the game hires back from a save
constexpr int kTutorialDone = 6;
constexpr double kFrame = Clock::kFrameDeltaTime;

// The interval a machine ends with after both of its pad's interval levels, as the game counts.
int upgradedInterval(int interval) {
    for (int i = 0; i < 2; ++i) {
        const int after = interval - kShorterBy;
        interval = after < kShortestProduceItem ? std::max(std::min(interval, kShortestProduceItem), after) : after;
    }
    return interval;
}

// A save that owns everything in the level file: each station bought at no price left, each
// machine at its pad's top level, every staff upgrade, three employees, the tutorial done.
void writeOwnedSave(PrefsStore& prefs, const std::string& levelFile) {
    std::ifstream in(levelFile);
    if (!in) throw std::runtime_error("cannot read " + levelFile);
    const json level = json::parse(in);
    std::function<void(const json&)> visit = [&](const json& obj) {
        for (const json& c : obj.value("components", json::array())) {
            const std::string type = c.value("type", "");
            const int id = c.value("ID", 0);
            const auto set = [&](const char* suffix, int v) { prefs.setInt(Keys::ForId(id, suffix), v); };
            if (type == "Machine") {
                set(Keys::MachineCurrentState, 1);
                set(Keys::MachineCost, 0);
                set(Keys::MachineProduceItem, upgradedInterval(c.value("_produceItemDuration", 3)));
                set(Keys::MachineCapacity, kUpgradedCapacity);
            } else if (type == "Shelf") {
                set(Keys::ShelfCurrentState, 1);
                set(Keys::ShelfCost, 0);
            } else if (type == "GameTable") {
                set(Keys::TableCurrentState, 1);
                set(Keys::TableCost, 0);
            } else if (type == "UpgradeMachine") {
                set(Keys::MachineUpgradeCount, kTopUpgrade);
                set(Keys::MachineUpgradeCost, 0);
            } else if (type == "HireCasier") {
                prefs.setInt(Keys::BuyCasierState, 1);
                prefs.setInt(Keys::BuyCasierCost, 0);
            } else if (type == "HROffice") {
                prefs.setInt(Keys::HrOfficeState, 1);
                prefs.setInt(Keys::HrOfficeCost, 0);
            } else if (type == "ManagerOffice") {
                prefs.setInt(Keys::ManagerOfficeState, 1);
                prefs.setInt(Keys::ManagerOfficeCost, 0);
            }
        }
        for (const json& ch : obj.value("children", json::array())) visit(ch);
    };
    for (const json& obj : level.value("objects", json::array())) visit(obj);
    for (const char* key : {Keys::EmployeeCapacityInt, Keys::EmployeeMoveSpeedInt, Keys::PlayeCapacityInt,
                            Keys::PlayerMoveSpeedInt})
        prefs.setInt(key, kStaffLevels);
    prefs.setInt(Keys::EmployeeCount, kSavedEmployees);
    prefs.setInt(Keys::Tutorial, kTutorialDone);
    prefs.setInt(Keys::CurrencyInt, 0);
    prefs.flush();
}

// Picks up, in the player's name, every bill lying on the register, once a second.
class BillPicker : public Component {
public:
    void fixedUpdate() override {
        if (engine().clock().fixedSteps % 50 != 0) return;
        GameManager* gm = GameManager::Instance(engine());
        LevelManager* lm = gm ? gm->LevelManager.get() : nullptr;
        Player* player = gm ? gm->Player.get() : nullptr;
        CashRegister* reg = lm ? lm->CashRegister.get() : nullptr;
        if (!reg || !player) return;
        const std::vector<WeakRef<Money>> lying = reg->Moneys;
        for (const WeakRef<Money>& m : lying)
            if (m) m->Interaction(player);
    }
};

struct Census {
    int active = 0, walking = 0, idle = 0, sitting = 0;
};

Census census(ObjectPoolingManager& pools) {
    Census c;
    for (const WeakRef<Customer>& ref : pools.CustomerPool) {
        const Customer* cu = ref.get();
        if (!cu || !cu->gameObject()->activeInHierarchy()) continue;
        ++c.active;
        const auto type = cu->CurrentState ? cu->CurrentState->Type() : CharacterMainStateType::None;
        c.walking += type == CharacterMainStateType::Move;
        c.idle += type == CharacterMainStateType::Idle;
        c.sitting += type == CharacterMainStateType::Sit;
    }
    return c;
}

int hiredEmployees(ObjectPoolingManager& pools) {
    int n = 0;
    for (const WeakRef<AICharacter>& ref : pools.EmployeePool)
        if (ref && dynamic_cast<const Employee*>(ref.get()) && ref->gameObject()->activeInHierarchy()) ++n;
    return n;
}

std::size_t queued(const LevelManager& lm) { return lm.CashRegister ? lm.CashRegister->Customers.size() : 0; }

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "stackshop-store: %s\n", why.c_str());
    std::exit(1);
}

// What the game announced during the timed span: items landed on customers, money picked up.
struct Tally {
    long bought = 0, gained = 0;
};

// Boots the game on an owned save and plays until play has begun.
struct Store {
    Engine engine;
    Tally tally;
    ObjectPoolingManager* pools = nullptr;
    LevelManager* level = nullptr;

    explicit Store(const std::string& levels) {
        engine.random().seed(1);
        engine.setPrefs(std::make_unique<MemoryPrefs>());
        writeOwnedSave(engine.prefs(), levels + "/Store.json");
        auto& events = GameEvents::Of(engine);
        events.OnMoneyGained.add([this](int a) { tally.gained += a; });
        events.OnItemPlaced.add([this](const Character& c, ItemType) {
            tally.bought += dynamic_cast<const Customer*>(&c) != nullptr;
        });
        boot(engine, levels);
        // The main menu comes up once the level has loaded; its tap begins play.
        const auto inMenu = [this] {
            const GameManager* gm = GameManager::Instance(engine);
            return engine.scenes().activeScene() == "Store" && gm && gm->LevelManager &&
                   gm->CurrentGameState == GameState::MainMenu;
        };
        for (int i = 0; i < 600 && !inMenu(); ++i) engine.step(kFrame);
        engine.step(kFrame);  // the level's first frames
        if (!inMenu() || !tap("BtnTapToStart")) fail("the store's main menu did not come up");
        engine.step(kFrame);
        GameManager* gm = GameManager::Instance(engine);
        if (!gm || gm->CurrentGameState != GameState::InGame)
            fail("play did not begin: " + std::string(enumName(kGameStates, gm ? gm->CurrentGameState : GameState::None)));
        pools = gm->ObjectPoolingManager.get();
        level = gm->LevelManager.get();
        if (!pools || !level) fail("the level has no pools or no level manager");
        engine.createObject("BillPicker")->addComponent<BillPicker>();
    }

    bool tap(const char* name) {
        for (UiButton* b : engine.findObjectsOfType<UiButton>())
            if (b->gameObject()->name() == name && b->click()) return true;
        return false;
    }

    void hire(int employees) {
        while (hiredEmployees(*pools) < employees)
            if (!pools->GetEmployeeFromPool()) fail("no employee to hire");
        // The upgrades bought apply to every employee, the new ones too.
        GameManager* gm = GameManager::Instance(engine);
        if (UIInGameGroup* play = gm->UIManager ? gm->UIManager->InGameGroup.get() : nullptr)
            if (UIHROfficePanel* hr = play->HROffice.get()) {
                hr->SwicthCapacity();
                hr->SwitchMoveSpeed();
            }
    }
};

std::string sourceLevels() {
#ifdef STACKSHOP_SOURCE_DIR
    return STACKSHOP_SOURCE_DIR "/levels";
#else
    return "levels";
#endif
}

int stress(const std::string& levels, int customers, int employees, double seconds, bool trace) {
    Store store(levels);
    LevelManager& lm = *store.level;
    lm.MaxCustomerCapacity = customers;
    lm.CustomerDelayTime = static_cast<float>(kFrame);  // one a frame while there is room
    for (const WeakRef<Shelf>& s : lm.Shelves)
        if (s) s->CustomerCapacity = customers;
    // The machines make an item every physics step, so the staff never wait for stock.
    for (const WeakRef<Machine>& m : lm.Machines)
        if (m) m->_produceItemDuration = 0;
    store.hire(employees);

    // Filling up is not timed. A customer comes only to a shelf with stock, and a crowd empties
    // the shelves faster than the staff fill them: until the store is full, every shelf is
    // stocked to the top each frame, as the game puts back a saved stock.
    const auto stockShelves = [&] {
        for (const WeakRef<Shelf>& s : lm.Shelves)
            if (s && s->CurrentState == InteractableState::Active)
                for (const WeakRef<ItemPlacer>& slot : s->ItemPlacerList)
                    if (slot && !slot->IsItFull)
                        if (Item* item = store.pools->GetItemFromPool(s->CurrentItem)) s->AddItemFromItems(item, true);
    };
    const double fillBy = store.engine.clock().frameTime + 600.0;
    while (census(*store.pools).active < customers) {
        stockShelves();
        if (store.engine.clock().frameTime > fillBy)
            fail("the store did not fill up: " + std::to_string(census(*store.pools).active) + " customers after 600 s");
        store.engine.step(kFrame);
        if (trace && store.engine.clock().frame % 600 == 0) {
            const Census c = census(*store.pools);
            std::fprintf(stderr, "filling: %.0f s, %d customers (%d walking, %d idle, %d seated), %zu queued\n",
                         store.engine.clock().frameTime, c.active, c.walking, c.idle, c.sitting, queued(lm));
        }
    }
    store.engine.runFor(5.0);

    store.tally = {};
    const long frames = std::lround(seconds / kFrame);
    std::vector<double> cost;
    cost.reserve(static_cast<std::size_t>(frames));
    Census least = census(*store.pools), most = least;
    for (long f = 0; f < frames; ++f) {
        const auto t0 = std::chrono::steady_clock::now();
        store.engine.step(kFrame);
        cost.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        if (f % 60 == 0) {
            const Census c = census(*store.pools);
            least.active = std::min(least.active, c.active);
            most.walking = std::max(most.walking, c.walking);
        }
    }
    const Census end = census(*store.pools);
    double sum = 0;
    for (double c : cost) sum += c;
    std::vector<double> sorted = cost;
    std::sort(sorted.begin(), sorted.end());
    const auto pct = [&](double p) { return sorted[static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1))]; };
    const double mean = sum / static_cast<double>(cost.size());
    std::printf(
        "RESULT mode=stress customers=%d employees=%d frames=%ld ms_per_frame=%.4f median_ms=%.4f p99_ms=%.4f "
        "max_ms=%.4f budget_pct=%.2f fewest_customers=%d walking_max=%d walking=%d idle=%d sitting=%d "
        "queued=%zu items_bought=%ld money=%ld\n",
        customers, hiredEmployees(*store.pools), frames, mean, pct(0.5), pct(0.99), sorted.back(),
        mean / (1000.0 / 60.0) * 100.0, least.active, most.walking, end.walking, end.idle, end.sitting, queued(lm),
        store.tally.bought, store.tally.gained);
    if (store.tally.bought == 0) fail("no customer got anything while timed");
    return 0;
}

int speed(const std::string& levels, double seconds) {
    Store store(levels);
    store.engine.runFor(60.0);  // customers and staff come in
    const Census before = census(*store.pools);
    store.tally = {};
    const auto t0 = std::chrono::steady_clock::now();
    store.engine.runFor(seconds);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const Census end = census(*store.pools);
    std::printf(
        "RESULT mode=speed seconds=%.0f wall_s=%.4f x_real_time=%.0f us_per_frame=%.2f cap=%d customers_start=%d "
        "customers_end=%d employees=%d items_bought=%ld money=%ld\n",
        seconds, wall, seconds / wall, wall * 1e6 / (seconds / kFrame), store.level->MaxCustomerCapacity,
        before.active, end.active, hiredEmployees(*store.pools), store.tally.bought, store.tally.gained);
    if (store.tally.bought == 0) fail("no customer got anything while timed");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string levels = sourceLevels();
    bool trace = false;
    for (std::size_t i = 0; i < args.size();) {
        if (args[i] == "--levels" && i + 1 < args.size()) {
            levels = args[i + 1];
            args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
        } else if (args[i] == "--trace") {
            trace = true;
            args.erase(args.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    const auto num = [&](std::size_t i, double dflt) { return i < args.size() ? std::atof(args[i].c_str()) : dflt; };
    const std::string mode = args.empty() ? "" : args[0];
    try {
        if (mode == "stress")
            return stress(levels, static_cast<int>(num(1, 1000)), static_cast<int>(num(2, 10)), num(3, 60), trace);
        if (mode == "speed") return speed(levels, num(1, 3600));
        if (mode == "save" && args.size() == 2) {
            writeOwnedSave(*SqlitePrefs::open(args[1]), levels + "/Store.json");
            return 0;
        }
    } catch (const std::exception& e) {
        fail(e.what());
    }
    std::fprintf(stderr,
                 "usage: %s stress [CUSTOMERS [EMPLOYEES [SECONDS]]] | speed [SECONDS] | save FILE  [--levels DIR] [--trace]\n",
                 argv[0]);
    return 2;
}

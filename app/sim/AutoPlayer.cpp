#include "app/sim/AutoPlayer.h"
#include "app/sim/LookMarks.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <glm/glm.hpp>

#include "game/agents/Casier.h"
#include "game/agents/Customer.h"
#include "game/characters/Character.h"
#include "game/characters/Item.h"
#include "game/characters/ItemPlacer.h"
#include "game/characters/Player.h"
#include "game/frame/GameManager.h"
#include "game/level/LevelManager.h"
#include "game/stations/CashRegister.h"
#include "game/stations/GameTable.h"
#include "game/stations/HROffice.h"
#include "game/stations/HireCasier.h"
#include "game/stations/Machine.h"
#include "game/stations/ManagerOffice.h"
#include "game/stations/Money.h"
#include "game/stations/Shelf.h"
#include "game/stations/TrashBox.h"
#include "game/stations/UpgradeMachine.h"
#include "game/ui/TutorialManager.h"
#include "game/ui/UIAlwaysOnGroup.h"
#include "game/ui/UICharacterCanvas.h"
#include "game/ui/UIGameOverMenuGroup.h"
#include "game/ui/UIHROfficePanel.h"
#include "game/ui/UILevelComplateGroup.h"
#include "game/ui/UIMainMenuGroup.h"
#include "game/ui/UIUManagerPanel.h"
#include "platform/Collider.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Navigation.h"
#include "platform/SceneManager.h"
#include "platform/Ui.h"
#include "platform/WeakRef.h"

namespace sp::sim {

namespace {

using game::ItemType;

constexpr int kKinds = 5;             // ItemType None .. Garbage
constexpr int kDecideEvery = 6;       // frames between decisions: ten a second
constexpr int kRescanEvery = 120;     // frames between fresh looks for what the pools made
constexpr float kArrived = 0.12f;     // close enough to a point to stand on it
constexpr float kCornerPassed = 0.15f;
constexpr double kReplanAfter = 1.5;  // seconds: people and new obstacles move paths
constexpr int kBillBatch = 4;         // bills worth a walk while other work waits
constexpr float kPileReach = 1.5f;    // a machine's pile stands on it: this near its body
constexpr double kLongestErrand = 25;  // seconds an errand may keep the others waiting
constexpr int kLongQueue = 4;         // customers at the till that call off an errand
constexpr double kKeptWaiting = 45;    // seconds a goal may want to act unheard before it goes first

int kindIndex(ItemType t) { return static_cast<int>(t); }

float distXZ(const glm::vec3& a, const glm::vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

/// A money text as the game writes it ("120", "1.50K", "1.000M"), as the range of amounts it
/// may stand for: K and M texts are rounded.
struct Amount {
    bool ok = false;
    bool max = false;  // "MAX": nothing more to buy
    long long low = 0, high = 0;
};

Amount readMoney(std::string s) {
    Amount a;
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.erase(s.begin());
    if (s == "MAX") {
        a.ok = a.max = true;
        return a;
    }
    if (s.empty()) return a;
    double unit = 1, half = 0;
    if (s.back() == 'K' || s.back() == 'M') {
        unit = s.back() == 'K' ? 1e3 : 1e6;
        half = s.back() == 'K' ? 5 : 500;
        s.pop_back();
    }
    for (char& c : s)
        if (c == ',') c = '.';
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (s.empty() || end != s.c_str() + s.size() || !std::isfinite(v)) return a;
    a.ok = true;
    a.low = std::llround(v * unit - half);
    a.high = std::llround(v * unit + half);
    return a;
}

/// A money label as last read: its text and what it said. Labels change far less often than
/// they are looked at, so a text seen before is not parsed again.
struct MoneyLabel {
    std::string text;
    Amount amount;
    bool read = false;

    const Amount& of(const std::string& now) {
        if (!read || now != text) {
            text = now;
            amount = readMoney(now);
            read = true;
        }
        return amount;
    }
};

bool shown(const GameObject* o) { return o && o->activeInHierarchy(); }
bool shown(const UiElement* e) { return e && e->visible(); }

/// Whether `o` lies under `root` (or is it).
bool under(const GameObject* o, const GameObject* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}


/// The objects under `root` (or it) that hold a slot: `placers` are the scene's slots, and an
/// object with several counts once.
int countPlaces(const GameObject* root, const std::vector<game::ItemPlacer*>& placers) {
    if (!root) return 0;
    int n = 0;
    for (const game::ItemPlacer* p : placers)
        if (under(p->gameObject(), root) && p->gameObject()->getComponent<game::ItemPlacer>() == p) ++n;
    return n;
}

enum class Kind { Machine, Shelf, Table, Register, Bin, HrOffice, ManagerOffice, CashierPad, Upgrade };

/// A station as it shows itself.
struct Station {
    Kind kind = Kind::Machine;
    WeakRef<Component> comp;  // the station: the others are what it is made of, read at the rescan
    WeakRef<GameObject> obj, pad, body;  // pad: what is shown while it is for sale; body: once bought
    WeakRef<UiText> price;
    WeakRef<BoxCollider> area;  // the floor it reacts to
    ItemType item = ItemType::None;  // what a machine makes or a shelf shows
    int places = 0;                  // a shelf's slots
    int mark = -1;                   // its object's mark (none when the object was gone at the rescan)
    // What obj, pad, body and price read when the lists were last linked.
    const GameObject *objAt = nullptr, *padAt = nullptr, *bodyAt = nullptr;
    const UiText* priceAt = nullptr;
    void link() {
        objAt = obj.get();
        padAt = pad.get();
        bodyAt = body.get();
        priceAt = price.get();
    }

    // seen at the last look
    bool seen = false, padShown = false, bought = false, full = false;
    bool priceShown = false;
    Amount cost;
    MoneyLabel priceLabel;
    std::array<int, kKinds> items{};
    std::array<int, kKinds> placed{};  // of items: the ones in its slots (the rest are piles beside it)
    glm::vec3 at{0.0f};

    // where to stand on it, worked out for the look it had then
    bool standKnown = false;
    int standVersion = -1;
    glm::vec3 stand{0.0f};

    bool contains(const glm::vec3& p, float margin = 0) const {
        const BoxCollider* box = area.get();
        const GameObject* o = obj.get();
        if (!box || !o) return false;
        const glm::vec3 l = o->inverseTransformPoint(p) - box->center;
        return std::abs(l.x) <= box->size.x * 0.5f + margin && std::abs(l.z) <= box->size.z * 0.5f + margin;
    }
};

/// Takes from `old` the entry for `target` (whose `ref` is still it), or none. Lists from one
/// rescan to the next are mostly the same, in the same order: `cursor` goes along `old`, and only
/// an entry out of place is searched for.
template <class Entry, class T>
Entry* previous(std::vector<Entry>& old, std::size_t& cursor, const T* target) {
    const auto same = [&](const Entry& e) { return e.ref.get() == target; };
    if (cursor < old.size() && same(old[cursor])) return &old[cursor++];
    for (Entry& e : old)
        if (same(e)) return &e;
    return nullptr;
}

/// Whether `refs` point, in order, at the objects of `found`. By reference, not by address: an
/// object destroyed and another made where it lay reads as a change.
template <class T>
bool sameTargets(const std::vector<WeakRef<T>>& refs, const std::vector<T*>& found) {
    if (refs.size() != found.size()) return false;
    for (std::size_t i = 0; i < found.size(); ++i)
        if (!(refs[i] == found[i])) return false;
    return true;
}

/// Brings `list` (entries with a `ref`) up to `found`, in its order: an entry found before is
/// kept as it is, a new one is made by `make`. A list that did not change is left alone (and
/// false returned).
template <class Entry, class T, class Make>
bool refresh(std::vector<Entry>& list, const std::vector<T*>& found, Make make) {
    if (list.size() == found.size()) {
        bool same = true;
        for (std::size_t i = 0; i < found.size() && same; ++i) same = list[i].ref.get() == found[i];
        if (same) return false;
    }
    std::vector<Entry> old = std::move(list);
    list.clear();
    list.reserve(found.size());
    std::size_t cursor = 0;
    for (T* t : found) {
        if (Entry* was = previous(old, cursor, t)) list.push_back(std::move(*was));
        else list.push_back(make(t));
    }
    return true;
}

using Marks = MarkTable<Station>;

struct Bill {
    glm::vec3 at;
    const GameObject* obj;
    bool onRegister;
};

/// A price shown on a staff panel, next to its button.
struct PanelOffer {
    WeakRef<UiButton> button;
    WeakRef<UiText> text;
    Amount price;
    bool seen = false;
    double refusedUntil = -1;
};

PanelOffer offer(const WeakRef<UiButton>& button, const WeakRef<UiText>& text) {
    PanelOffer o;
    o.button = button;
    o.text = text;
    return o;
}

}  // namespace

struct AutoPlayer::Impl {
    explicit Impl(Engine& e) : engine(e) {
        for (int p = 0; p < kParts; ++p) watched[p].draw(engine, kSpread[p]);
    }

    Engine& engine;
    double now = 0;
    std::uint64_t frames = 0;
    std::string goal;
    int goalIndex = -1;
    std::vector<long long> goalCounts;

    // ---- what is there (looked up now and then; the pools add objects as they run dry) --------
    std::string scene;
    std::vector<Station> stations;
    /// A thing that can lie about or be carried, and where it was last found to be.
    struct ItemRef {
        WeakRef<game::Item> ref;
        const game::Item* item = nullptr;  // what ref and its object read when the lists were linked
        const GameObject* obj = nullptr;
        int kind = -1;  // what kind of thing it is does not change while it lives
        void link() {
            item = ref.get();
            obj = item ? item->gameObject() : nullptr;
            kind = item ? kindIndex(item->ItemType) : -1;
        }
        // The machine whose pile it lies in, found from where it lay and where the machines
        // stood (as of `pileMachines`): it holds while both are as they were.
        glm::vec3 pileFrom{0.0f};
        std::uint64_t pileMachines = 0;
        Station* pileOn = nullptr;
    };
    std::vector<ItemRef> items;
    /// A bill and its pick-up area: what an object is made of does not change while it lives.
    struct Note {
        WeakRef<game::Money> ref;
        const Collider* pick = nullptr;
        const GameObject* obj = nullptr;  // ref's object when the lists were linked (none: gone)
        // Whether it could be picked up and lay on the register, as of its object's hierarchy
        // stamp then (0: not since it was linked).
        bool pickable = false, onRegister = false;
        std::uint64_t stamp = 0;
        void link() {
            obj = ref ? ref->gameObject() : nullptr;
            stamp = 0;
        }
    };
    std::vector<Note> money;
    /// A character as the bot tells it apart: what kind of person it is and the bubble over it
    /// do not change while it lives, so they are read once at the rescan.
    struct Person {
        WeakRef<game::Character> ref;
        bool customer = false, cashier = false;
        WeakRef<game::UICharacterCanvas> bubble;
        int mark = -1;
        bool shown = false;  // at the last look
        // What ref, its object and the bubble read when the lists were linked.
        const game::Character* at = nullptr;
        const GameObject* obj = nullptr;
        const game::UICharacterCanvas* bubbleAt = nullptr;
        void link() {
            at = ref.get();
            obj = at ? at->gameObject() : nullptr;
            bubbleAt = bubble.get();
        }
    };
    std::vector<Person> characters;
    std::unordered_map<const game::Character*, WeakRef<game::UICharacterCanvas>> bubbles;
    std::vector<const game::Character*> bubbleOwners, owners;  // whose each bubble found was, at the last rescan and now
    /// A text on screen, and whether it is the first of its object (the one the object shows).
    /// Texts come with scene loads, not with the pools' copies.
    struct Label {
        WeakRef<UiText> ref;
        bool first = false;
    };
    std::vector<Label> labels;
    /// A label that is the first of its object, and its address when the lists were linked.
    struct Sign {
        WeakRef<UiText> ref;
        const UiText* at = nullptr;
        // Whether it showed, as of its object's hierarchy stamp then (0: not since it was linked).
        bool shown = false;
        std::uint64_t stamp = 0;
        // The marks of the objects it stands under (itself included), as of its object's stamp
        // and the marks' version then (a stamp of 0: not walked since it was linked).
        std::vector<int> under;
        std::uint64_t underStamp = 0, underVersion = 0;
        void link() {
            at = ref.get();
            stamp = underStamp = 0;
        }
        const std::vector<int>& marksAbove(const Marks& marks) {
            const GameObject* o = at->gameObject();
            if (underStamp != o->hierarchyStamp() || underVersion != marks.version()) {
                under.clear();
                for (const GameObject* a = o; a; a = a->parent())
                    if (const int i = marks.find(a); i >= 0) under.push_back(i);
                underStamp = o->hierarchyStamp();
                underVersion = marks.version();
            }
            return under;
        }
    };
    std::vector<Sign> signs;
    // The lists' plain pointers read what their references read as of this count of objects
    // destroyed: a look takes them instead of asking every target whether it lives.
    std::uint64_t linkedAt = 0;
    bool linked = false;
    bool relinked = false;  // since the last look: the signs and bills it kept are to be made anew
    void link() {
        linkedAt = engine.objectsDestroyed();
        linked = true;
        relinked = true;
        for (Station& s : stations) s.link();
        std::vector<std::pair<const GameObject*, int>> things;
        things.reserve(items.size());
        for (ItemRef& i : items) {
            i.link();
            things.emplace_back(i.obj, i.kind);
        }
        tally.take(things);
        for (Note& n : money) n.link();
        for (Person& p : characters) p.link();
        for (Sign& s : signs) s.link();
        for (std::size_t i = 0; i < items.size(); ++i) shares(Part::Things).put(i, items[i].obj);
        for (std::size_t i = 0; i < money.size(); ++i) shares(Part::Notes).put(i, money[i].obj);
        for (std::size_t i = 0; i < signs.size(); ++i) shares(Part::Signs).put(i, signs[i].at ? signs[i].at->gameObject() : nullptr);
        watchLinked();
    }
    // ---- what a look reads by stamps, in parts ---------------------------------------------------
    // Each part of the look reads a few objects by their hierarchy stamps; each has stamp watches
    // over them, so a look that finds a part's watches where the last look left them knows every
    // one of its objects reads as it did, without reading them. The long lists are spread over
    // a few watches, so one thing moved has its share of the list read again, not the whole of
    // it. The objects are put under the watches when the lists are linked (and stay under them
    // while they live).
    enum class Part { Things, Notes, Signs, People, Places };
    static constexpr int kParts = 5;
    static constexpr std::array<int, kParts> kSpread{8, 4, 4, 1, 1};
    std::array<StampShares, kParts> watched;
    std::uint64_t componentsAt = 0;  // the engine's count of component changes at the last look
    StampShares& shares(Part p) { return watched[static_cast<int>(p)]; }
    /// The stations' and the characters' objects, read again at every rescan.
    void watchLinked() {
        for (const Station& s : stations) {
            for (const GameObject* o : {s.objAt, s.padAt, s.bodyAt}) shares(Part::Places).put(0, o);
            if (s.priceAt) shares(Part::Places).put(0, s.priceAt->gameObject());
        }
        for (const Person& p : characters) {
            shares(Part::People).put(0, p.obj);
            if (p.bubbleAt)
                if (const UiImage* picture = p.bubbleAt->ImgItem.get()) shares(Part::People).put(0, picture->gameObject());
        }
    }

    WeakRef<game::TutorialManager> tutorial;
    WeakRef<game::UIAlwaysOnGroup> wallet;
    WeakRef<game::UIHROfficePanel> hrPanel;
    WeakRef<game::UIUManagerPanel> managerPanel;
    std::vector<WeakRef<UiButton>> screenButtons;  // the menus' one button each
    std::vector<WeakRef<UiJoystick>> sticks;
    std::vector<PanelOffer> hrOffers, managerOffers;
    std::string queueIcon;
    int layoutVersion = 0;  // grows when a pad turns into a station: obstacles change

    // ---- what is seen (each decision) ---------------------------------------------------------
    const game::Player* player = nullptr;
    glm::vec3 me{0.0f};
    std::array<int, kKinds> carried{};
    int carriedTotal = 0;
    bool handsFull = false;
    Amount balance;
    MoneyLabel balanceLabel;
    std::string instruction;
    const GameObject* arrow = nullptr;
    std::vector<Bill> bills;
    int queued = 0;
    bool cashierAtDesk = false;
    bool wantsServeNow = false;  // someone waits at a till with nobody behind it
    Station* registerDesk = nullptr;
    // The objects the stations and the characters stand on (made at the rescan): a look walks up
    // from each thing lying about to tell what it lies on or who carries it.
    Marks marks;
    std::vector<std::pair<Station*, glm::vec3>> machines, machinesBefore;
    std::uint64_t machinesVersion = 1;  // grows when the machines shown, or where, differ from the last look's
    std::vector<const game::Character*> cashiers;  // shown at this look
    // Of the stations as the last whole reading of them found them: those with a price shown, and
    // the machines shown with a body.
    std::vector<Station*> priced, machineBodies;
    // The stations of the kinds the goals look through, in the stations' order (made with the
    // station list).
    std::vector<Station*> shelves, machineStations, tables, offices;
    void sortStations() {
        shelves.clear();
        machineStations.clear();
        tables.clear();
        offices.clear();
        for (Station& s : stations) {
            if (s.kind == Kind::Shelf) shelves.push_back(&s);
            if (s.kind == Kind::Machine) machineStations.push_back(&s);
            if (s.kind == Kind::Table) tables.push_back(&s);
            if (s.kind == Kind::HrOffice || s.kind == Kind::ManagerOffice) offices.push_back(&s);
        }
    }
    Station* bin = nullptr;
    bool cashierHired = false;  // the cashier's pad bought
    // What the last look found that only a change of what is shown can change, as of the
    // engine's count of shown changes then (see look()). A rescan may point the lists elsewhere:
    // the next look reads everything again.
    std::uint64_t lookedAt = 0;
    bool lookedWhole = false;
    // What lies in the stations' slots and on the player's back, kept by the things' stamps.
    Tally<Station, kKinds> tally;
    std::vector<int> signsShown;                  // the labels that can be signs, shown (into signs)
    const GameObject* billsDesk = nullptr;        // the register's object the bills were told apart by
    std::vector<const UiImage*> bubblesShown;     // the pictures shown over customers

    // ---- walking -------------------------------------------------------------------------------
    struct Walk {
        bool on = false;
        glm::vec3 to{0.0f};
        std::vector<glm::vec3> corners;
        std::size_t next = 0;
        double plannedAt = -1e9;
        glm::vec3 checkedAt{0.0f};
        double checkTime = 0;
        int stuck = 0;
        double sidestepUntil = -1;
        float sidestepSign = 1;
    } walk;

    // ---- errands in progress -------------------------------------------------------------------
    enum class Phase { None, Fill, Deliver, Collect, Dump };
    // An errand's step, and since when the stack on the back has stayed as it is.
    struct Errand {
        Phase phase = Phase::None;
        double since = 0;  // when the step began or the stack last grew or shrank
        int carried = 0;
        void set(Phase p, double now, int total) {
            phase = p;
            since = now;
            carried = total;
        }
        void watch(double now, int total) {
            if (total != carried) set(phase, now, total);
        }
    };
    Errand stocking;
    WeakRef<Component> stockMachine, stockShelf;
    ItemType stockKind = ItemType::None;

    Errand trashing;
    WeakRef<Component> trashTable;

    WeakRef<Component> buyTarget;
    std::string buyLabel;
    double buyLabelAt = 0;
    bool stepOff = false;
    glm::vec3 stepOffTo{0.0f};

    WeakRef<Component> officeTarget;
    double officeArrivedAt = -1;
    WeakRef<UiButton> pendingClick;
    std::string pendingText;
    double pendingAt = -1;
    bool hrSeen = false, managerSeen = false;

    const GameObject* billTarget = nullptr;
    double billReachedAt = 0;
    double serveSignatureAt = 0;
    long long serveSignature = -1;
    double leftoverSince = -1;
    bool throwAway = false;  // what is on the back goes to the bin
    double lastTap = -1e9;
    double busyUntil = -1;
    double goalSince = 0;
    std::vector<double> wantingSince;  // per goal: since when it has wanted to act unheard
    std::unordered_map<const void*, double> coolUntil;
    double coolingEnds = -1;  // when the last of them ends (at the latest)

    // ---- the goals -----------------------------------------------------------------------------
    struct Goal {
        const char* name;
        bool (Impl::*wants)();
        void (Impl::*act)();
    };

    // =============================================================================================
    // Looking

    // What the last rescan found, to tell what is new.
    std::vector<WeakRef<game::ItemPlacer>> placersSeen;
    struct Wanted {
        Kind kind;
        Component* comp;
        GameObject *pad, *body;
        UiText* price;
        ItemType item;
    };
    std::vector<Wanted> wanted;

    // What the searches of the last rescan found, as of the engine's count of components that
    // came or went: while it reads the same, every search would find the same again.
    bool searched = false;
    std::uint64_t searchedAt = 0;
    std::vector<game::ItemPlacer*> placers;
    std::vector<std::pair<Kind, Component*>> stationsFound;
    std::vector<game::UICharacterCanvas*> bubblesFound;
    std::vector<game::UIMainMenuGroup*> menusFound;
    std::vector<game::UILevelComplateGroup*> levelEndsFound;
    std::vector<game::UIGameOverMenuGroup*> gameOversFound;

    void rescan() {
        lookedWhole = false;
        scene = engine.scenes().activeScene();
        const bool sameSearches = searched && engine.componentChanges() == searchedAt;
        searched = true;
        searchedAt = engine.componentChanges();
        // A shelf's slots are searched among the scene's, not through everything on its shelves.
        if (!sameSearches) placers = engine.findObjectsOfType<game::ItemPlacer>(true);
        // Objects are made whole (scene load, a pool's copy) and keep their components while
        // they live; only whole objects come and go. So a station seen before keeps its floor
        // area, and its count of slots while the scene's slots stay the same ones.
        const bool samePlacers = sameSearches || sameTargets(placersSeen, placers);
        if (!samePlacers) placersSeen.assign(placers.begin(), placers.end());
        // The stations as they are now, in the order of the list they make.
        wanted.clear();
        const auto add = [&](Kind kind, Component* c, GameObject* pad, GameObject* body, UiText* price, ItemType item) {
            wanted.push_back({kind, c, pad, body, price, item});
        };
        // A shelf's count of slots, kept from what `old` counted while its shelves and the
        // scene's slots are the same ones.
        const auto placesOf = [&](Kind kind, const GameObject* body, const Station* old) {
            if (old && samePlacers && old->body.get() == body) return old->places;
            return kind == Kind::Shelf ? countPlaces(body, placers) : 0;
        };
        const auto make = [&](const Wanted& w, std::vector<Station>& fresh) {
            const auto [kind, c, pad, body, price, item] = w;
            Station s;
            s.kind = kind;
            s.comp.reset(c);
            s.obj.reset(c->gameObject());
            s.pad.reset(pad);
            s.body.reset(body);
            s.price.reset(price);
            s.item = item;
            const Station* old = nullptr;
            for (const Station& o : stations)
                if (o.comp.get() == c) old = &o;
            const bool sameObject = old && old->obj.get() == s.obj.get();
            if (sameObject) {
                s.area = old->area;
            } else {
                for (BoxCollider* b : c->gameObject()->getComponents<BoxCollider>())
                    if (b->isTrigger) {
                        s.area.reset(b);
                        break;
                    }
            }
            s.places = placesOf(kind, body, sameObject ? old : nullptr);
            // What it remembers of itself survives a fresh look.
            if (old) {
                s.seen = old->seen;
                s.padShown = old->padShown;
                s.bought = old->bought;
                s.standKnown = old->standKnown;
                s.standVersion = old->standVersion;
                s.stand = old->stand;
                s.priceLabel = old->priceLabel;
            }
            fresh.push_back(std::move(s));
        };
        // Scene order within each kind keeps every choice the same from run to run.
        if (!sameSearches) {
            stationsFound.clear();
            const auto found = [&](Kind kind, const auto& list) {
                for (auto* c : list) stationsFound.emplace_back(kind, c);
            };
            found(Kind::Machine, engine.findObjectsOfType<game::Machine>(true));
            found(Kind::Shelf, engine.findObjectsOfType<game::Shelf>(true));
            found(Kind::Table, engine.findObjectsOfType<game::GameTable>(true));
            found(Kind::Register, engine.findObjectsOfType<game::CashRegister>(true));
            found(Kind::Bin, engine.findObjectsOfType<game::TrashBox>(true));
            found(Kind::HrOffice, engine.findObjectsOfType<game::HROffice>(true));
            found(Kind::ManagerOffice, engine.findObjectsOfType<game::ManagerOffice>(true));
            found(Kind::CashierPad, engine.findObjectsOfType<game::HireCasier>(true));
            found(Kind::Upgrade, engine.findObjectsOfType<game::UpgradeMachine>(true));
        }
        // What each station points at is read again every time. Most are bought at a pad of
        // their own, shown while passive, with its price.
        const auto addPad = [&](Kind kind, auto* o, ItemType type) {
            add(kind, o, o->Passive.get(), o->Active.get(), o->TxtCost.get(), type);
        };
        for (const auto& [kind, c] : stationsFound) {
            switch (kind) {
                case Kind::Machine: {
                    auto* m = static_cast<game::Machine*>(c);
                    addPad(kind, m, m->Type);
                    break;
                }
                case Kind::Shelf: {
                    auto* s = static_cast<game::Shelf*>(c);
                    addPad(kind, s, s->CurrentItem);
                    break;
                }
                case Kind::Table: addPad(kind, static_cast<game::GameTable*>(c), ItemType::Garbage); break;
                case Kind::HrOffice: addPad(kind, static_cast<game::HROffice*>(c), ItemType::None); break;
                case Kind::ManagerOffice: addPad(kind, static_cast<game::ManagerOffice*>(c), ItemType::None); break;
                case Kind::Register:
                case Kind::Bin:
                    add(kind, c, nullptr, nullptr, nullptr, ItemType::None);
                    break;
                case Kind::CashierPad: {
                    auto* o = static_cast<game::HireCasier*>(c);
                    add(kind, o, o->Passive.get(), nullptr, o->TxtCost.get(), ItemType::None);
                    break;
                }
                case Kind::Upgrade: {
                    auto* u = static_cast<game::UpgradeMachine*>(c);
                    add(kind, u, u->gameObject(), nullptr, u->TxtCost.get(), ItemType::None);
                    break;
                }
            }
        }
        bool sameStations = wanted.size() == stations.size();
        for (std::size_t i = 0; i < wanted.size() && sameStations; ++i)
            sameStations = stations[i].comp.get() == wanted[i].comp && stations[i].kind == wanted[i].kind;
        if (sameStations) {
            // The same stations: what they point at is read again, in place.
            for (std::size_t i = 0; i < wanted.size(); ++i) {
                Station& s = stations[i];
                const Wanted& w = wanted[i];
                if (s.pad.get() != w.pad) s.pad.reset(w.pad);
                if (s.price.get() != w.price) s.price.reset(w.price);
                s.places = placesOf(s.kind, w.body, &s);
                if (s.body.get() != w.body) s.body.reset(w.body);
                s.item = w.item;
            }
        } else {
            std::vector<Station> fresh;
            fresh.reserve(wanted.size());
            for (const Wanted& w : wanted) make(w, fresh);
            stations = std::move(fresh);
            registerDesk = bin = nullptr;  // they pointed into the old list; the next look finds them
            sortStations();
        }

        // The same searches would find the same lists: nothing to bring up to them.
        bool newCharacters = false;
        if (!sameSearches) {
            refresh(items, engine.findObjectsOfType<game::Item>(true), [](game::Item* i) {
                ItemRef entry;
                entry.ref.reset(i);
                return entry;
            });
            refresh(money, engine.findObjectsOfType<game::Money>(true), [](game::Money* m) {
                return Note{WeakRef<game::Money>(m), m->gameObject()->getComponent<Collider>()};
            });
            // The labels that can be signs: the first one of each object (the one it shows).
            if (refresh(labels, engine.findObjectsOfType<UiText>(true),
                        [](UiText* t) { return Label{WeakRef<UiText>(t), t->gameObject()->getComponent<UiText>() == t}; })) {
                signs.clear();
                for (const Label& l : labels)
                    if (l.first) signs.emplace_back().ref = l.ref;
            }
            newCharacters = refresh(characters, engine.findObjectsOfType<game::Character>(true), [](game::Character* c) {
                Person p;
                p.ref.reset(c);
                p.customer = dynamic_cast<const game::Customer*>(c) != nullptr;
                p.cashier = !p.customer && dynamic_cast<const game::Casier*>(c) != nullptr;
                return p;
            });
            bubblesFound = engine.findObjectsOfType<game::UICharacterCanvas>(true);
        }
        // Whose a bubble is, is read again every time; the bubbles by character, and each
        // character's, are made again when one of them is someone else's than at the last rescan
        // or the searches found other bubbles or characters.
        owners.clear();
        for (auto* b : bubblesFound) owners.push_back(b->Character.get());
        if (!sameSearches || owners != bubbleOwners) {
            bubbleOwners.swap(owners);
            bubbles.clear();
            for (std::size_t i = 0; i < bubblesFound.size(); ++i)
                if (const game::Character* c = bubbleOwners[i]) bubbles[c] = bubblesFound[i];
            for (Person& p : characters) {
                auto it = bubbles.find(p.ref.get());
                p.bubble = it != bubbles.end() ? it->second : WeakRef<game::UICharacterCanvas>();
            }
        }
        // The marks follow the stations and the characters.
        if (!sameStations || newCharacters) {
            marks.clear();
            for (Station& st : stations)
                if (const GameObject* o = st.obj.get()) st.mark = marks.add(o);
            for (Person& p : characters) p.mark = marks.add(p.ref->gameObject());
        }
        const auto first = [](auto list) { return list.empty() ? nullptr : list.front(); };
        if (!sameSearches) {
            tutorial.reset(first(engine.findObjectsOfType<game::TutorialManager>(true)));
            wallet.reset(first(engine.findObjectsOfType<game::UIAlwaysOnGroup>(true)));
        }
        game::UIHROfficePanel* hr = sameSearches ? hrPanel.get() : first(engine.findObjectsOfType<game::UIHROfficePanel>(true));
        game::UIUManagerPanel* mp = sameSearches ? managerPanel.get() : first(engine.findObjectsOfType<game::UIUManagerPanel>(true));
        if (hrPanel.get() != hr) {
            hrPanel.reset(hr);
            hrOffers.clear();
            if (hr)
                for (auto [b, t] : {std::pair{hr->BtnBuyEmployee, hr->TxtEmploteeCost},
                                    std::pair{hr->BtnBuyCapacity, hr->TxtCapacityCost},
                                    std::pair{hr->BtnBuyMoveSpeed, hr->TxtMovespeedCost}})
                    hrOffers.push_back(offer(b, t));
        }
        if (managerPanel.get() != mp) {
            managerPanel.reset(mp);
            managerOffers.clear();
            if (mp)
                for (auto [b, t] : {std::pair{mp->BtnBuyCapacity, mp->TxtCapacityCost},
                                    std::pair{mp->BtnBuyMoveSpeed, mp->TxtMovespeedCost}})
                    managerOffers.push_back(offer(b, t));
        }
        if (!sameSearches) {
            sticks.clear();
            for (UiJoystick* j : engine.findObjectsOfType<UiJoystick>(true)) sticks.emplace_back(j);
            menusFound = engine.findObjectsOfType<game::UIMainMenuGroup>(true);
            levelEndsFound = engine.findObjectsOfType<game::UILevelComplateGroup>(true);
            gameOversFound = engine.findObjectsOfType<game::UIGameOverMenuGroup>(true);
        }
        screenButtons.clear();
        for (auto* g : menusFound) screenButtons.push_back(g->BtnTapToStart);
        for (auto* g : levelEndsFound) screenButtons.push_back(g->BtnNextLevel);
        for (auto* g : gameOversFound) screenButtons.push_back(g->BtnGameOver);
        // The icon over a customer on its way to the register: a player learns it at once.
        const game::GameManager* gm = game::GameManager::Instance(engine);
        queueIcon = gm && gm->LevelManager ? gm->LevelManager->SprCashRegister : std::string();
        if (sameSearches && linked && engine.objectsDestroyed() == linkedAt) {
            // The lists are as they were linked: only what the stations point at and whose the
            // bubbles are were read again.
            for (Station& s : stations) s.link();
            for (Person& p : characters) p.link();
            watchLinked();
        } else {
            link();
        }
    }

    void look() {
        if (!linked || engine.objectsDestroyed() != linkedAt) link();
        const game::GameManager* gm = game::GameManager::Instance(engine);
        player = gm ? gm->Player.get() : nullptr;
        me = player ? player->gameObject()->position() : glm::vec3(0.0f);
        const GameObject* mine = player ? player->gameObject() : nullptr;

        // Nothing was made, destroyed, shown, hidden or put elsewhere since the last look, and no
        // rescan came in between: who and what shows, who carries what and what lies in which
        // slots read as they did. Only what moves or is written in place is read again: places,
        // texts and pictures.
        const std::uint64_t shownNow = engine.shownChanges();
        const bool still = lookedWhole && shownNow == lookedAt && mine == marks.settledPlayer() && !marks.unsettled();
        // Otherwise each part is read again only when an object of it may read otherwise (its
        // watch moved), unless the lists were linked anew, a rescan came in between or a
        // component came or went: then everything is.
        const bool whole = !lookedWhole || relinked || engine.componentChanges() != componentsAt;
        // The shares of each part to read again: none, some, or all of them.
        std::array<std::uint32_t, kParts> reads{};
        if (!still)
            for (int p = 0; p < kParts; ++p) reads[p] = whole ? ~0u : watched[p].moved(engine);
        const auto toRead = [&](Part p) { return reads[static_cast<int>(p)]; };
        const auto keeps = [&](Part p) { return toRead(p) == 0; };

        // Who stands where: things under a character are carried, not lying about. That is a
        // matter of which characters and stations are shown (and of whose the player is): while
        // none of them shows or hides, the marks stay as they were settled. Who waits at the
        // till: a customer with the register icon over it.
        bool placesMoved = marks.unsettled() || mine != marks.settledPlayer();
        marks.resetFull();
        if (!keeps(Part::People)) {
            cashiers.clear();
            bubblesShown.clear();
            for (Person& p : characters) {
                const game::Character* c = p.at;
                const bool on = c && p.obj->activeInHierarchy();
                if (on != p.shown) {
                    p.shown = on;
                    placesMoved = true;
                }
                if (!on) continue;
                if (p.customer) {
                    const game::UICharacterCanvas* b = p.bubbleAt;
                    if (b && shown(b->ImgItem.get())) bubblesShown.push_back(b->ImgItem.get());
                } else if (p.cashier) {
                    cashiers.push_back(c);
                }
            }
        }
        queued = 0;
        if (!queueIcon.empty())
            for (const UiImage* picture : bubblesShown)
                if (picture->sprite == queueIcon) ++queued;

        handsFull = false;
        if (player) {
            if (auto it = bubbles.find(player); it != bubbles.end())
                if (const game::UICharacterCanvas* b = it->second.get())
                    handsFull = shown(b->TxtItemAmount.get()) && b->TxtItemAmount->text == "FULL";
        }

        balance = wallet && wallet->TxtCurrency && shown(wallet->TxtCurrency.get()) ? balanceLabel.of(wallet->TxtCurrency->text)
                                                                                     : Amount{};
        if (balance.max) balance = Amount{};

        instruction.clear();
        arrow = nullptr;
        if (const game::TutorialManager* t = tutorial.get()) {
            if (shown(t->TxtTutorial.get())) instruction = t->TxtTutorial->text;
            if (shown(t->TutorialArrow.get())) arrow = t->TutorialArrow.get();
        }
        readStep();

        // The "FULL" signs on screen: a label's text, the first one its object shows. A station
        // is full when one of them stands on it. A handful of labels say it at a time, so they
        // are picked from the labels shown first instead of searching every station's tree; each
        // marks every object it stands under.
        static const std::string kFull = "FULL";
        if (const std::uint32_t read = toRead(Part::Signs)) {
            // A label shows as it did while its object's stamp (which its switch moves too) stays.
            bool signsMoved = relinked;
            shares(Part::Signs).visit(read, signs.size(), [&](std::size_t i) {
                Sign& sign = signs[i];
                const UiText* t = sign.at;
                if (!t) return;
                const std::uint64_t stamp = t->gameObject()->hierarchyStamp();
                if (stamp == sign.stamp) return;
                sign.stamp = stamp;
                const bool on = t->visible();
                signsMoved = signsMoved || on != sign.shown;
                sign.shown = on;
            });
            if (signsMoved) {
                signsShown.clear();
                for (std::size_t i = 0; i < signs.size(); ++i)
                    if (signs[i].at && signs[i].shown) signsShown.push_back(static_cast<int>(i));
            }
        }
        for (const int k : signsShown)
            if (signs[k].at->text == kFull)
                for (const int i : signs[k].marksAbove(marks)) marks.markFull(i);

        bool layoutChanged = false;
        machines.swap(machinesBefore);
        machines.clear();    // the machines shown, where their bodies stand: the piles beside them are theirs
        if (keeps(Part::Places)) {
            // What shows shows as it did: places, prices and signs are read again, and an
            // upgrade's pad, which is its price. A price hidden reads as none, as it did.
            for (Station& s : stations) {
                s.at = s.objAt ? s.objAt->position() : glm::vec3(0.0f);
                s.full = s.seen && marks[s.mark].full;
            }
            for (Station* s : priced) {
                s->cost = s->priceLabel.of(s->priceAt->text);
                if (s->kind == Kind::Upgrade) {
                    const bool wasPad = s->padShown;
                    s->padShown = s->seen && s->cost.ok && !s->cost.max;
                    if (s->seen && wasPad != s->padShown) layoutChanged = true;
                }
            }
            for (Station* s : machineBodies) machines.emplace_back(s, s->bodyAt->position());
        } else {
            registerDesk = bin = nullptr;
            cashierHired = false;
            priced.clear();
            machineBodies.clear();
            for (Station& s : stations) {
                const GameObject* o = s.objAt;
                const bool wasPad = s.padShown, wasBought = s.bought, wasSeen = s.seen;
                s.at = o ? o->position() : glm::vec3(0.0f);
                s.seen = shown(o);
                placesMoved = placesMoved || s.seen != wasSeen;
                s.priceShown = s.priceAt && shown(s.priceAt);
                s.cost = s.priceShown ? s.priceLabel.of(s.priceAt->text) : Amount{};
                if (s.kind == Kind::Upgrade) {
                    s.padShown = s.seen && s.cost.ok && !s.cost.max;
                    s.bought = false;
                } else if (s.kind == Kind::Register || s.kind == Kind::Bin) {
                    s.padShown = false;
                    s.bought = s.seen;
                } else {
                    s.padShown = s.seen && shown(s.padAt);
                    s.bought = s.seen && (s.bodyAt ? shown(s.bodyAt) : !s.padShown);
                }
                s.full = s.seen && marks[s.mark].full;
                if (s.seen && (wasPad != s.padShown || wasBought != s.bought)) layoutChanged = true;
                if (s.kind == Kind::Register && s.seen && !registerDesk) registerDesk = &s;
                if (s.kind == Kind::Bin && s.seen && !bin) bin = &s;
                cashierHired = cashierHired || (s.kind == Kind::CashierPad && s.bought);
                if (s.priceShown) priced.push_back(&s);
                if (s.seen && s.kind == Kind::Machine && s.bodyAt) {
                    machineBodies.push_back(&s);
                    machines.emplace_back(&s, s.bodyAt->position());
                }
            }
        }
        if (layoutChanged) ++layoutVersion;
        if (machines != machinesBefore) ++machinesVersion;
        if (placesMoved) {
            marks.resetPlaces();
            for (const Person& p : characters)
                if (p.shown) marks[p.mark].character = true;
            // The first station of an object stands for it.
            for (Station& s : stations)
                if (s.seen && !marks[s.mark].station) marks[s.mark].station = &s;
            marks.settle(mine);
        }

        // What lies in slots and what is carried: each shown thing is carried (someone shown
        // above it), in a station's slots (the nearest station above it), or lying about, where
        // the pile of a machine beside it takes it. The tally counts again only what was shown,
        // hidden or put elsewhere since; what lies about may have moved, so it is placed anew.
        if (const std::uint32_t read = toRead(Part::Things); read || !tally.current(marks))
            tally.update(stations, mine, marks, &shares(Part::Things), read);
        carried = tally.mine();
        carriedTotal = tally.mineTotal();
        for (Station& s : stations) s.items = s.placed;
        for (const int i : tally.piles()) {
            ItemRef& entry = items[i];
            const glm::vec3 p = entry.obj->position();
            if (entry.pileMachines != machinesVersion || !(entry.pileFrom == p)) {
                entry.pileFrom = p;
                entry.pileMachines = machinesVersion;
                entry.pileOn = nullptr;
                float best = kPileReach;
                for (const auto& [s, at] : machines) {
                    // The distance is at least the larger of the two sides: far piles need no root.
                    if (std::abs(p.x - at.x) >= best || std::abs(p.z - at.z) >= best) continue;
                    if (const float d = distXZ(p, at); d < best) {
                        best = d;
                        entry.pileOn = s;
                    }
                }
            }
            if (entry.pileOn) ++entry.pileOn->items[entry.kind];
        }

        // A bill can be picked up (and lies on the register) as it could while its object's stamp
        // (which the switch of its pick-up area moves too) and the register stay.
        bool billsMoved = false;
        const GameObject* desk = registerDesk ? registerDesk->objAt : nullptr;
        const std::uint32_t notesToRead = desk != billsDesk ? ~0u : toRead(Part::Notes);
        if (notesToRead) {
            const bool all = relinked || desk != billsDesk;
            billsMoved = all;
            billsDesk = desk;
            shares(Part::Notes).visit(all ? ~0u : notesToRead, money.size(), [&](std::size_t i) {
                Note& note = money[i];
                const GameObject* o = note.obj;
                if (!o) return;
                const std::uint64_t stamp = o->hierarchyStamp();
                if (stamp == note.stamp && !all) return;
                note.stamp = stamp;
                // Flying notes have their pick-up area off.
                const bool pickable = o->activeInHierarchy() && note.pick && note.pick->isActiveAndEnabled();
                const bool onRegister = pickable && desk && under(o, desk);
                billsMoved = billsMoved || pickable != note.pickable || onRegister != note.onRegister;
                note.pickable = pickable;
                note.onRegister = onRegister;
            });
        }
        if (billsMoved) {
            bills.clear();
            for (const Note& note : money)
                if (note.obj && note.pickable) bills.push_back({note.obj->position(), note.obj, note.onRegister});
        } else {
            for (Bill& b : bills) b.at = b.obj->position();
        }

        cashierAtDesk = false;
        for (const game::Character* c : cashiers)
            if (registerDesk && registerDesk->contains(c->gameObject()->position(), 0.5f)) cashierAtDesk = true;
        // Someone may stand behind the counter before anyone hired them: the cashier works once
        // its pad has been bought.
        cashierAtDesk = cashierAtDesk && cashierHired;
        wantsServeNow = registerDesk && !cashierAtDesk && queued > 0 && !registerDesk->full;
        lookedAt = shownNow;
        lookedWhole = true;
        relinked = false;
        // Nothing was shown or hidden in a still look: the watches read as noted.
        if (!still) {
            for (int p = 0; p < kParts; ++p) watched[p].note(engine, reads[p]);
            componentsAt = engine.componentChanges();
        }
    }

    // =============================================================================================
    // Walking

    void walkTo(const glm::vec3& p) {
        if (!walk.on || distXZ(p, walk.to) > 0.05f) {
            walk.on = true;
            walk.to = p;
            plan();
        }
    }
    void standStill() { walk.on = false; }
    bool at(const glm::vec3& p) const { return distXZ(me, p) < kArrived; }

    void plan() {
        walk.plannedAt = now;
        walk.corners.clear();
        walk.next = 0;
        const NavPath path = engine.navigation().calculatePath(me, walk.to);
        if (path.status != NavPathStatus::Invalid) walk.corners = path.corners;
        if (walk.corners.empty() || distXZ(walk.corners.back(), walk.to) > 0.05f) walk.corners.push_back(walk.to);
        if (walk.corners.size() > 1 && distXZ(walk.corners.front(), me) < kCornerPassed) walk.next = 1;
    }

    /// The stick for this frame: toward the next corner, slowing on the last steps.
    glm::vec2 steer() {
        if (!walk.on || !player) return glm::vec2(0.0f);
        if (at(walk.to)) {
            walk.stuck = 0;
            return glm::vec2(0.0f);
        }
        if (now - walk.plannedAt > kReplanAfter) plan();
        while (walk.next + 1 < walk.corners.size() && distXZ(me, walk.corners[walk.next]) < kCornerPassed) ++walk.next;
        const glm::vec3 c = walk.corners[std::min(walk.next, walk.corners.size() - 1)];
        glm::vec2 d(c.x - me.x, c.z - me.z);
        const float len = glm::length(d);
        if (len < 1e-5f) return glm::vec2(0.0f);
        d /= len;
        float speed = 1.0f;
        if (walk.next + 1 >= walk.corners.size()) speed = std::clamp(len / 0.4f, 0.3f, 1.0f);

        // Someone in the way, or a corner cut too close: a step aside, then a fresh path.
        if (now - walk.checkTime >= 0.5) {
            const bool moved = distXZ(me, walk.checkedAt) > 0.1f;
            walk.stuck = moved ? 0 : walk.stuck + 1;
            walk.checkedAt = me;
            walk.checkTime = now;
            if (walk.stuck >= 2) {
                walk.sidestepUntil = now + 0.4;
                walk.sidestepSign = -walk.sidestepSign;
                walk.stuck = 0;
                walk.plannedAt = -1e9;
            }
        }
        if (now < walk.sidestepUntil) d = glm::vec2(-d.y, d.x) * walk.sidestepSign;
        return d * speed;
    }

    /// Where to stand to be on a station: a walkable point inside the floor it reacts to, as near
    /// as can be to its pad (or its middle).
    glm::vec3 standPoint(Station& s) {
        if (s.standKnown && s.standVersion == layoutVersion) return s.stand;
        const GameObject* o = s.obj.get();
        const BoxCollider* box = s.area.get();
        glm::vec3 wish = s.padShown && s.pad ? s.pad->position() : s.at;
        if (box && o && (s.kind == Kind::Register || s.kind == Kind::Bin)) wish = o->transformPoint(box->center);
        glm::vec3 best = wish;
        float bestScore = std::numeric_limits<float>::max();
        if (box && o) {
            constexpr int n = 9;
            const float inset = 0.25f;
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) {
                    const float fx = static_cast<float>(i) / (n - 1) - 0.5f, fz = static_cast<float>(j) / (n - 1) - 0.5f;
                    const glm::vec3 l = box->center + glm::vec3(fx * std::max(box->size.x - 2 * inset, 0.0f), 0,
                                                                fz * std::max(box->size.z - 2 * inset, 0.0f));
                    const glm::vec3 w = o->transformPoint(l);
                    glm::vec3 q;
                    if (!engine.navigation().nearestPoint(w, q) || distXZ(q, w) > 0.05f) continue;
                    const float score = distXZ(q, wish);
                    if (score < bestScore) {
                        bestScore = score;
                        best = q;
                    }
                }
        }
        if (bestScore == std::numeric_limits<float>::max()) {
            glm::vec3 q;
            if (engine.navigation().nearestPoint(wish, q)) best = q;
        }
        s.stand = best;
        s.standKnown = true;
        s.standVersion = layoutVersion;
        return best;
    }

    /// Walks onto the station; true once standing on it.
    bool standOn(Station& s) {
        const glm::vec3 p = standPoint(s);
        walkTo(p);
        return at(p) || (s.contains(me, -0.2f) && distXZ(me, p) < 0.6f);
    }

    /// A walkable point just off the station's floor, the nearest to where the player is.
    glm::vec3 offPoint(const Station& s) {
        const GameObject* o = s.obj.get();
        const BoxCollider* box = s.area.get();
        if (!o || !box) return me;
        glm::vec3 best = me;
        float bestD = std::numeric_limits<float>::max();
        const float hx = box->size.x * 0.5f + 0.9f, hz = box->size.z * 0.5f + 0.9f;
        for (const glm::vec3 l : {glm::vec3(hx, 0, 0), glm::vec3(-hx, 0, 0), glm::vec3(0, 0, hz), glm::vec3(0, 0, -hz)}) {
            const glm::vec3 w = o->transformPoint(box->center + l);
            glm::vec3 q;
            if (!engine.navigation().nearestPoint(w, q) || s.contains(q, 0.4f)) continue;
            if (const float d = distXZ(q, me); d < bestD) {
                bestD = d;
                best = q;
            }
        }
        return best;
    }

    // =============================================================================================
    // Helpers for the goals

    bool cooling(const void* key) const {
        if (now >= coolingEnds) return false;  // nothing cools any more
        auto it = coolUntil.find(key);
        return it != coolUntil.end() && now < it->second;
    }
    void coolDown(const void* key, double seconds) {
        coolUntil[key] = now + seconds;
        coolingEnds = std::max(coolingEnds, now + seconds);
    }

    /// The station `c` is (none when it is gone). Each entry's own pointer is looked at first.
    Station* find(const WeakRef<Component>& c) {
        const Component* target = c.get();
        if (!target) return nullptr;
        for (Station& s : stations)
            if (s.comp == target) return &s;
        return nullptr;
    }

    bool shelfHasRoom(const Station& s) const {
        return s.kind == Kind::Shelf && s.bought && !s.full && s.items[kindIndex(s.item)] < s.places;
    }
    int shelfFree(const Station& s) const { return std::max(0, s.places - s.items[kindIndex(s.item)]); }

    /// The bought shelf of kind `k` with the most room, or none.
    Station* roomiestShelf(ItemType k) {
        Station* best = nullptr;
        for (Station* s : shelves)
            if (s->item == k && shelfHasRoom(*s) && (!best || shelfFree(*s) > shelfFree(*best))) best = s;
        return best;
    }
    /// The bought machine of kind `k` with the biggest pile.
    Station* fullestMachine(ItemType k) {
        Station* best = nullptr;
        for (Station* s : machineStations)
            if (s->bought && s->item == k && (!best || s->items[kindIndex(k)] > best->items[kindIndex(k)])) best = s;
        return best;
    }
    int carriedStock() const { return carriedTotal - carried[kindIndex(ItemType::Garbage)]; }
    ItemType carriedKind() const {
        for (int k = 1; k < kKinds; ++k)
            if (carried[k] > 0) return static_cast<ItemType>(k);
        return ItemType::None;
    }

    /// A shelf running low (or, with `emptyOnly`, bare) whose machine has something to give, for
    /// hands that are free for it.
    bool needyShelf(Station** shelf, Station** machine, bool emptyOnly = false) {
        Station* bestShelf = nullptr;
        Station* bestMachine = nullptr;
        float bestFill = 2;
        for (Station* shelf : shelves) {
            Station& s = *shelf;
            if (!s.bought || s.places <= 0 || cooling(s.comp.get())) continue;
            const int have = s.items[kindIndex(s.item)];
            if (s.full || have * 2 > s.places || (emptyOnly && have > 0)) continue;
            const ItemType k = carriedKind();
            if (k != ItemType::None && k != s.item) continue;
            Station* m = fullestMachine(s.item);
            if (!m || m->items[kindIndex(s.item)] == 0 || cooling(m->comp.get())) continue;
            const float fill = static_cast<float>(have) / s.places;
            if (fill < bestFill) {
                bestFill = fill;
                bestShelf = &s;
                bestMachine = m;
            }
        }
        if (shelf) *shelf = bestShelf;
        if (machine) *machine = bestMachine;
        return bestShelf != nullptr;
    }

    Station* tableWithGarbage(bool blockedOnly) {
        Station* best = nullptr;
        for (Station* table : tables) {
            Station& s = *table;
            if (!s.bought || cooling(s.comp.get())) continue;
            const int g = s.items[kindIndex(ItemType::Garbage)];
            if (g == 0 || (blockedOnly && !s.full)) continue;
            if (!best || g > best->items[kindIndex(ItemType::Garbage)]) best = &s;
        }
        return best;
    }

    std::vector<PanelOffer>* openPanel() {
        if (const auto* p = hrPanel.get(); p && p->gameObject()->activeInHierarchy()) return &hrOffers;
        if (const auto* p = managerPanel.get(); p && p->gameObject()->activeInHierarchy()) return &managerOffers;
        return nullptr;
    }

    bool affordable(const Amount& price) const { return price.ok && !price.max && balance.ok && price.high <= balance.low; }

    // =============================================================================================
    // Goals: the menus

    bool wantsStart() {
        if (now - lastTap < 0.5) return false;
        for (const auto& b : screenButtons)
            if (shown(b.get()) && b->interactable) return true;
        return false;
    }
    void pressStart() {
        standStill();
        for (const auto& b : screenButtons)
            if (UiButton* btn = b.get(); shown(btn) && btn->interactable) {
                btn->click();
                lastTap = now;
                return;
            }
    }

    // ---- the tutorial ----------------------------------------------------------------------------

    struct Step {
        const char* text;
        Kind at;
        bool money;  // the starting money, lying about
        bool waits;  // nothing to do there but wait
    };
    static constexpr Step kSteps[] = {
        {"GET THE MONEY", Kind::Shelf, true, false},        {"BUY THE SHELF", Kind::Shelf, false, false},
        {"BUY THE MACHINE", Kind::Machine, false, false},   {"GET THE COMICS", Kind::Machine, false, false},
        {"GO TO SHELF", Kind::Shelf, false, false},         {"GO TO CASH REGISTER", Kind::Register, false, false},
        {"WAIT CUSTOMER", Kind::Register, false, true},
    };
    std::unordered_map<int, WeakRef<Component>> pointedAt;  // by Kind: what the arrow showed last

    const Step* step = nullptr;  // the tutorial's step shown, read with its instruction

    const Step* currentStep() const { return step; }
    void readStep() {
        step = nullptr;
        if (instruction.empty()) return;
        for (const Step& s : kSteps)
            if (instruction == s.text) {
                step = &s;
                return;
            }
    }

    /// The station of `kind` the arrow points at (or pointed at last, or the nearest one).
    Station* pointed(Kind kind) {
        Station* best = nullptr;
        if (arrow) {
            const glm::vec3 from = arrow->position();
            const glm::vec3 f = arrow->forward();
            float bestDot = -2;
            for (Station& s : stations) {
                if (s.kind != kind || !s.seen) continue;
                glm::vec2 d(s.at.x - from.x, s.at.z - from.z);
                const float len = glm::length(d);
                if (len < 1e-4f) continue;
                const float dot = (d.x * f.x + d.y * f.z) / (len * std::max(1e-4f, std::hypot(f.x, f.z)));
                if (dot > bestDot) {
                    bestDot = dot;
                    best = &s;
                }
            }
            if (best) pointedAt[static_cast<int>(kind)] = best->comp;
        }
        if (!best) {
            auto it = pointedAt.find(static_cast<int>(kind));
            if (it != pointedAt.end()) best = find(it->second);
        }
        if (!best)
            for (Station& s : stations)
                if (s.kind == kind && s.seen && (!best || distXZ(s.at, me) < distXZ(best->at, me))) best = &s;
        return best;
    }

    bool wantsTutorial() {
        const Step* st = currentStep();
        // Waiting for the first customer while it stands at a bare shelf for more than the
        // tutorial's three comics would be waiting for good: the shelf comes first.
        if (st && st->waits && wantsStock()) return false;
        return st != nullptr;
    }
    void followTutorial() {
        const Step* st = currentStep();
        if (st->money) {
            const Bill* near = nullptr;
            for (const Bill& b : bills)
                if (!b.onRegister && (!near || distXZ(b.at, me) < distXZ(near->at, me))) near = &b;
            if (near) walkToBill(*near);
            else standStill();
            return;
        }
        if (Station* s = pointed(st->at)) standOn(*s);
        else standStill();
    }

    // ---- serving at the register -------------------------------------------------------------------

    /// So many waiting at the till that an errand under way must wait instead.
    bool queueTooLong() const { return wantsServeNow && queued >= kLongQueue; }
    bool wantsServe() {
        return registerDesk && !cashierAtDesk && queued > 0 && !registerDesk->full && !cooling(&serveSignature);
    }
    void serve() {
        if (!standOn(*registerDesk)) return;
        // A queue that stands still (a card player with no free seat at the front) needs
        // something else done first.
        const long long sig = queued * 1000LL + static_cast<long long>(bills.size());
        if (sig != serveSignature) {
            serveSignature = sig;
            serveSignatureAt = now;
        } else if (now - serveSignatureAt > 12) {
            coolDown(&serveSignature, 15);
            serveSignature = -1;
        }
    }

    // ---- bills -----------------------------------------------------------------------------------------

    bool wantsBills() {
        int pickable = 0;
        bool loose = false;
        for (const Bill& b : bills)
            if (!cooling(b.obj)) {
                ++pickable;
                loose = loose || !b.onRegister;
            }
        if (pickable == 0) return false;
        return goal == "bills" || loose || pickable >= kBillBatch || (registerDesk && registerDesk->full);
    }
    bool wantsAnyBill() {
        for (const Bill& b : bills)
            if (!cooling(b.obj)) return true;
        return false;
    }
    void walkToBill(const Bill& b) {
        glm::vec3 q = b.at;
        engine.navigation().nearestPoint(b.at, q);
        walkTo(q);
        if (!at(q)) return;
        // One that can't be reached from the floor is left for later.
        if (billTarget != b.obj) {
            billTarget = b.obj;
            billReachedAt = now;
        } else if (now - billReachedAt > 1.5) {
            coolDown(b.obj, 30);
            billTarget = nullptr;
        }
    }
    void collectBills() {
        const Bill* near = nullptr;
        float nearest = 0;
        for (const Bill& b : bills)
            if (!cooling(b.obj))
                if (const float d = distXZ(b.at, me); !near || d < nearest) {
                    near = &b;
                    nearest = d;
                }
        if (near) walkToBill(*near);
    }

    // ---- stocking ----------------------------------------------------------------------------------------

    bool wantsStock() {
        if (carried[kindIndex(ItemType::Garbage)] > 0 || throwAway) return false;
        if (stocking.phase != Phase::None) return true;
        if (const ItemType k = carriedKind(); k != ItemType::None && roomiestShelf(k)) return true;
        return needyShelf(nullptr, nullptr, true);
    }
    bool wantsRestock() { return carried[kindIndex(ItemType::Garbage)] == 0 && !throwAway && needyShelf(nullptr, nullptr); }
    void setStock(Phase p) { stocking.set(p, now, carriedTotal); }
    void stock() {
        if (stocking.phase == Phase::None) {
            Station *shelf = nullptr, *machine = nullptr;
            if (const ItemType k = carriedKind(); k != ItemType::None) {
                stockKind = k;
                if (Station* s = roomiestShelf(k)) stockShelf = s->comp;
                setStock(Phase::Deliver);
            } else if (needyShelf(&shelf, &machine)) {
                stockKind = shelf->item;
                stockShelf = shelf->comp;
                stockMachine = machine->comp;
                setStock(Phase::Fill);
            } else {
                return;
            }
        }
        stocking.watch(now, carriedTotal);
        busyUntil = now + 0.5;  // an errand once begun is run to its end
        if (stocking.phase == Phase::Fill) {
            Station* m = find(stockMachine);
            Station* shelf = find(stockShelf);
            if (!m || !m->bought) return setStock(Phase::None);
            if (!standOn(*m)) return;
            const int have = carried[kindIndex(stockKind)];
            const bool enough = handsFull || (shelf && have >= shelfFree(*shelf)) ||
                                (have > 0 && m->items[kindIndex(stockKind)] == 0 && now - stocking.since > 0.6);
            if (enough) return setStock(Phase::Deliver);
            // A pile that stays empty: the machine is slow; come back later.
            if (have == 0 && now - stocking.since > 8) {
                coolDown(m->comp.get(), 10);
                setStock(Phase::None);
            }
            return;
        }
        // Deliver
        if (carried[kindIndex(stockKind)] == 0) return setStock(Phase::None);
        Station* shelf = find(stockShelf);
        if (!shelf || !shelfHasRoom(*shelf)) {
            shelf = roomiestShelf(stockKind);
            if (!shelf) return setStock(Phase::None);
            stockShelf = shelf->comp;
        }
        if (!standOn(*shelf)) return;
        // On the shelf and nothing leaves the back: goods of two kinds were handed over while the
        // first were still in the air, and the stack reads as the other kind. Only the bin takes
        // such a stack.
        if (now - stocking.since > 3) {
            throwAway = true;
            setStock(Phase::None);
        }
    }

    // ---- buying pads -----------------------------------------------------------------------------------

    Station* cheapestPad() {
        Station* best = nullptr;
        for (Station& s : stations)
            if (s.padShown && affordable(s.cost) && !cooling(s.comp.get()) && (!best || s.cost.high < best->cost.high))
                best = &s;
        return best;
    }
    bool wantsBuy() {
        if (Station* t = find(buyTarget); t && t->padShown && (now - buyLabelAt < 1.0 || affordable(t->cost))) return true;
        return cheapestPad() != nullptr;
    }
    void buy() {
        Station* t = find(buyTarget);
        if (!t || !t->padShown || (now - buyLabelAt >= 1.0 && !affordable(t->cost))) {
            t = cheapestPad();
            if (!t) return;
            buyTarget = t->comp;
            buyLabel = t->price ? t->price->text : "";
            buyLabelAt = now;
            stepOff = false;
        }
        if (stepOff) {
            walkTo(stepOffTo);
            if (at(stepOffTo) || !t->contains(me, 0.4f)) stepOff = false;
            return;
        }
        const bool on = standOn(*t);
        busyUntil = now + 0.5;  // on the way: the queue can wait a few seconds
        const std::string label = t->price ? t->price->text : "";
        if (label != buyLabel) {
            buyLabel = label;
            buyLabelAt = now;
        }
        // On the pad and nothing counts down: a pad sells once per visit (an upgrade's next
        // level), so step off and on again.
        if (on && now - buyLabelAt > 1.0) {
            stepOff = true;
            stepOffTo = offPoint(*t);
            buyLabelAt = now;
        }
    }

    // ---- garbage ---------------------------------------------------------------------------------------

    bool handsFreeForGarbage() const { return carriedStock() == 0; }
    bool wantsGarbage() {
        if (trashing.phase != Phase::None || carried[kindIndex(ItemType::Garbage)] > 0) return true;
        return handsFreeForGarbage() && bin && tableWithGarbage(true);
    }
    bool wantsTidy() {
        if (trashing.phase != Phase::None || carried[kindIndex(ItemType::Garbage)] > 0) return true;
        return handsFreeForGarbage() && bin && tableWithGarbage(false);
    }
    void setTrash(Phase p) { trashing.set(p, now, carriedTotal); }
    void clearGarbage() {
        const int garbage = carried[kindIndex(ItemType::Garbage)];
        if (trashing.phase == Phase::None) {
            if (garbage > 0) {
                setTrash(Phase::Dump);
            } else if (Station* t = tableWithGarbage(false)) {
                trashTable = t->comp;
                setTrash(Phase::Collect);
            } else {
                return;
            }
        }
        trashing.watch(now, carriedTotal);
        if (trashing.phase == Phase::Collect) {
            Station* t = find(trashTable);
            if (!t || !t->bought || carriedStock() > 0) return setTrash(garbage > 0 ? Phase::Dump : Phase::None);
            if (!standOn(*t)) return;
            // The table hands one piece a tick to whoever touched it last.
            if (t->items[kindIndex(ItemType::Garbage)] == 0) return setTrash(garbage > 0 ? Phase::Dump : Phase::None);
            if (now - trashing.since > 4) {
                coolDown(t->comp.get(), 20);
                setTrash(garbage > 0 ? Phase::Dump : Phase::None);
            }
            return;
        }
        // Dump
        if (!bin || carriedTotal == 0) return setTrash(Phase::None);
        standOn(*bin);
        if (now - trashing.since > 6) setTrash(Phase::None);
    }

    // ---- staff -----------------------------------------------------------------------------------------

    std::vector<PanelOffer>& offersOf(const Station& s) { return s.kind == Kind::HrOffice ? hrOffers : managerOffers; }
    bool& seenOf(const Station& s) { return s.kind == Kind::HrOffice ? hrSeen : managerSeen; }

    /// The offer to take now: the cheapest price we can pay that was not just refused.
    PanelOffer* bestOffer(std::vector<PanelOffer>& offers) {
        PanelOffer* best = nullptr;
        for (PanelOffer& o : offers)
            if (o.seen && now >= o.refusedUntil && affordable(o.price) && (!best || o.price.high < best->price.high))
                best = &o;
        return best;
    }
    Station* officeToVisit() {
        for (Station* s : offices) {
            if (!s->bought) continue;
            if (!seenOf(*s) || bestOffer(offersOf(*s))) return s;
        }
        return nullptr;
    }
    bool wantsStaff() { return (openPanel() && bestOffer(*openPanel())) || officeToVisit(); }
    void staff() {
        if (std::vector<PanelOffer>* offers = openPanel()) {
            standStill();
            for (PanelOffer& o : *offers) {
                o.seen = true;
                o.price = o.text && shown(o.text.get()) ? readMoney(o.text->text) : Amount{};
            }
            (offers == &hrOffers ? hrSeen : managerSeen) = true;
            if (UiButton* b = pendingClick.get()) {
                if (now - pendingAt < 0.2) return;
                // The price did not move: the panel refused (no employee to upgrade yet).
                for (PanelOffer& o : *offers)
                    if (o.button.get() == b && o.text && o.text->text == pendingText) o.refusedUntil = now + 30;
                pendingClick.reset();
            }
            if (PanelOffer* o = bestOffer(*offers)) {
                busyUntil = now + 0.5;
                pendingText = o->text ? o->text->text : "";
                pendingClick = o->button;
                pendingAt = now;
                o->button->click();
            }
            return;
        }
        Station* office = find(officeTarget);
        if (!office || !office->bought || (seenOf(*office) && !bestOffer(offersOf(*office)))) {
            office = officeToVisit();
            if (!office) return;
            officeTarget = office->comp;
            officeArrivedAt = -1;
            stepOff = false;
        }
        if (stepOff) {
            walkTo(stepOffTo);
            if (at(stepOffTo) || !office->contains(me, 0.4f)) stepOff = false;
            return;
        }
        busyUntil = now + 0.5;
        if (!standOn(*office)) return;
        // A panel opens on the way in only: in and out again.
        if (officeArrivedAt < 0) officeArrivedAt = now;
        if (now - officeArrivedAt > 1.0) {
            stepOff = true;
            stepOffTo = offPoint(*office);
            officeArrivedAt = -1;
        }
    }

    // ---- what no shelf takes ---------------------------------------------------------------------

    bool wantsThrowAway() {
        if (carriedTotal == 0) throwAway = false;
        return throwAway && bin;
    }
    bool wantsUnload() {
        const ItemType k = carriedKind();
        if (!bin || k == ItemType::None || k == ItemType::Garbage || roomiestShelf(k)) {
            leftoverSince = -1;
            return false;
        }
        if (leftoverSince < 0) leftoverSince = now;
        return now - leftoverSince > 10;
    }
    void unload() { standOn(*bin); }

    // ---- nothing to do ---------------------------------------------------------------------------

    bool wantsWait() { return true; }
    void wait() {
        if (registerDesk && !cashierAtDesk) standOn(*registerDesk);
        else standStill();
    }

    // =============================================================================================

    void decide() {
        const auto& goals = kGoalsTable();
        if (goalCounts.empty()) goalCounts.assign(goals.size(), 0);
        // A goal in the middle of something that must not be cut short (a count-down on a pad)
        // goes on while it still wants to.
        if (goalIndex >= 0 && now < busyUntil && now - goalSince < kLongestErrand && !queueTooLong() &&
            (this->*goals[goalIndex].wants)()) {
            ++goalCounts[goalIndex];
            (this->*goals[goalIndex].act)();
            return;
        }
        // Each goal says whether it wants to act. The first that does acts, unless one further
        // down has wanted to for so long that it goes first (the last, waiting, never asks).
        if (wantingSince.empty()) wantingSince.assign(goals.size(), -1);
        int chosen = -1, starved = -1;
        for (std::size_t i = 0; i < goals.size(); ++i) {
            if (!(this->*goals[i].wants)()) {
                wantingSince[i] = -1;
                continue;
            }
            if (wantingSince[i] < 0) wantingSince[i] = now;
            if (chosen < 0) chosen = static_cast<int>(i);
            else if (i + 1 < goals.size() && now - wantingSince[i] > kKeptWaiting &&
                     (starved < 0 || wantingSince[i] < wantingSince[starved]))
                starved = static_cast<int>(i);
        }
        if (starved >= 0) chosen = starved;
        if (chosen < 0) return;
        const Goal& g = goals[chosen];
        wantingSince[chosen] = now;
        if (chosen != goalIndex) {
            // A goal given up leaves no errand half-remembered behind.
            if (goalIndex >= 0) leave(goals[goalIndex]);
            goalIndex = chosen;
            goal = g.name;
            goalSince = now;
        }
        ++goalCounts[chosen];
        (this->*g.act)();
    }
    void leave(const Goal& g) {
        if (g.act == &Impl::buy) buyTarget.reset();
        if (g.act == &Impl::staff) officeTarget.reset();
        stepOff = false;
    }

    static const std::vector<Goal>& kGoalsTable();

    void play() {
        now = engine.clock().frameTime;
        if (frames % kRescanEvery == 0 || engine.scenes().activeScene() != scene) rescan();
        if (frames % kDecideEvery == 0) {
            look();
            decide();
        } else if (player) {
            me = player->gameObject()->position();
        }
        ++frames;
        const glm::vec2 stick = steer();
        for (const auto& j : sticks)
            if (UiJoystick* js = j.get()) js->setInput(stick.x, stick.y);
    }
};

const std::vector<AutoPlayer::Impl::Goal>& AutoPlayer::Impl::kGoalsTable() {
    // First come, first served: the first goal that wants to act does, every decision.
    static const std::vector<Goal> goals = {
        {"start", &Impl::wantsStart, &Impl::pressStart},
        {"tutorial", &Impl::wantsTutorial, &Impl::followTutorial},
        {"serve", &Impl::wantsServe, &Impl::serve},
        {"bills", &Impl::wantsBills, &Impl::collectBills},
        {"buy", &Impl::wantsBuy, &Impl::buy},
        {"garbage", &Impl::wantsGarbage, &Impl::clearGarbage},
        {"throw", &Impl::wantsThrowAway, &Impl::unload},
        {"stock", &Impl::wantsStock, &Impl::stock},
        {"staff", &Impl::wantsStaff, &Impl::staff},
        {"restock", &Impl::wantsRestock, &Impl::stock},
        {"tidy", &Impl::wantsTidy, &Impl::clearGarbage},
        {"pocket", &Impl::wantsAnyBill, &Impl::collectBills},
        {"unload", &Impl::wantsUnload, &Impl::unload},
        {"wait", &Impl::wantsWait, &Impl::wait},
    };
    return goals;
}

AutoPlayer::AutoPlayer(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}
AutoPlayer::~AutoPlayer() = default;

void AutoPlayer::play() { impl_->play(); }

const std::string& AutoPlayer::goal() const { return impl_->goal; }

std::string AutoPlayer::goalCounts() const {
    std::string out;
    const auto& goals = Impl::kGoalsTable();
    for (std::size_t i = 0; i < goals.size(); ++i) {
        if (!out.empty()) out += ' ';
        out += goals[i].name;
        out += ' ';
        out += std::to_string(i < impl_->goalCounts.size() ? impl_->goalCounts[i] : 0);
    }
    return out;
}

}  // namespace sp::sim

// The level checker on one small clean store (tests/game/levels/CheckedStore.json), broken one
// way per case: exactly that fault is reported, with its check, its object and what it means.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include <unistd.h>

#include "game/level/LevelChecker.h"

namespace sp::game {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Feeds store scenes to LevelChecker and compares the problems it returns with the expected ones.
// The clean document is parsed once and shared read-only; a case copies it, changes the copy,
// mostly through byId and comp, and hands it to checkDocument. Each row of the fault table expects
// exactly one problem, while a short list of harmless changes expects none. The folder tests write
// the Boot, LoadScene and Store scenes into a temporary directory and run checkDirectory over it.
const json& cleanStore() {
    // Parsed on the first call only. If the file cannot be read or parsed, json::parse throws, the
    // static stays uninitialised and the next call tries again.
    static const json doc = [] {
        std::ifstream in(std::string(STACKSHOP_SOURCE_DIR) + "/tests/game/levels/CheckedStore.json");
        return json::parse(in);
    }();
    return doc;
}

// The object (or template) with scene id `id`, anywhere in the document.
json& byId(json& doc, const std::string& id) {
    // Depth-first search that stops at the first match. It is a std::function so that the lambda
    // can call itself by name.
    std::function<json*(json&)> find = [&](json& o) -> json* {
        // is_object() has to come first, because value() throws on anything else. Asking for a
        // name as well skips entries that carry an id but are no scene object.
        if (o.is_object() && o.value("id", "") == id && o.contains("name")) return &o;
        // Only containers are walked: iterating a json number or string yields the value itself
        // once, so without this test find would call itself forever.
        if (o.is_object() || o.is_array())
            for (auto& v : o)
                if (json* f = find(v)) return f;
        return nullptr;
    };
    json* f = find(doc);
    // A misspelt id ends the test here instead of leaving the document unbroken, which would look
    // like a checker that missed the fault.
    if (!f) throw std::runtime_error("the fixture has no \"" + id + "\"");
    return *f;
}

// The first component of `type` on the object `id`.
json& comp(json& doc, const std::string& id, const std::string& type) {
    // The result points into doc, so it holds only until the array around it is changed. An object
    // without components gets a null entry from operator[], the loop runs zero times, and the
    // throw below follows.
    for (json& c : byId(doc, id)["components"])
        if (c["type"] == type) return c;
    throw std::runtime_error("\"" + id + "\" has no " + type);
}

// Streamed into the assertions, so it runs only when one fails and then lists all the problems
// found, one to a line.
std::string shown(const std::vector<LevelProblem>& problems) {
    std::string out;
    for (const LevelProblem& p : problems) out += "  [" + p.check + "] " + p.text() + "\n";
    return out;
}

// The baseline for the fault table: "exactly one problem" proves something about a row's change
// only while the unchanged store gives none.
TEST(LevelCheckerTest, TheCleanStoreHasNoProblem) {
    const auto problems = LevelChecker::checkDocument(cleanStore(), "Store.json");
    EXPECT_TRUE(problems.empty()) << shown(problems);
}

struct Fault {
    // Doubles as the test's name in the suite, so it must be unique and made of letters, digits
    // and underscores.
    const char* name;
    std::function<void(json&)> breakIt;
    const char* check;
    // Compared in full, whereas says only has to occur somewhere in the message. It is empty for
    // the problem reported under "load".
    const char* object;  // where the problem is said to be
    const char* says;    // a part of its message
};

// GoogleTest prints a parameter through this operator; without it a failing row would be shown as
// raw bytes.
std::ostream& operator<<(std::ostream& os, const Fault& f) { return os << f.name; }

class LevelCheckerFaultTest : public ::testing::TestWithParam<Fault> {};

TEST_P(LevelCheckerFaultTest, IsReportedAloneWithItsObject) {
    const Fault& f = GetParam();
    // A copy, because the parsed document is shared by all the rows and one row's damage must not
    // reach the next.
    json doc = cleanStore();
    f.breakIt(doc);
    const auto problems = LevelChecker::checkDocument(doc, "Store.json");
    // ASSERT rather than EXPECT: front() on an empty vector is undefined, so the test has to stop
    // here when nothing was reported.
    ASSERT_EQ(problems.size(), 1u) << shown(problems);
    const LevelProblem& p = problems.front();
    EXPECT_EQ(p.check, f.check) << shown(problems);
    EXPECT_EQ(p.file, "Store.json");
    EXPECT_EQ(p.object, f.object) << shown(problems);
    EXPECT_NE(p.message.find(f.says), std::string::npos) << shown(problems);
}

// Each row changes as little as gives one problem. A reference set to null and one whose key is
// erased both count as "not set". The numbers in the messages follow from the change: dropping the
// last of 15 bills of 10 leaves 140, and an interval of 4 s less 2 s twice leaves 0 s.
const Fault kFaults[] = {
    {"DuplicateShelfId", [](json& d) { comp(d, "cardShelf", "Shelf")["ID"] = 1; }, "ids", "CardShelf",
     "Shelf ID 1 is also the ID of ComicShelf"},
    {"MachineWithoutAITarget", [](json& d) { comp(d, "comicMachine", "Machine")["AITarget"] = nullptr; }, "references",
     "ComicMachine", "Machine.AITarget is not set"},
    {"UnsetSeatEntry", [](json& d) { comp(d, "table", "GameTable")["CustomerPlacers"][1] = nullptr; }, "references",
     "PokerTable", "GameTable.CustomerPlacers[1] is not set"},
    {"CustomerLookWithoutBubble", [](json& d) { comp(d, "shopper", "Customer").erase("CharacterCanvas"); },
     "references", "template \"shopper\": Customer", "Customer.CharacterCanvas is not set"},
    {"PlayersBubbleWithoutText", [](json& d) { comp(d, "playerBubble", "UICharacterCanvas").erase("TxtItemAmount"); },
     "references", "PlayerBubble", "the player's bubble has no TxtItemAmount"},
    {"CustomersBubbleWithoutPicture", [](json& d) { comp(d, "shopperBubble", "UICharacterCanvas").erase("ImgItem"); },
     "references", "template \"shopper\": Customer/Bubble", "a customer's bubble has no ImgItem"},
    {"SeatWithoutGarbageSpot", [](json& d) { comp(d, "seat0", "ItemPlacer")["Placer"] = nullptr; }, "seats",
     "PokerTable", "seat 0 (PokerTable/Active/Seat0) links to no garbage spot"},
    {"GarbageSpotWithoutThirdObject", [](json& d) { comp(d, "spot1", "ItemPlacer").erase("Placer"); }, "seats",
     "PokerTable", "its garbage spot PokerTable/Active/GarbageSpot1 links to no object"},
    {"SeatOutsideTheTablesVolume",
     [](json& d) {
         // The position is local and the message gives the world one: x 2.5 here is reported as
         // 7.5, the seat's parents making up the rest.
         byId(d, "seat1")["position"] = {2.5, 0, 0};
     },
     "seats", "PokerTable", "seat 1 (PokerTable/Active/Seat1) at (7.5, 0, 0) lies outside the table's trigger volume"},
    {"CashierSpotOutsideTheDesk",
     [](json& d) {
         // The expected text leaves out the coordinates, so this row does not depend on where the
         // point ends up in the world.
         byId(d, "casierPlace")["position"] = {0.5, 0, 1.5};
     },
     "register", "CashRegister", "lies outside the register's trigger volume"},
    {"ShelfTargetOnAnObstacle",
     [](json& d) {
         // The crate stands exactly on the point the message names as the shelf's AITarget. In
         // these brace lists, pairs that begin with a string make an object; the extra braces
         // around the component make an array of one.
         d["objects"].push_back({{"name", "Crate"},
                                 {"position", {0, 0, -1.3}},
                                 {"components", {{{"type", "NavSurface"}, {"size", {1, 1, 1}}, {"obstacle", true}}}}});
     },
     "reachable", "ComicShelf/AITarget", "the shelf's AITarget at (0, 0, -1.3) is off the walkable floor"},
    {"TrashBoxOnAnIsland",
     [](json& d) {
         // If size is the full extent around the position, the top lies at -0.1 + 0.2 / 2 = 0,
         // level with the trash box put on it. The box then has floor beneath it, so the fault is
         // a missing route and not a spot off the floor.
         d["objects"].push_back({{"name", "Island"},
                                 {"position", {30, -0.1, 0}},
                                 {"components", {{{"type", "NavSurface"}, {"size", {4, 0.2, 4}}}}}});
         // Moving the box takes its child AITarget along, and the problem is reported on that
         // child.
         byId(d, "trashBox")["position"] = {30, 0, 0};
     },
     "reachable", "TrashBox/AITarget",
     "cannot be reached on the navigation mesh from the player's start (Player at (0, 0, -6)) nor from AIParent"},
    {"CashierWaitsOnAnIsland",
     [](json& d) {
         d["objects"].push_back({{"name", "Island"},
                                 {"position", {30, -0.1, 0}},
                                 {"components", {{{"type", "NavSurface"}, {"size", {4, 0.2, 4}}}}}});
         // Here the start of the route moves and not its end: the problem is filed under the
         // CasierPlacer, which has stayed where it was.
         byId(d, "casier")["position"] = {30, 0, 0};
     },
     "reachable", "CashRegister/CasierPlacer",
     "the CasierPlacer at (0.5, 0, 4) cannot be reached on the navigation mesh from the cashier's place (Casier at "
     "(30, 0, 0))"},
    // Spots 1 to 3 are on the floor; the fourth, at its edge, is not, nor are the two beyond it:
    // one problem for the queue.
    {"QueueLongerThanTheFloor", [](json& d) { comp(d, "levelManager", "LevelManager")["MaxCustomerCapacity"] = 6; },
     "reachable", "CashRegister/CustomerPlacer",
     "queue spot 4 of 6 at (0, 0, 10) is off the walkable floor (the nearest walkable point is (0, 0.1, 9.7)): a "
     "character sent there never arrives; the same goes for queue spots 5, 6"},
    {"KindWithoutTemplate", [](json& d) { comp(d, "pools", "ObjectPoolingManager")["Items"].erase(1); },
     "item templates", "Pools", "no template in Items is of kind GameCard, which shelf CardShelf uses"},
    {"ItemTemplateOfTheWrongClass",
     [](json& d) {
         // The new template claims the kind GameCard but carries a ComicBook component, so the two
         // statements about its class disagree.
         d["templates"].push_back(
             {{"id", "oddCard"},
              {"name", "OddCard"},
              {"components", {{{"type", "ComicBook"}, {"ItemType", "GameCard"}, {"ItemSprite", "GameCard"}}}}});
         // Replaces the entry that KindWithoutTemplate erases. The kind GameCard thus stays
         // listed, and only the wrong class is left to report.
         comp(d, "pools", "ObjectPoolingManager")["Items"][1] = {{"template", "oddCard"}};
     },
     "item templates", "Pools", "Items[1] (template \"oddCard\") says ItemType GameCard but is a ComicBook"},
    {"PileShortOf150", [](json& d) { byId(d, "startMoney")["children"].erase(14); }, "tutorial", "StartMoney",
     "worth 140 (14 bills of 10)"},
    {"BillNobodyCanPickUp",
     [](json& d) {
         json& bill = byId(d, "bill3");
         bill["components"].erase(0);
         // The erase above moved the remaining components down by one, so index 0 is now the
         // former second component.
         bill["components"][0]["PickupVolume"] = nullptr;
     },
     "tutorial", "StartMoney/Bill3", "no trigger volume"},
    {"FirstBuysCostMoreThanThePile", [](json& d) { comp(d, "comicShelf", "Shelf")["Cost"] = 200; }, "tutorial",
     "Player", "cost 200 together"},
    {"MachineBeforeItsShelfInTheFile",
     [](json& d) {
         json& objects = d["objects"];
         for (std::size_t i = 0; i < objects.size(); ++i)
             if (objects[i]["id"] == "comicMachine") {
                 // Must be a copy: after the erase, a reference to this slot would show the next
                 // object instead.
                 json machine = objects[i];
                 objects.erase(i);
                 // Searches from the start again, since the erase has shifted the indices behind
                 // it.
                 for (std::size_t j = 0; j < objects.size(); ++j)
                     if (objects[j]["id"] == "comicShelf") {
                         // The machine takes the shelf's index and the shelf moves up by one.
                         // Returning at once keeps the outer loop from meeting the machine again.
                         objects.insert(objects.begin() + static_cast<std::ptrdiff_t>(j), machine);
                         return;
                     }
             }
     },
     "tutorial", "Player", "the tutorial's machine comes before its shelf"},
    {"UpgradesOutrunTheInterval", [](json& d) { comp(d, "comicMachine", "Machine")["_produceItemDuration"] = 4; },
     "timings", "ComicMachine", "its upgrade pad ComicMachineUpgrade takes 2 s off twice, leaving 0 s"},
    {"NoDelayBetweenCustomers", [](json& d) { comp(d, "levelManager", "LevelManager")["CustomerDelayTime"] = 0; },
     "timings", "LevelManager", "CustomerDelayTime is 0 s"},
    {"PadNoPurchaseShows", [](json& d) { comp(d, "table", "GameTable")["NextObject"] = json::array(); }, "unlock chain",
     "CardShelf", "this Shelf never shows"},
    {"UpgradePadBeforeItsMachine",
     [](json& d) {
         // Both changes are needed. With the machine left as it is in the clean store, bought from
         // the start, an active pad is no fault, as the test of harmless layouts shows.
         comp(d, "comicMachine", "Machine")["CurrentState"] = "Passive";
         byId(d, "comicUpgrade")["active"] = true;
     },
     "unlock chain", "ComicMachineUpgrade", "this upgrade pad shows before its machine ComicMachine is bought"},
    {"CardShelfBeforeAnyTable",
     [](json& d) {
         // Clearing this list alone would leave the card shelf never shown, as in
         // PadNoPurchaseShows. Hanging it on the machine makes it buyable again, but with no table
         // bought before it.
         comp(d, "table", "GameTable")["NextObject"] = json::array();
         comp(d, "comicMachine", "Machine")["NextObject"].push_back({{"ref", "cardShelf"}});
     },
     "card shelves", "CardShelf", "can be bought while no game table is active"},
    {"BillTemplateWithoutPickupVolume", [](json& d) { comp(d, "money", "Money").erase("PickupVolume"); }, "pools",
     "template \"money\": Money", "has no PickupVolume"},
    {"CustomerWantingNothing", [](json& d) { comp(d, "shopper", "Customer")["ItemCapacity"] = 0; }, "pools",
     "template \"shopper\": Customer", "ItemCapacity 0"},
    // The loader itself refuses a pool template without its component: one problem, at its place.
    {"EmployeeTemplateWithoutEmployee", [](json& d) { comp(d, "worker", "Employee")["type"] = "Customer"; }, "load", "",
     "EmployeeTemplate: template \"worker\" has no Employee component"},
    {"UnknownSprite", [](json& d) { comp(d, "shopperImg", "UiImage")["sprite"] = "Smile"; }, "sprites",
     "template \"shopper\": Customer/Bubble/ImgItem", "UiImage.sprite \"Smile\" names no picture"},
    {"MisspeltBubble", [](json& d) { comp(d, "levelManager", "LevelManager")["SprHappy"] = "Hapy"; }, "sprites",
     "LevelManager", "LevelManager.SprHappy \"Hapy\" names no picture"},
};

INSTANTIATE_TEST_SUITE_P(Faults, LevelCheckerFaultTest, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

// Changes a designer may make that are no fault: the checker stays quiet about them.
TEST(LevelCheckerTest, LayoutsTheGameCopesWithAreNoProblem) {
    struct Case {
        // Used only for the trace of a failure, so unlike Fault::name it may contain spaces.
        const char* name;
        std::function<void(json&)> change;
    };
    // These rows sit just on the allowed side of faults above. A queue of 3 fits, for example,
    // while in the row with 6 the fourth spot is the first one off the floor.
    const Case cases[] = {
        {"upgrade pad shown from the start beside its machine bought from the start",
         [](json& d) { byId(d, "comicUpgrade")["active"] = true; }},
        {"card shelf shown from the start beside a table bought from the start",
         [](json& d) {
             // With the table active from the start, the card shelf may be too;
             // CardShelfBeforeAnyTable is the same shelf without that table.
             comp(d, "table", "GameTable")["CurrentState"] = "Active";
             byId(d, "cardShelf")["active"] = true;
         }},
        {"a queue that just fits the floor",
         [](json& d) { comp(d, "levelManager", "LevelManager")["MaxCustomerCapacity"] = 3; }},
        {"the starting pile in two stacks",
         [](json& d) {
             json& bills = byId(d, "startMoney")["children"];
             json stack = {{"name", "Stack"}, {"position", {0, 0, 1}}, {"children", json::array()}};
             // Of the 15 bills, 5 move into the stack and 10 stay. The total is still 150, but
             // part of it now lies one level deeper, so counting direct children alone would fall
             // short.
             while (bills.size() > 10) {
                 stack["children"].push_back(bills.back());
                 bills.erase(bills.size() - 1);
             }
             // Added only after the loop; any earlier, back() would return the stack itself.
             bills.push_back(stack);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json doc = cleanStore();
        c.change(doc);
        const auto problems = LevelChecker::checkDocument(doc, "Store.json");
        EXPECT_TRUE(problems.empty()) << shown(problems);
    }
}

// A folder: its files one by one, then the scene loader's list against the files there.
class LevelCheckerFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep test processes that run at the same time out of each
        // other's folders.
        dir = fs::temp_directory_path() / ("level-checker-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        write("Boot.json", R"({"objects": [{"name": "SceneLoader", "components": [{"type": "SceneLoader",
            "allScenes": ["Boot", "LoadScene", "Store"]}]}]})");
        write("LoadScene.json",
              R"({"objects": [{"name": "Loader", "components": [{"type": "LoadingSceneManager"}]}]})");
        write("Store.json", cleanStore().dump());
    }
    // remove_all accepts a folder that is already gone, which matters because the test below also
    // calls TearDown itself.
    void TearDown() override { fs::remove_all(dir); }
    // Replaces any earlier content. The temporary stream closes at the end of the statement, so
    // the text is on disk before the checker reads it.
    void write(const std::string& name, const std::string& text) const { std::ofstream(dir / name) << text; }
    std::string file(const std::string& name) const { return (dir / name).string(); }

    fs::path dir;
};

TEST_F(LevelCheckerFolderTest, TheScenesTieTogether) {
    const auto problems = LevelChecker::checkDirectory(dir.string());
    EXPECT_TRUE(problems.empty()) << shown(problems);
}

TEST_F(LevelCheckerFolderTest, EachFaultOfTheFolderNamesItsFile) {
    struct Case {
        const char* name;
        std::function<void()> breakIt;
        std::string file;
        const char* says;
    };
    const Case cases[] = {
        {"missing loader scene", [&] { fs::remove(dir / "LoadScene.json"); }, file("Boot.json"),
         "there is no LoadScene.json here"},
        {"a name with no file",
         [&] {
             // LoadScene.json stays in the folder although the list no longer names it; that adds
             // no second problem.
             write("Boot.json", R"({"objects": [{"name": "SceneLoader", "components": [{"type": "SceneLoader",
                 "allScenes": ["Boot", "Shop", "Store"]}]}]})");
         },
         file("Boot.json"), "SceneLoader.allScenes names \"Shop\", but there is no Shop.json here"},
        {"boots into a scene that is no level",
         [&] {
             write("Boot.json", R"({"objects": [{"name": "SceneLoader", "components": [{"type": "SceneLoader",
                 "allScenes": ["Store", "Boot"]}]}]})");
         },
         file("Boot.json"), "\"Boot\", which has no LevelManager"},
        // A broken file is one problem at its place, and the other files are still checked.
        {"bad JSON", [&] { write("Store.json", "{\"objects\": [\n  {\"name\": \"Shelf\",]\n}"); }, file("Store.json"),
         "the game refuses this file: line 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores all three files, so a case never sees what the one before it removed or
        // overwrote.
        SetUp();
        c.breakIt();
        const auto problems = LevelChecker::checkDirectory(dir.string());
        // A failure here leaves the whole test and skips the remaining cases; GoogleTest still
        // calls TearDown, so the folder is removed.
        ASSERT_EQ(problems.size(), 1u) << shown(problems);
        EXPECT_EQ(problems[0].file, c.file);
        EXPECT_NE(problems[0].message.find(c.says), std::string::npos) << shown(problems);
        TearDown();
    }
}

}  // namespace
}  // namespace sp::game

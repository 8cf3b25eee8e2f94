// Scene files: refusal of broken files with file, location and reason; templates; scene loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/SceneFile.h"
#include "platform/SceneManager.h"

using namespace sp;
namespace fs = std::filesystem;

namespace {

// Counts awake() calls over all Holders in the process. Tests use it to tell that a refused file
// ran no hook and that a template does not wake until it is copied.
int gAwakes = 0;

// Has one field for each kind of value the tests load: whole number, float, vector, reference to
// an object, reference to a component, list of references, and template.
class Holder : public Component {
public:
    int count = 0;
    float speed = 1;
    glm::vec3 offset{0};
    WeakRef<GameObject> target;
    WeakRef<Holder> peer;
    std::vector<WeakRef<GameObject>> spots;
    std::shared_ptr<const Prefab> prefab;
    void awake() override { ++gAwakes; }
};

class SceneFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The counter is global and outlives the fixture, so a count left by an earlier test would
        // break the exact comparisons.
        gAwakes = 0;
        // The strings are the keys used in the JSON below, and a key not registered here is
        // refused as an unknown field. nonNegative() applies to the field added just before it,
        // speed, which is what the "negative speed" case relies on; inserting a field between the
        // two would move the rule.
        engine.registry()
            .add<Holder>("Holder")
            .field("count", &Holder::count)
            .field("speed", &Holder::speed)
            .nonNegative()
            .field("offset", &Holder::offset)
            .field("target", &Holder::target)
            .field("peer", &Holder::peer)
            .field("spots", &Holder::spots)
            .field("prefab", &Holder::prefab);
        // Process id plus test name keeps test processes running side by side out of each other's
        // directories.
        dir = fs::temp_directory_path() / ("scenefile-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        // Scene names are looked up in this directory: "Broken" is read from dir/Broken.json,
        // which is the path the errors report.
        engine.scenes().setDirectory(dir.string());
    }
    void TearDown() override { fs::remove_all(dir); }

    // The stream is a temporary, so it is flushed and closed by the end of the statement and a
    // load right after sees the whole text. Writing the same name again replaces the file, which
    // the table-driven tests depend on.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir / (name + ".json")) << text; }

    Engine engine;
    fs::path dir;
};

TEST_F(SceneFileTest, BrokenFilesAreRefusedWithFileLocationAndReasonAndNothingLoads) {
    struct Case {
        const char* what;
        const char* json;
        // Matched as a substring. It is a JSON pointer to the offending value, except for bad
        // JSON, where no tree exists to point into and the place is a line and column. Checks on a
        // whole component, such as collider limits, point at the component and not at one field.
        const char* location;
        // Also a substring, so a case pins only the telling part of the message. For vector,
        // colour and size fields of components the bad element's index stands here, as in "[2]:
        // number out of range", while a transform's index is part of the location, as in
        // /objects/0/position/0.
        const char* reason;
    };
    // The numbers sit just past particular limits. 1e400 does not fit a double; 1e39 does, but
    // exceeds the float maximum of about 3.4e38. 2147483648 is one more than the largest int, and
    // 18446744073709551615 is 2^64 - 1, which would turn into -1 if simply cut down to an int.
    // World limits apply after parents are combined: radius 60 under scale 100 is 12000 across,
    // and two nested offsets of 6000 put the child at 12000, though no single number in either
    // file is over 10000.
    const Case cases[] = {
        {"missing reference",
         R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "Holder", "target": {"ref": "nope"}}]}]})",
         "/objects/0/components/0/target", "no object with id \"nope\""},
        {"wrong field type",
         R"({"objects": [{"name": "A"}, {"name": "B", "components": [{"type": "Holder", "count": "three"}]}]})",
         "/objects/1/components/0/count", "expected a whole number, got string"},
        {"unknown component",
         R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Holdr"}]}]}]})",
         "/objects/0/children/0/components/0/type", "unknown component type \"Holdr\""},
        {"unknown field", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "cuont": 1}]}]})",
         "/objects/0/components/0/cuont", "\"Holder\" has no field \"cuont\""},
        {"reference to an object without the component",
         R"({"objects": [{"id": "a", "name": "A"}, {"name": "B", "components": [{"type": "Holder", "peer": {"ref": "a"}}]}]})",
         "/objects/1/components/0/peer", "object 'a' has no Holder"},
        {"broken template",
         R"({"objects": [{"name": "A", "components": [{"type": "Holder"}]}],
             "templates": [{"id": "t", "name": "T", "components": [{"type": "Holder", "speed": true}]}]})",
         "/templates/0/components/0/speed", "expected a number"},
        {"duplicate id", R"({"objects": [{"id": "a", "name": "A"}, {"id": "a", "name": "B"}]})", "/objects/1/id",
         "duplicate id"},
        {"bad JSON", "{\"objects\": [\n  {\"name\": \"A\",}\n]}", "line 2, column", "parse error"},
        // Numbers: too large for a double, beyond float range, not fitting an int, negative.
        {"number too large for a double", R"({"objects": [{"name": "A"}, {"name": "B", "position": [0, 1e400, 0]}]})",
         "/objects/1/position/1", "number 1e400 is too large"},
        {"position beyond float range", R"({"objects": [{"name": "A", "position": [1e39, 0, 0]}]})",
         "/objects/0/position/0", "beyond what a float holds"},
        {"yaw beyond float range", R"({"objects": [{"name": "A", "rotation": -1e308}]})", "/objects/0/rotation",
         "beyond what a float holds"},
        {"scale beyond float range", R"({"objects": [{"name": "A", "scale": [1, 1e308, 1]}]})", "/objects/0/scale/1",
         "beyond what a float holds"},
        {"vector field beyond float range",
         R"({"objects": [{"name": "A", "components": [{"type": "Holder", "offset": [0, 0, 1e39]}]}]})",
         "/objects/0/components/0/offset", "[2]: number out of range"},
        {"colour beyond float range",
         R"({"objects": [{"name": "A", "components": [{"type": "UiImage", "color": [1, -1e308, 1, 1]}]}]})",
         "/objects/0/components/0/color", "[1]: number out of range"},
        {"UI anchor beyond float range",
         R"({"objects": [{"name": "A", "components": [{"type": "UiText", "anchor": [1e39, 0.5]}]}]})",
         "/objects/0/components/0/anchor", "[0]: number out of range"},
        {"UI size beyond float range",
         R"({"objects": [{"name": "A", "components": [{"type": "UiButton", "size": [100, 1e39]}]}]})",
         "/objects/0/components/0/size", "[1]: number out of range"},
        {"whole number that wraps", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "count": 18446744073709551615}]}]})",
         "/objects/0/components/0/count", "whole number out of range: 18446744073709551615"},
        {"whole number past int", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "count": 2147483648}]}]})",
         "/objects/0/components/0/count", "whole number out of range: 2147483648"},
        {"enum number that wraps",
         R"({"objects": [{"name": "A", "components": [{"type": "Shape", "kind": 18446744073709551615}]}]})",
         "/objects/0/components/0/kind", "whole number out of range"},
        {"negative speed", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "speed": -5}]}]})",
         "/objects/0/components/0/speed", "may not be negative, got -5"},
        {"negative size", R"({"objects": [{"name": "A", "components": [{"type": "UiText", "size": [-10, 20]}]}]})",
         "/objects/0/components/0/size", "[0]: may not be negative, got -10"},
        {"negative duration", R"({"objects": [{"name": "A", "components": [{"type": "ParticleEffect", "duration": -1}]}]})",
         "/objects/0/components/0/duration", "may not be negative"},
        // What a level can hold.
        {"huge collider", R"({"objects": [{"name": "A", "components": [{"type": "BoxCollider", "size": [1e20, 1, 1]}]}]})",
         "/objects/0/components/0", "collider size (1e+20, 1, 1) in the world is beyond the limit of 10000 units"},
        {"collider made huge by its parent's scale",
         R"({"objects": [{"name": "A", "scale": 100, "children": [{"name": "B", "components": [{"type": "CircleCollider", "radius": 60}]}]}]})",
         "/objects/0/children/0/components/0", "beyond the limit of 10000 units (object \"A/B\")"},
        {"collider far away",
         R"({"objects": [{"name": "A", "components": [{"type": "BoxCollider", "center": [0, 0, 2e4]}]}]})",
         "/objects/0/components/0", "collider centre (0, 0, 20000) in the world is beyond the level's limit of ±10000 units"},
        {"object far away", R"({"objects": [{"name": "A", "position": [6000, 0, 0], "children": [{"name": "B", "position": [6000, 0, 0]}]}]})",
         "/objects/0/children/0/position", "world position (12000, 0, 0) is beyond the level's limit of ±10000 units"},
        {"collider on a layer that does not exist",
         R"({"objects": [{"name": "A", "components": [{"type": "CircleCollider", "layer": 16}]}]})",
         "/objects/0/components/0", "layer 16 is not a collision layer (0 to 15)"},
        {"layer pairs with one missing",
         R"({"objects": [{"name": "A", "components": [{"type": "CollisionLayers", "ignore": [1, 2, 3]}]}]})",
         "/objects/0/components/0", "ignore holds 3 layer numbers; it takes pairs"},
        {"layer pair naming a layer that does not exist",
         R"({"objects": [{"name": "A", "components": [{"type": "CollisionLayers", "ignore": [1, -1]}]}]})",
         "/objects/0/components/0", "layer -1 is not a collision layer"},
        // References.
        {"empty reference", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "target": {"ref": ""}}]}]})",
         "/objects/0/components/0/target", "a reference needs a non-empty id"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write("Broken", c.json);
        // This only requests the load. It stands outside the try, so the error has to come out of
        // step(), where the file is processed.
        engine.scenes().loadScene("Broken");
        try {
            engine.step();
            ADD_FAILURE() << "loaded a broken file";
        } catch (const SceneError& e) {
            EXPECT_EQ(e.file(), (dir / "Broken.json").string());
            EXPECT_NE(e.location().find(c.location), std::string::npos) << e.location();
            EXPECT_NE(e.reason().find(c.reason), std::string::npos) << e.reason();
            // what() must name the file as well, because a log often shows nothing but that text.
            EXPECT_NE(std::string(e.what()).find(e.file()), std::string::npos);
        }
        // One engine serves all the cases, so anything left behind by one refused file would also
        // show up in the cases after it.
        EXPECT_TRUE(engine.roots().empty()) << "nothing of a refused file stays";
        EXPECT_EQ(gAwakes, 0) << "no hook ran for a refused file";
    }
}

// Nesting is bounded before anything recurses over it: objects in objects, and any JSON value
// (a template's are copied whenever a pool grows).
TEST_F(SceneFileTest, DeepNestingIsRefusedWithItsLimit) {
    // Wraps a leaf in the given number of parents, so the tree is levels + 1 objects deep:
    // nestChildren(1) is one "N" holding "Leaf", which makes two levels.
    auto nestChildren = [](int levels) {
        std::string s;
        for (int i = 0; i < levels; ++i) s += R"({"name": "N", "children": [)";
        s += R"({"name": "Leaf"})";
        for (int i = 0; i < levels; ++i) s += "]}";
        return R"({"objects": [)" + s + "]}";
    };
    // Puts that many nested arrays where a template's whole number belongs. The value has the
    // wrong type as well, but the expected reason is the nesting, so the depth check has to come
    // before the type check.
    auto nestValue = [](int levels) {
        return R"({"objects": [{"name": "A"}], "templates": [{"id": "t", "name": "T", "components": [{"type": "Holder", "count": )" +
               std::string(std::size_t(levels), '[') + std::string(std::size_t(levels), ']') + "}]}]}";
    };
    struct Case {
        const char* what;
        std::string json;
        const char* location;
        const char* reason;
    };
    // Two limits are at work. 33 nested objects make only 67 levels of JSON, since each parent
    // adds an object and an array, so that file passes the 256-level check and meets the object
    // limit. With 100000 parents both are exceeded, and the JSON limit must be the one reported.
    const Case cases[] = {
        {"objects one level too deep", nestChildren(SceneFile::kMaxObjectDepth),
         "/objects/0/children/0/children/0", "objects nest deeper than 32 levels"},
        {"objects far too deep (a stack overflow once)", nestChildren(100000), "/objects/0/children/0",
         "nested deeper than 256 levels"},
        {"a template's value far too deep", nestValue(100000), "/templates/0/components/0/count/0/0",
         "nested deeper than 256 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write("Deep", c.json);
        try {
            // Unlike loadScene(), this loads within the call, so the error is thrown here and no
            // step() is needed.
            engine.scenes().loadSceneNow("Deep");
            ADD_FAILURE() << "loaded";
        } catch (const SceneError& e) {
            // rfind with position 0 tests for a prefix. The location of a deeply nested value is
            // itself long, so the expected text covers only its start and a failure prints at most
            // 200 characters.
            EXPECT_EQ(e.location().rfind(c.location, 0), 0u) << e.location().substr(0, 200);
            EXPECT_NE(e.reason().find(c.reason), std::string::npos) << e.reason();
        }
        EXPECT_TRUE(engine.roots().empty());
    }
    // One parent fewer than the refused case: with the leaf this is exactly kMaxObjectDepth
    // objects deep.
    write("Deep", nestChildren(SceneFile::kMaxObjectDepth - 1));
    engine.scenes().loadSceneNow("Deep");
    EXPECT_NE(engine.findByName("Leaf"), nullptr) << "the limit itself loads";
}

TEST_F(SceneFileTest, ControlCharactersFromTheFileAreEscapedInMessages) {
    write("Odd", R"({"objects": [{"name": "A", "components": [{"type": "Hold\u001b[2Jer"}]}]})");
    try {
        engine.scenes().loadSceneNow("Odd");
        ADD_FAILURE() << "loaded";
    } catch (const SceneError& e) {
        const std::string what = e.what();
        EXPECT_EQ(what.find('\x1b'), std::string::npos) << what;
        // The byte must appear as the four visible characters \x1b, so the reader can still see
        // what the file contained.
        EXPECT_NE(what.find("Hold\\x1b[2Jer"), std::string::npos) << what;
    }
}

TEST_F(SceneFileTest, RefusedLoadKeepsTheRunningScene) {
    write("Good", R"({"objects": [{"name": "Kept", "components": [{"type": "Holder"}]}]})");
    write("Bad", R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
    engine.scenes().loadSceneNow("Good");
    engine.scenes().loadScene("Bad");
    // The refusal must come before the old scene is torn down; otherwise "Kept" would be gone and
    // the game left with no scene at all.
    EXPECT_THROW(engine.step(), SceneError);
    ASSERT_NE(engine.findByName("Kept"), nullptr);
    EXPECT_EQ(engine.scenes().activeScene(), "Good");
    EXPECT_THROW(engine.scenes().loadSceneNow("../etc/passwd"), SceneError) << "scene names are plain names";
    // A file that does not exist is reported with the same exception type as a broken one, so a
    // caller needs only one handler.
    EXPECT_THROW(engine.scenes().loadSceneNow("Missing"), SceneError);
}

TEST_F(SceneFileTest, ReferencesResolveForwardAndTemplatesCopyWithInternalReferencesRemapped) {
    // "h" refers to "spot" before that object appears, so references can be resolved only once all
    // objects exist. The template mixes both kinds: "itemChild" lies inside it, while "h" is a
    // scene object outside it.
    write("Level", R"({
      "objects": [
        {"id": "h", "name": "H", "components": [{"type": "Holder", "count": 3, "speed": 2.5,
           "target": {"ref": "spot"}, "spots": [{"ref": "spot"}, null], "prefab": {"template": "item"}}]},
        {"id": "spot", "name": "Spot", "position": [1, 2, 3], "rotation": 90, "scale": 2}
      ],
      "templates": [
        {"id": "item", "name": "Item", "components": [{"type": "Holder", "target": {"ref": "itemChild"},
                                                        "peer": {"ref": "h"}}],
         "children": [{"id": "itemChild", "name": "ItemChild"}]}
      ]})");
    engine.scenes().loadSceneNow("Level");
    auto* h = engine.findByName("H")->getComponent<Holder>();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->count, 3);
    EXPECT_FLOAT_EQ(h->speed, 2.5f);
    EXPECT_EQ(h->target.get(), engine.findByName("Spot"));
    ASSERT_EQ(h->spots.size(), 2u);
    // A null in a list keeps its place as an empty reference, so the positions of the other
    // elements do not shift.
    EXPECT_FALSE(h->spots[1]);
    EXPECT_NEAR(engine.findByName("Spot")->yawDegrees(), 90.0f, 1e-3f);

    GameObject* a = SceneFile::instantiate(engine, *h->prefab);
    // The second copy gets a parent and the first does not. Making two copies also shows that each
    // one's internal reference leads to its own child and not to a shared one.
    GameObject* b = SceneFile::instantiate(engine, *h->prefab, engine.findByName("Spot"));
    auto* ha = a->getComponent<Holder>();
    auto* hb = b->getComponent<Holder>();
    EXPECT_EQ(ha->target.get(), a->children()[0]) << "internal reference points at the copy's own child";
    EXPECT_EQ(hb->target.get(), b->children()[0]);
    EXPECT_EQ(ha->peer.get(), h) << "outside reference points at the scene object";
    EXPECT_EQ(b->parent(), engine.findByName("Spot"));
    // One awake for H and one for each copy. The template's own Holder adds none, since a template
    // is not a live object.
    EXPECT_EQ(gAwakes, 3);
}

TEST_F(SceneFileTest, SceneSwitchKeepsPersistentObjectsAndResolvesReferencesToThem) {
    write("First", R"({"objects": [{"id": "keeper", "name": "Keeper"}, {"name": "Gone"}]})");
    write("Second", R"({"objects": [{"name": "New", "components": [{"type": "Holder", "target": {"ref": "keeper"}}]}]})");
    engine.scenes().loadSceneNow("First");
    // Has to come before the switch: this is what separates "Keeper" from "Gone", which was loaded
    // from the same file.
    engine.dontDestroyOnLoad(engine.findByName("Keeper"));
    auto op = engine.scenes().loadSceneAsync("Second");
    engine.step();
    // The asynchronous load spreads over frames: after one step it has made progress but is not
    // done, and the second step completes it.
    EXPECT_FALSE(op->isDone);
    EXPECT_GT(op->progress, 0.0f);
    engine.step();
    EXPECT_TRUE(op->isDone);
    engine.step();
    EXPECT_EQ(engine.findByName("Gone"), nullptr);
    ASSERT_NE(engine.findByName("New"), nullptr);
    // Second.json has no object with the id "keeper", which would normally be refused as a missing
    // reference. It resolves here because the object that survived from the first scene is still
    // known by its id.
    EXPECT_EQ(engine.findByName("New")->getComponent<Holder>()->target.get(), engine.findByName("Keeper"));
    EXPECT_EQ(engine.scenes().activeScene(), "Second");
}

TEST_F(SceneFileTest, TheActiveSceneStartsWithTheFirstFrameAfterItWentLive) {
    write("First", R"({"objects": [{"name": "A"}]})");
    write("Second", R"({"objects": [{"name": "B"}]})");
    constexpr double dt = 1.0 / 60;
    engine.scenes().loadSceneNow("First");  // before any frame: the first frame is its first
    // The start time is optional and stays empty until a frame of the scene has begun; being
    // loaded is not enough.
    EXPECT_FALSE(engine.scenes().activeSceneStartTime());
    engine.step(dt);
    ASSERT_TRUE(engine.scenes().activeSceneStartTime());
    // The clock advances by dt before the frame counts as begun, so the first frame starts at dt
    // and not at 0.
    EXPECT_NEAR(*engine.scenes().activeSceneStartTime(), dt, 1e-12);

    engine.step(dt);
    engine.scenes().loadScene("Second");
    engine.step(dt);  // frame 3 ends with the switch
    EXPECT_EQ(engine.scenes().activeScene(), "Second");
    EXPECT_FALSE(engine.scenes().activeSceneStartTime()) << "no frame of it has begun";
    // A step length other than dt makes this frame recognisable. Three frames of 1/60 s give 0.05,
    // and this one adds 0.05, so the second scene starts at 0.1.
    engine.step(0.05);
    EXPECT_NEAR(*engine.scenes().activeSceneStartTime(), 3 * dt + 0.05, 1e-12);
    engine.step(dt);
    EXPECT_NEAR(*engine.scenes().activeSceneStartTime(), 3 * dt + 0.05, 1e-12) << "it stays";
    EXPECT_EQ(engine.scenes().history(), (std::vector<std::string>{"First", "Second"}));

    // A game that reloads its level all day keeps the most recent names and a count.
    for (int i = 0; i < 40; ++i) engine.scenes().loadSceneNow(i % 2 ? "First" : "Second");
    // 42 loads are more than the history keeps, so the oldest names have been dropped and the size
    // equals the cap exactly.
    EXPECT_EQ(engine.scenes().history().size(), SceneManager::kHistoryKept);
    // The last round has i = 39, which is odd, so it loaded "First"; the newest name stands at the
    // back.
    EXPECT_EQ(engine.scenes().history().back(), "First");
    // Two loads before the loop plus 40 in it. The count goes on rising after the history has
    // reached its cap.
    EXPECT_EQ(engine.scenes().loadCount(), 42u);
}

}  // namespace

// Scene files: refusal of broken files with file, location and reason; templates; scene loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/SceneFile.h"
#include "platform/SceneManager.h"

using namespace sp;
namespace fs = std::filesystem;

namespace {

int gAwakes = 0;

class Holder : public Component {
public:
    int count = 0;
    float speed = 1;
    WeakRef<GameObject> target;
    WeakRef<Holder> peer;
    std::vector<WeakRef<GameObject>> spots;
    std::shared_ptr<const Prefab> prefab;
    void awake() override { ++gAwakes; }
};

class SceneFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        gAwakes = 0;
        engine.registry()
            .add<Holder>("Holder")
            .field("count", &Holder::count)
            .field("speed", &Holder::speed)
            .field("target", &Holder::target)
            .field("peer", &Holder::peer)
            .field("spots", &Holder::spots)
            .field("prefab", &Holder::prefab);
        dir = fs::temp_directory_path() / ("scenefile-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        engine.scenes().setDirectory(dir.string());
    }
    void TearDown() override { fs::remove_all(dir); }

    void write(const std::string& name, const std::string& text) { std::ofstream(dir / (name + ".json")) << text; }

    Engine engine;
    fs::path dir;
};

TEST_F(SceneFileTest, BrokenFilesAreRefusedWithFileLocationAndReasonAndNothingLoads) {
    struct Case {
        const char* what;
        const char* json;
        const char* location;
        const char* reason;
    };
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write("Broken", c.json);
        engine.scenes().loadScene("Broken");
        try {
            engine.step();
            ADD_FAILURE() << "loaded a broken file";
        } catch (const SceneError& e) {
            EXPECT_EQ(e.file(), (dir / "Broken.json").string());
            EXPECT_NE(e.location().find(c.location), std::string::npos) << e.location();
            EXPECT_NE(e.reason().find(c.reason), std::string::npos) << e.reason();
            EXPECT_NE(std::string(e.what()).find(e.file()), std::string::npos);
        }
        EXPECT_TRUE(engine.roots().empty()) << "nothing of a refused file stays";
        EXPECT_EQ(gAwakes, 0) << "no hook ran for a refused file";
    }
}

TEST_F(SceneFileTest, RefusedLoadKeepsTheRunningScene) {
    write("Good", R"({"objects": [{"name": "Kept", "components": [{"type": "Holder"}]}]})");
    write("Bad", R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
    engine.scenes().loadSceneNow("Good");
    engine.scenes().loadScene("Bad");
    EXPECT_THROW(engine.step(), SceneError);
    ASSERT_NE(engine.findByName("Kept"), nullptr);
    EXPECT_EQ(engine.scenes().activeScene(), "Good");
    EXPECT_THROW(engine.scenes().loadSceneNow("../etc/passwd"), SceneError) << "scene names are plain names";
    EXPECT_THROW(engine.scenes().loadSceneNow("Missing"), SceneError);
}

TEST_F(SceneFileTest, ReferencesResolveForwardAndTemplatesCopyWithInternalReferencesRemapped) {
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
    EXPECT_FALSE(h->spots[1]);
    EXPECT_NEAR(engine.findByName("Spot")->yawDegrees(), 90.0f, 1e-3f);

    GameObject* a = SceneFile::instantiate(engine, *h->prefab);
    GameObject* b = SceneFile::instantiate(engine, *h->prefab, engine.findByName("Spot"));
    auto* ha = a->getComponent<Holder>();
    auto* hb = b->getComponent<Holder>();
    EXPECT_EQ(ha->target.get(), a->children()[0]) << "internal reference points at the copy's own child";
    EXPECT_EQ(hb->target.get(), b->children()[0]);
    EXPECT_EQ(ha->peer.get(), h) << "outside reference points at the scene object";
    EXPECT_EQ(b->parent(), engine.findByName("Spot"));
    EXPECT_EQ(gAwakes, 3);
}

TEST_F(SceneFileTest, SceneSwitchKeepsPersistentObjectsAndResolvesReferencesToThem) {
    write("First", R"({"objects": [{"id": "keeper", "name": "Keeper"}, {"name": "Gone"}]})");
    write("Second", R"({"objects": [{"name": "New", "components": [{"type": "Holder", "target": {"ref": "keeper"}}]}]})");
    engine.scenes().loadSceneNow("First");
    engine.dontDestroyOnLoad(engine.findByName("Keeper"));
    auto op = engine.scenes().loadSceneAsync("Second");
    engine.step();
    EXPECT_FALSE(op->isDone);
    EXPECT_GT(op->progress, 0.0f);
    engine.step();
    EXPECT_TRUE(op->isDone);
    engine.step();
    EXPECT_EQ(engine.findByName("Gone"), nullptr);
    ASSERT_NE(engine.findByName("New"), nullptr);
    EXPECT_EQ(engine.findByName("New")->getComponent<Holder>()->target.get(), engine.findByName("Keeper"));
    EXPECT_EQ(engine.scenes().activeScene(), "Second");
}

}  // namespace

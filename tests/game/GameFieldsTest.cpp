// The game's own fields in scene data: speeds, capacities and durations refuse what would only
// mislead (a negative speed walks the player against the stick), and whole numbers that don't
// fit their field are refused rather than wrapped.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/Game.h"
#include "platform/ComponentRegistry.h"
#include "platform/Engine.h"
#include "platform/SceneFile.h"

using namespace sp;

namespace {

TEST(GameFields, NegativeAndWrappingValuesAreRefusedAtTheirField) {
    struct Case {
        const char* component;  // the component, as scene data writes it
        const char* field;
        const char* reason;
    };
    const Case cases[] = {
        {R"({"type": "Player", "MoveSpeed": -5})", "MoveSpeed", "may not be negative, got -5"},
        {R"({"type": "Player", "RotateSpeed": -1})", "RotateSpeed", "may not be negative"},
        {R"({"type": "Employee", "ItemCapacity": -1})", "ItemCapacity", "may not be negative"},
        {R"({"type": "Customer", "ItemCapacity": 18446744073709551615})", "ItemCapacity",
         "whole number out of range: 18446744073709551615"},
        {R"({"type": "Casier", "TakeItemDuration": -0.5})", "TakeItemDuration", "may not be negative"},
        {R"({"type": "ObjectPoolingManager", "ItemCount": -3})", "ItemCount", "may not be negative"},
        {R"({"type": "AutoDestroy", "delay": -1})", "delay", "may not be negative"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        Engine engine;
        game::registerComponents(engine.registry());
        const auto doc = nlohmann::json::parse(R"({"objects": [{"name": "A", "components": [)" + std::string(c.component) + "]}]}");
        try {
            SceneFile::buildFromJson(engine, doc, "Level.json", "Level");
            ADD_FAILURE() << "loaded";
        } catch (const SceneError& e) {
            EXPECT_EQ(e.location(), std::string("/objects/0/components/0/") + c.field);
            EXPECT_NE(e.reason().find(c.reason), std::string::npos) << e.reason();
        }
        EXPECT_TRUE(engine.roots().empty());
    }
}

}  // namespace

// The desktop draws every picture the game's scene data may name as itself, not as a stand-in.
#include <gtest/gtest.h>

#include "app/desktop/IconPainter.h"
#include "game/ui/SpriteNames.h"

namespace sp::desktop {
namespace {

TEST(DesktopIconPainterTest, EveryPictureTheGameNamesHasItsOwnIcon) {
    for (const game::ItemTypeInfo& kind : game::kItemTypes) {
        if (*kind.sprite) {
            EXPECT_TRUE(IconPainter::known(kind.sprite)) << kind.sprite;
        }
    }
    for (const char* name : game::kSpriteNames) {
        // The panel is the plain rounded rect (bars, backgrounds), drawn without an icon.
        if (std::string_view(name) != "Panel") {
            EXPECT_TRUE(IconPainter::known(name)) << name;
        }
    }
    EXPECT_FALSE(IconPainter::known("Smile"));
}

}  // namespace
}  // namespace sp::desktop

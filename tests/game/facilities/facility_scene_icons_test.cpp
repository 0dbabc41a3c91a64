// The scene's creature icons and held-item markers: their slots, the
// graphics they need first, a slot taken again, unloading and the scene's
// teardown taking whatever the scripts left, and missing members.
#include "facility_fixture.h"

#include "game/facilities/scene/facility_scene_internal.h"
#include "game/graphics/sprites/sprite.h"
#include "game/graphics/sprites/sprite_system.h"
#include "support/assert_counter.h"
#include "support/creature_builder.h"
#include "support/facility_e_board_data.h"

namespace {

using test::FacilityOp;
using test::FacilityScriptBuilder;

// Drives the icon and marker calls of one facility scene directly, while the script engine behind
// it has nothing to run but an end. SetUp writes the graphics archives, OpenScene builds the
// engine and the scene, and each test then loads graphics, fills slots and looks at what came of
// it. Icons and markers have separate slots and separate graphics, so a failure or an unload of
// one kind must leave the other alone. Sprite totals are compared with a count taken just after
// opening.
class FacilitySceneIconsTest : public test::FacilityFixture {
protected:
    void SetUp() override
    {
        FacilityFixture::SetUp();
        test::WriteFacilityEBoardGraphics();
    }

    FacilityScene *OpenScene()
    {
        args_.sceneId = 15;
        FacilityScriptBuilder b;
        b.Label().Op(FacilityOp::End);
        Open(b, {}, false);
        FacilitySystem_CreateScene(&system_);
        return system_.scene;
    }

    // Walks the list of the scene's own sprite manager, so it needs a live scene and cannot be
    // called after FacilitySystem_DestroyScene.
    u32 CountSprites() const
    {
        SpriteList *list = SpriteSystem_GetSpriteList(system_.scene->spriteManager);
        u32 n = 0;
        for (Sprite *s = SpriteList_GetFirst(list); s != nullptr; s = SpriteList_GetNext(list, s)) {
            ++n;
        }
        return n;
    }

    CreatureRecord creature_ = test::MakeCreature({ .species = 12 });
};

TEST_F(FacilitySceneIconsTest, IconsAndMarkersTakeTheirSlotsAndGoWithTheScene)
{
    FacilityScene *scene = OpenScene();
    ASSERT_NE(scene, nullptr);
    const u32 base = CountSprites();
    EXPECT_EQ(FacilityScene_AddCreatureIcon(scene, &creature_, 0, 33, 20), nullptr);
    EXPECT_EQ(FacilityScene_AddItemMarker(scene, 0, 41, 24), nullptr);
    // One line comes from the icon and one from the marker.
    EXPECT_EQ(LogCount("graphics are not loaded"), 2u) << "nothing before the graphics";
    ASSERT_TRUE(FacilityScene_LoadCreatureIconResources(scene));
    ASSERT_TRUE(FacilityScene_LoadItemMarkerResources(scene));
    SpriteHandle *first = FacilityScene_AddCreatureIcon(scene, &creature_, 0, 33, 20);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(FacilityScene_AddCreatureIcon(scene, &creature_, 7, 210, 89), nullptr);
    ASSERT_NE(FacilityScene_AddItemMarker(scene, 7, 218, 93), nullptr);
    s16 x = 0;
    s16 y = 0;
    SpriteHandle_GetPosition(FacilityScene_GetCreatureIcon(scene, 7), &x, &y);
    EXPECT_EQ(x, 210);
    EXPECT_EQ(y, 89);
    // The three are icons 0 and 7 and marker 7; both kinds can use number 7 at once.
    EXPECT_EQ(CountSprites(), base + 3);
    {
        test::AssertCounter asserts;
        EXPECT_EQ(FacilityScene_AddCreatureIcon(scene, &creature_, 8, 0, 0), nullptr);
        EXPECT_EQ(FacilityScene_AddItemMarker(scene, 8, 0, 0), nullptr);
        EXPECT_EQ(asserts.count(), 2) << "slots above 7";
    }
    // Slot 1 is free and the graphics are loaded, so only the null creature can cause this
    // refusal.
    EXPECT_EQ(FacilityScene_AddCreatureIcon(scene, nullptr, 1, 0, 0), nullptr);
    // A slot taken again holds the new icon alone.
    ASSERT_NE(FacilityScene_AddCreatureIcon(scene, &creature_, 0, 39, 43), nullptr);
    // Still three: the old sprite of slot 0 goes when the new one comes, so the handle in first
    // must not be used from here on.
    EXPECT_EQ(CountSprites(), base + 3);
    SpriteHandle_GetPosition(FacilityScene_GetCreatureIcon(scene, 0), &x, &y);
    EXPECT_EQ(x, 39);
    FacilityScene_RemoveCreatureIcon(scene, 0);
    // The second removal meets an empty slot and must change nothing, hence one sprite less below
    // and not two.
    FacilityScene_RemoveCreatureIcon(scene, 0);
    EXPECT_EQ(FacilityScene_GetCreatureIcon(scene, 0), nullptr);
    EXPECT_EQ(CountSprites(), base + 2);
    // Unloading the icons' graphics takes their sprites; the marker stays
    // for the teardown.
    FacilityScene_UnloadCreatureIconResources(scene);
    EXPECT_EQ(FacilityScene_GetCreatureIcon(scene, 7), nullptr);
    EXPECT_NE(FacilityScene_GetItemMarker(scene, 7), nullptr);
    EXPECT_EQ(CountSprites(), base + 1);
    FacilitySystem_DestroyScene(&system_);
    EXPECT_FALSE(Heap_Exists(FACILITY_SCENE_HEAP)) << "heap 94 gone with the marker in it";
}

TEST_F(FacilitySceneIconsTest, MissingMembersLoadNoGraphicsAndMakeNoSprite)
{
    // Archive 19 feeds the icons and archive 20 the markers; icons tells which loader has to fail.
    const struct {
        const char *what;
        u32 archive;
        u32 member;
        bool icons;
    } cases[] = {
        { "no icon palette", 19, 0, true },
        { "no icon cells", 19, 4, true },
        { "no marker characters", 20, 20, false },
        { "no marker animations", 20, 18, false },
    };
    for (const auto &tc : cases) {
        SCOPED_TRACE(tc.what);
        // Each pass starts from whole archives, because the pass before left an emptied member
        // behind.
        test::WriteFacilityEBoardGraphics();
        test::FacilityEBoardReplaceMembers(tc.archive, { { tc.member, {} } });
        test::FacilityLogLines().clear();
        FacilityScene *scene = OpenScene();
        ASSERT_NE(scene, nullptr);
        if (tc.icons) {
            EXPECT_FALSE(FacilityScene_LoadCreatureIconResources(scene));
            EXPECT_EQ(FacilityScene_AddCreatureIcon(scene, &creature_, 0, 33, 20), nullptr);
            EXPECT_TRUE(FacilityScene_LoadItemMarkerResources(scene)) << "the markers do not need archive 19";
        } else {
            EXPECT_FALSE(FacilityScene_LoadItemMarkerResources(scene));
            EXPECT_EQ(FacilityScene_AddItemMarker(scene, 0, 41, 24), nullptr);
            EXPECT_TRUE(FacilityScene_LoadCreatureIconResources(scene));
        }
        // Exactly one line: the failed load reports the member, while the refused add and the
        // other kind's load do not report it again.
        EXPECT_EQ(LogCount("missing or short"), 1u);
        CloseEngine();
    }
}

} // namespace

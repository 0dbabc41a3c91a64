#include "game/battle/display/battle_platform.h"

#include "battle_graphics_fixture.h"
#include "game/battle/display/display_handlers.h"
#include "game/battle/battle_system.h"
#include "support/assert_counter.h"

#include <cstdio>
#include <set>
#include <string>

namespace {

class BattlePlatformTest : public test::BattleGraphicsFixture {
protected:
    u16 BgLine7Mark()
    {
        return PaletteData_GetColor(system_->paletteData, PALETTE_KIND_MAIN_BG, PALETTE_UNFADED,
            BATTLE_PLATFORM_BG_COLOUR + 15);
    }
};

TEST_F(BattlePlatformTest, EachTerrainAndVariantPutsItsPaletteIntoBgLine7AndStartsBothSidesOffScreen)
{
    struct Case {
        u32 terrain;
        u32 timeOfDay;
        u32 background;
        u32 paletteMember;
    };
    // Variant: 0 for times 0, 1 and above 4, 1 for 2, 2 for 3 and 4; 0
    // for any background above 5.
    const Case cases[] = {
        { 0, 0, 0, 7 },
        { 3, 2, 0, 32 },
        { 10, 4, 0, 27 },
        { 11, 3, 0, 27 },  // terrain 10's palettes
        { 12, 2, 0, 35 },
        { 23, 3, 5, 69 },
        { 2, 3, 6, 1 },    // the background forces variant 0
        { 5, 7, 0, 28 },   // a time above 4 counts as variant 0
    };
    for (const Case &k : cases) {
        SCOPED_TRACE("terrain " + std::to_string(k.terrain) + " time " + std::to_string(k.timeOfDay));
        system_->timeOfDay = k.timeOfDay;
        system_->background = k.background;
        PaletteData_Fill(system_->paletteData, PALETTE_KIND_MAIN_BG, PALETTE_BOTH, 0x1234, 112, 128);
        MakePlatforms(k.terrain);
        EXPECT_EQ(BgLine7Mark(), test::PlatformPaletteMark(k.paletteMember));
        const BattlePlatform *near = BattleSystem_GetPlatform(system_, 0);
        const BattlePlatform *far = BattleSystem_GetPlatform(system_, 1);
        ASSERT_NE(near->sprite, nullptr);
        ASSERT_NE(far->sprite, nullptr);
        EXPECT_EQ(near->terrain, k.terrain);
        // Both start outside the 256-pixel-wide screen: the near side to the right at 336, the far
        // side to the left at -80.
        EXPECT_EQ(X(near->sprite), 336);
        EXPECT_EQ(Y(near->sprite), 136);
        EXPECT_EQ(X(far->sprite), -80);
        EXPECT_EQ(Y(far->sprite), 88);
        EXPECT_EQ(SpriteHandle_GetOamPriority(near->sprite), 3);
        EXPECT_EQ(SpriteHandle_GetPriority(far->sprite), 1000);
        // The next row makes both platforms again, so these must give back their sprites and
        // resources first.
        for (BattlePlatform &platform : system_->platforms) {
            BattlePlatform_Free(&platform);
        }
    }
}

TEST_F(BattlePlatformTest, Terrain11PairsTerrain3sNearPictureWithTerrain10sFarOne)
{
    struct Case {
        u32 terrain;
        u32 side;
        u32 chars;
    };
    // Terrain 11 has no pictures of its own: its near side uses 151 like terrain 3, and its far
    // side 148 like terrain 10. The cells depend on the side alone.
    const Case cases[] = { { 11, 0, 151 }, { 3, 0, 151 }, { 11, 1, 148 }, { 10, 1, 148 }, { 12, 0, 153 },
        { 12, 1, 154 }, { 23, 1, 176 } };
    for (const Case &k : cases) {
        BattlePlatformMembers members {};
        BattlePlatform_GetMembers(k.side, k.terrain, 0, &members);
        EXPECT_EQ(members.chars, k.chars) << k.terrain << " side " << k.side;
        EXPECT_EQ(members.cells, k.side == 0 ? 128u : 131u);
    }
}

TEST_F(BattlePlatformTest, ATerrainPast23IsReportedAndDrawnAsTerrain0)
{
    test::AssertCounter asserts;
    MakePlatforms(0);
    // Taken as a baseline, so that only assertions caused by the bad terrain count below.
    const int plain = asserts.count();
    for (BattlePlatform &platform : system_->platforms) {
        BattlePlatform_Free(&platform);
    }
    asserts.reset();
    MakePlatforms(24);
    EXPECT_EQ(asserts.count(), plain + 2) << "one report a side";
    // The record must store 0 and not 24, so that later readers of the terrain get a valid one
    // too.
    EXPECT_EQ(system_->platforms[0].terrain, 0);
    EXPECT_EQ(BgLine7Mark(), test::PlatformPaletteMark(7));
    EXPECT_NE(system_->platforms[1].sprite, nullptr);
}

TEST_F(BattlePlatformTest, HidingShowsNothingAndFreeingLetsTheSharedPaletteGoWithTheNearSide)
{
    MakePlatforms(4);
    BattlePlatform *near = BattleSystem_GetPlatform(system_, 0);
    BattlePlatform_SetVisible(near, 0);
    EXPECT_EQ(SpriteHandle_GetDrawFlag(near->sprite), 0);
    BattlePlatform_SetVisible(near, 1);
    EXPECT_EQ(SpriteHandle_GetDrawFlag(near->sprite), 1);
    // The near side's release takes the shared palette along even though the far sprite still
    // exists, so the far side shouldn't be shown after this.
    BattlePlatform_Free(near);
    EXPECT_EQ(near->sprite, nullptr);
    EXPECT_EQ(SpriteSystem_GetPaletteProxy(system_->spriteManager, BATTLE_PLATFORM_PALETTE_ID), nullptr);
    BattlePlatform_SetVisible(near, 0); // nothing left to hide
    BattlePlatform *far = BattleSystem_GetPlatform(system_, 1);
    BattlePlatform_Free(far);
    BattlePlatform_Free(far); // a second free finds nothing
    EXPECT_EQ(SpriteSystem_GetPaletteProxy(system_->spriteManager, 20'005), nullptr);
}

TEST_F(BattlePlatformTest, TheBackgroundCopyForMoveAnimationsDrawsThePlatformsInAndHidesTheirSprites)
{
    MakePlatforms(4);
    // The command handler reads its command from battler 0's buffer, so it is placed there first;
    // the same 46 is expected back as the acknowledgement.
    Put(0, { 46 });
    BattleDisplay_PrepareAnimBackgroundCommand(system_, Display(0));
    ASSERT_NE(system_->bgTileCopy, nullptr);
    for (const BattlePlatform &platform : system_->platforms) {
        EXPECT_EQ(SpriteHandle_GetDrawFlag(platform.sprite), 0);
    }
    // The ellipses' colours 3 and 4 land as 115 and 116.
    const u8 *copy = system_->bgTileCopy;
    u32 coloured = 0;
    for (u32 i = 0; i < BATTLE_BG_TILE_COPY_SIZE; i++) {
        coloured += copy[i] == 115 || copy[i] == 116 ? 1 : 0;
    }
    EXPECT_GT(coloured, 0u) << "the platforms' pixels as colours 112 and up";
    EXPECT_EQ(Acks(Sent()), std::vector<u32> { 46 });
    BattleSystem_FreeBgTileCopy(system_);
}

TEST_F(BattlePlatformTest, ShortOrMissingMembersLeaveThatSideWithoutASpriteAndNothingLoaded)
{
    struct Case {
        const char *name;
        std::set<u32> shortMembers;
        bool nearMade;
        bool farMade;
    };
    // Terrain 4: near chars 139, far 140, palette 13 (variant 0).
    const Case cases[] = {
        { "the near side's characters", { 139 }, false, true },
        { "the far side's cells", { 131 }, true, false },
        { "the far side's animations", { 132 }, true, false },
        { "the palette", { 13 }, false, false },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // The old graphics go before the archive is replaced, and new ones are made from it, so
        // that nothing loaded for the previous row is reused.
        FreeGraphics();
        test::WritePlatformArchive(k.shortMembers);
        MakeGraphics();
        // Measured after MakeGraphics(), so the comparison at the end of the row covers the
        // platforms alone.
        const u32 before = Heap_GetFreeSize(BATTLE_HEAP);
        MakePlatforms(4);
        EXPECT_EQ(system_->platforms[0].sprite != nullptr, k.nearMade);
        EXPECT_EQ(system_->platforms[1].sprite != nullptr, k.farMade);
        EXPECT_EQ(SpriteSystem_GetPaletteProxy(system_->spriteManager, BATTLE_PLATFORM_PALETTE_ID) != nullptr,
            k.nearMade || k.farMade)
            << "the shared palette stays while a side uses it";
        for (BattlePlatform &platform : system_->platforms) {
            // Also called for a side that has no sprite, where both calls must do nothing.
            BattlePlatform_SetVisible(&platform, 0);
            BattlePlatform_Free(&platform);
        }
        EXPECT_EQ(Heap_GetFreeSize(BATTLE_HEAP), before) << "nothing kept";
    }
    FreeGraphics();
    // With no archive at all, making a platform must still fill in its record, so the battle
    // system pointer is set although the sprite is null.
    std::remove(Archive_GetPath(27));
    MakeGraphics();
    MakePlatforms(4);
    EXPECT_EQ(system_->platforms[0].sprite, nullptr) << "no archive";
    EXPECT_EQ(system_->platforms[0].battleSystem, system_);
}

} // namespace

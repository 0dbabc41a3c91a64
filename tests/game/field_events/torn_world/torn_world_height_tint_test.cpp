// The height tint: levels from the player's height, the colour blend, the
// lock, and the V-blank load into background palette memory.
#include "game/field_events/torn_world/torn_world.h"

#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/scripts/vars/vars_flags.h"
#include "reg/reg_memory.h"
#include "support/display_hardware.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// One 16-pixel tile in 20.12 fixed point, 65536 units, the scale of the player's position.y.
constexpr s32 kTile = 16 * 4096;
// Packed 5-bit channels: 8324 is red 4, green 4, blue 8, and 8390 below is red 6, green 6, blue 8.
constexpr u16 kBgTarget = 8324;
constexpr u16 kSpriteTarget = 8390;

u16 Rgb(u32 r, u32 g, u32 b)
{
    // Nothing is masked, so each channel must stay within 0 to 31 or it spills into its neighbour.
    return static_cast<u16>(r | (g << 5) | (b << 10));
}

u16 MainBgColour(u32 i)
{
    u16 c;
    std::memcpy(&c, PaletteImage + MAIN_BG_PALETTE_OFFSET + 2 * i, 2);
    return c;
}

TEST(TornWorldBlend, ChannelsMoveTheFactorsShareFlooredAndTheFactorIsCapped)
{
    struct Case {
        u16 a, b;
        u32 factor;
        u16 expected;
    };
    const Case cases[] = {
        { 31, 0, 8, 15 },                        // 31 + floor(-248 / 16) = 31 - 16
        { 0, 31, 8, 15 },
        { 31, 0x7FFF, 16, 0x7FFF },
        { 31, 0x7FFF, 40, 0x7FFF },              // capped at 16
        { Rgb(3, 17, 29), kBgTarget, 0, Rgb(3, 17, 29) },
        { Rgb(1, 0, 31), Rgb(0, 31, 0), 1, Rgb(0, 1, 29) }, // -1/16 floors to -1; 31/16 to 1; -31/16 to -2
        { 0x7FFF, kSpriteTarget, 12, Rgb(31 - 19, 31 - 19, 31 - 18) },
    };
    // For 0x7FFF toward the sprite target by 12, red gives floor(-25 * 12 / 16) = -19 and blue
    // floor(-23 * 12 / 16) = -18, hence 12 and 13.
    for (const Case &c : cases) {
        EXPECT_EQ(TornWorld_BlendColor(c.a, c.b, c.factor), c.expected)
            << c.a << " toward " << c.b << " by " << c.factor;
    }
}

class TornWorldTintTest : public testing::Test {
protected:
    test::TempDir dir;
    SaveData *save = nullptr;
    FieldSystem field {};
    Location location {};
    MapObject object {};
    PlayerAvatar avatar {};
    TornWorldSystem system {};

    void SetUp() override
    {
        test::ResetDisplayHardware();
        save = test::StartSaveContainer();
        ASSERT_NE(save, nullptr);
        field.saveData = save;
        field.location = &location;
        location.mapId = 573;
        avatar.mapObject = &object;
        field.playerAvatar = &avatar;
        system.fieldSystem = &field;
        // Green and blue change with the index, so a colour read from the wrong slot fails the
        // comparison.
        for (u32 i = 0; i < 16; ++i) {
            system.colors[i] = Rgb(31, i, 31 - i);
        }
        for (u32 i = 0; i < 80; ++i) {
            system.colors[32 + i] = Rgb(i % 32, 31, 0);
        }
    }

    void Frame()
    {
        // The update must run first: it blends the colours and marks them dirty, and the transfer
        // then loads them and clears the mark.
        TornWorld_UpdateHeightTint(&system);
        TornWorld_TransferHeightTint(&system);
    }

    // The colour array holds 16 background sources, their 16 tinted copies from 16, 80 sprite
    // sources from 32 and their tinted copies from 112. Only the background half is also compared
    // with palette memory.
    void ExpectTinted(s32 level)
    {
        for (u32 i = 0; i < 16; ++i) {
            const u16 tinted = TornWorld_BlendColor(system.colors[i], kBgTarget, static_cast<u32>(level));
            EXPECT_EQ(system.colors[16 + i], tinted) << "background colour " << i;
            EXPECT_EQ(MainBgColour(i), tinted) << "background colour " << i;
        }
        for (u32 i = 0; i < 80; ++i) {
            EXPECT_EQ(system.colors[112 + i], TornWorld_BlendColor(system.colors[32 + i], kSpriteTarget,
                static_cast<u32>(level))) << "sprite colour " << i;
        }
    }
};

TEST_F(TornWorldTintTest, TheLevelFollowsTheHeightInThirteenSteps)
{
    struct Case {
        s32 y; // 20.12
        s16 level;
    };
    // Level 0 ends at 65 tiles (4259840) plus one step of 1223338. 289 tiles lies 14680064 above
    // the base, 8 units past twelve steps, so it just reaches 12. The lowest s32 must still give
    // 0, although subtracting the base from it does not fit in 32 bits.
    const Case cases[] = {
        { -10 * kTile, 0 },
        { 64 * kTile, 0 },    // a negative quotient truncates to 0
        { 65 * kTile, 0 },
        { 4259840 + 1223338 - 1, 0 },
        { 4259840 + 1223338, 1 },
        { 4259840 + 6 * 1223338, 6 },
        { 4259840 + 12 * 1223338 - 1, 11 },
        { 289 * kTile, 12 },
        { 2000 * kTile, 12 },
        { 0x7FFFFFFF, 12 },
        { static_cast<s32>(0x80000000), 0 },
    };
    for (const Case &c : cases) {
        // Resets the applied level to -1, so neighbouring cases with the same level are still
        // blended and loaded afresh.
        TornWorld_InitHeightTint(&system);
        object.position.y = c.y;
        Frame();
        EXPECT_EQ(system.tintLevel, c.level) << "y " << c.y;
        EXPECT_EQ(system.tintApplied, c.level);
        EXPECT_EQ(system.tintDirty, 0);
        ExpectTinted(c.level);
    }
}

TEST_F(TornWorldTintTest, MovingWithinABandRecomputesAndLoadsNothing)
{
    TornWorld_InitHeightTint(&system);
    object.position.y = 4259840 + 3 * 1223338;
    Frame();
    ASSERT_EQ(system.tintApplied, 3);
    const u16 marker = 0x1234;
    std::memcpy(PaletteImage + MAIN_BG_PALETTE_OFFSET, &marker, 2);
    // This value and the marker differ from each other and from the real tint, so either a new
    // blend or a load would overwrite one of them visibly.
    system.colors[16] = 0x7777;

    // The last unit of band 3; one more, added further down, makes level 4.
    object.position.y += 1223338 - 1;
    TornWorld_UpdateHeightTint(&system);
    EXPECT_EQ(system.tintDirty, 0);
    EXPECT_EQ(system.colors[16], 0x7777);
    TornWorld_TransferHeightTint(&system);
    EXPECT_EQ(MainBgColour(0), marker);

    object.position.y += 1;
    Frame();
    EXPECT_EQ(system.tintApplied, 4);
    ExpectTinted(4);
}

TEST_F(TornWorldTintTest, ALockedLevelIsSetByHandAppliedInTheUpdateAndLoadedInTheVBlank)
{
    TornWorld_InitHeightTint(&system);
    // This height alone would give level 12, so 5 and later 0 can only come from the lock.
    object.position.y = 289 * kTile;
    TornWorld_LockHeightTint(&system, 1);
    TornWorld_SetHeightTintLevel(&system, 5);
    TornWorld_UpdateHeightTint(&system);
    EXPECT_EQ(system.tintApplied, 5);
    EXPECT_EQ(system.tintDirty, 1);
    EXPECT_NE(MainBgColour(0), system.colors[16]); // not before the vertical blank
    TornWorld_TransferHeightTint(&system);
    ExpectTinted(5);

    // Out-of-range levels clamp.
    TornWorld_SetHeightTintLevel(&system, 40);
    Frame();
    EXPECT_EQ(system.tintLevel, 12);
    ExpectTinted(12);
    TornWorld_SetHeightTintLevel(&system, -3);
    Frame();
    EXPECT_EQ(system.tintLevel, 0);
    ExpectTinted(0);

    // Unlocked, the height takes over again.
    TornWorld_LockHeightTint(&system, 0);
    // The player is still at 289 tiles, hence 12 again.
    Frame();
    EXPECT_EQ(system.tintLevel, 12);
}

TEST_F(TornWorldTintTest, SetUpLocksOnlyMap582AtProgress13)
{
    struct Case {
        s32 mapId;
        u16 progress;
        s16 locked, level;
    };
    const Case cases[] = {
        { 582, 13, 1, 12 },
        { 582, 12, 0, 0 },
        { 581, 13, 0, 0 },
    };
    for (const Case &c : cases) {
        location.mapId = c.mapId;
        *VarsFlags_GetVarAddress(SaveData_GetVarsFlags(save), 0x4055) = c.progress;
        // Drops the lock left by the 582 case, while the stale level 7 shows that the set-up
        // writes the level itself.
        system.tintLocked = 0;
        system.tintLevel = 7;
        TornWorld_InitHeightTint(&system);
        EXPECT_EQ(system.tintLocked, c.locked) << c.mapId << " at " << c.progress;
        EXPECT_EQ(system.tintLevel, c.level);
        // No real level is -1, so the first update always has work to do.
        EXPECT_EQ(system.tintApplied, -1);
        object.position.y = 0; // level 0 from the height
        Frame();
        // At height 0 the locked case must keep 12, while the others compute 0.
        EXPECT_EQ(system.tintLevel, c.level);
        ExpectTinted(c.level);
    }
}

TEST_F(TornWorldTintTest, NoPlayerMeansLevelZeroAndNoSpritePaletteStillLoadsTheBackground)
{
    field.playerAvatar = nullptr;
    TornWorld_InitHeightTint(&system);
    Frame();
    EXPECT_EQ(system.tintApplied, 0);
    EXPECT_EQ(system.tintDirty, 0);
    // A blend by 0 returns the source colour, so palette memory ends up with the untinted
    // background colours.
    ExpectTinted(0);
}

} // namespace

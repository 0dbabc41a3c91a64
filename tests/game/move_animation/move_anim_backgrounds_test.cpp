/*
 * Plays short animation scripts frame by frame and checks what the background opcodes leave behind
 * in the blend registers, palettes, layer offsets, task lists and fault log. A test usually builds
 * an AnimScript, hands it to Play, steps it with Frame or RunChange while looking at system_, and
 * then lets RunToEnd finish it. The battlers, pictures and palette data reach the system through
 * environment_, so a case sets these up before it calls Play. The picture tests extend the
 * background fixture with a BG configuration and two creature sprites. Table-driven tests reuse
 * one system for their cases, so state that could carry over is reset or given a different
 * expected value.
 */
#include "move_anim_fixture.h"

#include "support/creature_picture_builder.h"
#include "support/g2d_file_builder.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/palette/palette_data.h"
#include "game/system/files/archive.h"
#include "game/move_animation/effects/anim_movers.h"
#include "game/move_animation/move_anim_backgrounds.h"
#include "reg/reg_display.h"
#include "support/creature_picture_fixture.h"

#include <utility>

namespace {

using test::AnimScript;
using test::MoveAnimFixture;

using Weights = std::pair<u32, u32>;

// Background changes without a BG configuration (the layers' registers
// still change); the palettes of archive 7 each carry their member number
// as colour 1 so that the palette loaded names the set.
class MoveAnimBackgroundsTest : public MoveAnimFixture {
protected:
    PaletteData *palettes_ = nullptr;

    void SetUp() override
    {
        MoveAnimFixture::SetUp();
        palettes_ = PaletteData_New(test::kAnimHeap);
        ASSERT_NE(palettes_, nullptr);
        PaletteData_AllocBuffers(palettes_, PALETTE_KIND_MAIN_BG, 512, test::kAnimHeap);
        environment_.paletteData = palettes_;
        std::map<u32, std::vector<u8>> members;
        // Only colour 1 of each member is set, to the member number itself, so reading that one
        // colour back tells which palette was loaded.
        for (u32 member : { 291u, 321u, 292u, 325u }) {
            members[member] = test::PaletteFile({ 0, static_cast<u16>(member), 0, 0 });
        }
        test::WriteArchiveMembers(Archive_GetPath(MOVE_ANIM_BG_ARCHIVE), members);
        // The registers outlive a single test, so the blend is cleared to keep an earlier test's
        // weights out of this one.
        DisplayRegisters.main.blend = {};
    }

    void TearDown() override
    {
        // The base teardown runs first because environment_ still points at palettes_ until then;
        // freeing the palette data earlier would leave that pointer dangling during it.
        MoveAnimFixture::TearDown();
        PaletteData_Free(palettes_);
    }

    // Unpacks the two 5-bit weights, the first from bits 0 to 4 and the second from bits 8 to 12:
    // a register value of 0x021D gives (29, 2).
    static Weights Blend()
    {
        const u16 alpha = DisplayRegisters.main.blend.bldalpha;
        return { alpha & 0x1F, (alpha >> 8) & 0x1F };
    }

    // Colour 145 is colour 1 of palette 9, as 9 * 16 + 1 = 145. It is read unfaded, so a fade in
    // progress does not alter the member number it carries.
    u16 EffectPaletteColour() const { return PaletteData_GetColor(palettes_, PALETTE_KIND_MAIN_BG, PALETTE_UNFADED, 145); }

    // Each frame's blend weights until the change is over.
    std::vector<Weights> RunChange()
    {
        std::vector<Weights> frames;
        // The empty check forces one frame before the busy flag counts, since a flag still at 0
        // would otherwise end the loop at once. The limit of 100 turns a change that never
        // finishes into a failed comparison instead of a hang.
        for (u32 n = 0; n < 100 && (frames.empty() || system_->bgChangeBusy != 0); n++) {
            Frame();
            frames.push_back(Blend());
        }
        return frames;
    }
};

TEST_F(MoveAnimBackgroundsTest, ModeZeroBlendsTheEffectBackgroundIn)
{
    AnimScript script;
    // The sound sits behind the wait, so hearing it later proves that the wait released the
    // script.
    script.Op("change_bg", { 5, 0 }).Op("wait_bg_change").Op("sound", { 3 }).Op("end");
    ASSERT_TRUE(Play(script));
    std::vector<Weights> frames = RunChange();
    // The start's reset blend (8, 8) until the change task, first run on
    // frame 2, has prepared layer 2; the blend starts on frame 3 at (31, 0)
    // and steps in the same frame.
    std::vector<Weights> expected = { { 8, 8 }, { 8, 8 } };
    // Gives fifteen steps from (29, 2) to (1, 30). The closing (2, 29) is added by hand because it
    // does not follow the pattern, which makes 18 frames with the two at (8, 8).
    for (u32 a = 2; a <= 30; a += 2) {
        expected.push_back({ 31 - a, a });
    }
    expected.push_back({ 2, 29 });
    EXPECT_EQ(frames, expected);
    // The mask keeps the target bits and drops the blend mode in bits 6 and 7. Bit 2 makes BG2 the
    // first target and bit 11 makes BG3 the second.
    EXPECT_EQ(DisplayRegisters.main.blend.bldcnt & 0x3F3F, 0x0804) << "BG2 over BG3";
    EXPECT_EQ(EffectPaletteColour(), 321) << "set 5's palette as palette 9";
    EXPECT_EQ(system_->bgChangeBusy, 0);
    EXPECT_NE(RunToEnd(), 0u);
    EXPECT_EQ(sound_.FramesOf('p', 3).size(), 1u) << "20 let the script go on";
}

TEST_F(MoveAnimBackgroundsTest, ModeThreeBlendsBackAndTurnsTheBlendOff)
{
    AnimScript script;
    script.Op("change_bg_back", { 5, 0 }).Op("wait_bg_change").Op("end");
    ASSERT_TRUE(Play(script));
    std::vector<Weights> frames = RunChange();
    // Stops the test before index 16 is read from a list that is too short.
    ASSERT_GE(frames.size(), 17u);
    // The weights go the opposite way to mode 0 by two a frame, so index n should hold (2n, 31 -
    // 2n): index 1 is (2, 29) and index 15 is (30, 1). The last step moves each weight by only
    // one.
    EXPECT_EQ(frames[1], Weights(2, 29));
    EXPECT_EQ(frames[15], Weights(30, 1));
    EXPECT_EQ(frames[16], Weights(31, 0)) << "ends at target + 2, target - 2";
    EXPECT_EQ(DisplayRegisters.main.blend.bldcnt, 0) << "state 4 turns the blend off";
    EXPECT_NE(RunToEnd(), 0u);
}

// Mode 1 fades the battle background out, puts the set in and fades
// palette 9 in: opcode 19 lets the script on on the frame that fade starts.
TEST_F(MoveAnimBackgroundsTest, OpcodeNineteenGoesOnWhenModeOnesNewPictureIsInPlace)
{
    AnimScript script;
    script.Op("change_bg", { 5, 1 }).Op("wait_new_bg").Op("sound", { 3 }).Op("wait_bg_change").Op("end");
    ASSERT_TRUE(Play(script));
    // Zero means the new picture has not been seen yet, so the block below runs once, on the first
    // frame the busy value is 2.
    u32 placedFrame = 0;
    for (u32 n = 0; n < 200 && MoveAnim_IsRunning(system_); n++) {
        Frame();
        if (placedFrame == 0 && system_->bgChangeBusy == 2) {
            // Remembers the frame on which the new set was first seen, to compare with the frame
            // the sound was played on.
            placedFrame = frame_;
            EXPECT_EQ(EffectPaletteColour(), 321) << "set 5 in place";
            EXPECT_NE(PaletteData_GetFadingKinds(palettes_) & (1u << PALETTE_KIND_MAIN_BG), 0) << "palette 9 fading in";
        }
    }
    ASSERT_NE(placedFrame, 0u);
    const std::vector<u32> played = sound_.FramesOf('p', 3);
    ASSERT_EQ(played.size(), 1u);
    // With the picture placed on frame 30, the sound may come on frame 30 or 31. An earlier sound
    // would mean the script went on while the old background was still there.
    EXPECT_GE(played[0], placedFrame);
    EXPECT_LE(played[0], placedFrame + 1) << "the script waits no longer than the frame after";
    EXPECT_FALSE(MoveAnim_IsRunning(system_));
}

TEST_F(MoveAnimBackgroundsTest, ModeAndSetBeyondTheTablesStartNothing)
{
    struct Case {
        const char *name;
        AnimScript script;
        u16 colour;
    };
    // The backward opcode adds 3 to its mode, so an argument of 3 becomes mode 6, just past the
    // last one. Set 58 follows the last set, 57, and the two huge values would be negative if they
    // were taken as signed numbers.
    const Case cases[] = {
        { "mode 6", AnimScript().Op("change_bg", { 5, 6 }), 0 },
        { "mode 3 + 3", AnimScript().Op("change_bg_back", { 5, 3 }), 0 },
        { "set 58", AnimScript().Op("change_bg", { 58, 0 }), 0 },
        { "set past all", AnimScript().Op("change_bg", { 0xFFFFFFFF, 0 }), 0 },
        { "set 21 past all", AnimScript().Op("load_bg_set", { 0x80000000 }), 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MoveAnim_ResetFaultLog();
        // Clears what an earlier load may have left, so a colour of 0 afterwards means that this
        // case loaded no palette.
        PaletteData_Fill(palettes_, PALETTE_KIND_MAIN_BG, 2, 0, 0, 256);
        // The case is const and Op appends to the script, so the common ending goes onto a copy.
        AnimScript script = c.script;
        // A refused change must not leave the busy flag set, or this wait would never end and the
        // sound would not be played.
        script.Op("wait_bg_change").Op("sound", { 3 }).Op("end");
        ASSERT_TRUE(Play(script));
        EXPECT_NE(RunToEnd(), 0u);
        EXPECT_EQ(Faults(MOVE_ANIM_FAULT_BAD_SLOT), 1u);
        EXPECT_EQ(system_->bgChangeBusy, 0);
        EXPECT_EQ(EffectPaletteColour(), c.colour);
        EXPECT_EQ(MoveAnim_GetEffectTaskCount(system_), 0u);
        EXPECT_EQ(sound_.FramesOf('p', 3).size(), 1u);
        // The recorded calls would otherwise add up over the cases, and the next one would count
        // two sounds.
        sound_.calls.clear();
    }
}

TEST_F(MoveAnimBackgroundsTest, OpcodeThirtyFourPicksTheSetByTheDefendersSide)
{
    struct Case {
        const char *name;
        u8 defenderType;
        u32 mode;
        u16 colour;
    };
    // All cases run the same script, and neighbouring ones expect different palettes, so one left
    // over from the case before cannot pass. The contest row repeats the first row's defender,
    // which leaves the mode as the only cause of its different result.
    const Case cases[] = {
        { "defender on the opponent's side", 1, MOVE_ANIM_MODE_BATTLE, 291 },
        { "defender on the player's side", 0, MOVE_ANIM_MODE_BATTLE, 321 },
        { "contest", 1, MOVE_ANIM_MODE_CONTEST, 292 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The low bit of a battler type is its side, so flipping it puts the attacker opposite the
        // defender: type 1 gives 0 and type 0 gives 1.
        environment_.battlerTypes[0] = static_cast<u8>(c.defenderType ^ 1);
        environment_.battlerTypes[1] = c.defenderType;
        MoveAnim_SetMode(system_, c.mode);
        AnimScript script;
        script.Op("change_bg_by_side", { 0, 5, 6 }).Op("wait_bg_change").Op("end");
        ASSERT_TRUE(Play(script));
        EXPECT_NE(RunToEnd(), 0u);
        EXPECT_EQ(EffectPaletteColour(), c.colour);
    }
}

// A scroll started by bit 1 moves layer 3 by its speeds every frame;
// opcode 17 changes it, and a blend back with bit 2 stops it.
TEST_F(MoveAnimBackgroundsTest, AScrollRidesOnTheChangeUntilTheWayBack)
{
    AnimScript script;
    // Argument 0 becomes the x speed, here 2. The second word of a change holds the mode in its
    // low half and the flags in its high half: (2 << 16) | 2 is mode 2 with flag bit 1, and on the
    // way back (4 << 16) | 2 is mode 2 + 3 = 5 with flag bit 2. The 0xFFFF given to selector 1 is
    // read as a signed 16-bit speed of -1.
    script.Op("set_arg", { 0, 2 })
        .Op("set_arg", { 1, 0 })
        .Op("set_arg", { 2, 0 })
        .Op("set_arg", { 3, 0 })
        .Op("change_bg", { 5, (2u << 16) | 2 })
        .Op("wait", { 3 })
        .Op("change_scroll", { 3, 40 })
        .Op("change_scroll", { 1, 0xFFFF })
        .Op("wait", { 3 })
        .Op("change_bg_back", { 5, (4u << 16) | 2 })
        .Op("wait", { 3 })
        .Op("end");
    ASSERT_TRUE(Play(script));
    for (u32 n = 0; n < 5 && system_->bgEffect == nullptr; n++) {
        Frame();
    }
    ASSERT_NE(system_->bgEffect, nullptr);
    // This pointer is good only while bgEffect is set. The scroll's task frees it when it stops,
    // so the checks after the way back look at system_->bgEffect and not at scroll.
    MoveAnimBgEffect *scroll = system_->bgEffect;
    Frame();
    const s16 x = scroll->x;
    Frame();
    Frame();
    EXPECT_EQ(scroll->x, x + 4) << "2 a frame";
    for (u32 n = 0; n < 6 && scroll->ySpeed == 0; n++) {
        Frame();
    }
    EXPECT_EQ(scroll->ySpeed, -1) << "selector 1";
    // Both values are allowed because the scroll may already have taken one step of -1 from 40 by
    // the time the new speed is seen.
    EXPECT_GE(scroll->y, 39) << "selector 3 set y to 40";
    EXPECT_LE(scroll->y, 40);
    const s16 y = scroll->y;
    Frame();
    EXPECT_EQ(scroll->y, y - 1);
    for (u32 n = 0; n < 6 && system_->bgEffect != nullptr; n++) {
        Frame();
    }
    EXPECT_EQ(system_->bgEffect, nullptr) << "mode 5 with bit 2 stopped it";
    EXPECT_NE(RunToEnd(), 0u);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 1u) << "the scroll task freed itself";
    // An entry whose task is null is a free slot, so only the others are counted.
    u32 live = 0;
    for (const MoveAnimLiveTask &task : system_->context->liveTasks) {
        live += task.task != nullptr ? 1 : 0;
    }
    EXPECT_EQ(live, 0u) << "and left the system's list, which a delete would end again";
}

TEST_F(MoveAnimBackgroundsTest, MirroringFollowsTheSidesAndTheArgument)
{
    struct Case {
        const char *name;
        u8 attackerType;
        u8 defenderType;
        u32 a;
        bool mirrored;
    };
    // With an argument of 1 the defender decides, and its being on the player's side mirrors the
    // picture. With 2 the rows follow the attacker, mirrored for types 1 and 3 and not for 0,
    // whichever side the defender is on.
    const Case cases[] = {
        { "a 0", 1, 0, 0, false },
        { "a 1, defender on the player's side", 1, 0, 1, true },
        { "a 1, defender opposite the player", 0, 1, 1, false },
        { "a 2, both on the player's side", 0, 2, 2, false },
        { "a 2, both on the opponent's side", 1, 3, 2, true },
        { "a 2, opponent attacks the player", 1, 0, 2, true },
        { "a 2, player attacks the opponent", 0, 1, 2, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        environment_.battlerTypes[0] = c.attackerType;
        environment_.battlerTypes[1] = c.defenderType;
        ASSERT_TRUE(Play(AnimScript().Op("wait", { 1 }).Op("end")));
        // Every argument starts at zero and only number 7 is filled in, the same index that is
        // passed to the call, so the answer can come only from that argument and the sides.
        MoveAnimBgChange change {};
        change.args[7] = c.a;
        EXPECT_EQ(MoveAnim_IsBgMirrored(&change, system_, 7), c.mirrored);
        EXPECT_NE(RunToEnd(), 0u);
    }
}

TEST(MoveAnimBgSets, MembersComeFromTheSetTable)
{
    struct Case {
        u32 set;
        u32 column;
        u32 member;
    };
    // Set 57 still has a member while set 58 gets 0, which fixes the end of the table. Column 5
    // gets 0 too, although set 5 itself is valid.
    const Case cases[] = {
        { 0, MOVE_ANIM_BG_CHARS, 65 }, { 4, MOVE_ANIM_BG_TILEMAP, 62 }, { 5, MOVE_ANIM_BG_PALETTE, 321 },
        { 19, MOVE_ANIM_BG_TILEMAP_CONTEST, 80 }, { 33, MOVE_ANIM_BG_TILEMAP_MIRRORED, 117 },
        { 47, MOVE_ANIM_BG_CHARS, 52 }, { 57, MOVE_ANIM_BG_TILEMAP, 135 },
        { 58, MOVE_ANIM_BG_CHARS, 0 }, { 5, 5, 0 },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(MoveAnim_GetBgSetMember(c.set, c.column), c.member) << c.set << " " << c.column;
    }
}

// Bit 5 of a change starts the band wave: 16 bands of 8 lines, each adding
// its speed to layer 3's x offset every frame in the lines' table; the
// lines below the bands stay at the fill word. Mirroring negates them.
TEST_F(MoveAnimBackgroundsTest, TheBandWaveMovesEachBandOfLayerThreeByItsSpeed)
{
    constexpr s16 kSpeeds[16] = { 32, 28, 24, 20, 16, 12, 8, 4, 4, 8, 12, 16, 20, 24, 28, 32 };
    struct Case {
        const char *name;
        u32 mirrorWord; // argument 6
        s32 sign;
    };
    // The second and third rows have the same argument and differ only in the sides, which are
    // derived from the sign below.
    const Case cases[] = {
        { "not mirrored", 0, 1 },
        { "a 6 of 1 with the defender opposite the player", 1, 1 },
        { "a 6 of 1 with the defender on the player's side", 1, -1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A negative sign puts the defender on the player's side, type 0, which is what an
        // argument of 1 needs to mirror. Otherwise the defender is type 1 and nothing is mirrored.
        environment_.battlerTypes[0] = c.sign < 0 ? 1 : 0;
        environment_.battlerTypes[1] = c.sign < 0 ? 0 : 1;
        AnimScript script;
        // The change_scroll comes while the running effect is a wave and not a scroll; the wave
        // must still stop cleanly when the background changes back.
        script.Op("set_arg", { 6, c.mirrorWord })
            .Op("change_bg", { 5, (MOVE_ANIM_BG_START_WAVE << 16) | 2 })
            .Op("wait", { 6 })
            .Op("change_scroll", { 2, 99 })
            .Op("change_bg_back", { 5, (MOVE_ANIM_BG_STOP_WAVE << 16) | 2 })
            .Op("wait_bg_change")
            .Op("wait", { 1 })
            .Op("end");
        ASSERT_TRUE(Play(script));
        for (u32 n = 0; n < 5 && system_->bgEffect == nullptr; n++) {
            Frame();
        }
        ASSERT_NE(system_->bgEffect, nullptr);
        MoveAnimBgEffect *wave = system_->bgEffect;
        ASSERT_EQ(wave->kind, MOVE_ANIM_BG_EFFECT_WAVE);
        ASSERT_NE(wave->buffer, nullptr);
        // The buffer has to feed layer 3's offset register, or the lines checked below would be
        // right but would move some other layer.
        EXPECT_EQ(wave->buffer->destination, &DisplayRegisters.main.bgofs[3].ofs);
        Frame();
        Frame();
        Frame();
        const u32 *lines = MoveAnim_GetHBlankBuffer(wave->buffer);
        // Works out how often the wave has run from band 7, whose speed is 4, so the test need not
        // know on which frame the wave began. An accumulator of 12 means 3 frames, and when
        // mirrored -12 / -4 is 3 as well. The cast to s16 lets a negative total read as negative.
        const s32 frames = static_cast<s16>(wave->bands[7].accumulator) / (4 * c.sign);
        // Without this check a wave that never moved would pass, since a count of 0 expects 0 in
        // each band.
        EXPECT_GE(frames, 3);
        for (u32 band = 0; band < 16; band++) {
            // After 3 frames band 0 should stand at 32 * 3 = 96, or at -96 when mirrored.
            const s32 x = c.sign * kSpeeds[band] * frames;
            EXPECT_EQ(static_cast<s16>(wave->bands[band].accumulator), x) << band;
            for (u32 line = band * 8; line < band * 8 + 8; line++) {
                EXPECT_EQ(lines[line], MoveAnim_PackOffsets(x, 0)) << line;
            }
        }
        for (u32 line = 128; line < 192; line++) {
            EXPECT_EQ(lines[line], 0u) << "the wave leaves line " << line;
        }
        EXPECT_NE(RunToEnd(), 0u);
        EXPECT_EQ(system_->bgEffect, nullptr) << "mode 5 with bit 6 stopped it";
        EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 1u) << "only the driver";
        EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetVBlankList()), 0u) << "the lines' transfer ended";
    }
}

// The wave's lines are a block of their own: a delete mid-wave frees them too.
TEST_F(MoveAnimBackgroundsTest, ADeleteMidWaveFreesTheWavesLines)
{
    // The fixture's own system is removed first, so the free size is measured with no system on
    // the heap and can be compared with the size after the second delete.
    DeleteSystem();
    const u32 heapStart = Heap_GetFreeSize(test::kAnimHeap);
    system_ = MoveAnim_Create(test::kAnimHeap);
    AnimScript script;
    // The wait of 20 keeps the script busy, so the delete after five frames finds the wave still
    // running.
    script.Op("change_bg", { 5, (MOVE_ANIM_BG_START_WAVE << 16) | 2 }).Op("wait", { 20 }).Op("end");
    ASSERT_TRUE(Play(script));
    for (u32 n = 0; n < 5; n++) {
        Frame();
    }
    ASSERT_NE(system_->bgEffect, nullptr);
    DeleteSystem();
    EXPECT_EQ(Heap_GetFreeSize(test::kAnimHeap), heapStart);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetVBlankList()), 0u);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetIrqList()), 0u);
}

// Opcode 31 shows a battler's picture large on layer 2 at the effect
// layer's priority, its palette at colour 128; with a follow word of 1
// layer 2's offsets keep to the picture until 32, 61 with index 4 or the
// end stop them.
class PictureBgTest : public MoveAnimBackgroundsTest {
protected:
    BgConfig *bg_ = nullptr;
    CreatureSpriteManager *creatures_ = nullptr;
    // Index 0 is the attacker and index 1 the defender, as in the arrays of environment_.
    CreatureSprite *sprites_[2] {};
    std::vector<u8> tiles_ = std::vector<u8>(3200, 0x33);
    // These records point into tiles_, and environment_ points at the records, so both are members
    // that last for the whole test.
    BattleCreaturePicture pictures_[2] {};

    void SetUp() override
    {
        MoveAnimBackgroundsTest::SetUp();
        test::WriteCreaturePictureArchives();
        std::vector<u16> colours(16, 0);
        // Colour 1 is a marker. With the palette loaded at colour 128 it must turn up as colour
        // 129.
        colours[1] = 0x1234;
        test::WriteArchiveMembers(Archive_GetPath(MOVE_ANIM_BG_ARCHIVE), { { 300, test::PaletteFile(colours) } });
        bg_ = Bg_NewConfig(test::kAnimHeap);
        environment_.bgConfig = bg_;
        creatures_ = CreatureSprite_NewManager(test::kAnimHeap);
        const CreaturePictureSpec look { 4, test::PICTURE_BODY_0, test::PICTURE_PALETTE_WARM, 0, 0, 0 };
        for (u32 b = 0; b < 2; b++) {
            sprites_[b] = CreatureSprite_AddAt(creatures_, &look, 64 + 128 * b, 112 - 56 * b, 0, b, b, nullptr, nullptr);
            // A non-zero elevation makes the vertical offset differ from one worked out from y
            // alone.
            CreatureSprite_SetAttribute(sprites_[b], CREATURE_SPRITE_ELEVATION, 6);
            pictures_[b] = { tiles_.data(), static_cast<s32>(MOVE_ANIM_BG_ARCHIVE), 300, 0 };
            environment_.pictures[b] = &pictures_[b];
            environment_.creatureSprites[b] = sprites_[b];
        }
    }

    void TearDown() override
    {
        // The follow reads a sprite and writes to the layer, so the sprites and the BG
        // configuration are freed only after the base teardown. Freeing the manager is all that is
        // done for the sprites, which it created.
        MoveAnimBackgroundsTest::TearDown();
        CreatureSprite_FreeManager(creatures_);
        Heap_Free(bg_);
    }

    std::pair<s32, s32> Offsets() const { return { Bg_GetXOffset(bg_, 2), Bg_GetYOffset(bg_, 2) }; }
};

TEST_F(PictureBgTest, APicturesBackgroundSitsUnderItAndFollowsUntilStopped)
{
    struct Case {
        const char *name;
        u32 role;
        u32 follow;
        const char *stop; // what ends the follow
        u32 battler;
        bool follows;
    };
    const Case cases[] = {
        { "the defender, followed until 32", 1, 1, "clear_picture_bg", 1, true },
        { "the attacker, followed until 61 with 4", 0, 1, "stop_follow", 0, true },
        { "the defender, followed until the end", 1, 1, "end", 1, true },
        { "a follow word of 2 sets it once", 1, 2, "end", 1, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CreatureSprite *sprite = sprites_[c.battler];
        // The previous case left the sprite at x 96, and the layer is hidden again so that its
        // being shown can only come from the opcode.
        CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_X, 64);
        CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_Y, 100);
        Bg_ToggleLayer(2, 0);
        AnimScript script;
        script.Op("picture_bg", { c.role, c.follow }).Op("wait", { 3 });
        // The names are compared as strings, because comparing the char pointers would compare
        // addresses. A stop of "end" adds no opcode, so the follow lasts until the script is over.
        if (std::string(c.stop) == "clear_picture_bg") {
            script.Op("clear_picture_bg", { 7 });
        } else if (std::string(c.stop) == "stop_follow") {
            script.Op("stop_follow", { 4 });
        }
        script.Op("wait", { 3 }).Op("end");
        ASSERT_TRUE(Play(script));
        Frame();
        // With the sprite at (64, 100) and an elevation of 6 the offsets are -24 and -54.
        EXPECT_EQ(Offsets(), std::make_pair(40 - 64, 40 - (100 - 6))) << "40 - x, 40 - (y - elevation)";
        EXPECT_NE(Display_GetMainLayers() & 0x04, 0u) << "layer 2 shown";
        EXPECT_EQ(Bg_GetPriority(bg_, 2), MoveAnim_GetEffectBgLayer(system_));
        EXPECT_EQ(PaletteData_GetColor(palettes_, PALETTE_KIND_MAIN_BG, PALETTE_UNFADED, 129), 0x1234);
        EXPECT_EQ(system_->pictureBgFollow != nullptr, c.follows);
        CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_X, 80);
        Frame();
        // Moving the sprite to x 80 gives -40 on the next frame if the layer follows, while a
        // picture set once stays at -24.
        EXPECT_EQ(Offsets().first, c.follows ? 40 - 80 : 40 - 64);
        // Four more frames take the script past its first wait and the stop opcode, but not to its
        // end.
        for (u32 n = 0; n < 4; n++) {
            Frame();
        }
        // The follow should still be there in one case only, the one that is followed until the
        // script ends.
        EXPECT_EQ(system_->pictureBgFollow == nullptr, std::string(c.stop) != "end" || !c.follows);
        EXPECT_NE(RunToEnd(), 0u);
        EXPECT_EQ(system_->pictureBgFollow, nullptr);
        // A follow still running would turn the new position into an offset of -56.
        CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_X, 96);
        Frame();
        EXPECT_NE(Offsets().first, 40 - 96) << "stopped";
        EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 1u) << "only the driver";
    }
}

TEST_F(PictureBgTest, APictureBackgroundWithoutItsPictureOrRoleIsRefused)
{
    struct Case {
        const char *name;
        u32 role;
        bool sprite;
        bool picture;
    };
    const Case cases[] = {
        { "no creature sprite", 1, false, true },
        { "no picture record", 1, true, false },
        { "role 8", 8, true, true },
        { "role 0xFFFFFFFF", 0xFFFFFFFF, true, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MoveAnim_ResetFaultLog();
        // Both pointers are set again in each case, so the one removed by the case before is back
        // and a single thing is wrong at a time.
        environment_.creatureSprites[1] = c.sprite ? sprites_[1] : nullptr;
        environment_.pictures[1] = c.picture ? &pictures_[1] : nullptr;
        // The 5 is a marker: a refusal has to come before the layer's offsets are touched.
        Bg_SetOffset(bg_, 2, BG_OP_SET_X, 5);
        ASSERT_TRUE(Play(AnimScript().Op("picture_bg", { c.role, 1 }).Op("wait", { 2 }).Op("end")));
        Frame();
        EXPECT_EQ(Faults(MOVE_ANIM_FAULT_BAD_SLOT), 1u);
        EXPECT_EQ(system_->pictureBgFollow, nullptr);
        EXPECT_EQ(Bg_GetXOffset(bg_, 2), 5) << "the layer keeps what it showed";
        EXPECT_NE(RunToEnd(), 0u);
    }
}

// The picture's tilemap: member 264, or 265 in a contest for a picture
// that may be mirrored; an absent member is logged and nothing loaded.
TEST_F(PictureBgTest, AContestPictureThatMayBeMirroredTakesTheOtherTilemap)
{
    struct Case {
        const char *name;
        u32 mode;
        u16 species;
        u8 form;
        u32 member;
    };
    // The first two rows show the same picture and differ only in the mode, while the last two are
    // both contests and differ in species and form.
    const Case cases[] = {
        { "battle", MOVE_ANIM_MODE_BATTLE, 25, 0, 264 },
        { "contest, mirrored", MOVE_ANIM_MODE_CONTEST, 25, 0, 265 },
        { "contest, never mirrored", MOVE_ANIM_MODE_CONTEST, 492, 1, 264 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MoveAnim_ResetFaultLog();
        MoveAnim_SetMode(system_, c.mode);
        environment_.species[1] = c.species;
        environment_.form[1] = c.form;
        ASSERT_TRUE(Play(AnimScript().Op("picture_bg", { 1, 0 }).Op("wait", { 1 }).Op("end")));
        Frame();
        // Neither tilemap is in the test's archive, so the fault log serves as the probe: its last
        // value is the member that was asked for.
        EXPECT_EQ(Faults(MOVE_ANIM_FAULT_MISSING_MEMBER), 1u);
        EXPECT_EQ(MoveAnim_GetFaultLog()->lastOpcode, 31u);
        EXPECT_EQ(MoveAnim_GetFaultLog()->lastValue, c.member);
        EXPECT_NE(Display_GetMainLayers() & 0x04, 0u) << "shown all the same";
        EXPECT_NE(RunToEnd(), 0u);
    }
}

} // namespace

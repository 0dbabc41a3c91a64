/*
 * Plays short animation scripts against a test display and checks what the window, mosaic and
 * layer effects leave in it on each frame. The fixture builds a battle scene with sprites, a BG
 * configuration and palettes; a test composes a script, Run steps it frame by frame, samples the
 * state with Read and then calls the test's hook. Tests look at the trace, at a digest of it, or
 * at what the hook gathered. Hooks capture locals by reference, so a loop that sets one clears it
 * before those locals go out of scope.
 */
#include "tests/game/move_animation/move_anim_fixture.h"

#include "support/anim_sprite_data.h"
#include "support/creature_picture_fixture.h"
#include "support/display_hardware.h"
#include "support/trainer_picture_builder.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/palette/palette_data.h"
#include "game/move_animation/effects/move_effects.h"
#include "game/system/numbers/random.h"
#include "reg/reg_display.h"

#include <array>
#include <functional>

namespace {

using test::AnimScript;
using test::MoveAnimFixture;

// What the window, mosaic and layer effects write, per frame.
struct Registers {
    // Bits 13 to 15 of DISPCNT moved down: 1 is window 0, 2 is window 1 and 4 is the OBJ window,
    // so a value of 4 means the OBJ window alone.
    u32 windows;
    u16 winin, winout, win0h, win0v, mosaic, bldalpha;
    s32 bg2x, bg2y, bg3x, bg3y;
    u32 bg2Priority;
    // These come from the battlers' pictures in sprites_[0] and sprites_[1], not from the copies
    // the script makes; the copies are in the own0 and own1 fields.
    s32 attackerHidden, attackerY, defenderY, defenderPartial, defenderTop, defenderHeight;
    // Stays 0, like the two draw flags, on frames where the script has not made the own sprite yet
    // or has already deleted it.
    s16 own0y;
    u8 own0drawn, own1drawn;
    u32 vblankTasks; // the H-blank effects' transfers

    bool operator==(const Registers &) const = default;
};

// endFrame counts from 1, so 0 is left to mean that the script did not start or was still running
// at the frame limit. A script that did not start leaves frames empty too, so tests assert on
// endFrame before they use frames.back().
struct RegisterTrace {
    u32 endFrame = 0;
    u64 digest = 0;
    std::vector<Registers> frames;
};

// A single battle (battler 0 attacks 1) with the own sprite manager, own
// sprites 0 and 1 copying the defender and the attacker, a BG
// configuration and palettes. Each effect runs from a script through the
// fixture's move-animation task.
class LayerEffectFixture : public MoveAnimFixture {
protected:
    test::TrainerPictureScreen screen_;
    CreatureSpriteManager *creatures_ = nullptr;
    CreatureSprite *sprites_[2] {};
    // pictures_ holds pointers into these buffers, so they are filled once in SetUp and must not
    // be resized while a script can still read the pictures.
    std::array<std::vector<u8>, 2> tiles_;
    std::array<BattleCreaturePicture, 2> pictures_ {};
    BgConfig *bg_ = nullptr;
    PaletteData *palettes_ = nullptr;
    // Called by Run after each frame, the last one included, once Read has taken its sample. An
    // empty function is skipped.
    std::function<void()> onFrame_;

    // The hardware is reset before anything is created, and each object is hung on environment_
    // once it exists, so a script played later finds the whole scene. Battler 0 stands at (64,
    // 112) and battler 1 at (192, 56), from 64 + 128 * b and 112 - 56 * b.
    void SetUp() override
    {
        test::ResetDisplayHardware();
        MoveAnimFixture::SetUp();
        ASSERT_TRUE(screen_.SetUp(HEAP_ID_APPLICATION, 1));
        environment_.spriteSystem = screen_.system;
        test::WriteAnimSpriteArchives();
        test::WriteCreaturePictureArchives();
        bg_ = Bg_NewConfig(test::kAnimHeap);
        environment_.bgConfig = bg_;
        palettes_ = PaletteData_New(test::kAnimHeap);
        PaletteData_AllocBuffers(palettes_, PALETTE_KIND_MAIN_BG, 512, test::kAnimHeap);
        PaletteData_AllocBuffers(palettes_, PALETTE_KIND_MAIN_OBJ, 512, test::kAnimHeap);
        environment_.paletteData = palettes_;
        creatures_ = CreatureSprite_NewManager(test::kAnimHeap);
        const CreaturePictureSpec look { 4, test::PICTURE_BODY_0, test::PICTURE_PALETTE_WARM, 0, 0, 0 };
        for (u32 b = 0; b < 2; b++) {
            tiles_[b].assign(3200, static_cast<u8>(0x22));
            pictures_[b] = { tiles_[b].data(), 27, 75, static_cast<s32>(6 + 4 * b) };
            environment_.pictures[b] = &pictures_[b];
            sprites_[b] = CreatureSprite_AddAt(creatures_, &look, 64 + 128 * b, 112 - 56 * b, 0, b, b, nullptr, nullptr);
            environment_.creatureSprites[b] = sprites_[b];
        }
    }

    // The base teardown runs first, while the sprites, palettes and BG configuration that
    // environment_ points to are still alive. The screen, made before them, goes last.
    void TearDown() override
    {
        MoveAnimFixture::TearDown();
        CreatureSprite_FreeManager(creatures_);
        PaletteData_Free(palettes_);
        Heap_Free(bg_);
        screen_.Free();
    }

    // The own manager and own sprites 0 (the defender) and 1 (the attacker).
    static AnimScript &OwnSprites(AnimScript &script)
    {
        // The first operand of own_sprite picks the battler to copy and the third the slot, so the
        // two lines cross over: battler 1 goes into slot 0 and battler 0 into slot 1. The manager
        // and the graphics come before the sprites that use them.
        return script.Op("own_manager")
            .Op("own_graphics", { 0 })
            .Op("own_sprite", { 1, 0, 0, 0 })
            .Op("own_sprite", { 0, 0, 1, 0 });
    }

    // Belongs after wait_effects, since an effect still running would otherwise lose the own
    // sprites it works on. The sprites go before the manager that holds them.
    static AnimScript &Release(AnimScript &script)
    {
        return script.Op("delete_own_sprite", { 0 }).Op("delete_own_sprite", { 1 }).Op("free_own_manager");
    }

    Registers Read() const
    {
        Registers r {};
        r.windows = (DisplayRegisters.main.dispcnt >> 13) & 7;
        r.winin = DisplayRegisters.main.winin;
        r.winout = DisplayRegisters.main.winout;
        r.win0h = DisplayRegisters.main.win0h;
        r.win0v = DisplayRegisters.main.win0v;
        r.mosaic = DisplayRegisters.main.mosaic;
        r.bldalpha = DisplayRegisters.main.blend.bldalpha;
        r.bg2x = Bg_GetXOffset(bg_, 2);
        r.bg2y = Bg_GetYOffset(bg_, 2);
        r.bg3x = Bg_GetXOffset(bg_, 3);
        r.bg3y = Bg_GetYOffset(bg_, 3);
        r.bg2Priority = Bg_GetPriority(bg_, 2);
        r.attackerHidden = CreatureSprite_GetAttribute(sprites_[0], CREATURE_SPRITE_HIDDEN);
        r.attackerY = CreatureSprite_GetAttribute(sprites_[0], CREATURE_SPRITE_Y);
        r.defenderY = CreatureSprite_GetAttribute(sprites_[1], CREATURE_SPRITE_Y);
        r.defenderPartial = CreatureSprite_GetAttribute(sprites_[1], CREATURE_SPRITE_PARTIAL_DRAW);
        r.defenderTop = CreatureSprite_GetAttribute(sprites_[1], CREATURE_SPRITE_PARTIAL_Y);
        r.defenderHeight = CreatureSprite_GetAttribute(sprites_[1], CREATURE_SPRITE_PARTIAL_HEIGHT);
        // Own sprites come and go with the script, so they are looked up anew on each frame; a
        // handle kept from an earlier frame could outlive delete_own_sprite.
        if (SpriteHandle *own = MoveAnim_GetOwnSprite(system_, 0)) {
            s16 x = 0;
            SpriteHandle_GetPosition(own, &x, &r.own0y);
            r.own0drawn = SpriteHandle_GetDrawFlag(own);
        }
        if (SpriteHandle *own = MoveAnim_GetOwnSprite(system_, 1)) {
            r.own1drawn = SpriteHandle_GetDrawFlag(own);
        }
        r.vblankTasks = SysTask_GetUsedCount(SysTask_GetVBlankList());
        return r;
    }

    // Each frame is stepped, read, added to the digest, shown to the hook and stored, and only
    // then checked for the end, so the frame that ends the script is part of the trace. A script
    // that ends on its first frame gives endFrame 1 and one entry in frames.
    RegisterTrace Run(const AnimScript &script, u32 limit = 600)
    {
        RegisterTrace trace;
        if (!Play(script)) {
            return trace;
        }
        u64 digest = 1469598103934665603ull;
        for (u32 n = 0; n < limit; n++) {
            Frame();
            const Registers r = Read();
            // The digest depends on this order and on the number of fields: adding, dropping or
            // moving one means recording the values in the table below again. The u32 fields need
            // their casts because a braced list rejects a narrowing conversion.
            const s32 words[] = { static_cast<s32>(r.windows), r.winin, r.winout, r.win0h, r.win0v, r.mosaic, r.bldalpha,
                r.bg2x, r.bg2y, r.bg3x, r.bg3y, static_cast<s32>(r.bg2Priority), r.attackerHidden, r.attackerY, r.defenderY,
                r.defenderPartial, r.defenderTop, r.defenderHeight, r.own0y, r.own0drawn, r.own1drawn,
                static_cast<s32>(r.vblankTasks) };
            for (s32 w : words) {
                // Exclusive-or and then multiply, so the place of a value matters as well as the
                // value. A negative number enters as its 32-bit pattern, -1 as 0xFFFFFFFF.
                digest = (digest ^ static_cast<u32>(w)) * 1099511628211ull;
            }
            if (onFrame_) {
                onFrame_();
            }
            trace.frames.push_back(r);
            if (!MoveAnim_IsRunning(system_)) {
                trace.endFrame = n + 1;
                break;
            }
        }
        trace.digest = digest;
        return trace;
    }

    // Every frame's value of one register field.
    template <typename F> static auto Column(const RegisterTrace &trace, F field)
    {
        // decltype does not evaluate its operand, so frames[0] is not touched here and an empty
        // trace simply gives an empty column.
        std::vector<decltype(field(trace.frames[0]))> values;
        for (const Registers &r : trace.frames) {
            values.push_back(field(r));
        }
        return values;
    }

    // Writes the opcode, the effect's id, the number of arguments and then the arguments: { 0, 4,
    // 0, 0 } for effect 69 becomes 69, 4, 0, 4, 0, 0 after the opcode. It serves the tables of
    // cases, whose arguments are vectors of differing length.
    static AnimScript &Effect(AnimScript &script, u32 id, const std::vector<u32> &args)
    {
        script.Op("effect").Word(id).Word(static_cast<u32>(args.size()));
        for (u32 word : args) {
            script.Word(word);
        }
        return script;
    }

    // Folds runs of equal neighbours into one entry: 4, 4, 8, 8, 4 becomes 4, 8, 4. A value that
    // returns later is kept, so the result shows the order of the steps but not how long each
    // lasted.
    template <typename T> static std::vector<T> Changes(const std::vector<T> &values)
    {
        std::vector<T> out;
        for (const T &v : values) {
            if (out.empty() || !(out.back() == v)) {
                out.push_back(v);
            }
        }
        return out;
    }
};

class WindowMosaicEffectsTest : public LayerEffectFixture {};

// One script per effect of this family and of the layer effects, through
// opcode 45: the frame its script ends on and a digest of every traced
// frame (recorded on the first run: they catch later changes; the tests
// below check the values).
TEST_F(WindowMosaicEffectsTest, EachEffectRunsThroughTheScript)
{
    // own tells whether the script makes the own sprites before the effect and releases them after
    // it. endFrame counts the whole script, with the opcodes around the effect included.
    struct Case {
        const char *name;
        bool own;
        u32 id;
        std::vector<u32> args;
        u32 endFrame;
        u64 digest;
    };
    // Negative arguments travel as their 32-bit pattern, so a step of -5 is passed as 0xFFFFFFFB.
    // The loop does not reset the display registers between rows, so a digest can depend on what
    // earlier rows left there; a row that is moved may need its digest recorded again.
    const Case cases[] = {
        { "55 the attacker's wave window", true, 55, {}, 158, 0xf91e6bdcea368663ull },
        { "56 an OBJ-window frame", true, 56, { 0 }, 4, 0x1c94002568a8bac6ull },
        { "69 mosaic growing", true, 69, { 0, 4, 0, 0 }, 7, 0x3b0c7ef9a68d34faull },
        { "69 mosaic shrinking", true, 69, { 0, static_cast<u32>(-5), 15, 10 }, 5, 0x524d09ac8d645026ull },
        { "75 shown, not falling", true, 75, { 0, 12, 255, 255, 0, 0, 0 }, 15, 0x4f01f6237c1c9db2ull },
        { "75 falling, layout 1", true, 75, { 0, 60, 1, 30, 0, 1, 1 }, 63, 0x426a9510b9cc7b19ull },
        { "67 reveal from a line", false, 67, { 8, 0, 0, 8, 1, 1 }, 13, 0x98f900417ed47be9ull },
        { "67 rise", false, 67, { 8, 0, 0, static_cast<u32>(-8), 2, 0 }, 22, 0x2d6868a963600b3eull },
        { "67 sink", false, 67, { 8, 0, 0, 10, 0, 0 }, 12, 0xf99485cc7fb741f2ull },
        { "68 BG3 shaken three times", false, 68, { 3, 2, 1, 2, 2, 0 }, 31, 0x6045c6f7fb33cf1dull },
        { "68 BG2 shaken once", false, 68, { 0, 4, 0, 1, 0, 1 }, 9, 0x89f100bac248266dull },
        { "76 the wave for 30 frames", false, 76, { 30 }, 34, 0xe03b58f69e94854bull },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Effect 75 picks the frames of its jolts from the game's random numbers. Seeding for each
        // row keeps its digest free of how many numbers the rows before it drew.
        Random_SetSeed(7);
        AnimScript script;
        if (c.own) {
            OwnSprites(script);
        }
        Effect(script, c.id, c.args).Op("wait_effects");
        if (c.own) {
            Release(script);
        }
        script.Op("end");
        const RegisterTrace trace = Run(script);
        EXPECT_NE(trace.endFrame, 0u);
        EXPECT_EQ(trace.endFrame, c.endFrame);
        EXPECT_EQ(trace.digest, c.digest);
        // The script has ended but the animation system lives on for the next row, so its driver
        // is the one task allowed in the main list.
        EXPECT_EQ(MoveAnim_GetEffectTaskCount(system_), 0u);
        EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 1u) << "only the driver";
        EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetVBlankList()), 0u) << "no wave left";
    }
}

// The mosaic's size steps from the creator's frame on; the effect ends on
// the frame after the size reached its target.
TEST_F(WindowMosaicEffectsTest, TheMosaicGrowsOrShrinksToItsTarget)
{
    struct Case {
        const char *name;
        s32 step;
        u32 h, v;
        // Expected (horizontal, vertical) sizes, with each step listed once however many frames it
        // stays.
        std::vector<std::pair<u32, u32>> sizes;
    };
    // Both sizes take the same step, and 12 + 4 = 16 is cut to 15, the largest value four bits
    // hold. Shrinking from (15, 10) by 5 stops at (5, 0): the effect is over as soon as one of the
    // two sizes reaches its limit, not when both have.
    const Case cases[] = {
        { "4 from (0, 0)", 4, 0, 0, { { 4, 4 }, { 8, 8 }, { 12, 12 }, { 15, 15 } } },
        { "-5 from (15, 10)", -5, 15, 10, { { 10, 5 }, { 5, 0 } } },
        { "a step of 0 ends on its first step", 0, 6, 7, { { 6, 7 } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The size of the row before may still be in the register. Only a leading (0, 0) is
        // dropped from the steps below, so a leftover (15, 15) would count as this row's first
        // step.
        DisplayRegisters.main.mosaic = 0;
        AnimScript script;
        OwnSprites(script).Effect(69, { 1, static_cast<u32>(c.step), c.h, c.v }).Op("wait_effects");
        Release(script).Op("end");
        std::vector<std::pair<u32, u32>> sizes;
        std::vector<u32> live;
        onFrame_ = [&] {
            // The upper byte of MOSAIC holds the sprites' size, horizontal in bits 8 to 11 and
            // vertical in bits 12 to 15; the lower byte is for the backgrounds.
            sizes.push_back({ (DisplayRegisters.main.mosaic >> 8) & 0xF, DisplayRegisters.main.mosaic >> 12 });
            live.push_back(MoveAnim_GetEffectTaskCount(system_));
        };
        const RegisterTrace trace = Run(script);
        ASSERT_NE(trace.endFrame, 0u);
        std::vector<std::pair<u32, u32>> steps = Changes(sizes);
        if (!steps.empty() && steps.front() == std::make_pair(0u, 0u)) {
            steps.erase(steps.begin()); // before the effect
        }
        EXPECT_EQ(steps, c.sizes);
        u32 liveFrames = 0;
        for (u32 n : live) {
            liveFrames += n != 0 ? 1 : 0;
        }
        // The task is alive from the creator's frame to the one that writes the last size, so four
        // sizes give four live frames. With a step of 0 it is all over before the first frame
        // ends, and no task is seen.
        EXPECT_EQ(liveFrames, c.step == 0 ? 0u : c.sizes.size()) << "the task ends on the frame after the target";
        onFrame_ = nullptr;
    }
}

// Shown for a1 frames and hidden; the window registers are cleared at the
// end whether the effect set them or not.
TEST_F(WindowMosaicEffectsTest, ADropWithoutFallingShowsTheSpriteForItsFrames)
{
    // These start non-zero, so the zeros checked at the end must have been written while the
    // script ran. 0x6000 turns on windows 0 and 1.
    DisplayRegisters.main.winin = 0x3F;
    DisplayRegisters.main.winout = 0x3F;
    DisplayRegisters.main.win0h = 0x1234;
    DisplayRegisters.main.dispcnt |= 0x6000;
    AnimScript script;
    // There is no release at the end: the hook reads own sprite 1 on every frame, also after the
    // effect, so the sprite has to outlast it. The two frames of waiting leave room to see it
    // hidden.
    OwnSprites(script).Op("show_own_sprite", { 1, 1 }).Effect(75, { 1, 10, 255, 255, 0, 0, 0 }).Op("wait_effects");
    script.Op("wait", { 2 }).Op("end");
    std::vector<u32> live;
    std::vector<u8> drawn;
    onFrame_ = [&] {
        live.push_back(MoveAnim_GetEffectTaskCount(system_));
        drawn.push_back(SpriteHandle_GetDrawFlag(MoveAnim_GetOwnSprite(system_, 1)));
    };
    const RegisterTrace trace = Run(script);
    ASSERT_NE(trace.endFrame, 0u);
    u32 first = 0;
    while (first < live.size() && live[first] == 0) {
        first++;
    }
    u32 shown = 0;
    for (size_t n = first; n < live.size() && live[n] != 0; n++) {
        shown++;
        EXPECT_EQ(drawn[n], 1) << n;
    }
    EXPECT_EQ(shown, 10u) << "the creator's frame and nine task frames";
    // This is the first frame without a live task, so the task hides the sprite on the same run in
    // which it ends.
    EXPECT_EQ(drawn[first + shown], 0) << "hidden at f = a1";
    const Registers &last = trace.frames.back();
    EXPECT_EQ(last.windows, 0u);
    // The low six bits are window 0's half of WININ and the outside half of WINOUT. The upper
    // halves belong to window 1 and the OBJ window and are not checked.
    EXPECT_EQ(last.winin & 0x3F, 0);
    EXPECT_EQ(last.winout & 0x3F, 0);
    EXPECT_EQ(last.win0h, 0);
    EXPECT_EQ(last.win0v, 0);
}

// The frame counter is a byte: a longer show would never reach its end.
TEST_F(WindowMosaicEffectsTest, ADropLongerThanTheCountersRangeEndsAtItsLast)
{
    AnimScript script;
    // 300 does not fit in a byte. Cutting off its upper bits would give 44 frames, and comparing
    // it unchanged would never match, so 255 live frames show that the length is clamped.
    OwnSprites(script).Effect(75, { 1, 300, 255, 255, 0, 0, 0 }).Op("wait_effects");
    Release(script).Op("end");
    u32 liveFrames = 0;
    onFrame_ = [&] { liveFrames += MoveAnim_GetEffectTaskCount(system_) != 0 ? 1 : 0; };
    const RegisterTrace trace = Run(script, 1000);
    ASSERT_NE(trace.endFrame, 0u);
    EXPECT_EQ(liveFrames, 255u);
}

// The four jolts 4 + 4 + 4 + 8 by frame 24, then from frame S + 1 (36-40)
// 4 pixels a frame until y passes 130 or 16 more steps hide it; window 0
// cuts it off meanwhile. The seed picks the jolts' frames.
TEST_F(WindowMosaicEffectsTest, AFallingSpriteJoltsFourTimesThenFallsOutOfSight)
{
    // The frames of the jolts and of the fall differ from seed to seed, so the checks below test
    // sums and ranges that hold for each seed and not one exact sequence.
    for (u32 seed : { 1u, 2u, 3u, 99u, 1234u }) {
        SCOPED_TRACE(seed);
        Random_SetSeed(seed);
        AnimScript script;
        // Own sprite 0 for 60 frames, with a5 = 1 asking for the fall and a6 = 0 for layout 0 of
        // the window.
        OwnSprites(script).Op("show_own_sprite", { 0, 1 }).Effect(75, { 0, 60, 255, 255, 0, 1, 0 }).Op("wait_effects");
        Release(script).Op("end");
        std::vector<s16> ys;
        std::vector<u8> drawn;
        std::vector<u32> live;
        Registers windowed {};
        onFrame_ = [&] {
            const Registers r = Read();
            ys.push_back(r.own0y);
            drawn.push_back(r.own0drawn);
            live.push_back(MoveAnim_GetEffectTaskCount(system_));
            // Overwritten on each frame that has window 0 alone enabled, so the last such frame is
            // the one checked below.
            if (r.windows == 1) {
                windowed = r;
            }
        };
        const RegisterTrace trace = Run(script);
        ASSERT_NE(trace.endFrame, 0u);
        u32 f0 = 0; // the frame of the task's first run
        while (f0 < live.size() && live[f0] == 0) {
            f0++;
        }
        // Steps past the creator's frame. ys[f0 - 1] is then the height before the task has moved
        // anything, and f0 + f is the frame f steps after its first run.
        f0++;
        ASSERT_LT(f0 + 60, ys.size());
        const s16 y0 = ys[f0 - 1];
        EXPECT_EQ(ys[f0 + 24] - y0, 20) << "by frame 24";
        EXPECT_EQ(windowed.win0h, (0 << 8) | 128);
        EXPECT_EQ(windowed.win0v, (160 << 8) | 192);
        EXPECT_EQ(windowed.winin & 0x3F, 0x2F) << "BG0-BG3 with the effect, no sprites";
        EXPECT_EQ(windowed.winout & 0x3F, 0x3F);
        // The fall: the first frame after 24 that moves.
        u32 fallStart = 0;
        // Starts at 25, when the last jolt is done, so the first change found belongs to the fall.
        for (u32 f = 25; f < 60 && fallStart == 0; f++) {
            if (ys[f0 + f] != ys[f0 + f - 1]) {
                fallStart = f;
            }
        }
        EXPECT_GE(fallStart, 36u);
        EXPECT_LE(fallStart, 40u);
        u32 hiddenAt = 0;
        for (u32 f = fallStart; f < 60 && hiddenAt == 0; f++) {
            // The condition groups as (drawn or past 130) ? 4 : 0. A sprite hidden because y
            // passed 130 still moved on that frame; one hidden because its 16 steps ran out did
            // not.
            EXPECT_EQ(ys[f0 + f] - ys[f0 + f - 1], drawn[f0 + f] != 0 || ys[f0 + f] > 130 ? 4 : 0) << f;
            if (drawn[f0 + f] == 0) {
                hiddenAt = f;
            }
        }
        ASSERT_NE(hiddenAt, 0u);
        // A difference of 16 means that frames fallStart to fallStart + 15 each moved 4 pixels, 64
        // in all, before the sprite was hidden.
        EXPECT_TRUE(ys[f0 + hiddenAt] > 130 || hiddenAt - fallStart == 16) << hiddenAt;
        onFrame_ = nullptr;
    }
}

// In a double battle a4 picks the list priority by the battler's type; in
// a single one a4 of 2 or 3 hides the sprite and starts nothing.
TEST_F(WindowMosaicEffectsTest, TheDropsListPriorityFollowsTheRuleAndTheBattleType)
{
    struct Case {
        const char *name;
        bool isDouble;
        u32 rule;
        bool starts;
        // Not compared in the rows where starts is false.
        u16 priority;
    };
    // a3 is 30 in each script. The single battle keeps it, while a double battle puts 10 or 20 in
    // its place. Rules 0 and 2 look at the same attacker and rules 1 and 3 at the same defender,
    // with opposite results: type 2 gets 20 under rule 0 and 10 under rule 2.
    const Case cases[] = {
        { "single, rule 0 keeps a3 for a type 0 attacker", false, 0, true, 30 },
        { "single, rule 2 starts nothing", false, 2, false, 30 },
        { "single, rule 3 starts nothing", false, 3, false, 30 },
        { "double, rule 0 by the attacker's type 2", true, 0, true, 20 },
        { "double, rule 1 by the defender's type 3", true, 1, true, 10 },
        { "double, rule 2 by the attacker's type 2", true, 2, true, 10 },
        { "double, rule 3 by the defender's type 3", true, 3, true, 20 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        environment_.battleType = c.isDouble ? 2 : 0;
        environment_.battlerTypes[0] = c.isDouble ? 2 : 0;
        environment_.battlerTypes[1] = c.isDouble ? 3 : 1;
        AnimScript script;
        OwnSprites(script).Op("show_own_sprite", { 0, 1 }).Effect(75, { 0, 3, 1, 30, c.rule, 0, 0 });
        script.Op("wait", { 1 }).Op("end");
        u32 started = 0;
        u16 priority = 0;
        // Starts as drawn, so the 0 expected when nothing starts must have been read from the
        // sprite.
        u8 drawn = 1;
        bool read = false;
        onFrame_ = [&] {
            started = std::max(started, MoveAnim_GetEffectTaskCount(system_));
            if (!read && started != 0) {
                priority = SpriteHandle_GetPriority(MoveAnim_GetOwnSprite(system_, 0));
                read = true;
            }
            if (SpriteHandle *own = MoveAnim_GetOwnSprite(system_, 0)) {
                drawn = SpriteHandle_GetDrawFlag(own);
            }
        };
        const RegisterTrace trace = Run(script);
        ASSERT_NE(trace.endFrame, 0u);
        EXPECT_EQ(started != 0, c.starts);
        if (c.starts) {
            EXPECT_EQ(priority, c.priority);
        } else {
            EXPECT_EQ(drawn, 0) << "left hidden";
        }
        onFrame_ = nullptr;
    }
}

// Effect 55: the attacker hides behind an OBJ window over BG2's copy of
// the battle background; a 16-frame fade, the wave on BG2 for 120 frames,
// a 16-frame fade back, the attacker shown, the windows off, BG2 reset.
TEST_F(WindowMosaicEffectsTest, TheAttackerWavesAwayBetweenTwoFadesAndComesBack)
{
    AnimScript script;
    OwnSprites(script).Effect(55, {}).Op("wait_effects");
    Release(script).Op("end");
    std::vector<u32> *waves = nullptr;
    std::vector<u32> waveFrames;
    waves = &waveFrames;
    u32 resetPriority = 99;
    onFrame_ = [&] {
        waves->push_back(SysTask_GetUsedCount(SysTask_GetVBlankList()));
        // 99 marks the priority as not sampled yet. Two fades of 16 frames and a wave of 120 put
        // the end past frame 150, so the size check keeps an earlier idle moment from being taken
        // for it.
        if (resetPriority == 99 && !waves->empty() && waves->back() == 0 && waves->size() > 150
            && MoveAnim_GetEffectTaskCount(system_) == 0) {
            resetPriority = Bg_GetPriority(bg_, 2);
        }
    };
    const RegisterTrace trace = Run(script);
    ASSERT_NE(trace.endFrame, 0u);
    u32 firstWave = 0;
    while (firstWave < waveFrames.size() && waveFrames[firstWave] == 0) {
        firstWave++;
    }
    u32 waving = 0;
    // Stops at the first frame without a transfer, so the frames counted are consecutive.
    for (size_t n = firstWave; n < waveFrames.size() && waveFrames[n] != 0; n++) {
        waving++;
    }
    EXPECT_EQ(waving, 120u);
    // The fades around it: eva 16 -> 2 and evb 2 -> 16, then back.
    std::vector<u16> alphas = Changes(Column(trace, [](const Registers &r) { return r.bldalpha; }));
    ASSERT_GE(alphas.size(), 4u);
    // BLDALPHA holds eva in its low bits and evb from bit 8, and << binds tighter than |. So 2 |
    // 16 << 8 is 0x1002, the far end of the fade, and 16 | 2 << 8 is 0x0210, where the fade back
    // ends.
    EXPECT_NE(std::find(alphas.begin(), alphas.end(), static_cast<u16>(2 | 16 << 8)), alphas.end());
    EXPECT_EQ(alphas.back(), static_cast<u16>(16 | 2 << 8));
    const size_t before = firstWave > 17 ? firstWave - 17 : 0;
    u32 fadeIn = 0;
    // Compares each of the 17 frames before the wave with its predecessor. Frame 0 has none, so it
    // is compared with itself and adds nothing.
    for (size_t n = before; n < firstWave; n++) {
        fadeIn += trace.frames[n].bldalpha != trace.frames[n > 0 ? n - 1 : 0].bldalpha ? 1 : 0;
    }
    EXPECT_GE(fadeIn, 15u) << "16 frames of fade before the wave";
    for (size_t n = firstWave; n < firstWave + waving; n++) {
        EXPECT_EQ(trace.frames[n].attackerHidden, 1) << n;
        EXPECT_EQ(trace.frames[n].windows, 4u) << "only the OBJ window";
        // The low byte, 0x1B, leaves out BG2 and the high byte, 0x17, leaves out BG3, so the
        // waving copy shows only inside the OBJ window and the plain background only around it.
        EXPECT_EQ(trace.frames[n].winout, 0x171B) << "outside BG0, BG1, BG3, sprites; OBJ window BG0-BG2, sprites";
    }
    const Registers &last = trace.frames.back();
    EXPECT_EQ(last.attackerHidden, 0);
    EXPECT_EQ(last.windows, 0u);
    EXPECT_EQ(resetPriority, 1u) << "BG2 reset on the effect's last frame";
}

// Effect 56 keeps the OBJ window only until its task's first run.
TEST_F(WindowMosaicEffectsTest, AnObjWindowFrameLastsUntilTheTasksFirstRun)
{
    AnimScript script;
    OwnSprites(script).Effect(56, { 0 }).Op("wait_effects");
    Release(script).Op("end");
    std::vector<std::pair<u32, u32>> windows; // enables, live tasks
    u32 resetPriority = 99;
    onFrame_ = [&] {
        windows.push_back({ (DisplayRegisters.main.dispcnt >> 13) & 7, MoveAnim_GetEffectTaskCount(system_) });
        if (resetPriority == 99 && windows.size() > 1 && windows.back().second == 0) {
            resetPriority = Bg_GetPriority(bg_, 2);
        }
    };
    const RegisterTrace trace = Run(script);
    ASSERT_NE(trace.endFrame, 0u);
    // Pairing the enables with the task count shows that the window goes off on the very frame on
    // which the task ends; a lag either way would add a third pair.
    std::vector<std::pair<u32, u32>> changes = Changes(windows);
    // The creator runs on the script's first frame.
    EXPECT_EQ(changes, (std::vector<std::pair<u32, u32>> { { 4, 1 }, { 0, 0 } }));
    EXPECT_EQ((DisplayRegisters.main.winout >> 8) & 0x3F, 0x07) << "the OBJ window showed BG0-BG2";
    EXPECT_EQ(resetPriority, 1u) << "BG2 reset";
}

TEST_F(WindowMosaicEffectsTest, EffectsNamingAnAbsentOwnSpriteStartNothing)
{
    struct Case {
        const char *name;
        u32 id;
        std::vector<u32> args;
        bool own; // the manager and sprites 0 and 1 made first
    };
    // Only own sprites 0 and 1 are made, so slots 3 and 4 name nothing even in the rows that have
    // a manager. Effect 55 takes no slot argument and still needs the own sprites.
    const Case cases[] = {
        { "55 without own sprites", 55, {}, false },
        { "56 without own sprites", 56, { 0 }, false },
        { "69 with own sprite 3", 69, { 3, 4, 0, 0 }, true },
        { "69 with own sprite 0xFFFFFFFF", 69, { 0xFFFFFFFF, 4, 0, 0 }, true },
        { "75 with own sprite 4", 75, { 4, 60, 0, 0, 0, 1, 0 }, true },
        { "75 without own sprites", 75, { 0, 60, 0, 0, 0, 1, 0 }, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The fault counts and the window enables can outlast a script, and the checks below want
        // exactly one fault and no window from this row alone.
        MoveAnim_ResetFaultLog();
        DisplayRegisters.main.dispcnt &= ~0xE000u;
        AnimScript script;
        if (c.own) {
            OwnSprites(script);
        }
        Effect(script, c.id, c.args).Op("wait_effects");
        if (c.own) {
            Release(script);
        }
        script.Op("end");
        u32 started = 0;
        onFrame_ = [&] { started = std::max(started, MoveAnim_GetEffectTaskCount(system_)); };
        const RegisterTrace trace = Run(script);
        ASSERT_NE(trace.endFrame, 0u);
        EXPECT_EQ(started, 0u);
        EXPECT_EQ(Faults(MOVE_ANIM_FAULT_BAD_SLOT), 1u);
        EXPECT_EQ(trace.frames.back().windows, 0u) << "no window turned on";
        onFrame_ = nullptr;
    }
}

// A delete mid-scene ends the wave, the fade's task and the effect.
TEST_F(WindowMosaicEffectsTest, ADeleteMidSceneLeavesNoTaskOrBlockBehind)
{
    // Two moments of effect 55: after 3 frames it is still in its first fade, after 30 its wave is
    // running. Effect 76 is asked for 200 frames, so it has not run out at either.
    for (u32 frames : { 3u, 30u }) {
        SCOPED_TRACE(frames);
        AnimScript script;
        // The script has no release, so the own sprites and their manager are left for the delete
        // to deal with.
        OwnSprites(script).Effect(55, {}).Effect(76, { 200 }).Op("wait_effects").Op("end");
        ASSERT_TRUE(Play(script));
        for (u32 n = 0; n < frames; n++) {
            Frame();
        }
        DeleteSystem();
        // 0 and not 1, because the driver goes with the system.
        EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 0u);
        EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetVBlankList()), 0u);
        EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetIrqList()), 0u);
        // DeleteSystem has taken the old system away, and the next turn needs one to play on.
        system_ = MoveAnim_Create(test::kAnimHeap);
    }
}

} // namespace

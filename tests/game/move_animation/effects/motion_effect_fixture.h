#pragma once
// Four battlers' pictures for the effects that move them: a single battle
// (the player's battler 0 attacks battler 1) or, after Double(), a double
// one. RunEffect plays a script of one opcode 45 and a wait for the
// effects through the fixture's move-animation task and traces, per frame,
// the picture attributes that those effects touch.
#include "tests/game/move_animation/move_anim_fixture.h"

#include "support/creature_picture_fixture.h"

#include "game/graphics/creature/creature_sprite.h"
#include "game/move_animation/move_anim_support.h"

#include <array>
#include <functional>
#include <vector>

namespace test {

inline constexpr u32 kTracedAttributes[] = { CREATURE_SPRITE_X, CREATURE_SPRITE_Y, CREATURE_SPRITE_Z,
    CREATURE_SPRITE_HIDDEN, CREATURE_SPRITE_ROTATION_Z, CREATURE_SPRITE_ROTATION_CENTER_X,
    CREATURE_SPRITE_ROTATION_CENTER_Y, CREATURE_SPRITE_SCALE_X, CREATURE_SPRITE_SCALE_Y, CREATURE_SPRITE_ALPHA,
    CREATURE_SPRITE_ELEVATION, CREATURE_SPRITE_SHADOW_Y_FOLLOWS };
inline constexpr u32 kTraced = sizeof(kTracedAttributes) / sizeof(kTracedAttributes[0]);

using PictureState = std::array<s32, kTraced>;

struct EffectTrace {
    u32 endFrame = 0; // frames until the script ended, 0 when it never did
    u64 digest = 0;   // of every traced frame
    // Per frame: the four pictures and the live effect tasks.
    std::vector<std::array<PictureState, 4>> frames;
    std::vector<u32> live;

    // Attribute `id` of a battler on every frame.
    std::vector<s32> Of(u32 battler, u32 id) const
    {
        u32 index = 0;
        while (index < kTraced && kTracedAttributes[index] != id) {
            index++;
        }
        std::vector<s32> values;
        for (const auto &frame : frames) {
            values.push_back(index < kTraced ? frame[battler][index] : 0);
        }
        return values;
    }
};

// Consecutive repeats dropped.
inline std::vector<s32> Changes(const std::vector<s32> &values)
{
    std::vector<s32> out;
    for (s32 v : values) {
        if (out.empty() || out.back() != v) {
            out.push_back(v);
        }
    }
    return out;
}

class MotionEffectFixture : public MoveAnimFixture {
protected:
    static constexpr s16 kStartX[4] = { 64, 192, 40, 216 };
    static constexpr s16 kStartY[4] = { 112, 56, 124, 48 };
    static constexpr s32 kHeights[4] = { 6, 10, 4, 8 };

    CreatureSpriteManager *sprites_ = nullptr;
    CreatureSprite *all_[4] {};
    BattleCreaturePicture pictures_[4] {};
    bool used_ = false;
    // Off where a picture change names members the fixture's tree lacks.
    bool draw_ = true;
    std::function<void()> onFrame_;

    void SetUp() override
    {
        MoveAnimFixture::SetUp();
        WriteCreaturePictureArchives();
        sprites_ = CreatureSprite_NewManager(kAnimHeap);
        for (u32 b = 0; b < 4; b++) {
            const CreaturePictureSpec spec { 4, PICTURE_BODY_0, PICTURE_PALETTE_WARM, 0, 0, 0 };
            all_[b] = CreatureSprite_AddAt(sprites_, &spec, kStartX[b], kStartY[b], 0, b, b, nullptr, nullptr);
            pictures_[b].heightOffset = kHeights[b];
            environment_.pictures[b] = &pictures_[b];
        }
        environment_.creatureSprites[0] = all_[0];
        environment_.creatureSprites[1] = all_[1];
    }

    void TearDown() override
    {
        MoveAnimFixture::TearDown();
        CreatureSprite_FreeManager(sprites_);
    }

    // A fresh single battle, for a table's next row.
    void Reset()
    {
        if (!used_) {
            used_ = true;
            return;
        }
        TearDown();
        driver_ = nullptr;
        system_ = nullptr;
        frame_ = 0;
        params_ = {};
        environment_ = {};
        draw_ = true;
        onFrame_ = nullptr;
        SetUp();
    }

    // Battlers 0-3 of types 2-5: the player's 0 and 2, the opponent's 1 and 3.
    void Double()
    {
        environment_.battleType = 2;
        for (u32 b = 0; b < 4; b++) {
            environment_.battlerTypes[b] = static_cast<u8>(2 + b);
            environment_.creatureSprites[b] = all_[b];
        }
    }

    s32 Attr(u32 battler, u32 id) const { return CreatureSprite_GetAttribute(all_[battler], id); }

    PictureState State(u32 battler) const
    {
        PictureState state {};
        for (u32 i = 0; i < kTraced; i++) {
            state[i] = CreatureSprite_GetAttribute(all_[battler], kTracedAttributes[i]);
        }
        return state;
    }

    void StepFrame()
    {
        Frame();
        // The pictures' colour fades step when they are drawn.
        if (draw_) {
            CreatureSprite_DrawAll(sprites_);
        }
    }

    EffectTrace RunEffect(u32 id, const std::vector<u32> &args, u32 limit = 600)
    {
        AnimScript script;
        script.Op("effect").Word(id).Word(static_cast<u32>(args.size()));
        for (u32 word : args) {
            script.Word(word);
        }
        script.Op("wait_effects").Op("end");
        EffectTrace trace;
        if (!Play(script)) {
            return trace;
        }
        u64 digest = 1469598103934665603ull;
        for (u32 n = 0; n < limit; n++) {
            StepFrame();
            std::array<PictureState, 4> frame {};
            for (u32 b = 0; b < 4; b++) {
                frame[b] = State(b);
                for (s32 v : frame[b]) {
                    digest = (digest ^ static_cast<u32>(v)) * 1099511628211ull;
                }
            }
            if (onFrame_) {
                onFrame_();
            }
            trace.frames.push_back(frame);
            trace.live.push_back(MoveAnim_GetEffectTaskCount(system_));
            if (!MoveAnim_IsRunning(system_)) {
                trace.endFrame = n + 1;
                break;
            }
        }
        trace.digest = digest;
        return trace;
    }
};

} // namespace test

#pragma once
// The battlers' pictures of the motion effects plus a sprite screen and
// the effect sprite graphics (member 12 of archives 21-24, the copy frame
// of archive 27). RunSpriteEffect plays a script that loads a sprite
// manager, makes the sprite with opcode 78 and waits for the effects,
// through the fixture's move-animation task, and traces per frame every
// sprite of the script's managers and of the own manager (position,
// affine scale, rotation, list and OAM priority, draw flag, object mode)
// and the main screen's blend weights.
#include "tests/game/move_animation/effects/motion_effect_fixture.h"

#include "support/anim_sprite_data.h"
#include "support/display_hardware.h"
#include "support/trainer_picture_builder.h"

#include "game/graphics/palette/palette_data.h"
#include "game/graphics/sprites/sprite.h"
#include "game/graphics/sprites/sprite_resource.h"
#include "reg/reg_display.h"

#include <cmath>
#include <vector>

namespace test {

inline constexpr u32 kNoResource = static_cast<u32>(SPRITE_RESOURCE_NONE - 5000);

struct SpriteState {
    s32 x, y;
    s32 scaleX, scaleY; // thousandths
    u32 rotation;
    u32 priority;
    u32 oamPriority;
    u32 draw;
    s32 objMode;
    u32 paletteOffset;
};

struct SpriteFrame {
    std::vector<SpriteState> sprites;
    u32 blend = 0; // eva | evb << 8
    std::array<PictureState, 4> pictures {};
};

struct SpriteTrace {
    u32 endFrame = 0;
    u64 digest = 0;
    std::vector<SpriteFrame> frames;
    std::vector<u32> live;
    u32 spritesLeft = 0; // sprites in the managers once no effect task was left

    // Picture attribute `id` of a battler on every frame.
    std::vector<s32> Of(u32 battler, u32 id) const
    {
        u32 index = 0;
        while (index < kTraced && kTracedAttributes[index] != id) {
            index++;
        }
        std::vector<s32> values;
        for (const SpriteFrame &frame : frames) {
            values.push_back(index < kTraced ? frame.pictures[battler][index] : 0);
        }
        return values;
    }
};

class SpriteEffectFixture : public MotionEffectFixture {
protected:
    TrainerPictureScreen screen_;
    std::array<std::vector<u8>, 4> tiles_;
    PaletteData *palette_ = nullptr;

    void SetUp() override
    {
        ResetDisplayHardware();
        MotionEffectFixture::SetUp();
        ASSERT_TRUE(screen_.SetUp(HEAP_ID_APPLICATION, 1));
        environment_.spriteSystem = screen_.system;
        WriteAnimSpriteArchives();
        for (u32 b = 0; b < 4; b++) {
            tiles_[b].assign(3200, static_cast<u8>(0x22));
            pictures_[b].tiles = tiles_[b].data();
            pictures_[b].member = 27;
            pictures_[b].paletteMember = 75;
        }
        palette_ = PaletteData_New(kAnimHeap);
        PaletteData_AllocBuffers(palette_, PALETTE_KIND_MAIN_BG, 512, kAnimHeap);
        PaletteData_AllocBuffers(palette_, PALETTE_KIND_MAIN_OBJ, 512, kAnimHeap);
        PaletteData_Fill(palette_, PALETTE_KIND_MAIN_BG, PALETTE_BOTH, 0x001F, 0, 256);
        PaletteData_Fill(palette_, PALETTE_KIND_MAIN_OBJ, PALETTE_BOTH, 0x03E0, 0, 256);
        environment_.paletteData = palette_;
    }

    void TearDown() override
    {
        MotionEffectFixture::TearDown();
        PaletteData_Free(palette_);
        screen_.Free();
    }

    static AnimScript &LoadEffectSprite(AnimScript &script, u32 slot = 0, u32 capacity = 20)
    {
        return script.Op("sprite_manager", { slot, capacity, 2, 2, 2, 2, 0, 0 })
            .Op("sprite_chars", { slot, kAnimSpriteMember })
            .Op("sprite_palette", { slot, kAnimSpriteMember, 1 })
            .Op("sprite_cells", { slot, kAnimSpriteMember })
            .Op("sprite_anims", { slot, kAnimSpriteMember });
    }

    static AnimScript &SpriteEffect(AnimScript &script, u32 id, const std::vector<u32> &args, u32 slot = 0)
    {
        const u32 m = kAnimSpriteMember;
        std::vector<u32> words = { slot, id, m, m, m, m, kNoResource, kNoResource, static_cast<u32>(args.size()) };
        words.insert(words.end(), args.begin(), args.end());
        script.Op("sprite_effect");
        for (u32 word : words) {
            script.Word(word);
        }
        return script;
    }

    static void Collect(SpriteManager *manager, std::vector<SpriteState> &out)
    {
        if (manager == nullptr || manager->spriteList == nullptr) {
            return;
        }
        SpriteList *list = manager->spriteList;
        for (Sprite *s = list->head.next; s != nullptr && s != &list->head; s = s->next) {
            const FixedVec3 *p = Sprite_GetPosition(s);
            const FixedVec3 *k = Sprite_GetAffineScale(s);
            out.push_back({ p->x >> 12, p->y >> 12, static_cast<s32>(std::lround(k->x * 1000.0 / 4096)),
                static_cast<s32>(std::lround(k->y * 1000.0 / 4096)), Sprite_GetRotation(s), Sprite_GetPriority(s),
                Sprite_GetOamPriority(s), Sprite_GetDrawFlag(s), s->objMode, Sprite_GetPaletteOffset(s) });
        }
    }

    u32 CountSprites() const
    {
        u32 n = 0;
        for (SpriteManager *manager : system_->spriteManagers) {
            n += manager != nullptr && manager->spriteList != nullptr ? static_cast<u32>(manager->spriteList->taken) : 0;
        }
        return n;
    }

    SpriteFrame Snapshot() const
    {
        SpriteFrame frame;
        for (SpriteManager *manager : system_->spriteManagers) {
            Collect(manager, frame.sprites);
        }
        Collect(system_->ownSpriteManager, frame.sprites);
        frame.blend = DisplayRegisters.main.blend.bldalpha;
        for (u32 b = 0; b < 4; b++) {
            frame.pictures[b] = State(b);
        }
        return frame;
    }

    // Plays a script to its end, tracing every frame.
    SpriteTrace RunScript(AnimScript &script, u32 limit = 1200)
    {
        SpriteTrace trace;
        if (!Play(script)) {
            return trace;
        }
        u64 digest = 1469598103934665603ull;
        bool counted = false;
        auto mix = [&digest](u64 v) { digest = (digest ^ v) * 1099511628211ull; };
        for (u32 n = 0; n < limit; n++) {
            StepFrame();
            SpriteFrame frame = Snapshot();
            mix(frame.sprites.size());
            for (const SpriteState &s : frame.sprites) {
                for (s32 v : { s.x, s.y, s.scaleX, s.scaleY, static_cast<s32>(s.rotation), static_cast<s32>(s.priority),
                         static_cast<s32>(s.oamPriority), static_cast<s32>(s.draw), s.objMode,
                         static_cast<s32>(s.paletteOffset) }) {
                    mix(static_cast<u32>(v));
                }
            }
            mix(frame.blend);
            for (const PictureState &p : frame.pictures) {
                for (s32 v : p) {
                    mix(static_cast<u32>(v));
                }
            }
            if (onFrame_) {
                onFrame_();
            }
            trace.frames.push_back(frame);
            trace.live.push_back(MoveAnim_GetEffectTaskCount(system_));
            if (!counted && trace.live.back() == 0) {
                counted = true;
                trace.spritesLeft = CountSprites();
            }
            if (!MoveAnim_IsRunning(system_)) {
                trace.endFrame = n + 1;
                break;
            }
        }
        trace.digest = digest;
        return trace;
    }

    // Opcode 78 with the sprite effect and its words, then a wait for the
    // effects and one frame more; the sprites left are counted on the
    // first frame without effect tasks, before the end frees the managers.
    SpriteTrace RunSpriteEffect(u32 id, const std::vector<u32> &args, u32 limit = 1200)
    {
        AnimScript script;
        LoadEffectSprite(script);
        SpriteEffect(script, id, args).Op("wait_effects").Op("wait", { 1 }).Op("end");
        return RunScript(script, limit);
    }
};

inline std::vector<SpriteState> Visible(const SpriteFrame &frame)
{
    std::vector<SpriteState> out;
    for (const SpriteState &s : frame.sprites) {
        if (s.draw != 0) {
            out.push_back(s);
        }
    }
    return out;
}

} // namespace test

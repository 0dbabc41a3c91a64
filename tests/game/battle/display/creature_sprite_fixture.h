#pragma once
// The battle graphics fixture with a creature sprite manager and an
// animation system, for the creature sprite commands and their tasks:
// frames run the main task list, and a trace records what a sprite
// attribute was after each frame.
#include "battle_graphics_fixture.h"
#include "game/battle/display/creature_sprite_commands.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/move_animation/ball/ball_seal.h"
#include "game/move_animation/move_anim.h"
#include "game/move_animation/effects/move_anim_effects.h"
#include "support/anim_script_builder.h"
#include "support/creature_picture_fixture.h"

#include <functional>
#include <vector>

namespace test {

class CreatureSpriteFixture : public BattleGraphicsFixture {
protected:
    u32 ballsAtStart_ = 0;
    void SetUp() override
    {
        BattleGraphicsFixture::SetUp();
        WriteCreaturePictureArchives();
        // Picture heights of 0 for the fixture's kinds, both faces.
        std::map<u32, std::vector<u8>> heights;
        for (u32 member = 0; member < 4 * 20; member++) {
            heights[member] = { 0 };
        }
        WriteArchiveMembers(Archive_GetPath(5), heights);
        // The shiny sparkle's script: the end alone, two frames.
        WriteAnimScripts(MOVE_ANIM_EFFECT_ARCHIVE, { { 11, AnimScript().Op("end").Bytes() } });
        system_->creatureSprites = CreatureSprite_NewManager(BATTLE_HEAP);
        system_->moveAnim = MoveAnim_Create(BATTLE_HEAP);
        ASSERT_NE(system_->creatureSprites, nullptr);
        MakePlatforms(0);
        MoveAnim_ResetEffectLog();
        ballsAtStart_ = BallThrow_GetUsage()->started;
        BattleDisplay_ResetMissingSpriteCount();
        Sent();
    }

    void TearDown() override
    {
        for (u32 b = 0; b < system_->battlerCount; b++) {
            Display(b)->creatureSprite = nullptr;
        }
        SysTask_RunList(SysTask_GetMainList());
        CreatureSprite_FreeManager(system_->creatureSprites);
        MoveAnim_Delete(system_->moveAnim);
        system_->creatureSprites = nullptr;
        system_->moveAnim = nullptr;
        BattleGraphicsFixture::TearDown();
    }

    // A payload of `size` bytes with the given bytes at their offsets.
    static std::vector<u8> Payload(u32 size, std::initializer_list<std::pair<u32, u32>> bytes)
    {
        std::vector<u8> p(size, 0);
        for (const auto &[at, value] : bytes) {
            p[at] = static_cast<u8>(value);
        }
        return p;
    }

    using Command = void (*)(BattleSystem *, BattlerDisplay *);
    void Run(u32 battler, const std::vector<u8> &payload, Command command)
    {
        Put(battler, payload);
        command(system_, Display(battler));
    }

    // Frames until an acknowledgement (0 when none within the limit);
    // `each` runs after every frame.
    u32 RunUntilDone(u32 limit, const std::function<void(u32)> &each = {})
    {
        for (u32 n = 1; n <= limit; n++) {
            SysTask_RunList(SysTask_GetMainList());
            StepFades();
            if (each) {
                each(n);
            }
            if (!Acks(Sent()).empty()) {
                return n;
            }
        }
        return 0;
    }

    // The picture files are not drawn here: a fade moves one step a frame
    // as the drawing moves it.
    void StepFades()
    {
        if (system_->creatureSprites == nullptr) {
            return; // an undrawn battle
        }
        for (CreatureSprite &sprite : system_->creatureSprites->sprites) {
            if ((sprite.flags & CREATURE_SPRITE_ACTIVE) == 0 || (sprite.flagWord & CREATURE_SPRITE_FLAG_FADING) == 0) {
                continue;
            }
            if (sprite.fadeWait != 0) {
                sprite.fadeWait--;
                continue;
            }
            sprite.fadeWait = sprite.fadeDelay;
            if (sprite.fadeFraction == sprite.fadeTarget) {
                sprite.flagWord &= ~CREATURE_SPRITE_FLAG_FADING;
            } else {
                sprite.fadeFraction += sprite.fadeFraction < sprite.fadeTarget ? 1 : -1;
            }
        }
    }

    CreatureSprite *Sprite(u32 battler) { return Display(battler)->creatureSprite; }
    static s32 Attr(CreatureSprite *sprite, u32 id) { return CreatureSprite_GetAttribute(sprite, id); }

    // A creature sprite put in place as a send-out would leave it.
    CreatureSprite *PlaceSprite(u32 battler, s32 x = 64, s32 y = 112)
    {
        CreaturePictureSpec spec {};
        CreatureSprite *sprite = CreatureSprite_AddAt(system_->creatureSprites, &spec, x, y, 0, battler, battler,
            nullptr, nullptr);
        Display(battler)->creatureSprite = sprite;
        return sprite;
    }

    // The swap picture (the decoy of archive 117) is what the sprite shows.
    static bool ShowsDecoy(const CreatureSprite *sprite)
    {
        return sprite != nullptr && sprite->spec.archive == 117
            && (sprite->spec.characterMember == 248 || sprite->spec.characterMember == 249);
    }

    static std::vector<u32> Effects()
    {
        const MoveAnimEffectLog *log = MoveAnim_GetEffectLog();
        return std::vector<u32>(log->effects, log->effects + std::min(log->count, MOVE_ANIM_EFFECT_LOG));
    }
};

} // namespace test

/*
 * Builds one battler's display record, looks after the parts it owns and takes them down again.
 * BattlerDisplay_New zeroes the record, so its pointers start null, and the null tests in the
 * later calls depend on that. The ball throw and the bob task are added afterwards. The bob task
 * holds the record as its data, so it has to be stopped before the record's memory goes;
 * BattlerDisplay_FreeSprites does this, and BattlerDisplay_Destroy calls it before the final free.
 */
#include "game/battle/display/battler_display.h"

#include "game/battle/battle_system.h"
#include "game/battle/display/creature_entry_tasks.h"
#include "game/battle/display/display_trainer_commands.h"
#include "game/data/trainers/trainer_sprite.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/numbers/math_util.h"
#include "fx/fx.h"
#include "game/graphics/sprites/sprite.h"
#include "game/move_animation/ball/ball_throw.h"
#include "game/move_animation/effects/battler_sprite_copies.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"

#include <cstring>

namespace {

// Indexed by battler type: the even types, the player's side, take 6, 8 and 7, the odd ones 1, 3
// and 5.
constexpr u32 kThrowKinds[6] = { 6, 1, 8, 3, 7, 5 };
constexpr u32 kThrowMode = 4;
constexpr u32 kTeardownKeepGauge = 2;

// The player's battlers answer from this process (from the recording
// during a playback), the far side's by the AI, or in a live link battle
// by the other machine; a link battle's playback answers every battler
// here.
u8 ControllerFor(const BattleSystem *system, u32 kind)
{
    // The lowest bit of the type gives the side. This is only the starting value:
    // BattlerDisplay_AssignInputHandlers overwrites controllerKind together with the handlers.
    const bool link = (system->battleType & BATTLE_BIT_LINK) != 0;
    const bool playback = (system->recordFlags & BATTLE_RECORD_PLAYBACK) != 0;
    if ((kind & 1) == 0 || (link && playback)) {
        return BATTLER_CONTROLLER_PLAYER;
    }
    return link ? BATTLER_CONTROLLER_LINK : BATTLER_CONTROLLER_AI;
}

} // namespace

BattlerDisplay *BattlerDisplay_New(BattleSystem *system, const u8 *descriptor)
{
    auto *display = static_cast<BattlerDisplay *>(Heap_AllocFromHead(BATTLE_HEAP, sizeof(BattlerDisplay)));
    if (display == nullptr) {
        return nullptr;
    }
    std::memset(display, 0, sizeof *display);
    display->battler = descriptor[0];
    display->battlerType = descriptor[1];
    display->controllerKind = ControllerFor(system, descriptor[1]);
    if (Archive_Exists(BATTLE_ANIM_ARCHIVE)) {
        display->animArchive = Archive_Open(BATTLE_ANIM_ARCHIVE, BATTLE_HEAP);
    }
    return display;
}

void BattlerDisplay_CreateBallThrow(BattleSystem *system, BattlerDisplay *display, u32 ball)
{
    const u32 type = BattleSystem_GetBattleType(system);
    if ((type & (BATTLE_BIT_CATCHING_ZONE | BATTLE_BIT_PARK)) != 0
        || ((display->battlerType & 1) != 0 && (type & BATTLE_BIT_TRAINER) == 0)) {
        return;
    }
    // The remainder keeps the index inside the table's six entries; type 2, for example, gives
    // kind 8.
    const BallThrowParams params { static_cast<s32>(kThrowKinds[display->battlerType % 6]), BATTLE_HEAP,
        static_cast<s32>(kThrowMode), static_cast<s32>(display->battler), static_cast<s32>(ball), 1, 0,
        system->spriteSystem, system->paletteData, nullptr };
    display->ballThrow = BallThrow_Start(&params);
    BallThrow_SetPriority(display->ballThrow, 100);
    BallThrow_SetBgPriority(display->ballThrow, 2);
    BallThrow_SetVisible(display->ballThrow, 0);
    BallThrow_SetAnimating(display->ballThrow, 0);
}

void BattlerDisplay_FreeSprites(BattleSystem *system, BattlerDisplay *display)
{
    if (display == nullptr) {
        return;
    }
    // A gauge task still running would outlive the record it steps.
    if (display->gauge.task != nullptr) {
        // The system forgets the task before it is removed, so this call is not handed a pointer
        // to a task that is already gone.
        BattleDisplay_ForgetCreatureTask(system, display->gauge.task);
        SysTask_Remove(display->gauge.task);
        display->gauge.task = nullptr;
    }
    BattleDisplay_FreeTrainerSprite(system, display);
    BattlerDisplay_StopSpriteBob(display);
    BallThrow_Free(display->ballThrow);
    // Cleared so that a second pass, when BattlerDisplay_Destroy follows an earlier teardown step,
    // does not free the same throw again.
    display->ballThrow = nullptr;
    // A battle ending between commands 57 and 58 leaves the copy here.
    BattlerSpriteCopies_Free(display->pictureCopy);
    display->pictureCopy = nullptr;
}

void BattlerDisplay_Destroy(BattleSystem *system, BattlerDisplay *display, u32 mode)
{
    if (display == nullptr) {
        return;
    }
    if (mode != kTeardownKeepGauge) {
        BattleGauge_Delete(&display->gauge);
    }
    BattlerDisplay_FreeSprites(system, display);
    if (display->animArchive != nullptr) {
        Archive_Close(display->animArchive);
    }
    // The record goes last, because the steps above still read the gauge, the sprites and the
    // archive handle from it.
    Heap_Free(display);
}

u8 BattlerDisplay_GetBattlerType(const BattlerDisplay *display)
{
    return display->battlerType;
}

u8 BattlerDisplay_GetControllerKind(const BattlerDisplay *display)
{
    return display->controllerKind;
}

CreatureSprite *BattlerDisplay_GetCreatureSprite(BattlerDisplay *display)
{
    return display->creatureSprite;
}

BattleGauge *BattlerDisplay_GetGauge(BattlerDisplay *display)
{
    return &display->gauge;
}

u8 *BattlerDisplay_GetCursorMemory(BattlerDisplay *display)
{
    return display->cursorMemory;
}

void BattlerDisplay_ClearCursorMemory(BattlerDisplay *display)
{
    std::memset(display->cursorMemory, 0, sizeof display->cursorMemory);
}

void BattlerDisplay_SetTrainerSpriteDrawn(BattlerDisplay *display, bool drawn)
{
    if (display->trainerSprite != nullptr) {
        SpriteHandle_SetDrawFlag(display->trainerSprite, drawn ? 1 : 0);
    }
}

void BattlerDisplay_FreeCommandArea(BattlerDisplay *display)
{
    display->commandArea[0] = 0;
}

void BattlerDisplay_StartSpriteBob(BattlerDisplay *display, BattleSystem *system)
{
    // One task per record: a second would advance the angle twice a frame, and its pointer would
    // replace the first, which could then no longer be removed.
    if (display->spriteBobTask != nullptr || (system->battleType & (BATTLE_BIT_CATCHING_ZONE | BATTLE_BIT_PARK)) != 0) {
        return;
    }
    display->spriteBobAngle = 180;
    display->spriteBobTask = SysTask_Create(BattlerDisplay_SpriteBobTask, display, BATTLE_GAUGE_BOB_PRIORITY);
}

void BattlerDisplay_SpriteBobTask(SysTask *, void *data)
{
    auto *display = static_cast<BattlerDisplay *>(data);
    display->spriteBobAngle = static_cast<u16>(display->spriteBobAngle + 20);
    // The angle stays a multiple of 20: 340 grows to 360 and wraps to 0, so a full swing takes 18
    // frames and the sine gets 0 to 340.
    if (display->spriteBobAngle > 359) {
        display->spriteBobAngle = static_cast<u16>(display->spriteBobAngle - 360);
    }
    // 0x1800 is 1.5 with 12 fraction bits. Adding 0xFFF to a negative product makes the shift
    // round towards zero, as it does for a positive one. At 220 degrees the product is about -0.96
    // and gives 0, at 240 about -1.3 and gives -1. Without the correction every small negative
    // value would become -1 and the swing would lean to one side.
    s32 offset = FX_Mul(Math_SinDegreesInRange(display->spriteBobAngle), 0x1800);
    offset = (offset < 0 ? offset + 0xFFF : offset) >> 12;
    if (display->creatureSprite != nullptr) {
        CreatureSprite_SetAttribute(display->creatureSprite, CREATURE_SPRITE_Y_OFFSET, offset);
    }
}

void BattlerDisplay_StopSpriteBob(BattlerDisplay *display)
{
    if (display->spriteBobTask != nullptr) {
        SysTask_Remove(display->spriteBobTask);
        display->spriteBobTask = nullptr;
        display->spriteBobAngle = 0;
        // The last step may have left the picture a pixel off its place, and with the task gone
        // nothing else here would bring it back.
        if (display->creatureSprite != nullptr) {
            CreatureSprite_SetAttribute(display->creatureSprite, CREATURE_SPRITE_Y_OFFSET, 0);
        }
    }
}

/*
 * Builds and tears down the display record of one battler. BattlerDisplay_New zeroes the record,
 * picks who answers for the battler and opens the animation archive when it exists.
 * BattlerDisplay_CreateBallThrow later adds the ball object, and BattlerDisplay_Destroy releases
 * both with the record.
 */
#include "game/battle/battler_display.h"

#include "game/battle/battle_system.h"
#include "game/move_animation/ball_throw.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"

#include <cstring>

namespace {

constexpr u32 kThrowKinds[6] = { 6, 1, 8, 3, 7, 5 };
constexpr u32 kThrowMode = 4;

// The player's battlers answer from this process (from the recording
// during a playback), the others by the AI until link battles have their
// own controllers; a link battle's playback answers every battler here.
u8 ControllerFor(const BattleSystem *system, u32 kind)
{
    const bool linkPlayback
        = (system->recordFlags & BATTLE_RECORD_PLAYBACK) != 0 && (system->battleType & BATTLE_BIT_LINK) != 0;
    // Bit 0 of the kind marks the enemy side, so kinds 0, 2 and 4 answer here and 1, 3 and 5 go to
    // the AI.
    if ((kind & 1) == 0 || linkPlayback) {
        return BATTLER_CONTROLLER_PLAYER;
    }
    return BATTLER_CONTROLLER_AI;
}

} // namespace

BattlerDisplay *BattlerDisplay_New(BattleSystem *system, const u8 *descriptor)
{
    auto *display = static_cast<BattlerDisplay *>(Heap_AllocFromHead(BATTLE_HEAP, sizeof(BattlerDisplay)));
    if (display == nullptr) {
        return nullptr;
    }
    // Zeroing leaves animArchive null when the archive is absent, which is what
    // BattlerDisplay_Destroy tests before closing it.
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
    // The remainder keeps the index inside the six-entry table; battler type 4, for example,
    // throws with kind 7.
    display->ballThrow = BallThrow_Start(kThrowKinds[display->battlerType % 6], BATTLE_HEAP, kThrowMode,
        display->battler, ball, 1, 0, nullptr, nullptr);
    // The ball starts hidden and still, so creating it early shows nothing.
    BallThrow_SetDrawPriority(display->ballThrow, 100);
    BallThrow_SetBgPriority(display->ballThrow, 2);
    BallThrow_SetVisible(display->ballThrow, 0);
    BallThrow_SetAnimating(display->ballThrow, 0);
}

void BattlerDisplay_Destroy(BattlerDisplay *display)
{
    if (display == nullptr) {
        return;
    }
    BallThrow_Free(display->ballThrow);
    if (display->animArchive != nullptr) {
        Archive_Close(display->animArchive);
    }
    Heap_Free(display);
}

// The parent's arbitration of every player's steps and each machine's walk
// of the figures towards the broadcast tiles.
#include "game/link/comm_command.h"
#include "game/link/comm_keys.h"
#include "game/link/comm_system.h"
#include "game/link/room/comm_player.h"
#include "game/link/room/link_room_access.h"
#include "game/link/room/underground_comm_hooks.h"

namespace {

// Direction bits of a key word. CommPlayer_MoveAvatar also builds such words itself, from the gap
// between a figure and its tile.
constexpr u16 kKeyRight = 0x10;
constexpr u16 kKeyLeft = 0x20;
constexpr u16 kKeyUp = 0x40;
constexpr u16 kKeyDown = 0x80;

// Movement actions by direction (up, down, left, right follow the base).
constexpr u32 kActionBumpInPlace = 28;
constexpr u32 kActionTurn = 36;
// Walks of 2, 4, 8 and 16 frames a tile, by gait.
constexpr u32 kWalkByGait[4] = { 20, 16, 12, 8 };
// A wait is counted in arbitration passes: set to 4, it falls to 3, 2, 1 and 0 on the following
// passes, and the fourth of them may act again.
constexpr u32 kTurnWait = 4;
constexpr u32 kBumpWait = 4;
// Marks a slide as held in slideCount. It must stay clear of the real counts, which start at 27 or
// 45 and only fall.
constexpr u8 kHeld = 255;

// The underground's escape notice (its own handler).
constexpr u32 kCommandEscape = 40;
constexpr u8 kEscapeNotice = 2;

// The table itself must exist before movement runs, while each entry may be null and is tested at
// its call.
const LinkRoomFieldAccess &Field()
{
    return *LinkRoom_GetFieldAccess();
}

const UndergroundCommHooks &Hooks()
{
    return UndergroundComm_GetHooks();
}

bool Below(const CommPlayerMan *man)
{
    return man != nullptr && man->underground != 0;
}

// Directions are 0 up, 1 down, 2 left and 3 right, with z growing downwards. Other values give no
// movement on either axis.
s32 DeltaX(u32 direction)
{
    return direction == 2 ? -1 : direction == 3 ? 1 : 0;
}

s32 DeltaZ(u32 direction)
{
    return direction == 0 ? -1 : direction == 1 ? 1 : 0;
}

// The no-tile mark is kept as it is, since adding to it would turn an absent position into a
// real-looking one such as 0xFFFE.
u16 Step(u16 coordinate, s32 delta)
{
    return coordinate == COMM_PLAYER_NO_TILE ? coordinate : static_cast<u16>(coordinate + delta);
}

// A tag other than the run tag walks: a peer's tag is 3 bits of anything.
u8 GaitFromTag(u32 tag)
{
    return tag == 1 ? 1 : 2;
}

} // namespace

// An unknown gait falls back to 8 frames, so a value from outside the table can't index past it.
u32 CommPlayer_GaitFrames(u32 gait)
{
    constexpr u32 kFrames[5] = { 2, 4, 8, 16, 2 };
    return gait < 5 ? kFrames[gait] : kFrames[2];
}

// With several keys down the first match wins, in the order left, right, up, down: left and up
// together give 2.
s32 CommPlayer_KeyToDirection(u16 keys)
{
    if ((keys & kKeyLeft) != 0) {
        return 2;
    }
    if ((keys & kKeyRight) != 0) {
        return 3;
    }
    if ((keys & kKeyUp) != 0) {
        return 0;
    }
    if ((keys & kKeyDown) != 0) {
        return 1;
    }
    return -1;
}

// Slows a slide towards its end. From 27, the counts 27 to 10 move at 2 frames a tile, 9 to 5 at 4
// and 4 to 1 at 8, so 88 frames in all.
u32 CommPlayer_SlideWait(u32 count)
{
    return count > 9 ? 2 : count >= 5 ? 4 : 8;
}

// One pass over all ids. Each accepted step is written to the ruling record at once, so when two
// players want the same free tile in one pass, the lower id gets it and the higher one bumps.
// Changes are only flagged in dirty here.
void CommPlayer_ArbitrateMoves()
{
    CommPlayerMan *man = CommPlayer_GetMan();
    for (u32 id = 0; man != nullptr && id < COMM_PLAYER_IDS; id++) {
        if (man->present[id] == 0 || man->inputState[id] == 0 || man->movable[id] == 0) {
            continue;
        }
        const bool below = Below(man);
        // Tested before the wait is counted down, so a busy player's wait stands still and resumes
        // where it was.
        if (below && Hooks().isBusy != nullptr && Hooks().isBusy(id) != 0) {
            continue;
        }
        if (man->wait[id] > 0) {
            man->wait[id]--;
        }
        if (below && man->wait[id] == 0 && Hooks().skipsStep != nullptr && Hooks().skipsStep(id) != 0) {
            continue;
        }
        // Taken every frame: a key pressed while the wait runs is lost.
        u16 key = Comm_TakePlayerKey(id);
        // The key is still taken but dropped, so a seated player can't turn or step while slides
        // and the clearing of a bump go on.
        if (man->seated[id] != 0) {
            key = 0;
        }
        CommPlayerPos &ruling = man->ruling[id];
        // Set before the slide step, which replaces it with the slide's own gait on a turn that
        // moves.
        ruling.gait = GaitFromTag(Comm_GetPlayerKeyTag(id));
        if (man->wait[id] > 0) {
            continue;
        }
        const u32 slideWait = CommPlayer_SlideWait(man->slideCount[id]);
        // A slide outranks the keys. slideWait comes from the count before it is lowered, so pace
        // and gait agree for this tile. A held slide also ends the turn here, which keeps the
        // player in place.
        if (CommPlayer_StepSlide(id, slideWait) != 0) {
            man->wait[id] = static_cast<u8>(slideWait);
            man->dirty[id] = 1;
            continue;
        }
        // The bump flag lasts until its wait has run out. Its clearing is flagged too, or the
        // other machines would keep the old value.
        if (ruling.bump == 1) {
            man->dirty[id] = 1;
        }
        ruling.bump = 0;
        // A count of 2 sends the notice once and drops to 1, where it still blocks steps. From 5,
        // three turns bring it to 2, and the next free pass sends.
        if (below && man->escapeCount[id] == kEscapeNotice) {
            man->escapeCount[id] = 1;
            const u8 escaped = static_cast<u8>(id);
            Comm_SendServerFixedSizeCommand(kCommandEscape, &escaped);
            continue;
        }
        const s32 direction = CommPlayer_KeyToDirection(key);
        // The tile ahead follows the ruling direction, not the key, as a step is only taken when
        // both agree. A direction above 3 keeps the player's own tile, and the key then turns the
        // player first.
        const u16 frontX = ruling.direction < 4 ? Step(ruling.x, DeltaX(ruling.direction)) : ruling.x;
        const u16 frontZ = ruling.direction < 4 ? Step(ruling.z, DeltaZ(ruling.direction)) : ruling.z;
        if (frontX == COMM_PLAYER_NO_TILE || frontZ == COMM_PLAYER_NO_TILE || direction < 0) {
            continue;
        }
        // A key in a new direction only turns the player. To walk on, it must still arrive once
        // the 4 passes are over.
        if (static_cast<u32>(direction) != ruling.direction) {
            ruling.direction = static_cast<u8>(direction);
            man->wait[id] = kTurnWait;
            man->dirty[id] = 1;
            if (man->escapeCount[id] > 2) {
                man->escapeCount[id]--;
            }
            continue;
        }
        // Any escape count left blocks steps, while turns, which work the count down, stay
        // possible.
        if (man->escapeCount[id] != 0) {
            continue;
        }
        man->dirty[id] = 1;
        if (CommPlayer_IsTileBlocked(frontX, frontZ, id) != 0) {
            ruling.bump = 1;
            man->wait[id] = kBumpWait;
            continue;
        }
        ruling.x = frontX;
        ruling.z = frontZ;
        // The next decision waits as long as the walk over this tile lasts: 4 frames for gait 1, 8
        // for gait 2.
        man->wait[id] = static_cast<u8>(CommPlayer_GaitFrames(ruling.gait));
        // Only real steps count, not turns, bumps or slides. Set to 3, the third step calls the
        // hook; 0 means no countdown runs.
        if (man->stepCountdown[id] > 0 && --man->stepCountdown[id] == 0 && below
            && Hooks().stepCountdownEnded != nullptr) {
            Hooks().stepCountdownEnded(id, 1);
        }
    }
}

u32 CommPlayer_IsObjectEventAt(u16 x, u16 z)
{
    CommPlayerMan *man = CommPlayer_GetMan();
    return man != nullptr && Field().isObjectEventAt != nullptr && Field().isObjectEventAt(man->fieldSystem, x, z) != 0
        ? 1
        : 0;
}

// Compares against ruling positions, which are ahead of the figures while those still walk.
// Without a record every tile counts as blocked.
u32 CommPlayer_IsTileBlocked(u16 x, u16 z, u32 id)
{
    CommPlayerMan *man = CommPlayer_GetMan();
    if (man == nullptr) {
        return 1;
    }
    // Skipped for the no-tile mark, which would otherwise match any id that has no position.
    if (x != COMM_PLAYER_NO_TILE && z != COMM_PLAYER_NO_TILE) {
        for (u32 other = 0; other < COMM_PLAYER_IDS; other++) {
            if (other != id && CommPlayer_GetRulingX(other) == x && CommPlayer_GetRulingZ(other) == z) {
                return 1;
            }
        }
        if (CommPlayer_IsObjectEventAt(x, z) != 0) {
            return 1;
        }
        if (Below(man) && Hooks().refusesTile != nullptr && Hooks().refusesTile(x, z, id) != 0) {
            return 1;
        }
    }
    // Nobody walks off the map.
    if (Field().isInsideMap != nullptr && Field().isInsideMap(man->fieldSystem, x, z) == 0) {
        return 1;
    }
    return Field().isTerrainBlocked != nullptr && Field().isTerrainBlocked(man->fieldSystem, x, z) != 0 ? 1 : 0;
}

// The player faces against the way it slides. A wait already running is not cut short, so the
// first tile may come some passes later.
void CommPlayer_StartSlide(u32 id, u32 direction, u32 isLong)
{
    CommPlayerMan *man = CommPlayer_GetMan();
    if (man == nullptr || id >= COMM_PLAYER_IDS || direction > 3) {
        return;
    }
    man->ruling[id].direction = static_cast<u8>(Direction_Opposite(direction));
    man->slideDirection[id] = static_cast<u8>(direction);
    man->slideLong[id] = isLong != 0 ? 1 : 0;
    man->slideCount[id] = isLong != 0 ? 45 : 27;
    man->dirty[id] = 1;
}

// Also releases a held slide. The slideEnded hook is not called on this path.
void CommPlayer_StopSlide(u32 id)
{
    if (CommPlayerMan *man = CommPlayer_GetMan(); man != nullptr && id < COMM_PLAYER_IDS) {
        man->slideCount[id] = 0;
    }
}

// Works without a slide under way too, and lasts until StopSlide or a new StartSlide replaces the
// count.
void CommPlayer_HoldSlide(u32 id)
{
    if (CommPlayerMan *man = CommPlayer_GetMan(); man != nullptr && id < COMM_PLAYER_IDS) {
        man->slideCount[id] = kHeld;
    }
}

// Returns 1 whenever the slide uses up the turn, even if nothing moved, so the caller must not
// read keys then.
u32 CommPlayer_StepSlide(u32 id, u32 slideWait)
{
    CommPlayerMan *man = CommPlayer_GetMan();
    if (man == nullptr || id >= COMM_PLAYER_IDS || man->slideCount[id] == 0) {
        return 0;
    }
    u8 &count = man->slideCount[id];
    if (count == kHeld) {
        return 1;
    }
    count--;
    const u32 direction = man->slideDirection[id];
    const u16 nextX = Step(CommPlayer_GetRulingX(id), DeltaX(direction));
    const u16 nextZ = Step(CommPlayer_GetRulingZ(id), DeltaZ(direction));
    // A free slide moves on each of its turns, the last one too, so a count
    // of 27 is 27 tiles; a blocked tile gives one idle turn and the end.
    const bool blocked = CommPlayer_IsTileBlocked(nextX, nextZ, id) != 0;
    // At a count of 20, a blocked tile turns the 19 left into 1. The next turn brings it to 0 and
    // ends the slide, still moving one tile if the way is free by then.
    if (blocked && count != 0) {
        count = 1;
    }
    if (!blocked) {
        man->ruling[id].x = nextX;
        man->ruling[id].z = nextZ;
        // Picks the gait whose walk lasts as long as the wait: 8 frames is gait 2, 4 is gait 1 and
        // 2 is gait 0.
        man->ruling[id].gait = slideWait == 8 ? 2 : slideWait == 4 ? 1 : 0;
    }
    if (count == 0 && Below(man) && Hooks().slideEnded != nullptr) {
        Hooks().slideEnded(id, 1);
    }
    return 1;
}

// The direction given is the one walked backwards; StepPull keeps the figure facing the opposite
// way.
u32 CommPlayer_StartPull(u32 id, u32 direction)
{
    CommPlayerMan *man = CommPlayer_GetMan();
    if (man == nullptr || id >= COMM_PLAYER_IDS || man->avatars[id] == nullptr || direction > 3) {
        return 0;
    }
    if (Field().avatarSetPullFlags != nullptr) {
        Field().avatarSetPullFlags(man->avatars[id], 1);
    }
    man->backwardDirection[id] = static_cast<u8>(direction);
    return 1;
}

// Three results: 1 when a pull ended, 255 when none was running, 0 for a bad id or a missing
// figure or record.
u32 CommPlayer_EndPull(u32 id)
{
    CommPlayerMan *man = CommPlayer_GetMan();
    if (man == nullptr || id >= COMM_PLAYER_IDS || man->avatars[id] == nullptr) {
        return 0;
    }
    if (man->backwardDirection[id] == COMM_PLAYER_NO_DIRECTION) {
        return 255;
    }
    if (Field().avatarSetPullFlags != nullptr) {
        Field().avatarSetPullFlags(man->avatars[id], 0);
    }
    man->backwardDirection[id] = COMM_PLAYER_NO_DIRECTION;
    return 1;
}

// Returns 1 while a pull owns the figure, so MoveAvatar starts no action of its own. The keys only
// tell whether to move; the direction is the one stored by StartPull.
u32 CommPlayer_StepPull(u32 id, u16 keys, u32 gait)
{
    CommPlayerMan *man = CommPlayer_GetMan();
    if (man == nullptr || id >= COMM_PLAYER_IDS || man->backwardDirection[id] == COMM_PLAYER_NO_DIRECTION
        || man->avatars[id] == nullptr) {
        return 0;
    }
    if (keys == 0) {
        return 1;
    }
    PlayerAvatar *figure = man->avatars[id];
    const u32 backward = man->backwardDirection[id];
    const u32 facing = Direction_Opposite(backward);
    u16 x;
    u16 z;
    u8 shownFacing = COMM_PLAYER_NO_DIRECTION;
    if (Field().avatarTile != nullptr) {
        Field().avatarTile(figure, &x, &z, &shownFacing);
    }
    // The facing is set with the pull flags off, and they go back on before the walk starts.
    if (shownFacing != facing && Field().setAvatarFacing != nullptr) {
        if (Field().avatarSetPullFlags != nullptr) {
            Field().avatarSetPullFlags(figure, 0);
        }
        Field().setAvatarFacing(figure, facing);
        if (Field().avatarSetPullFlags != nullptr) {
            Field().avatarSetPullFlags(figure, 1);
        }
    }
    if (Field().avatarCanAct == nullptr || Field().avatarCanAct(figure) == 0) {
        return 1;
    }
    // Gait 2 with backward direction 3 gives action 12 + 3 = 15.
    if (gait < 3 && Field().avatarStartAction != nullptr) {
        Field().avatarStartAction(figure, kWalkByGait[gait] + backward);
    }
    return 1;
}

// Closes the gap between the figure and its shown tile one tile at a time, and fixes bump and
// facing only once the figure stands on that tile.
void CommPlayer_MoveAvatar(u32 id)
{
    CommPlayerMan *man = CommPlayer_GetMan();
    if (man == nullptr || id >= COMM_PLAYER_IDS) {
        return;
    }
    if (man->moveHold[id] > 0) {
        man->moveHold[id]--;
        return;
    }
    const CommPlayerPos &shown = man->shown[id];
    const u32 own = Comm_GetCurrentNetId();
    if (shown.x == COMM_PLAYER_NO_TILE || shown.z == COMM_PLAYER_NO_TILE || man->frozen != 0) {
        return;
    }
    // Outside the underground the own figure is left alone here unless ownInputCopy is set.
    if (man->underground == 0 && id == own && man->ownInputCopy == 0) {
        return;
    }
    PlayerAvatar *figure = man->avatars[id];
    if (figure == nullptr || Field().avatarTile == nullptr) {
        return;
    }
    u16 x;
    u16 z;
    u8 facing;
    Field().avatarTile(figure, &x, &z, &facing);
    u16 keys = 0;
    s32 keyDirection = -1;
    if (x != shown.x || z != shown.z) {
        const s32 dx = static_cast<s32>(x) - shown.x;
        const s32 dz = static_cast<s32>(z) - shown.z;
        // The longer axis goes first, and a tie goes to z. A figure at (5, 5) with target (3, 6)
        // has dx 2 and dz -1, so it walks left.
        if ((dx < 0 ? -dx : dx) > (dz < 0 ? -dz : dz)) {
            keys = dx > 0 ? kKeyLeft : kKeyRight;
        } else {
            keys = dz > 0 ? kKeyUp : kKeyDown;
        }
        keyDirection = CommPlayer_KeyToDirection(keys);
    }
    if (CommPlayer_StepPull(id, keys, shown.gait) != 0) {
        return;
    }
    // Keeps the index into kWalkByGait within its four entries, as the shown gait may be larger.
    u32 gait = shown.gait < 4 ? shown.gait : 2;
    u32 action = 0xFFFF;
    // Each count of ownHold costs the own figure one call without an action.
    if (id == own && man->ownHold > 0) {
        man->ownHold--;
    } else if (keys == 0 && shown.bump == 1 && shown.direction < 4) {
        action = kActionBumpInPlace + shown.direction;
        gait = 3;
    } else if (keys == 0 && shown.direction < 4 && shown.direction != facing) {
        action = kActionTurn + shown.direction;
    } else if (keys != 0) {
        action = kWalkByGait[gait] + static_cast<u32>(keyDirection);
    }
    // A refused action needs no queue, because the next call works it out afresh from the shown
    // record.
    if (Field().avatarCanAct == nullptr || Field().avatarCanAct(figure) == 0 || action == 0xFFFF) {
        return;
    }
    if (Field().avatarStartAction != nullptr) {
        Field().avatarStartAction(figure, action);
    }
    if (keys != 0) {
        // This frame counts as the first of the walk: gait 2 sets 8 and leaves 7, so the eighth
        // call from now can start the next tile.
        if (man->moveHold[id] == 0) {
            man->moveHold[id] = static_cast<u8>(CommPlayer_GaitFrames(gait));
        }
        if (man->moveHold[id] > 0) {
            man->moveHold[id]--;
        }
    }
}

// The count is kept in 8 bits. The wait of 15 replaces any shorter or longer one still running.
void CommPlayer_SetStepCountdown(u32 id, u32 n)
{
    if (CommPlayerMan *man = CommPlayer_GetMan(); man != nullptr && id < COMM_PLAYER_IDS) {
        man->stepCountdown[id] = static_cast<u8>(n);
        man->wait[id] = 15;
    }
}

void CommPlayer_ClearStepCountdown(u32 id)
{
    if (CommPlayerMan *man = CommPlayer_GetMan(); man != nullptr && id < COMM_PLAYER_IDS) {
        man->stepCountdown[id] = 0;
    }
}

// Holds the player for 15 passes first; after that a nonzero count blocks steps until it is
// cleared.
void CommPlayer_SetEscapeCount(u32 id, u32 n)
{
    if (CommPlayerMan *man = CommPlayer_GetMan(); man != nullptr && id < COMM_PLAYER_IDS) {
        man->escapeCount[id] = static_cast<u8>(n);
        man->wait[id] = 15;
    }
}

// Steps are allowed again, but a wait still running is left to finish.
void CommPlayer_ClearEscapeCount(u32 id)
{
    if (CommPlayerMan *man = CommPlayer_GetMan(); man != nullptr && id < COMM_PLAYER_IDS) {
        man->escapeCount[id] = 0;
    }
}

// The plate exchange's application, states and rules on the work
// (plate_exchange.h).
#include "game/minigames/plate_exchange/plate_exchange.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_met.h"
#include "game/data/items/bag.h"
#include "game/data/records/game_records.h"
#include "game/data/records/journal.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm_command.h"
#include "game/link/comm_helpers.h"
#include "game/link/comm_state.h"
#include "game/minigames/group_exchange/group_exchange_game.h"
#include "game/minigames/plate_exchange/plate_scene.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/input/touch_sampling.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"

#include <bit>
#include <cstring>

namespace {

// Init inhibits with this bit and Exit allows the same one, so the two calls must stay a pair.
constexpr u32 kSoftResetBit = 2;
constexpr u32 kMetModeExchange = 5;
constexpr u32 kJournalKindInteraction = 4;
constexpr u32 kRecordGroupExchanges = 119;
constexpr u32 kScoreGroupExchange = 45;
constexpr u32 kSeStop = 1521;
constexpr u32 kFanfare = 1158;
constexpr u32 kSoundSceneGame = 15;
constexpr u32 kBgmGame = 1210;
constexpr u32 kSoundSceneField = 4;

// What a state handler tells PlateExchange_RunStates: kWait ends the work of this frame, kAgain
// runs the handler of the newly set state within the same frame, and kEnd closes the game without
// another scene update.
enum PlateResult : u32 {
    kWait = 0,
    kAgain = 1,
    kEnd = 2,
};

bool IsLeader(const PlateExchange *game)
{
    return game->ownId == 0;
}

u32 Bits(u32 mask)
{
    return static_cast<u32>(std::popcount(mask));
}

// A zero result means the message was not taken. Handlers change state only on a non-zero result,
// so a refused message is simply tried again on the next frame.
u32 Send(PlateExchange *game, u32 kind, const void *data, u32 length)
{
    return GroupExchangeLink_Send(game->link, kind, data, length);
}

const GroupExchangeLinkOps &Link()
{
    return GroupExchange_LinkOps();
}

// A whole party is larger than the link's copying ring: it travels by
// reference from the work's copy, which stays unchanged until the end.
PlatePartySend sPartySend = Comm_SendCommandByRef;

// Low byte first, whatever the alignment of the buffer: 360 (0x0168) is stored as 0x68, 0x01.
// GetU16 reads it back the same way.
void PutU16(u8 *out, u16 value)
{
    out[0] = static_cast<u8>(value);
    out[1] = static_cast<u8>(value >> 8);
}

u16 GetU16(const u8 *in)
{
    return static_cast<u16>(in[0] | in[1] << 8);
}

void Show(PlateExchange *game, u32 message)
{
    game->message = message;
}

void ClearNames(PlateExchange *game)
{
    std::memset(game->nameWindows, 0, sizeof(game->nameWindows));
}

// True from the given number of calls on, counted from the last time frames was set to 0. The
// state before must reset the counter, or the wait comes out too short.
u32 AfterFrames(PlateExchange *game, u32 frames)
{
    return ++game->frames >= frames;
}

// The five meetings by the state that waits at each. A number reached last
// counts at once when started again, so one number for all five held
// nobody back after the first: a player could start the linked save while
// the others were still turning the plate.
struct PlateMeeting {
    u32 waitState;
    u32 point;
};
// The first number is an index into kStates, so moving a waiting state in that table means
// changing it here too.
const PlateMeeting kMeetings[] = { { 11, 202 }, { 23, 203 }, { 33, 204 }, { 44, 205 }, { 49, 206 } };

u32 MeetingPoint(u32 waitState)
{
    for (const PlateMeeting &m : kMeetings) {
        if (m.waitState == waitState) {
            return m.point;
        }
    }
    return kMeetings[0].point;
}

// Takes the state that will wait, not the current one. IsSyncReached later looks the point up from
// game->state, so both must see the same number: next = 44 starts point 205, and state 44 then
// asks for 205.
void StartSync(PlateExchange *game, u32 next)
{
    Link().startSync(MeetingPoint(next));
    game->state = next;
}

bool IsSyncReached(const PlateExchange *game)
{
    return Link().syncReached(MeetingPoint(game->state)) != 0;
}

// Whole degrees of the n-th creature's angle for a table of n angles.
void CreatureAngles(const PlateExchange *game, u32 *angles)
{
    for (u32 seat = 0; seat < PLATE_MAX_PLAYERS; seat++) {
        angles[seat] = game->creatures[seat].angle;
    }
}

// Without a result this gives GROUP_EXCHANGE_MEMBERS, one past the last link id. That can never
// equal a real owner, and the range checks in StateBonus and PlateExchange_ReceiveCreature turn it
// away.
u32 ResultOwner(const PlateExchange *game)
{
    return game->result != nullptr ? game->result->owner : GROUP_EXCHANGE_MEMBERS;
}

// A stored party copied out of the link's area, so that its records are
// aligned and the area can change under it.
bool CopyStoredParty(const PlateExchange *game, u32 linkId, Party *out)
{
    const u8 *bytes = GroupExchangeLink_GetStoredParty(game->link, linkId);
    // No stored party for this id. The caller must then leave out unread, since it was not filled.
    if (bytes == nullptr) {
        return false;
    }
    std::memcpy(out, bytes, sizeof(Party));
    return true;
}

u32 StateBegin(PlateExchange *game)
{
    Show(game, PLATE_MSG_WAIT);
    game->state = 1;
    return kWait;
}

// The paths part here: the leader goes on to collect the children from state 2, a child announces
// itself from state 8. They join again at state 10.
u32 StateAfterWipe(PlateExchange *game)
{
    if (ScreenWipe_IsDone()) {
        game->state = IsLeader(game) ? 2 : 8;
    }
    return kWait;
}

u32 StateLeaderWaitReady(PlateExchange *game)
{
    const u32 members = game->args->memberCount;
    // The leader sends no ready message, so one is added for it: with three members, two ready
    // children are enough.
    if (Bits(game->link->readyMask) + 1 >= members) {
        game->state = 3;
    }
    return kWait;
}

u32 StateLeaderNext(PlateExchange *game)
{
    game->state = 4;
    return kWait;
}

u32 StateLeaderWaitConnected(PlateExchange *game)
{
    // Waits for equality with the connected players, so the count sent next leaves out nobody who
    // is still on the link but not yet ready.
    if (Bits(game->link->readyMask) + 1 == Link().connectedCount()) {
        game->state = 5;
    }
    return kWait;
}

u32 StateLeaderSendCount(PlateExchange *game)
{
    // 0x1E keeps link ids 1 to 4; the leader is the one added. A readyMask of 0x16 (ids 1, 2 and
    // 4) gives 4 participants.
    const u32 count = Bits(game->link->readyMask & 0x1E) + 1;
    if (Send(game, GROUP_MSG_PARTICIPANTS, &count, sizeof(count))) {
        game->participants = count;
        game->seatsSent = 0;
        game->frames = 0;
        game->state = 6;
    }
    return kWait;
}

u32 StateLeaderSendSeats(PlateExchange *game)
{
    // Seat 0 is the leader's, then the ready children by rising link id.
    u32 linkId = 0;
    // Finds the child whose rank among the ready ids equals the seat number. With readyMask 0x16,
    // seats 1, 2 and 3 go to link ids 1, 2 and 4. One seat is sent per call.
    if (game->seatsSent > 0) {
        u32 found = 0;
        for (linkId = 1; linkId < GROUP_EXCHANGE_MEMBERS; linkId++) {
            if ((game->link->readyMask >> linkId & 1) != 0 && ++found == game->seatsSent) {
                break;
            }
        }
    }
    u8 entry[4];
    PutU16(entry, static_cast<u16>(game->seatsSent));
    PutU16(entry + 2, static_cast<u16>(linkId));
    // The counter rises only after an accepted send, so a refused seat is built again unchanged on
    // the next frame and no seat is skipped.
    if (Send(game, GROUP_MSG_SEAT_ASSIGN, entry, sizeof(entry)) && ++game->seatsSent == game->participants) {
        game->state = 7;
    }
    return kWait;
}

u32 StateLeaderSeatsDone(PlateExchange *game)
{
    // Goes out only after the last seat was accepted, because the children judge their seat as
    // soon as they see this flag.
    const u16 bits = PLATE_FLAG_SEATS_ASSIGNED;
    if (Send(game, GROUP_MSG_FLAGS, &bits, sizeof(bits))) {
        game->state = 10;
    }
    return kWait;
}

u32 StateChildReady(PlateExchange *game)
{
    if (Send(game, GROUP_MSG_CHILD_READY, nullptr, 0)) {
        game->state = 9;
    }
    return kWait;
}

u32 StateChildWaitSeats(PlateExchange *game)
{
    // The flag, not the arrival of the own seat, ends the wait, so a child that was given no seat
    // does not hang here.
    if ((game->link->flagBits & PLATE_FLAG_SEATS_ASSIGNED) == 0) {
        return kWait;
    }
    // A child without a valid seat still meets the others at every sync
    // and cancels with them (state 14).
    if (!PlateExchange_IsValidCount(game->participants) || game->ownSeat == 0
        || game->ownSeat >= game->participants || game->seats[game->ownSeat].linkId != game->ownId) {
        game->seatInvalid = 1;
    }
    game->state = 10;
    return kWait;
}

// Shared by states 10, 22 and 32. It relies on each of them being followed directly by its waiting
// state in kStates.
u32 StateSyncStart(PlateExchange *game)
{
    StartSync(game, game->state + 1);
    return kWait;
}

u32 StateSyncWait(PlateExchange *game)
{
    if (!IsSyncReached(game)) {
        return kWait;
    }
    // One handler waits at three meetings, so the way on depends on the state number. The default
    // case is state 33, where the leader goes on to send the final layout and the children to wait
    // for it.
    switch (game->state) {
    case 11:
        game->state = 12;
        break;
    case 23:
        game->state = 24;
        break;
    default:
        game->state = IsLeader(game) ? 34 : 35;
        break;
    }
    return kWait;
}

// The slot is sent before the party because StateCheckParties waits only for the parties, yet
// reads the offered slots as well.
u32 StateSendSlot(PlateExchange *game)
{
    const u32 slot = game->args->offeredSlot;
    if (Send(game, GROUP_MSG_OFFERED_SLOT, &slot, sizeof(slot))) {
        game->state = 13;
    }
    return kWait;
}

u32 StateSendParty(PlateExchange *game)
{
    // A copy, so that nothing can change the bytes until they are queued.
    Party_Copy(game->party, &game->sentParty);
    if (sPartySend(GROUP_EXCHANGE_CMD_PARTY, &game->sentParty, sizeof(Party))) {
        game->state = 14;
    }
    return kWait;
}

u32 StateCheckParties(PlateExchange *game)
{
    // An invalid seat or count skips the wait for the parties, since the number to wait for would
    // mean nothing. The player still sends a verdict, so the others are not left waiting for it.
    const bool invalid = game->seatInvalid || !PlateExchange_IsValidCount(game->participants);
    if (!invalid && Bits(game->link->partyMask) < game->participants) {
        return kWait;
    }
    game->damaged = invalid || PlateExchange_CheckAllParties(game);
    // The same message reports a damaged party and an invalid seat. If it is refused, the whole
    // check runs again on the next frame.
    if (Send(game, game->damaged ? GROUP_MSG_DAMAGED_EGG : GROUP_MSG_CHECK_PASSED, nullptr, 0)) {
        game->state = game->damaged ? PLATE_STATE_DAMAGED : 15;
    }
    return kWait;
}

u32 StateWaitVerdicts(PlateExchange *game)
{
    // Refusals are looked at before the passes, so a single one cancels the exchange even when
    // enough players have passed.
    if (game->link->damagedMask != 0) {
        game->state = PLATE_STATE_DAMAGED;
    } else if (Bits(game->link->passedMask) >= game->participants) {
        game->state = 16;
    }
    return kWait;
}

u32 StatePrepareDrops(PlateExchange *game)
{
    // Each player begins with its own seat, so the order of the drops differs from screen to
    // screen while the seats themselves are the same for all.
    game->nextSeat = game->ownSeat;
    game->dropsDone = 0;
    // Replaces the start angle from PlateExchange_InitWork, which was reckoned from the invited
    // members. The count and seat used here are those actually agreed over the link.
    game->ownStartAngle = PlateExchange_GetStartAngle(game->participants, game->ownSeat);
    game->startOffset = game->ownStartAngle * PLATE_DEGREE;
    for (u32 id = 0; id < GROUP_EXCHANGE_MEMBERS; id++) {
        // Id 0 is taken without its bit, because the leader never reports itself ready.
        if (id == 0 || (game->link->readyMask >> id & 1) != 0) {
            game->profiles[id] = Link().profile(id);
            // A player without a profile keeps the zeroed name from PlateExchange_InitWork.
            const u16 *name = game->profiles[id] != nullptr ? TrainerInfo_GetNameChars(game->profiles[id]) : nullptr;
            for (u32 i = 0; name != nullptr && i < PLATE_NAME_LENGTH; i++) {
                game->names[id][i] = name[i];
            }
        }
    }
    PlateExchange_InitPlate(game);
    Sound_SetSceneAndPlayBgm(kSoundSceneGame, kBgmGame, 0);
    Show(game, PLATE_MSG_NONE);
    game->frames = 0;
    game->state = 17;
    return kWait;
}

u32 StateDrop(PlateExchange *game)
{
    // frames starts at 0, so the first creature falls on the first call and another on each 15th
    // call after it: with four players on calls 1, 16, 31 and 46.
    if (game->frames++ % 15 != 0) {
        return kWait;
    }
    const u32 n = game->participants;
    const u32 seat = game->nextSeat;
    PlateExchange_StartDrop(game, seat, game->seats[seat].linkId, PlateExchange_GetTargetAngle(n, seat) * PLATE_DEGREE,
        game->dropsDone);
    // Wraps past the last seat: from own seat 2 of 4 the order is 2, 3, 0, 1.
    game->nextSeat = (seat + 1) % n;
    if (++game->dropsDone == n) {
        game->frames = 0;
        game->state = 18;
    }
    return kWait;
}

// Starts over at seat 0 on every frame and goes on only when no creature is still in the air.
u32 StateWaitLanded(PlateExchange *game)
{
    for (u32 seat = 0; seat < game->participants; seat++) {
        if (!game->creatures[seat].landed) {
            return kWait;
        }
    }
    game->frames = 0;
    game->state = 19;
    return kWait;
}

u32 StateAfterLanding(PlateExchange *game)
{
    if (AfterFrames(game, 31)) {
        game->state = IsLeader(game) ? 20 : 21;
    }
    return kWait;
}

// Children do not time the end of the drops themselves; they stay in state 21 until this flag
// arrives, and then all meet at point 203.
u32 StateLeaderDropsDone(PlateExchange *game)
{
    const u16 bits = PLATE_FLAG_DROPS_DONE;
    if (Send(game, GROUP_MSG_FLAGS, &bits, sizeof(bits))) {
        game->state = 22;
    }
    return kWait;
}

u32 StateChildWaitDrops(PlateExchange *game)
{
    if ((game->link->flagBits & PLATE_FLAG_DROPS_DONE) != 0) {
        game->state = 22;
    }
    return kWait;
}

u32 StateCountdown(PlateExchange *game)
{
    PlateExchange_StartFade(game, 1);
    PlateExchange_StartCountdown(game);
    game->frames = 0;
    game->state = 25;
    return kWait;
}

u32 StateWaitCountdown(PlateExchange *game)
{
    if (AfterFrames(game, 95)) {
        ClearNames(game);
        game->state = 26;
    }
    return kWait;
}

u32 StateChooseSpin(PlateExchange *game)
{
    // Timer and speed start from 0 on every player, so a child has sound values to turn by before
    // the first spin state arrives.
    game->spinTimer = 0;
    game->speed = 0;
    game->state = IsLeader(game) ? 27 : 28;
    return kWait;
}

// Steps 1-4 and 6 of a spin frame, alike on every player; 1 once it ends.
bool SpinCommon(PlateExchange *game)
{
    // A press in progress holds the end back, so the spin can last longer than PLATE_SPIN_FRAMES
    // and no hop is cut off halfway.
    if (++game->spinTimer >= PLATE_SPIN_FRAMES && !game->press.inProgress) {
        game->state = 29;
        return true;
    }
    // A press that came over the link. While another one runs it has no effect, and
    // PlateExchange_RunStates clears it at the end of the frame, so presses do not queue up.
    if (game->pressed != 0 && !game->press.inProgress) {
        PlateExchange_StartPress(game);
    }
    // A touch acts only on its first frame. The button moves even when a press is already running,
    // but only a touch that really starts a press is told to the others.
    if (!game->button.busy && game->touchNew && PlateExchange_IsTouchOnPlate(game->touchLastX, game->touchLastY)) {
        if (!game->press.inProgress) {
            PlateExchange_StartPress(game);
            game->pressNotice = 1;
        }
        PlateExchange_StartButtonAnimation(game);
    }
    // Stays set until the link takes the message, so a busy link delays the notice and does not
    // lose it.
    if (game->pressNotice) {
        const u8 one = 1;
        if (Send(game, GROUP_MSG_PLATE_PRESSED, &one, 1)) {
            game->pressNotice = 0;
        }
    }
    return false;
}

void TurnForSpin(PlateExchange *game)
{
    // During a hop the creatures keep their angle while the plate turns on beneath them at double
    // speed. This shifts them relative to the plate, and so decides who ends in the bonus zone.
    // Otherwise plate and creatures turn together.
    if (game->press.hopping) {
        game->plateAngle = PlateExchange_AddAngle(game->plateAngle, 2 * static_cast<s32>(game->speed));
    } else {
        PlateExchange_RotateAll(game, static_cast<s32>(game->speed));
    }
}

u32 StateLeaderSpin(PlateExchange *game)
{
    if (SpinCommon(game)) {
        // State 29 is already set, so its handler runs in this same frame and the plate does not
        // stand still for one.
        return kAgain;
    }
    // Only the leader works out the speed; the children take it from the spin state.
    game->speed = PlateExchange_NextSpeed(game->speed, game->spinTimer);
    TurnForSpin(game);
    u8 state[8];
    // Eight bytes: an unused zero, the timer, then speed and plate angle in whole degrees.
    // Fractions of a degree are not sent.
    PutU16(state, 0);
    PutU16(state + 2, static_cast<u16>(game->spinTimer));
    PutU16(state + 4, static_cast<u16>(PlateExchange_Whole(game->speed)));
    PutU16(state + 6, static_cast<u16>(PlateExchange_Whole(game->plateAngle)));
    Send(game, GROUP_MSG_SPIN_STATE, state, sizeof(state)); // once a frame, no repeat
    return kWait;
}

u32 StateChildSpin(PlateExchange *game)
{
    // Without a new message the child turns on with its last known speed, so a lost one does not
    // stop the plate. Creature angles are not in the message; they are turned locally until the
    // final layout replaces them.
    if (game->spinStateFlag) {
        game->spinTimer = GetU16(game->spinState + 2);
        game->speed = GetU16(game->spinState + 4) * PLATE_DEGREE;
        game->plateAngle = GetU16(game->spinState + 6) * PLATE_DEGREE;
    }
    if (SpinCommon(game)) {
        return kAgain;
    }
    TurnForSpin(game);
    return kWait;
}

u32 StateStop(PlateExchange *game)
{
    PlateExchange_StartFade(game, 0);
    PlateExchange_FindNearestCreature(game);
    Sound_PlayEffect(kSeStop);
    // If the player's own creature is nearest, the plate must first be turned on, so that nobody
    // is given back what they offered.
    game->state = ResultOwner(game) == game->ownId ? 30 : 31;
    return kWait;
}

u32 StateTurnFromOwn(PlateExchange *game)
{
    // One step per frame, searching again after each, until a creature of another owner is
    // nearest.
    PlateExchange_RotateAll(game, static_cast<s32>(PLATE_OWN_NEAREST_STEP));
    PlateExchange_FindNearestCreature(game);
    if (ResultOwner(game) != game->ownId) {
        game->state = 31;
    }
    return kWait;
}

u32 StateAlign(PlateExchange *game)
{
    // Brings the chosen creature to the place in front of this player's own seat. result was set
    // in state 29 and points into creatures, so its angle changes with each turn made here.
    const u32 target = PlateExchange_GetTargetAngle(game->participants, game->ownSeat) * PLATE_DEGREE;
    PlateExchange_RotateAll(game, static_cast<s32>(PlateExchange_AlignStep(game->result->angle, target)));
    // Compared in whole degrees, so a remaining fraction does not keep the plate turning.
    if (PlateExchange_Whole(game->result->angle) == PlateExchange_Whole(target)) {
        game->state = 32;
    }
    return kWait;
}

// The leader's angles count for everyone. Building them also sets the leader's own bonusMask; the
// children get theirs from the message.
u32 StateLeaderLayout(PlateExchange *game)
{
    u8 layout[16];
    PlateExchange_BuildFinalLayout(game, layout);
    if (Send(game, GROUP_MSG_FINAL_LAYOUT, layout, sizeof(layout))) {
        game->state = 36;
    }
    return kWait;
}

u32 StateChildLayout(PlateExchange *game)
{
    if (game->layoutFlag) {
        PlateExchange_AdoptFinalLayout(game, game->finalLayout);
        PlateExchange_PlacePlate(game);
        PlateExchange_PlaceCreatures(game);
        // The adopted angles may differ from the local ones, so the result is searched again.
        // Keeping the old one could give this player a different creature than the leader's layout
        // says.
        PlateExchange_FindNearestCreature(game);
        game->state = 36;
    }
    return kWait;
}

u32 StateShowResultNames(PlateExchange *game)
{
    const u32 n = game->participants;
    u32 seat = game->resultSeat;
    for (u32 window = 0; window < n; window++) {
        // The window holds the link id plus one, because 0 means an empty window (ClearNames).
        // Window 0 shows the result's owner and the rest follow by seat: result seat 2 of 4 gives
        // seats 2, 3, 0, 1.
        game->nameWindows[window] = game->creatures[seat].owner + 1;
        seat = (seat + 1) % n;
    }
    game->frames = 0;
    game->state = 37;
    return kWait;
}

u32 StateShowResult(PlateExchange *game)
{
    if (AfterFrames(game, 120)) {
        ClearNames(game);
        Show(game, PLATE_MSG_RESULT);
        Sound_PlayFanfare(kFanfare);
        game->frames = 0;
        game->state = 38;
    }
    return kWait;
}

// Waits for 120 calls and then for the fanfare to end, whichever takes longer. Like AfterFrames it
// needs frames set to 0 beforehand.
bool AfterFanfare(PlateExchange *game)
{
    if (game->frames < 120) {
        game->frames++;
        return false;
    }
    return !Sound_IsFanfarePlaying();
}

u32 StateAfterResult(PlateExchange *game)
{
    if (AfterFanfare(game)) {
        game->state = 39;
    }
    return kWait;
}

u32 StateBonus(PlateExchange *game)
{
    // Every creature in the bonus zone hops on every screen, but only the player who receives one
    // of them draws an item below.
    for (u32 seat = 0; seat < game->participants; seat++) {
        const u32 owner = game->creatures[seat].owner;
        if (owner < GROUP_EXCHANGE_MEMBERS && (game->bonusMask >> owner & 1) != 0) {
            PlateExchange_StartBonusHops(game, owner);
        }
    }
    const u32 owner = ResultOwner(game);
    game->frames = 0;
    // The bonus hangs on the owner of the received creature, not on the player's own one. An owner
    // mask of 0x0A, for example, rewards those who receive from link ids 1 and 3.
    if (owner >= GROUP_EXCHANGE_MEMBERS || (game->bonusMask >> owner & 1) == 0) {
        game->state = 43;
        return kWait;
    }
    game->bonusItem = PlateExchange_DrawBonusItem(game->participants);
    Show(game, PLATE_MSG_BONUS);
    Bag *bag = game->args->save != nullptr ? SaveData_GetBag(game->args->save) : nullptr;
    // Without save data there is no bag, which is treated like a full one: the item is shown but
    // not added.
    game->bonusAdded = bag != nullptr && Bag_TryAddItem(bag, game->bonusItem, 1, PLATE_EXCHANGE_HEAP) != 0;
    Sound_PlayFanfare(kFanfare);
    game->state = game->bonusAdded ? 40 : 41;
    return kWait;
}

u32 StateAfterBonus(PlateExchange *game)
{
    if (AfterFanfare(game)) {
        game->state = 43;
    }
    return kWait;
}

// Lets the bonus message stand first, then shows the second one and reuses state 40 for its wait,
// which is why frames is reset.
u32 StateBagFull(PlateExchange *game)
{
    if (AfterFanfare(game)) {
        Show(game, PLATE_MSG_BAG_FULL);
        game->frames = 0;
        game->state = 40;
    }
    return kWait;
}

u32 StateRecord(PlateExchange *game)
{
    if (game->args->journal != nullptr) {
        Journal_AddEntry(static_cast<JournalPage *>(game->args->journal),
            JournalEntry_NewGroupExchange(PLATE_EXCHANGE_HEAP), kJournalKindInteraction);
    }
    GameRecords_Increment(game->args->gameRecords, kRecordGroupExchanges);
    GameRecords_AddScore(game->args->gameRecords, kScoreGroupExchange);
    Show(game, PLATE_MSG_SAVING);
    System_AllowSoftReset(0xFF);
    // Soft reset stays inhibited from here until StateSave has finished, a span that covers both
    // the change to the party and the writing of the save.
    System_InhibitSoftReset(1);
    StartSync(game, 44);
    return kWait;
}

u32 StateReceive(PlateExchange *game)
{
    // The party changes only after all players have met at point 205, so they enter the linked
    // save together.
    if (!IsSyncReached(game)) {
        return kWait;
    }
    game->received = PlateExchange_ReceiveCreature(game, ResultOwner(game));
    // Must come before the first save step in state 45, which carries its progress in saveStep
    // from frame to frame.
    CommLinkedSave_Init(&game->saveStep);
    game->state = 45;
    return kWait;
}

u32 StateSave(PlateExchange *game)
{
    // One step per frame; zero means there is more to do. Without save data the state passes at
    // once and saved stays 0.
    if (game->args->save != nullptr
        && SaveData_LinkedSaveStep(game->args->save, SAVE_PAGE_MODE_ALL, &game->saveStep) == 0) {
        return kWait;
    }
    game->saved = game->args->save != nullptr;
    System_AllowSoftReset(0xFF);
    game->state = 48;
    return kWait;
}

// This way leads past the record, the exchange and the save straight to closing, so a cancelled
// game leaves the party as it was.
u32 StateDamaged(PlateExchange *game)
{
    Show(game, PLATE_MSG_DAMAGED);
    game->frames = 0;
    game->state = 47;
    return kWait;
}

u32 StateAfterDamaged(PlateExchange *game)
{
    if (AfterFrames(game, 120)) {
        game->state = 48;
    }
    return kWait;
}

// Finished and cancelled games both come through here. The last meeting keeps a player from ending
// the link while another is still saving.
u32 StateClosing(PlateExchange *game)
{
    Show(game, PLATE_MSG_CLOSING);
    StartSync(game, 49);
    return kWait;
}

u32 StateShutdown(PlateExchange *game)
{
    if (IsSyncReached(game)) {
        // The error check that Init switched on goes off before the link is ended, as from now on
        // partners leave one after another.
        Link().setErrorCheck(0, 0);
        Link().setLimit(1);
        CommState_End();
        game->state = 50;
    }
    return kWait;
}

u32 StateWaitAlone(PlateExchange *game)
{
    // A count of one is this player alone.
    if (Link().connectedCount() <= 1) {
        game->state = 51;
    }
    return kWait;
}

u32 StateCloseWipe(PlateExchange *game)
{
    ScreenWipe_Start(0, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, SCREEN_WIPE_BLACK, 8, 1,
        PLATE_EXCHANGE_HEAP);
    // The game's music starts only in state 16. A game cancelled before that still plays the old
    // track, which is then left running and not restarted.
    if (game->startBgm != Sound_GetCurrentBgm()) {
        Sound_SetSceneAndPlayBgm(kSoundSceneField, game->startBgm, 0);
    }
    game->state = 52;
    return kWait;
}

u32 StateWaitWipe(PlateExchange *game)
{
    if (ScreenWipe_IsDone()) {
        game->state = PLATE_STATE_END;
    }
    return kWait;
}

u32 StateEnd(PlateExchange *)
{
    return kEnd;
}

// A state number no handler owns ends the game the orderly way.
u32 StateUnknown(PlateExchange *game)
{
    game->state = 48;
    return kWait;
}

using PlateState = u32 (*)(PlateExchange *game);
// The position in this table is the state number used by all handlers, so an entry cannot be added
// or removed without renumbering them. State 42 has no handler of its own and goes to
// StateUnknown.
const PlateState kStates[PLATE_STATE_END + 1] = {
    StateBegin, StateAfterWipe, StateLeaderWaitReady, StateLeaderNext, StateLeaderWaitConnected,
    StateLeaderSendCount, StateLeaderSendSeats, StateLeaderSeatsDone, StateChildReady, StateChildWaitSeats,
    StateSyncStart, StateSyncWait, StateSendSlot, StateSendParty, StateCheckParties, StateWaitVerdicts,
    StatePrepareDrops, StateDrop, StateWaitLanded, StateAfterLanding, StateLeaderDropsDone, StateChildWaitDrops,
    StateSyncStart, StateSyncWait, StateCountdown, StateWaitCountdown, StateChooseSpin, StateLeaderSpin,
    StateChildSpin, StateStop, StateTurnFromOwn, StateAlign, StateSyncStart, StateSyncWait, StateLeaderLayout,
    StateChildLayout, StateShowResultNames, StateShowResult, StateAfterResult, StateBonus, StateAfterBonus,
    StateBagFull, StateUnknown, StateRecord, StateReceive, StateSave, StateDamaged, StateAfterDamaged,
    StateClosing, StateShutdown, StateWaitAlone, StateCloseWipe, StateWaitWipe, StateEnd,
};

PlateExchange *GameOf(void *game)
{
    return static_cast<PlateExchange *>(game);
}

void OnPressed(void *game, u8 value)
{
    // A zero is ignored, so it cannot wipe out a press received earlier in the same frame.
    if (value != 0) {
        GameOf(game)->pressed = value;
    }
}

void OnSpinState(void *game, const u8 *bytes8)
{
    // Angles and speeds of a full turn or more are not a spin: dropped.
    if (GetU16(bytes8 + 4) >= 360 || GetU16(bytes8 + 6) >= 360) {
        return;
    }
    // Only the latest message of a frame is kept; an older unread one is overwritten.
    std::memcpy(GameOf(game)->spinState, bytes8, 8);
    GameOf(game)->spinStateFlag = 1;
}

void OnSeatAssign(void *game, u16 seat, u16 linkId)
{
    PlateExchange *plate = GameOf(game);
    // Both numbers come from the link and serve as index or id, so an entry out of range is
    // dropped whole.
    if (seat >= GROUP_EXCHANGE_MEMBERS || linkId >= GROUP_EXCHANGE_MEMBERS) {
        return;
    }
    plate->seats[seat] = { seat, linkId };
    if (linkId == plate->ownId) {
        plate->ownSeat = seat;
    }
}

void OnParticipants(void *game, u32 count)
{
    // Stored as received. StateChildWaitSeats and StateCheckParties test it before the count is
    // used for the seats.
    GameOf(game)->participants = count;
}

void OnOfferedSlot(void *game, u32 linkId, u32 slot)
{
    if (linkId < GROUP_EXCHANGE_MEMBERS) {
        GameOf(game)->offeredSlots[linkId] = slot;
    }
}

void OnFinalLayout(void *game, const u8 *bytes16)
{
    std::memcpy(GameOf(game)->finalLayout, bytes16, 16);
    // Not cleared at the end of a frame, unlike spinStateFlag: a layout that arrives before state
    // 35 is still there when the child gets to it.
    GameOf(game)->layoutFlag = 1;
}

PlateExchange *ProcessGame(Process *process)
{
    return static_cast<PlateExchange *>(Process_GetData(process));
}

void VBlank(void *data)
{
    PlateScene_VBlank(static_cast<PlateExchange *>(data)->scene);
}

s32 PlateExchange_Init(Process *process, u32 *)
{
    Link().setErrorCheck(1, 1);
    System_InhibitSoftReset(kSoftResetBit);
    if (!Heap_Create(HEAP_ID_APPLICATION, PLATE_EXCHANGE_HEAP, PLATE_EXCHANGE_HEAP_SIZE)) {
        return 1; // main finds no work and ends at once
    }
    auto *game = static_cast<PlateExchange *>(Process_AllocData(process, sizeof(PlateExchange), PLATE_EXCHANGE_HEAP));
    if (game == nullptr) {
        return 1;
    }
    auto *args = static_cast<GroupExchangeArgs *>(Process_GetArgs(process));
    // Clears the whole work, so the music and the scene can be stored only after it.
    PlateExchange_InitWork(game, args, Link().ownId());
    game->startBgm = Sound_GetCurrentBgm();
    game->scene = PlateScene_New(PLATE_EXCHANGE_HEAP, args != nullptr ? args->frameStyle : 0);
    VBlank_SetCallback(VBlank, game);
    TouchScreen_ResetSampling();
    TouchScreen_StartSampling(4);
    ScreenWipe_Start(0, SCREEN_WIPE_TYPE_BRIGHTNESS_IN, SCREEN_WIPE_TYPE_BRIGHTNESS_IN, SCREEN_WIPE_BLACK, 8, 1,
        PLATE_EXCHANGE_HEAP);
    return 1;
}

s32 PlateExchange_Main(Process *process, u32 *)
{
    PlateExchange *game = ProcessGame(process);
    if (game == nullptr) {
        return 1;
    }
    const SystemInput *input = Input_GetState();
    game->touchBefore = game->touchNow;
    game->touchNow = input->touchHeld != 0;
    // True only on the first frame of a touch. The position is kept from that frame, so dragging a
    // held stylus has no effect.
    game->touchNew = game->touchNow && !game->touchBefore;
    if (game->touchNew) {
        game->touchLastX = input->touchX;
        game->touchLastY = input->touchY;
    }
    // On the last frame nothing is drawn any more; Exit follows with the work still allocated.
    if (PlateExchange_RunStates(game)) {
        return 1;
    }
    PlateScene_Draw(game->scene, game);
    return 0;
}

s32 PlateExchange_Exit(Process *process, u32 *)
{
    if (PlateExchange *game = ProcessGame(process); game != nullptr) {
        if (TouchScreen_StopSampling() == 0) {
            Debug_AssertFailed();
        }
        // The order matters: first the link's callbacks and the vertical blank callback are taken
        // away, as both reach into the work, then scene and work are freed, and the heap that
        // holds them goes last.
        PlateExchange_EndWork(game);
        VBlank_SetCallback(nullptr, nullptr);
        PlateScene_Free(game->scene);
        game->scene = nullptr;
        Process_FreeData(process);
        Heap_Destroy(PLATE_EXCHANGE_HEAP);
    }
    // Done even without a work, because Init inhibits the reset before anything in it can fail.
    System_AllowSoftReset(kSoftResetBit);
    return 1;
}

} // namespace

const GroupExchangeGameCalls gPlateExchangeCalls = {
    OnPressed, OnSpinState, OnSeatAssign, OnParticipants, OnOfferedSlot, OnFinalLayout,
};

const ProcessTemplate gPlateExchangeApp = { PlateExchange_Init, PlateExchange_Main, PlateExchange_Exit, -1 };

void PlateExchange_SetPartySend(PlatePartySend send)
{
    // Null restores the default way of sending.
    sPartySend = send != nullptr ? send : Comm_SendCommandByRef;
}

void PlateExchange_InitWork(PlateExchange *game, GroupExchangeArgs *args, u32 ownId)
{
    std::memset(game, 0, sizeof(*game));
    game->args = args;
    game->link = args->link;
    game->party = args->save != nullptr ? SaveData_GetParty(args->save) : nullptr;
    game->ownId = ownId;
    game->message = PLATE_MSG_NONE;
    game->fadeLevel = -1;
    game->button.screen = 24;
    // The own position among the members gives the plate's start turn.
    const u32 position = Bits(args->memberMask & ((1u << (ownId < 32 ? ownId : 31)) - 1));
    game->ownStartAngle = PlateExchange_GetStartAngle(args->memberCount, position);
    game->startOffset = game->ownStartAngle * PLATE_DEGREE;
    // The work is made known to the link's side only now that all its fields are set, since the
    // callbacks write into it.
    args->game = game;
    GroupExchange_SetGameCalls(&gPlateExchangeCalls);
}

void PlateExchange_EndWork(PlateExchange *game)
{
    GroupExchange_SetGameCalls(nullptr);
    // Cleared only if it still points to this work, so a pointer set by someone else is left
    // alone.
    if (game->args != nullptr && game->args->game == game) {
        game->args->game = nullptr;
    }
}

u32 PlateExchange_RunStates(PlateExchange *game)
{
    u32 result;
    do {
        // A number beyond the table also goes to StateUnknown, which closes the game in order and
        // avoids reading past the end.
        const PlateState handler = game->state <= PLATE_STATE_END ? kStates[game->state] : StateUnknown;
        result = handler(game);
    } while (result == kAgain);
    if (result == kEnd) {
        return 1;
    }
    PlateExchange_UpdateScene(game);
    // Presses and spin states count for one frame only. Clearing them after the handler stops the
    // same message from acting twice.
    game->pressed = 0;
    game->spinStateFlag = 0;
    return 0;
}

bool PlateExchange_CheckAllParties(PlateExchange *game)
{
    // Tests the player's own party first, then the copies received over the link. True means the
    // exchange must not take place, and a missing party counts as damaged.
    if (game->party == nullptr || PlateExchange_IsPartyDamaged(game->party, game->args->offeredSlot)) {
        return true;
    }
    for (u32 id = 0; id < GROUP_EXCHANGE_MEMBERS; id++) {
        // Ids that never became ready have sent no party and are passed over; id 0 is the leader
        // and is always checked.
        if (id != 0 && (game->link->readyMask >> id & 1) == 0) {
            continue;
        }
        Party party;
        if (!CopyStoredParty(game, id, &party) || PlateExchange_IsPartyDamaged(&party, game->offeredSlots[id])) {
            return true;
        }
    }
    return false;
}

void PlateExchange_FindNearestCreature(PlateExchange *game)
{
    u32 angles[PLATE_MAX_PLAYERS];
    CreatureAngles(game, angles);
    game->resultSeat = PlateExchange_FindNearest(angles, game->participants, game->ownSeat);
    // Points into the array and is not a copy, so it follows every later rotation, but it must be
    // found again once the angles are replaced.
    game->result = &game->creatures[game->resultSeat];
}

void PlateExchange_RotateAll(PlateExchange *game, s32 delta)
{
    // Plate and creatures take the same signed step, so their positions relative to each other
    // stay as they were.
    game->plateAngle = PlateExchange_AddAngle(game->plateAngle, delta);
    for (PlateExchangeCreature &creature : game->creatures) {
        creature.angle = PlateExchange_AddAngle(creature.angle, delta);
    }
}

void PlateExchange_BuildFinalLayout(PlateExchange *game, u8 *layout16)
{
    // Layout: plate angle in bytes 0 and 1, bonus mask in 2 and 3, then two bytes per seat from
    // byte 4, so seat 3 lies at byte 10. Unused seats stay 0, as do all seats when the count is
    // invalid.
    std::memset(layout16, 0, 16);
    game->bonusMask = 0;
    const u32 n = PlateExchange_IsValidCount(game->participants) ? game->participants : 0;
    for (u32 seat = 0; seat < n; seat++) {
        const PlateExchangeCreature &creature = game->creatures[seat];
        PutU16(layout16 + 4 + seat * 2, static_cast<u16>(PlateExchange_Whole(creature.angle)));
        // The zone is tested with the exact angles, before they are cut to whole degrees for
        // sending. The children therefore take over the finished mask and do not work it out
        // again.
        if (creature.owner < GROUP_EXCHANGE_MEMBERS
            && PlateExchange_IsInBonusZone(creature.angle, game->plateAngle, game->participants)) {
            game->bonusMask |= 1u << creature.owner;
        }
    }
    PutU16(layout16, static_cast<u16>(PlateExchange_Whole(game->plateAngle)));
    PutU16(layout16 + 2, static_cast<u16>(game->bonusMask));
}

void PlateExchange_AdoptFinalLayout(PlateExchange *game, const u8 *layout16)
{
    // Whole degrees of 360 or more are taken modulo a turn; bits above the
    // five link ids are dropped.
    game->plateAngle = (GetU16(layout16) % 360) * PLATE_DEGREE;
    game->bonusMask = GetU16(layout16 + 2) & ((1u << GROUP_EXCHANGE_MEMBERS) - 1);
    for (u32 seat = 0; seat < PLATE_MAX_PLAYERS; seat++) {
        game->creatures[seat].angle = (GetU16(layout16 + 4 + seat * 2) % 360) * PLATE_DEGREE;
    }
}

u32 PlateExchange_ReceiveCreature(PlateExchange *game, u32 ownerId)
{
    Party stored;
    // Everything is tested once more just before the party is changed, on a fresh copy from the
    // link's area. If a test fails, 0 is returned and the party is untouched.
    if (game->party == nullptr || ownerId >= GROUP_EXCHANGE_MEMBERS || !CopyStoredParty(game, ownerId, &stored)
        || PlateExchange_IsPartyDamaged(&stored, game->offeredSlots[ownerId])
        || game->args->offeredSlot >= Party_GetCount(game->party)) {
        return 0;
    }
    CreatureRecord creature = stored.creatures[game->offeredSlots[ownerId]];
    // The met data needs the new owner's trainer info. It comes from the link's profile, or from
    // the save data if the link has none.
    const TrainerInfo *own = Link().profile(game->ownId);
    if (own == nullptr && game->args->save != nullptr) {
        own = SaveData_GetTrainerInfo(game->args->save);
    }
    Creature_SetMetData(&creature, own, kMetModeExchange, 0, GROUP_EXCHANGE_HEAP);
    // Overwrites the creature this player offered, in the same slot, so the size and order of the
    // party do not change. The met data is set beforehand on the local copy.
    Creature_Copy(&creature, Party_GetCreature(game->party, game->args->offeredSlot));
    return 1;
}

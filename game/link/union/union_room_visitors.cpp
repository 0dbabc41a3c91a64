/*
 * Shows the room's beacons as map figures by running a small state machine in each VisitorEntry. A
 * pass of UnionRoomVisitors_Step first lets UnionRoomVisitors_SyncBeacons turn differences between
 * beacons and entries into requests, then lets Apply carry them out on the map objects. A figure
 * goes from HIDDEN through APPEARING, SHOWN, LEAVING and LEFT back to HIDDEN, and waits for canAct
 * before an action starts or ends. The map operations sit in sOps, one table shared by the whole
 * module, and optional ones are tested for null before use.
 */
#include "game/link/union/union_room_visitors.h"

#include "game/link/comm_state.h"
#include "game/link/union/union_room.h"
#include "game/link/union/union_room_log.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"

#include <cstring>

namespace {

constexpr u32 kTaskPriority = 11;
constexpr u32 kMemberFirst = UNION_ROOM_VISITOR_SLOTS;
constexpr u32 kFigures = 50;

UnionVisitorMapOps sOps;

// Apply and its helpers call find and canAct without a null test, so this must hold before they
// run; Step tests startAction separately.
bool HasOps()
{
    return sOps.find != nullptr && sOps.canAct != nullptr;
}

// Members follow the owner entries in blocks per slot. With ten slots of four members, slot 2,
// member 1 is entry 10 + 2 * 4 + 1 = 19, which is local id 20.
VisitorEntry &Member(UnionRoomVisitors *visitors, u32 slot, u32 i)
{
    return visitors->entries[kMemberFirst + slot * UNION_ROOM_MEMBERS + i];
}

u32 Acquaintance(const UnionRoomVisitors *visitors, u32 trainerId)
{
    return sOps.acquaintanceOf != nullptr ? sOps.acquaintanceOf(visitors->fieldSystem, trainerId) : 0;
}

// Takes the pointer by reference and nulls it, so a second call on the same effect does nothing.
void RemoveEffect(void *&effect)
{
    if (effect != nullptr && sOps.removeEffect != nullptr) {
        sOps.removeEffect(effect);
    }
    effect = nullptr;
}

void RemoveEffects(VisitorEntry &entry)
{
    RemoveEffect(entry.balloon);
    RemoveEffect(entry.mark);
}

void AddMark(UnionRoomVisitors *visitors, VisitorEntry &entry, void *object)
{
    // Values from 2 up all mean known through another trainer and share one mark: acquaintance 5
    // (record 3) gives kind 2, while 1 gives kind 1.
    if (entry.acquaintance != 0 && sOps.addEffect != nullptr) {
        RemoveEffect(entry.mark);
        entry.mark = sOps.addEffect(visitors->fieldSystem, object, entry.acquaintance == 1 ? 1 : 2);
    }
    // The value is used up here, so the mark is added once per appearance; the beacon sync loads
    // it again while the entry is hidden.
    entry.acquaintance = 0;
}

// 1 when the group of the slot has members.
bool SyncMembers(UnionRoomVisitors *visitors, u32 slot, const UnionBeacon *beacon)
{
    // The owner entry remembers whose group its member entries belong to. If the beacon is gone or
    // comes from someone else, the whole group is asked to leave.
    if (beacon == nullptr || visitors->entries[slot].owner != beacon->ownerId) {
        for (u32 i = 0; i < UNION_ROOM_MEMBERS; i++) {
            Member(visitors, slot, i).request = VISITOR_REQUEST_REMOVE;
        }
        return false;
    }
    // Counts members whose entry is hidden or shown; those in the middle of an action leave the
    // result as it is.
    bool members = false;
    for (u32 i = 0; i < UNION_ROOM_MEMBERS; i++) {
        VisitorEntry &m = Member(visitors, slot, i);
        const u8 byte = beacon->activity.members[i];
        switch (m.display) {
        case VISITOR_HIDDEN:
            // The whole byte decides whether there is a member, but its low seven bits alone give
            // the graphics: 0x85 shows graphics 5, and 0x80 is still a member, with graphics 0.
            if (byte != 0) {
                m.request = VISITOR_REQUEST_SHOW;
                m.graphics = byte & 0x7F;
                m.acquaintance = static_cast<u8>(Acquaintance(visitors, beacon->activity.memberIds[i]));
                members = true;
            }
            break;
        case VISITOR_SHOWN:
            if (byte != 0) {
                members = true;
            } else {
                m.request = VISITOR_REQUEST_REMOVE;
            }
            break;
        case VISITOR_LEFT:
            // ApplyOne turns LEFT into HIDDEN later in the same pass, so a member that is still
            // listed is asked to show again on the next one.
            m.request = VISITOR_REQUEST_NONE;
            break;
        default:
            break;
        }
    }
    return members;
}

void Appear(UnionRoomVisitors *visitors, VisitorEntry &entry, void *object, bool ownKnown, s32 ownX, s32 ownZ)
{
    s32 x = 0;
    s32 z = 0;
    if (sOps.initialTile != nullptr) {
        sOps.initialTile(object, &x, &z);
    }
    // A figure never appears on the tile where the player stands. The entry stays HIDDEN with its
    // request, so each later pass tries again until the tile is free.
    if (ownKnown && x == ownX && z == ownZ) {
        return;
    }
    if (sOps.playSound != nullptr) {
        sOps.playSound(UNION_VISITOR_APPEAR_SOUND);
    }
    if (sOps.setGraphics != nullptr) {
        sOps.setGraphics(object, entry.graphics);
    }
    RemoveEffect(entry.balloon);
    // Graphics and position are set before the action starts and the figure is shown, so it comes
    // into view in the right place with the right look.
    if (sOps.placeAtStart != nullptr) {
        sOps.placeAtStart(object, &x, &z);
    }
    sOps.startAction(object, UNION_VISITOR_APPEAR_ACTION);
    if (sOps.show != nullptr) {
        sOps.show(object, true);
    }
    entry.display = VISITOR_APPEARING;
    AddMark(visitors, entry, object);
}

// Starts the leave action and takes the effects away at once; the object itself stays shown until
// ApplyOne sees the action finish.
void Leave(VisitorEntry &entry, void *object)
{
    sOps.startAction(object, UNION_VISITOR_LEAVE_ACTION);
    if (sOps.setHiddenFlag != nullptr) {
        sOps.setHiddenFlag(object, true);
    }
    if (sOps.setWandering != nullptr) {
        sOps.setWandering(object, false);
    }
    RemoveEffects(entry);
    // With the balloon state reset, the TickBalloon call that follows in ApplyOne does nothing.
    entry.balloonShown = 0;
    entry.balloonTimer = 0;
    entry.display = VISITOR_LEAVING;
}

// A request made while a balloon is already up stays pending and is served once that balloon is
// gone.
void StartBalloon(UnionRoomVisitors *visitors, VisitorEntry &entry, void *object)
{
    if (entry.balloonRequest != 1 || entry.balloonShown != 0) {
        return;
    }
    entry.balloon = sOps.addEffect != nullptr ? sOps.addEffect(visitors->fieldSystem, object, 0) : nullptr;
    entry.balloonTimer = UNION_VISITOR_BALLOON_FRAMES;
    entry.balloonRequest = 0;
    entry.balloonShown = 1;
}

// The tick also runs in the frame that starts the balloon: the timer goes from 30 to 29 there and
// reaches 0 on the thirtieth tick, which removes the effect.
void TickBalloon(VisitorEntry &entry)
{
    if (entry.balloonShown == 0) {
        return;
    }
    if (entry.balloonTimer > 0) {
        entry.balloonTimer--;
    }
    if (entry.balloonTimer == 0) {
        RemoveEffect(entry.balloon);
        entry.balloonShown = 0;
    }
}

// Moves one entry by at most one display state per call. Waiting for canAct keeps a new step from
// cutting into an action that still runs.
void ApplyOne(UnionRoomVisitors *visitors, VisitorEntry &entry, void *object, bool ownKnown, s32 ownX, s32 ownZ)
{
    switch (entry.display) {
    case VISITOR_HIDDEN:
        if (sOps.canAct(object) && (entry.request == VISITOR_REQUEST_LONE || entry.request == VISITOR_REQUEST_SHOW)) {
            Appear(visitors, entry, object, ownKnown, ownX, ownZ);
        }
        break;
    case VISITOR_APPEARING:
        if (!sOps.canAct(object)) {
            break;
        }
        if (entry.request == VISITOR_REQUEST_REMOVE) {
            entry.display = VISITOR_HIDDEN;
            entry.request = VISITOR_REQUEST_NONE;
            RemoveEffects(entry);
            break;
        }
        if (sOps.endAction != nullptr) {
            sOps.endAction(object);
        }
        if (sOps.setHiddenFlag != nullptr) {
            sOps.setHiddenFlag(object, false);
        }
        // Figures without a group wander. The lone flag records this, so that SyncBeacons can
        // later notice when such an owner gains members; a SHOW request leaves it 0.
        if (entry.request == VISITOR_REQUEST_LONE && entry.lone == 0) {
            if (sOps.setWandering != nullptr) {
                sOps.setWandering(object, true);
            }
            entry.lone = 1;
        }
        entry.display = VISITOR_SHOWN;
        entry.request = VISITOR_REQUEST_NONE;
        break;
    case VISITOR_SHOWN:
        if (!sOps.canAct(object)) {
            break;
        }
        // Starting comes before the removal test, so a balloon begun in the frame of a removal is
        // taken down again by Leave.
        StartBalloon(visitors, entry, object);
        if (entry.request == VISITOR_REQUEST_REMOVE) {
            Leave(entry, object);
        }
        TickBalloon(entry);
        break;
    case VISITOR_LEAVING:
        if (!sOps.canAct(object)) {
            break;
        }
        if (sOps.endAction != nullptr) {
            sOps.endAction(object);
        }
        entry.display = VISITOR_LEFT;
        entry.request = VISITOR_REQUEST_NONE;
        entry.lone = 0;
        if (sOps.show != nullptr) {
            sOps.show(object, false);
        }
        break;
    // LEFT ends up here. The extra state gives the beacon sync one pass to drop the old request
    // before the entry may appear again.
    default:
        entry.display = VISITOR_HIDDEN;
        break;
    }
}

void Apply(UnionRoomVisitors *visitors)
{
    s32 ownX = 0;
    s32 ownZ = 0;
    // The player's tile is read once per pass and compared with the initial tile of every figure
    // about to appear.
    const bool ownKnown = sOps.ownTile != nullptr && sOps.ownTile(visitors->fieldSystem, &ownX, &ownZ);
    for (u32 localId = 1; localId <= kFigures; localId++) {
        void *object = sOps.find(visitors->fieldSystem, localId);
        // The room's map places all fifty; a map without one skips it.
        if (object != nullptr) {
            ApplyOne(visitors, visitors->entries[localId - 1], object, ownKnown, ownX, ownZ);
        }
    }
    VisitorEntry &own = visitors->entries[UNION_VISITOR_OWN];
    // Local id 0 is the player's avatar. Its entry 50 lies outside the loop above and never
    // changes display; it uses just the balloon fields.
    if (void *avatar = sOps.find(visitors->fieldSystem, 0)) {
        StartBalloon(visitors, own, avatar);
    }
    TickBalloon(own);
}

void UnionRoomVisitors_Task(SysTask *, void *data)
{
    UnionRoomVisitors_Step(static_cast<UnionRoomVisitors *>(data));
}

// Handles local ids from first up to, but not including, end.
void Hide(UnionRoomVisitors *visitors, u32 first, u32 end)
{
    for (u32 localId = first; localId < end; localId++) {
        if (void *object = sOps.find(visitors->fieldSystem, localId)) {
            if (sOps.show != nullptr) {
                sOps.show(object, false);
            }
            if (sOps.setHiddenFlag != nullptr) {
                sOps.setHiddenFlag(object, true);
            }
        }
    }
}

} // namespace

void UnionRoomVisitors_SetMapOps(const UnionVisitorMapOps *ops)
{
    // The table is copied, so the caller's struct need not outlive the call; null clears every
    // operation.
    sOps = ops != nullptr ? *ops : UnionVisitorMapOps {};
}

const UnionVisitorMapOps *UnionRoomVisitors_GetMapOps()
{
    return &sOps;
}

UnionRoomVisitors *UnionRoomVisitors_New(UnionRoom *room)
{
    if (room == nullptr) {
        return nullptr;
    }
    auto *visitors = static_cast<UnionRoomVisitors *>(Heap_AllocFromHead(HEAP_ID_UNION_ROOM, sizeof(UnionRoomVisitors)));
    if (visitors == nullptr) {
        return nullptr;
    }
    // Effect pointers must start as null, because RemoveEffects hands any other value to
    // removeEffect.
    std::memset(visitors, 0, sizeof *visitors);
    visitors->unionRoom = room;
    visitors->flag = 1;
    visitors->fieldSystem = UnionRoom_GetFieldSystem(room);
    visitors->log = UnionRoomLog_New();
    visitors->task = SysTask_Create(UnionRoomVisitors_Task, visitors, kTaskPriority);
    UnionRoomVisitors_ClearEntries(visitors);
    return visitors;
}

void UnionRoomVisitors_Free(UnionRoomVisitors *visitors)
{
    if (visitors == nullptr) {
        return;
    }
    // The task goes first, since it holds a pointer to this memory and would step it after the
    // free.
    if (visitors->task != nullptr) {
        SysTask_Remove(visitors->task);
    }
    for (VisitorEntry &entry : visitors->entries) {
        RemoveEffects(entry);
    }
    UnionRoomLog_Free(visitors->log);
    Heap_Free(visitors);
}

// Resets requests and display states but keeps the balloon and mark pointers, so their effects can
// still be removed later.
void UnionRoomVisitors_ClearEntries(UnionRoomVisitors *visitors)
{
    if (visitors == nullptr) {
        return;
    }
    for (VisitorEntry &entry : visitors->entries) {
        entry.request = VISITOR_REQUEST_NONE;
        entry.display = VISITOR_HIDDEN;
        entry.acquaintance = 0;
        entry.balloonRequest = 0;
    }
}

void UnionRoomVisitors_RemoveAll(UnionRoomVisitors *visitors)
{
    if (visitors == nullptr) {
        return;
    }
    // Hidden entries are skipped, which also leaves out the player's own entry. The figures then
    // leave through the normal steps over the next passes.
    for (VisitorEntry &entry : visitors->entries) {
        if (entry.display != VISITOR_HIDDEN) {
            entry.request = VISITOR_REQUEST_REMOVE;
        }
    }
}

// Works on the map objects and leaves request and display as they are, so the next Step continues
// from the same states.
void UnionRoomVisitors_Restore(void *, UnionRoomVisitors *visitors)
{
    if (visitors == nullptr || !HasOps()) {
        return;
    }
    void *avatar = sOps.find(visitors->fieldSystem, 0);
    if (avatar == nullptr || !sOps.canAct(avatar)) {
        return;
    }
    if (CommState_HasJoinedChildren() == 1 || CommState_GetJoinResult() != 0) {
        for (u32 slot = 0; slot < UNION_ROOM_VISITOR_SLOTS; slot++) {
            VisitorEntry &entry = visitors->entries[slot];
            void *object = sOps.find(visitors->fieldSystem, slot + 1);
            if (entry.display != VISITOR_APPEARING || object == nullptr) {
                continue;
            }
            if (sOps.setGraphics != nullptr) {
                sOps.setGraphics(object, entry.graphics);
            }
            s32 x = 0;
            s32 z = 0;
            if (sOps.placeAtStart != nullptr) {
                sOps.placeAtStart(object, &x, &z);
            }
            sOps.startAction(object, UNION_VISITOR_APPEAR_ACTION);
            if (sOps.show != nullptr) {
                sOps.show(object, true);
            }
            AddMark(visitors, entry, object);
        }
        // Local ids 11 to 50, the members, are hidden in either case; owners are spared in this
        // branch.
        Hide(visitors, kMemberFirst + 1, kFigures + 1);
    } else {
        Hide(visitors, 1, kFigures + 1);
    }
}

// Expects a non-null pointer; Step tests it before the call.
void UnionRoomVisitors_SyncBeacons(UnionRoomVisitors *visitors)
{
    for (u32 slot = 0; slot < UNION_ROOM_VISITOR_SLOTS; slot++) {
        const UnionBeacon *beacon = UnionRoom_GetBeacon(visitors->unionRoom, slot);
        VisitorEntry &entry = visitors->entries[slot];
        switch (entry.display) {
        case VISITOR_HIDDEN:
            if (beacon != nullptr) {
                entry.graphics = beacon->trainer.appearance;
                entry.acquaintance = static_cast<u8>(Acquaintance(visitors, beacon->trainer.id));
                // The owner must be stored before SyncMembers runs, because that call compares it
                // with the beacon and would otherwise ask the members to leave.
                entry.owner = beacon->ownerId;
                entry.request = SyncMembers(visitors, slot, beacon) ? VISITOR_REQUEST_SHOW : VISITOR_REQUEST_LONE;
            }
            break;
        case VISITOR_SHOWN:
            if (beacon == nullptr || beacon->ownerId != entry.owner) {
                entry.request = VISITOR_REQUEST_REMOVE;
            }
            // A lone figure whose beacon lists members leaves and comes back
            // as the group's owner.
            if (SyncMembers(visitors, slot, beacon) && entry.lone == 1) {
                // SyncMembers stands first in the condition so that it runs for every shown owner,
                // not just for lone ones.
                entry.request = VISITOR_REQUEST_REMOVE;
            }
            break;
        case VISITOR_LEFT:
            entry.request = VISITOR_REQUEST_NONE;
            break;
        default:
            break;
        }
    }
}

void UnionRoomVisitors_Step(UnionRoomVisitors *visitors)
{
    if (visitors == nullptr) {
        return;
    }
    // Balloon timers stand still too while a field task runs.
    if (sOps.isFieldTaskRunning != nullptr && sOps.isFieldTaskRunning(visitors->fieldSystem)) {
        return;
    }
    // Syncing first lets a new beacon start its figure in the same frame, provided the object can
    // act.
    UnionRoomVisitors_SyncBeacons(visitors);
    if (HasOps() && sOps.startAction != nullptr) {
        Apply(visitors);
    }
}

// The release check: a creature that is the last one knowing one of the
// three field moves stays. Boxes are counted 15 slots a frame on the main
// task list, then the party and the hand; the released creature is counted
// where it is, so a count of 1 means no other creature knows the move.
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_growth.h"
#include "game/data/storage/box_storage.h"
#include "game/data/storage/party.h"
#include "game/storage/storage_box_app.h"
#include "game/system/memory/sys_task.h"

namespace {

// Index i is shared with knows[i] and counts[i] in the check, so move 431 is entry 1 in all three.
constexpr u16 kFieldMoves[STORAGE_RELEASE_MOVES] = { 57, 431, 127 };

// Raises the count of each field move the creature knows; one that knows two of them raises two
// counts. An empty slot leaves before its moves are read.
void Count(StorageBoxReleaseCheck *check, const BoxCreatureRecord *creature)
{
    if (BoxCreature_GetValue(creature, CREATURE_VALUE_HAS_SPECIES, nullptr) == 0) {
        return;
    }
    for (u32 i = 0; i < STORAGE_RELEASE_MOVES; i++) {
        if (BoxCreature_KnowsMove(creature, kFieldMoves[i])) {
            check->counts[i]++;
        }
    }
}

// Only a move the released creature knows can block it. With knows {1, 0, 0}, counts of {1, 1, 3}
// refuse the release because of the first move, while {2, 1, 3} allow it.
void Finish(StorageBoxReleaseCheck *check)
{
    check->allowed = 1;
    for (u32 i = 0; i < STORAGE_RELEASE_MOVES; i++) {
        if (check->knows[i] != 0 && check->counts[i] == 1) {
            check->allowed = 0;
        }
    }
    check->done = 1;
}

// Keeps its place between calls in box and nextSlot. A call that scans slots returns early, so the
// party and the hand are counted in one last call, after box has reached BOX_STORAGE_BOX_COUNT.
void Step(SysTask *task, void *data)
{
    auto *check = static_cast<StorageBoxReleaseCheck *>(data);
    StorageBoxApp *app = check->app;
    if (check->box < BOX_STORAGE_BOX_COUNT) {
        // At 15 slots a call, nextSlot 0 ends at 15 and nextSlot 15 ends at 30; from 16 on, the
        // end is the slot count of the box.
        const u32 end = check->nextSlot < 16 ? check->nextSlot + STORAGE_RELEASE_SCAN_SLOTS : BOX_STORAGE_SLOT_COUNT;
        for (u32 slot = check->nextSlot; slot < end; slot++) {
            Count(check, &app->boxStorage->creatures[check->box][slot]);
        }
        if (end >= BOX_STORAGE_SLOT_COUNT) {
            check->box++;
            check->nextSlot = 0;
        } else {
            check->nextSlot = static_cast<u8>(end);
        }
        return;
    }
    const u32 count = app->party != nullptr ? Party_GetCount(app->party) : 0;
    for (u32 i = 0; i < count; i++) {
        Count(check, Creature_GetBoxForm(Party_GetCreature(app->party, i)));
    }
    if (check->countHeld != 0) {
        if (const BoxCreatureRecord *held = StorageBox_GetHeldCreature(app); held != nullptr) {
            Count(check, held);
        }
    }
    Finish(check);
    // The handle is cleared as the task goes, so a later StorageBox_StopReleaseCheck does not
    // remove the same task again.
    check->task = nullptr;
    SysTask_Remove(task);
}

} // namespace

// Checks the creature in app->info, so the info panel must already hold the one to release.
void StorageBox_StartReleaseCheck(StorageBoxApp *app)
{
    // A running scan has to stop before the reset below: that wipes the handle, and the old task
    // would go on counting into the same check.
    StorageBox_StopReleaseCheck(app);
    StorageBoxReleaseCheck *check = &app->releaseCheck;
    *check = StorageBoxReleaseCheck {};
    check->app = app;
    const auto *creature = static_cast<const BoxCreatureRecord *>(app->info.creature);
    bool knowsAny = false;
    for (u32 i = 0; i < STORAGE_RELEASE_MOVES; i++) {
        const bool knows = creature != nullptr && app->info.egg == 0 && BoxCreature_KnowsMove(creature, kFieldMoves[i]);
        check->knows[i] = knows ? 1 : 0;
        knowsAny = knowsAny || knows;
    }
    // An egg, a missing creature or one without a field move needs no scan and has its answer at
    // once.
    if (!knowsAny) {
        check->done = 1;
        check->allowed = 1;
        return;
    }
    check->countHeld = app->handState != STORAGE_HAND_EMPTY ? 1 : 0;
    check->task = SysTask_Create(Step, check, 0);
    if (check->task == nullptr) {
        // Without the scan the creature stays: nothing is lost.
        check->done = 1;
        check->allowed = 0;
    }
}

// Can be called with no scan running. A scan stopped midway leaves done unset, so its answer never
// arrives.
void StorageBox_StopReleaseCheck(StorageBoxApp *app)
{
    if (app->releaseCheck.task != nullptr) {
        SysTask_Remove(app->releaseCheck.task);
        app->releaseCheck.task = nullptr;
    }
}

u32 StorageBox_IsReleaseCheckDone(const StorageBoxApp *app)
{
    return app->releaseCheck.done;
}

// Holds the answer only once StorageBox_IsReleaseCheckDone gives nonzero.
u32 StorageBox_IsReleaseAllowed(const StorageBoxApp *app)
{
    return app->releaseCheck.allowed;
}

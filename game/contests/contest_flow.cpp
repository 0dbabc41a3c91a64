// The contest's field task: a step table for the contests (modes 0-2) and
// one for the practice and rehearsal modes, one step a frame; a step that
// starts a child (map close or open, an application) waits for it.
#include "game/contests/contest.h"

#include "game/data/goods/dress_up_data.h"
#include "game/system/memory/heap.h"
#include "game/system/frame/debug_assert.h"

#include <cstring>

namespace {

// Shared by both step tables, which call through it without a check; Contest_StartFieldTask
// refuses to start while it is null.
const ContestFieldCalls *sFieldCalls;

// The task's own record, allocated at the start and freed by Finish. The manager is only borrowed
// and is not freed with it.
struct FlowEnv {
    ContestManager *manager;
    u32 step;
};

constexpr u32 kFlowSyncPoint = 0;
constexpr u32 kEnvSize = 16;
static_assert(sizeof(FlowEnv) <= kEnvSize);
// The dressing's argument record is 64 bytes on this host as on the handheld.
static_assert(sizeof(ContestDressUpArgs) == 64);

bool LinkTaskRuns(const ContestManager *manager)
{
    // An unlinked contest never waits here. A linked one holds its step until the exchange task
    // has cleared the manager's task pointer.
    return manager->linked == 1 && !ContestLink_IsTaskDone(manager);
}

void RunDressUp(FieldTask *task, ContestManager *manager)
{
    // The child uses the arguments over later frames, so they stay on the heap in
    // manager->dressUpArgs until the step after this one frees them.
    if (ContestManager_MakeDressUpArgs(manager) != nullptr) {
        sFieldCalls->runChild(task, &ContestDressUp_ProcessTemplate, manager->dressUpArgs);
    } else {
        Contest_Log("no room for the dressing's arguments; the dressing is left out");
    }
}

s32 Finish(FieldTask *, FlowEnv *env)
{
    // The record is gone after this, so a step that calls Finish has to return at once and must
    // not reach env->step++. The 1 ends the task, where a running step returns 0.
    Heap_Free(env);
    return 1;
}

FlowEnv *EnvOf(FieldTask *task)
{
    return static_cast<FlowEnv *>(sFieldCalls->getEnv(task));
}

} // namespace

s32 Contest_FieldTaskContest(FieldTask *task)
{
    FlowEnv *env = EnvOf(task);
    ContestManager *manager = env->manager;
    // A break moves on to the next step, while return 0 repeats the same step on the next frame. A
    // step with nothing to do for the mode still takes its frame.
    switch (env->step) {
    case 0:
        sFieldCalls->closeMap(task);
        break;
    case 1:
    case 6:
        if (LinkTaskRuns(manager)) {
            return 0;
        }
        break;
    case 2:
        // Starting and polling are separate steps, so the sync is started once and then only asked
        // about.
        Contest_StartSync(manager, kFlowSyncPoint);
        break;
    case 3:
        if (!Contest_IsSyncReached(manager, kFlowSyncPoint)) {
            return 0;
        }
        break;
    case 4:
        RunDressUp(task, manager);
        break;
    case 5:
        // The dressing has ended by now, and a null pointer from a failed allocation is accepted.
        // The photo exchange comes after it so that it sends the photo as the dressing left it;
        // step 6 then holds the visual round until the photos are in.
        ContestManager_FreeDressUpArgs(manager);
        if (manager->linked == 1) {
            ContestLink_StartPhotoExchange(manager);
        }
        break;
    case 7:
        sFieldCalls->runChild(task, &ContestVisualRound, manager);
        break;
    case 8:
        // With step 7 for all, mode 0 plays the visual and acting rounds, mode 1 the visual and
        // dance rounds, and mode 2 all three.
        if (manager->mode == 1 || manager->mode == 2) {
            sFieldCalls->runChild(task, &ContestDanceRound, manager);
        }
        break;
    case 9:
        if (manager->mode == 0 || manager->mode == 2) {
            sFieldCalls->runChild(task, &ContestActingRound, manager);
        }
        break;
    case 10:
        sFieldCalls->runChild(task, &ContestResults, manager);
        break;
    case 11:
        break;
    case 12:
        sFieldCalls->openMap(task);
        break;
    case 13:
        return Finish(task, env);
    default:
        Debug_AssertFailed();
        return Finish(task, env);
    }
    env->step++;
    return 0;
}

s32 Contest_FieldTaskPractice(FieldTask *task)
{
    FlowEnv *env = EnvOf(task);
    ContestManager *manager = env->manager;
    const u32 mode = manager->mode;
    // Only one round runs per mode: 3 and 4 take the dressing and the visual round, 5 and 6 the
    // dance round, 7 and 8 the acting round.
    switch (env->step) {
    case 0:
        sFieldCalls->closeMap(task);
        break;
    case 1:
        if (mode == 3 || mode == 4) {
            RunDressUp(task, manager);
        }
        break;
    case 2:
        if (mode == 3 || mode == 4) {
            ContestManager_FreeDressUpArgs(manager);
        }
        break;
    case 3:
        break;
    case 4:
        if (mode == 3 || mode == 4) {
            sFieldCalls->runChild(task, &ContestVisualRound, manager);
        }
        break;
    case 5:
        if (mode == 5 || mode == 6) {
            // No dressing ran in these modes, so the photos get their creatures and backdrop here,
            // before the dance round starts.
            ContestManager_ResetPhotos(manager);
            sFieldCalls->runChild(task, &ContestDanceRound, manager);
        }
        break;
    case 6:
        if (mode == 7 || mode == 8) {
            sFieldCalls->runChild(task, &ContestActingRound, manager);
        }
        break;
    case 7:
        Contest_ComputePracticePlacing(manager);
        break;
    case 8:
        sFieldCalls->openMap(task);
        break;
    case 9:
        return Finish(task, env);
    default:
        Debug_AssertFailed();
        return Finish(task, env);
    }
    env->step++;
    return 0;
}

bool Contest_StartFieldTask(FieldTask *task, ContestManager *manager)
{
    if (task == nullptr || manager == nullptr || sFieldCalls == nullptr) {
        Contest_Log("the contest's field task cannot start");
        return false;
    }
    auto *env = static_cast<FlowEnv *>(Heap_AllocFromTail(CONTEST_PARENT_HEAP, kEnvSize));
    if (env == nullptr) {
        Contest_Log("no room for the contest's field task");
        return false;
    }
    // Zeroing sets step to 0, where both tables begin.
    std::memset(env, 0, kEnvSize);
    env->manager = manager;
    // The task takes over env only when this call succeeds; on failure it still belongs to this
    // function and is freed below.
    if (!sFieldCalls->call(task, manager->mode > 2 ? Contest_FieldTaskPractice : Contest_FieldTaskContest, env)) {
        Contest_Log("the contest's field task cannot start");
        Heap_Free(env);
        return false;
    }
    return true;
}

ContestDressUpArgs *ContestManager_MakeDressUpArgs(ContestManager *manager)
{
    const u32 own = manager->ownId < CONTEST_SLOTS ? manager->ownId : 0;
    // Cleared before the allocation, so if that fails the contest goes on with a cleared photo and
    // not with an older one.
    ContestPhoto_Clear(manager->photos[own]);
    auto *args = static_cast<ContestDressUpArgs *>(Heap_AllocFromHead(HEAP_ID_CONTEST, sizeof(ContestDressUpArgs)));
    if (args == nullptr) {
        return nullptr;
    }
    *args = ContestDressUpArgs { manager->creatures[own], manager->photos[own], manager->theme,
        manager->linked == 1 ? CONTEST_STUDIO_LINKED_RANK : manager->rank, manager->mode, manager->type,
        DressUpData_GetAccessoryCase(manager->dressUpData), &manager->dressUpLink, manager->options,
        manager->trainerInfo };
    // The pointer is overwritten here, so each call needs a ContestManager_FreeDressUpArgs before
    // the next one.
    manager->dressUpArgs = args;
    return args;
}

void ContestManager_FreeDressUpArgs(ContestManager *manager)
{
    if (manager->dressUpArgs != nullptr) {
        Heap_Free(manager->dressUpArgs);
        manager->dressUpArgs = nullptr;
    }
}

void ContestManager_ResetPhotos(ContestManager *manager)
{
    for (u32 slot = 0; slot < CONTEST_SLOTS; slot++) {
        ContestPhoto *photo = manager->photos[slot];
        ContestPhoto_Clear(photo);
        ContestPhoto_SetCreature(
            photo, manager->creatures[slot], CONTEST_PHOTO_CREATURE_X, CONTEST_PHOTO_CREATURE_Y, -1);
        ContestPhoto_SetBackdrop(photo, 0);
        ContestPhoto_SetRank(photo, manager->rank);
    }
}

void Contest_ComputePracticePlacing(ContestManager *manager)
{
    s32 score[CONTEST_SLOTS] {};
    for (u32 slot = 0; slot < CONTEST_SLOTS; slot++) {
        const ContestScore &s = manager->scores[slot];
        if (manager->mode == 3 || manager->mode == 4) {
            score[slot] = Contest_GetVisualHearts(manager, slot) + Contest_GetVisualBonus(manager, slot);
        } else if (manager->mode == 5 || manager->mode == 6) {
            score[slot] = s.danceScore;
        } else {
            score[slot] = s.actingScore;
        }
    }
    u8 ahead = 0;
    for (u32 slot = 1; slot < CONTEST_SLOTS; slot++) {
        // Only a strictly higher score counts, so a tie goes to slot 0: with 30 points against 30
        // and 40 its placing is 1, and 0 means first.
        ahead += score[slot] > score[0] ? 1 : 0;
    }
    manager->scores[0].placing = ahead;
}

void Contest_RegisterFieldCalls(const ContestFieldCalls *calls)
{
    // Only the pointer is kept, so the record has to stay alive as long as a contest task can run.
    sFieldCalls = calls;
}

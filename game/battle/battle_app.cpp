/*
 * Runs a whole battle as one process, with its state kept in the process's sub-state: make the
 * heap, exchange data over a live link, create the battle system, play the intros, run frames
 * until the battle is over, show the result and play the evolutions one by one. The setup is the
 * process's argument and lasts through all of it. The battle works on its own copies, and teardown
 * writes parties, trainers, bag and results back into the setup, where the result screen and the
 * evolutions find them. The process data changes with the phase, from the battle system to a small
 * evolution record.
 */
#include "game/battle/battle_app.h"

#include "game/battle/battle_app_link.h"
#include "game/battle/battle_controller.h"
#include "game/battle/battle_setup_access.h"
#include "game/battle/battle_system.h"
#include "game/battle/display/battler_display.h"
#include "game/battle/display/battle_channel.h"
#include "game/battle/display/creature_entry_tasks.h"
#include "game/battle/display/display_request_commands.h"
#include "game/battle/display/display_handlers.h"
#include "game/battle/battle_comm.h"
#include "game/battle/engine/battle_script.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_evolution.h"
#include "game/data/items/bag.h"
#include "game/data/records/battle_recording.h"
#include "game/data/records/game_records.h"
#include "game/data/storage/party.h"
#include "game/link/comm_command.h"
#include "game/link/comm_field.h"
#include "game/link/comm_state.h"
#include "game/link/comm_timing.h"
#include "game/link/comm_helpers.h"
#include "game/scenes/evolution/evolution_scene.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/numbers/random.h"
#include "game/system/records/index_progress.h"
#include "game/system/records/trainer_info.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr u32 kOutcomeCaught = 4;
constexpr u8 kSlotCount = 6;

u32 sStarts;
BattleAppTrace sTrace;

// Takes the place of the battle system as process data while an evolution scene runs; the battle
// system has been freed by then.
struct EvolutionStep {
    EvolutionScene *scene;
};

// Fills the first and third entries of the process template, which have no work to do because
// BattleApp_Main makes and frees everything itself.
s32 DoNothing(Process *, u32 *)
{
    return 1;
}

void Trace(u32 state)
{
    // Once the array is full further states are dropped, so the earliest ones are kept.
    if (sTrace.count < sizeof sTrace.states) {
        sTrace.states[sTrace.count++] = static_cast<u8>(state);
    }
}

constexpr u32 kLinkSyncPoint = 61;
constexpr u32 kRecordLinkBattles = 20;
constexpr u32 kRecordOnlineBattles = 25;

bool IsLiveLink(u32 battleType, u32 recordFlags)
{
    // The playback of a recorded link battle can carry the link bit too, but it has no partner to
    // wait for, so it must not enter the link states.
    return (battleType & BATTLE_BIT_LINK) != 0 && (recordFlags & BATTLE_RECORD_PLAYBACK) == 0;
}

u32 CreateHeap(const BattleSetup *setup)
{
    // Counted before the heap is tried, so a battle that cannot start is counted as well.
    sStarts++;
    if (Heap_Create(3, BATTLE_HEAP, BATTLE_APP_HEAP_SIZE) == 0) {
        std::fprintf(stderr, "battle: heap 5 cannot be made; the battle does not start\n");
        return BATTLE_APP_DONE;
    }
    BattleSetupView view;
    Battle_ReadSetup(setup, &view);
    return IsLiveLink(view.battleType, view.recordFlags) ? BATTLE_APP_LINK_WAIT : BATTLE_APP_CREATE_SYSTEM;
}

void StartLinkWait(Process *process, const BattleSetup *setup)
{
    BattleApp_InitLinkWait(process);
    BattleSetupView view;
    Battle_ReadSetup(setup, &view);
    Comm_RecordMetPlayers(view.globeData);
    if (view.gameRecords != nullptr) {
        // Raises record 25 when the online service is in use, otherwise record 20. This happens
        // before the exchange, so the battle counts even if it goes no further.
        GameRecords_Increment(
            view.gameRecords, CommState_IsOnlineService() != 0 ? kRecordOnlineBattles : kRecordLinkBattles);
    }
}

// Everyone has met at the point, or nobody is linked to wait for (a link
// battle run on this machine alone).
bool IsLinkSyncReached()
{
    return CommTiming_IsSyncReached(kLinkSyncPoint) != 0 || CommState_Exists() == 0;
}

void DestroyBattleHeap()
{
    // Blocks still on the heap here were never freed by their owners. They are reported first,
    // because the count is lost once the heap is destroyed.
    if (Heap_GetBlockCount(BATTLE_HEAP) != 0) {
        std::fprintf(stderr, "battle: %u blocks left on heap 5 at its end\n", Heap_GetBlockCount(BATTLE_HEAP));
        Debug_AssertFailed();
    }
    Heap_Destroy(BATTLE_HEAP);
}

// The battle system as the process's data; false (everything freed, heap 5
// gone) when it does not fit. A live link battle starts its pairing intro.
bool CreateBattleSystem(Process *process, const BattleSetup *setup, bool *pairing)
{
    auto *system = static_cast<BattleSystem *>(Process_AllocData(process, sizeof(BattleSystem), BATTLE_HEAP));
    if (system != nullptr) {
        // BattleSystem_InitFromSetup can fail partway; the fields it did not reach are then zero,
        // not garbage, when BattleSystem_FreeObjects runs.
        std::memset(system, 0, sizeof *system);
        system->setup = setup;
        BattleSetupView view;
        Battle_ReadSetup(setup, &view);
        if (BattleSystem_InitFromSetup(system, &view)) {
            // Only a live link battle without the fixed-link bit tries the pairing intro. In the
            // other cases the wireless icon is removed here.
            const bool intros = IsLiveLink(system->battleType, system->recordFlags)
                && (system->battleType & BATTLE_BIT_FIXED_LINK) == 0;
            if (!intros) {
                WirelessIcon_Destroy();
            }
            *pairing = intros ? BattleApp_StartPairingIntro(system) != 0 : false;
            return true;
        }
        BattleSystem_FreeObjects(system);
        Process_FreeData(process);
    }
    // Reached when the record did not fit and when its set-up failed. The heap is gone afterwards,
    // so the caller has to go to BATTLE_APP_DONE and enter no state that uses it.
    std::fprintf(stderr, "battle: heap 5 is too small for the battle; it does not start\n");
    Heap_Destroy(BATTLE_HEAP);
    return false;
}

// Copies from the battle's own objects to those of the setup. A null pointer in the view means the
// setup has no such object, and that copy is skipped.
void CopyBack(BattleSystem *system, const BattleSetupView &view)
{
    for (u32 i = 0; i < BATTLE_MAX_BATTLERS; i++) {
        if (view.parties[i] != nullptr) {
            Party_Copy(system->parties[i], view.parties[i]);
        }
        if (view.trainerInfos[i] != nullptr) {
            TrainerInfo_Copy(system->trainerInfo[i], view.trainerInfos[i]);
        }
    }
    if (view.bag != nullptr) {
        Bag_Copy(system->bag, view.bag);
    }
    if (view.indexProgress != nullptr) {
        IndexProgress_Copy(system->indexProgress, view.indexProgress);
    }
}

BattleSetupResults Results(BattleSystem *system)
{
    BattleContext *context = system->ctx;
    BattleSetupResults results {};
    results.randomSeed = system->exchangeSeed;
    results.recordFlags = system->recordFlags;
    // Keeps the low six bits of the outcome: 0x81 becomes 0x01.
    results.result = system->outcome & 0x3F;
    results.caughtBattler = system->caughtBattler;
    results.specialBallCount = system->specialBallCount;
    // A mask with one bit for each party slot; BattleApp_FindNextEvolution later uses it up from
    // the setup.
    results.evolutionSlots = BattleContext_GetValue(system, context, 4, 0);
    results.addTurns = BattleContext_GetValue(system, context, 3, 0);
    // Faints and damage are each the sum of the values at indices 0 and 2, so 1 and 2 faints add
    // 3.
    results.addFaints = BattleContext_GetValue(system, context, 6, 0) + BattleContext_GetValue(system, context, 6, 2);
    results.addDamage = BattleContext_GetValue(system, context, 7, 0) + BattleContext_GetValue(system, context, 7, 2);
    results.lastTurnCount = results.addTurns;
    results.playbackStopped = BattleSystem_IsPlaybackStopped(system) ? 1 : 0;
    return results;
}

u32 StartNextEvolution(Process *process, BattleSetup *setup)
{
    u32 slot = 0;
    u32 method = 0;
    const u32 target = BattleApp_FindNextEvolution(setup, &slot, &method);
    if (target == 0) {
        return BATTLE_APP_DONE;
    }
    BattleSetupView view;
    Battle_ReadSetup(setup, &view);
    // Each evolution has a heap of its own, made here and destroyed when the scene ends. The
    // battle heap has already been destroyed.
    if (Heap_Create(3, BATTLE_EVOLUTION_HEAP, BATTLE_EVOLUTION_HEAP_SIZE) == 0) {
        std::fprintf(stderr, "battle: heap 73 cannot be made; slot %u does not evolve\n", slot);
        // The search above has already cleared this slot's bit in the setup, so going back to the
        // search moves on to the next slot and cannot loop on this one.
        return BATTLE_APP_NEXT_EVOLUTION;
    }
    auto *step = static_cast<EvolutionStep *>(Process_AllocData(process, sizeof(EvolutionStep), BATTLE_EVOLUTION_HEAP));
    // The scene is made only if the step record could be allocated, so the null test below covers
    // both failures.
    EvolutionScene *scene = step != nullptr
        ? EvolutionScene_New(view.parties[0], Party_GetCreature(view.parties[0], slot), target, view.options,
              view.contestPagesUnlocked, view.indexProgress, view.bag, view.gameRecords, view.watchData,
              static_cast<s32>(method), EVOLUTION_SCENE_FLAGS_BATTLE, BATTLE_EVOLUTION_HEAP)
        : nullptr;
    if (scene == nullptr) {
        Process_FreeData(process);
        Heap_Destroy(BATTLE_EVOLUTION_HEAP);
        return BATTLE_APP_NEXT_EVOLUTION;
    }
    step->scene = scene;
    // The count may go past six, but only the first six slots are stored.
    if (sTrace.evolutionsStarted < kSlotCount) {
        sTrace.evolutionSlots[sTrace.evolutionsStarted] = static_cast<u8>(slot);
    }
    sTrace.evolutionsStarted++;
    return BATTLE_APP_WAIT_EVOLUTION;
}

u32 WaitEvolution(Process *process)
{
    auto *step = static_cast<EvolutionStep *>(Process_GetData(process));
    // Without a step record there is no scene to wait for, and the state goes straight to cleaning
    // up.
    if (step != nullptr && !EvolutionScene_IsDone(step->scene)) {
        return BATTLE_APP_WAIT_EVOLUTION;
    }
    if (step != nullptr) {
        // The scene pointer lives in the process data and both lie on the evolution heap, so the
        // order is scene, data, heap.
        EvolutionScene_Free(step->scene);
    }
    Process_FreeData(process);
    Heap_Destroy(BATTLE_EVOLUTION_HEAP);
    return BATTLE_APP_NEXT_EVOLUTION;
}

} // namespace

const ProcessTemplate BattleApp_ProcessTemplate = { DoNothing, BattleApp_Main, DoNothing, BATTLE_APP_OVERLAY };

// Handles one state for each call and stores the next one in subState. It returns 1 when there is
// no setup or the end state is reached, and 0 otherwise.
s32 BattleApp_Main(Process *process, u32 *subState)
{
    auto *setup = static_cast<BattleSetup *>(Process_GetArgs(process));
    if (setup == nullptr) {
        return 1;
    }
    // The trace covers one battle: it is cleared at the first state, before that state is
    // recorded.
    if (*subState == BATTLE_APP_CREATE_HEAP) {
        sTrace = {};
    }
    Trace(*subState);
    // Points to a battle system only from its creation until BATTLE_APP_RUN frees it. In the
    // evolution states the same process data is an EvolutionStep, so system must not be used
    // there.
    auto *system = static_cast<BattleSystem *>(Process_GetData(process));
    switch (*subState) {
    case BATTLE_APP_CREATE_HEAP:
        *subState = CreateHeap(setup);
        break;
    case BATTLE_APP_LINK_WAIT:
        StartLinkWait(process, setup);
        *subState = BATTLE_APP_LINK_EXCHANGE;
        break;
    case BATTLE_APP_LINK_EXCHANGE:
        if (BattleApp_RunLinkExchange(process) == 1) {
            BattleApp_FreeLinkWait(process);
            *subState = BATTLE_APP_CREATE_SYSTEM;
        }
        break;
    case BATTLE_APP_CREATE_SYSTEM: {
        bool pairing = false;
        if (!CreateBattleSystem(process, setup, &pairing)) {
            *subState = BATTLE_APP_DONE;
        } else {
            *subState = pairing ? BATTLE_APP_WAIT_PAIRING : BATTLE_APP_VERSUS;
        }
        break;
    }
    case BATTLE_APP_WAIT_PAIRING:
        if (BattleApp_WaitIntro(system) == 1) {
            *subState = BATTLE_APP_VERSUS;
        }
        break;
    // A battle that shows no versus intro also skips the sync point, since the sync is started
    // only when that intro has ended.
    case BATTLE_APP_VERSUS:
        *subState = BattleApp_StartVersusIntro(system) != 0 ? BATTLE_APP_WAIT_VERSUS : BATTLE_APP_INIT_GRAPHICS;
        break;
    case BATTLE_APP_WAIT_VERSUS:
        if (BattleApp_WaitIntro(system) == 1) {
            CommTiming_StartSync(kLinkSyncPoint);
            *subState = BATTLE_APP_WAIT_SYNC;
        }
        break;
    case BATTLE_APP_WAIT_SYNC:
        if (IsLinkSyncReached()) {
            *subState = BATTLE_APP_INIT_GRAPHICS;
        }
        break;
    case BATTLE_APP_INIT_GRAPHICS:
        BattleApp_InitGraphics(system);
        *subState = BATTLE_APP_RUN;
        break;
    case BATTLE_APP_RUN:
        if (BattleApp_RunFrame(system) != 0) {
            // Teardown still reads the battle system, so the process data is freed after it. The
            // heap stays, because it is destroyed only once the result screen has ended or turned
            // out not to be needed.
            BattleApp_Teardown(system, setup);
            Process_FreeData(process);
            *subState = BATTLE_APP_RESULT_SCREEN;
        }
        break;
    case BATTLE_APP_RESULT_SCREEN:
        if (BattleApp_StartResultScreen(setup) != 0) {
            *subState = BATTLE_APP_WAIT_RESULT;
        } else {
            DestroyBattleHeap();
            *subState = BATTLE_APP_NEXT_EVOLUTION;
        }
        break;
    case BATTLE_APP_WAIT_RESULT:
        if (BattleApp_WaitResultScreen(setup) == 1) {
            DestroyBattleHeap();
            *subState = BATTLE_APP_AFTER_RESULT;
        }
        break;
    case BATTLE_APP_AFTER_RESULT:
        // A link battle's result screen is its end: nothing evolves after it.
        *subState = BATTLE_APP_DONE;
        break;
    case BATTLE_APP_NEXT_EVOLUTION:
        *subState = StartNextEvolution(process, setup);
        break;
    case BATTLE_APP_WAIT_EVOLUTION:
        *subState = WaitEvolution(process);
        break;
    case BATTLE_APP_DONE:
        return 1;
    default:
        // A stray state ends the battle.
        Debug_AssertFailed();
        *subState = BATTLE_APP_DONE;
        break;
    }
    return 0;
}

// Alternates receiving and dispatching. With two battlers it receives once with 1, then dispatches
// the first battler and receives with 0, then does the same for the second.
void BattleApp_DeliverMessages(BattleSystem *system)
{
    BattleChannel_ReceiveOne(system, 1);
    for (u32 i = 0; i < system->battlerCount; i++) {
        BattleDisplay_Dispatch(system, system->battlers[i]);
        BattleChannel_ReceiveOne(system, 0);
    }
}

u32 BattleApp_RunFrame(BattleSystem *system)
{
    system->runFrames++;
    // On the link path the host steps the engine and every machine its
    // displays; the messages move only through the link's two tasks.
    if (BattleChannel_IsLinked(system)) {
        if (BattleSystem_IsHost(system)) {
            BattleController_RunStep(system, system->ctx);
        }
        for (u32 i = 0; i < system->battlerCount; i++) {
            BattleDisplay_Dispatch(system, system->battlers[i]);
        }
        return system->battleOver;
    }
    // Two passes a frame let the local engine take two steps, with a round of messages after each;
    // the linked path above takes one. battleOver is tested after the delivery, so the messages of
    // the final step still get their round.
    for (u32 pass = 0; pass < 2; pass++) {
        if (BattleSystem_IsHost(system)) {
            system->battleOver = static_cast<u8>(BattleController_RunStep(system, system->ctx));
        }
        BattleApp_DeliverMessages(system);
        if (system->battleOver != 0) {
            break;
        }
    }
    return system->battleOver;
}

void BattleApp_Teardown(BattleSystem *system, BattleSetup *setup)
{
    // An engine task still running (experience, capture) lets go of the
    // windows and messages it uses while they still exist.
    if (system->ctx != nullptr) {
        BattleScript_EndRunningTask(system->ctx);
    }
    BattleSetupView view;
    Battle_ReadSetup(setup, &view);
    if (!BattleSystem_IsPlayback(system)) {
        // Runs before CopyBack, while the setup's parties do not yet hold the outcome of the
        // battle.
        BattleRecording_StoreSetup(setup, system->exchangeSeed, system->recordFlags);
    }
    // Works on the battle's own objects, so it has to come before CopyBack for its changes to
    // reach the setup.
    BattleSystem_ApplyTerrainForms(system);
    if (system->outcome != kOutcomeCaught) {
        const Party *wild = system->parties[1];
        // An empty party has no creature in slot 0, so a null pointer is passed for it.
        BattleSystem_WriteTvRecord(system, Party_GetCount(wild) > 0 ? Party_GetCreature(wild, 0) : nullptr);
    }
    CopyBack(system, view);
    // Collected while the battle context can still be read; the objects are freed further down.
    const BattleSetupResults results = Results(system);
    if (const BattleSetupAccess *access = Battle_GetSetupAccess()) {
        access->writeResults(setup, &results);
    }
    BattleComm_Finish(system);
    // A battle may end while its display tasks still run (a creature
    // coming out, a message, a fade); they go first, then what the
    // battlers draw, before the sprite system they draw from.
    BattleDisplay_EndCreatureTasks(system);
    DisplayRequest_EndAll(system);
    for (BattlerDisplay *display : system->battlers) {
        BattlerDisplay_FreeSprites(system, display);
    }
    BattleApp_FreeGraphics(system);
    BattleSystem_FreeObjects(system);
    // The system record itself is process data, which the caller frees after this function, so the
    // saved seed is still readable here.
    Random_SetSeed(system->savedRandomSeed);
    if (BattleSystem_IsPlaybackStopped(system)) {
        Sound_SetMasterVolume(127);
    }
}

u32 BattleApp_FindNextEvolution(BattleSetup *setup, u32 *slot, u32 *method)
{
    BattleSetupView view;
    if (!Battle_ReadSetup(setup, &view) || view.parties[0] == nullptr) {
        return 0;
    }
    // Only results 1, 4 and 5 lead to evolutions, 4 being the caught outcome. With any other
    // result the slot mask is left as it is.
    if (view.result != 1 && view.result != 4 && view.result != 5) {
        return 0;
    }
    const BattleSetupAccess *access = Battle_GetSetupAccess();
    u32 mask = view.evolutionSlots;
    while ((mask & 0x3F) != 0) {
        u32 found = 0;
        // Finds the lowest set bit. It ends within the six slots because the outer condition
        // guarantees one there.
        while ((mask & (1u << found)) == 0) {
            found++;
        }
        mask &= ~(1u << found);
        // Stored before the slot is examined, so each slot is tried once, whether or not it
        // evolves. From mask 0x05 slot 0 is taken and 0x04 stored; the next search begins at slot
        // 2.
        access->writeEvolutionSlots(setup, mask);
        if (found >= Party_GetCount(view.parties[0])) {
            continue;
        }
        const u32 target = Creature_GetEvolution(
            view.parties[0], Party_GetCreature(view.parties[0], found), 0, view.evolutionLocation, method);
        if (target != 0) {
            *slot = found;
            return target;
        }
    }
    // With mask 0x41, slot 0 is used up first and 0x40 remains; the loop sees no low bit in it,
    // and the rest is cleared here.
    if (mask != 0) {
        access->writeEvolutionSlots(setup, 0); // bits past slot 5 name no creature
    }
    return 0;
}

u32 BattleApp_CountStarts(bool reset)
{
    // Read before the reset, so the caller gets the count up to now even when it clears it.
    const u32 starts = sStarts;
    if (reset) {
        sStarts = 0;
    }
    return starts;
}

const BattleAppTrace *BattleApp_GetTrace()
{
    // Points to the live trace, not a copy: it goes on changing during a battle and is cleared
    // when the next one starts.
    return &sTrace;
}

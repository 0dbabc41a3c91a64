// Child applications, link, saving, battle recordings, records and points.
#include "game/facilities/engine/facility_script.h"

#include "game/data/records/battle_recording.h"
#include "game/battle/battle_app.h"
#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_player.h"
#include "game/data/link/friend_roster.h"
#include "game/data/records/game_records.h"
#include "game/data/storage/party.h"
#include "game/facilities/scene/facility_scene.h"
#include "game/link/comm_info.h"
#include "game/link/comm_online_mode.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/link/comm_timing.h"
#include "game/online/online_match.h"
#include "game/party_screens/naming/naming_screen.h"
#include "game/sound/sound.h"
#include "game/system/frame/system.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "game/system/save/save_guard.h"

namespace {

using Thread = FacilityScriptThread;
using Operand = FacilityOperand;

constexpr u32 kNamingLength = 8;
constexpr u32 kRecordingNumberMax = 9'999;
constexpr u32 kRecordingSlot = 0;
constexpr u32 kBattleSoundScene = 5;
constexpr u32 kRecordedBattleMusic = 1'119;
constexpr u32 kSoftResetBits = 4;
constexpr u16 kPlayerGraphicsFemale = 97;
constexpr u32 kRecordPointsGained = 68;
constexpr u32 kRecordPointsSpent = 69;
constexpr u32 kPointsRead = 0;
constexpr u32 kPointsAdd = 5;
constexpr u32 kPointsSubtract = 6;
constexpr s32 kSaveDone = 2;
constexpr s32 kSaveFailed = 3;
// Far more polls than a save of every page takes.
constexpr u32 kSavePollLimit = 100'000;

// The save hangs off the host's application arguments, so null comes back when either of the two
// is absent. Commands that take operands read them before they test for the save, so the position
// still moves past them when there is none.
SaveData *Save(Thread *t)
{
    FacilityAppArgs *args = FacilitySystem_GetArgs(t->engine->host);
    return args != nullptr ? args->save : nullptr;
}

// A variable read gives null when the id names no variable or the script ended in the middle of
// the operand. The test drops the result in that case.
void Store(u16 *var, u16 value)
{
    if (var != nullptr) {
        *var = value;
    }
}

// Callers treat the table and its entries as optional: they test the pointer, then the entry,
// before calling through it.
const FacilityFieldCalls *Calls()
{
    return FacilityApp_GetFieldCalls();
}

void FreeNamingArgs(void *args)
{
    NamingScreen_FreeArgs(static_cast<NamingScreenArgs *>(args));
}

// Returning 1 ends the thread's turn for this run, and the script goes on after this command at a
// later one. The failure path returns 1 as well, so a missing keyboard doesn't stop the script.
s32 OpenNamingScreen(Thread *t)
{
    FacilityAppArgs *args = FacilitySystem_GetArgs(t->engine->host);
    NamingScreenArgs *naming = NamingScreen_NewArgs(FACILITY_HEAP, 0, 0, kNamingLength, args->options);
    if (naming == nullptr) {
        Facility_Log("no room for the naming keyboard");
        return 1;
    }
    // The free flag is 0 because the naming block has its own release function, which is passed as
    // the done callback instead.
    FacilitySystem_StartChildApp(t->engine->host, FacilityApp_GetNamingTemplate(), naming, 0, FreeNamingArgs);
    return 1;
}

// 1 when slot 0 holds a recording that reads back whole.
bool StoredRecordingValid(Thread *t)
{
    u32 valid = 0;
    // Two answers must agree: the call itself has to return 1 and the flag it fills has to be 1.
    // The flag starts at 0, so a call that leaves it alone counts as invalid.
    return Save(t) != nullptr && BattleRecording_CheckStoredSlot(Save(t), FACILITY_HEAP, &valid, kRecordingSlot) == 1
        && valid == 1;
}

// Serves as the child's done callback and as the failure path of PlayBattleRecording. A recording
// may not be loaded in the second case, hence the test before it is freed.
void FreePlaybackSetup(void *args)
{
    const FacilityFieldCalls *calls = Calls();
    if (calls != nullptr && calls->freeBattleSetup != nullptr) {
        calls->freeBattleSetup(static_cast<BattleSetup *>(args));
    }
    if (BattleRecording_Exists()) {
        BattleRecording_Free();
    }
}

s32 PlayBattleRecording(Thread *t)
{
    // Without a valid stored recording there is nothing to play.
    if (!StoredRecordingValid(t)) {
        Facility_Log("no stored recording to play");
        return 1;
    }
    const FacilityFieldCalls *calls = Calls();
    // The free entry is required up front as well, since a set-up made without it could not be
    // released later.
    if (calls == nullptr || calls->newBattleSetup == nullptr || calls->freeBattleSetup == nullptr) {
        Facility_Log("no battle set-up to play a recording into");
        return 1;
    }
    BattleSetup *setup = calls->newBattleSetup(Save(t), FACILITY_HEAP, 0);
    if (setup == nullptr) {
        Facility_Log("no room for the recorded battle");
        return 1;
    }
    // Starting from the failed value means a load that writes no result is refused below.
    u32 result = BATTLE_RECORDING_LOAD_FAILED;
    BattleRecording_LoadAndCheck(Save(t), FACILITY_HEAP, &result, nullptr, kRecordingSlot);
    // The slot may have changed since 112; only a checked recording plays.
    if (result != BATTLE_RECORDING_LOAD_VALID || BattleRecording_ToBattleSetup(setup, Save(t)) == 0) {
        Facility_Log("the stored recording fails its checks");
        FreePlaybackSetup(setup);
        return 1;
    }
    Sound_SetSceneAndPlayBgm(kBattleSoundScene, kRecordedBattleMusic, 1);
    FacilitySystem_StartChildApp(t->engine->host, &BattleApp_ProcessTemplate, setup, 0, FreePlaybackSetup);
    return 1;
}

s32 SyncReached(Thread *t)
{
    // With one machine or none connected there is no partner to wait for, so the sync counts as
    // reached at once.
    if (CommSys_GetConnectedCount() <= 1) {
        return 1;
    }
    return CommTiming_IsSyncReached(t->waitVars[0]) ? 1 : 0;
}

s32 LinkSync(Thread *t)
{
    const auto n = FacilityScriptThread_ReadOperands(t, Operand::Value);
    if (!n) {
        return 0;
    }
    CommTiming_StartSync(*n);
    // SyncReached gets nothing but the thread, so the sync number is kept in waitVars[0] between
    // polls. Scripts see that slot as variable 0x8010, and its earlier value is lost.
    t->waitVars[0] = *n;
    return FacilityScriptThread_SetWait(t, SyncReached);
}

s32 ClearLinkSharedData(Thread *)
{
    CommTiming_BlockClearShared();
    return 0;
}

s32 LinkGone(Thread *)
{
    // Both the link state and the wireless side have to be down. Going on after the first alone
    // would let the script run while the other is still closing.
    return CommState_Exists() == 0 && CommWireless_IsActive() == 0 ? 1 : 0;
}

// Uses the supplied session-ending call when there is one and the plain link shutdown otherwise.
// Either way the thread then polls LinkGone, because the shutdown may take several frames.
s32 EndLinkSession(Thread *t)
{
    const FacilityFieldCalls *calls = Calls();
    if (calls != nullptr && calls->endLinkSession != nullptr) {
        calls->endLinkSession();
    } else {
        CommState_End();
    }
    return FacilityScriptThread_SetWait(t, LinkGone);
}

s32 CheckVersionZeroLink(Thread *t)
{
    Store(FacilityScriptThread_ReadVarPtr(t), static_cast<u16>(CommInfo_IsVersionZeroLink()));
    return 0;
}

s32 SetOnlineTransferMode(Thread *t)
{
    if (const auto mode = FacilityScriptThread_ReadOperands(t, Operand::Value)) {
        Comm_SetOnlineTransferMode(*mode);
    }
    return 0;
}

s32 SaveGame(Thread *t)
{
    // The operand is read to move the position past it. The test asks whether it was read whole,
    // not whether the pointer is null.
    if (FacilityScriptThread_ReadOperands(t, Operand::Var) && Save(t) != nullptr) {
        SaveData_Save(Save(t));
    }
    return 0;
}

// Polled once a run while the save goes on; results other than done (2) and failed (3) mean there
// is more to write. FacilityScriptThread_FinishSave also calls it in a loop when the thread is
// ended early.
s32 SaveStepDone(Thread *t)
{
    const s32 r = SaveData_ContinueIncrementalSave(Save(t));
    if (r != kSaveDone && r != kSaveFailed) {
        return 0;
    }
    // Success and failure both undo what SaveGameStepwise set up, so a failed save doesn't leave
    // the guard up or soft reset blocked.
    SaveGuard_End();
    System_AllowSoftReset(kSoftResetBits);
    return 1;
}

// Nothing is blocked or guarded until the operand and the save are known to be there, because
// SaveStepDone is the place that lifts both again.
s32 SaveGameStepwise(Thread *t)
{
    if (!FacilityScriptThread_ReadOperands(t, Operand::Var) || Save(t) == nullptr) {
        return 0;
    }
    // Soft reset is held off before the first write, with the same bits that SaveStepDone later
    // allows. Changing one of the two calls means changing the other.
    System_InhibitSoftReset(kSoftResetBits);
    SaveGuard_Begin(t->engine->heapId);
    SaveData_BeginIncrementalSave(Save(t), 2);
    return FacilityScriptThread_SetWait(t, SaveStepDone);
}

s32 InitExtraSaveAreas(Thread *t)
{
    if (Save(t) != nullptr) {
        SaveData_InitExtraAreas(Save(t));
    }
    return 0;
}

s32 CheckExtraSaveAreas(Thread *t)
{
    u16 *var = FacilityScriptThread_ReadVarPtr(t);
    Store(var, Save(t) != nullptr ? static_cast<u16>(SaveData_IsExtraDataInitialised(Save(t))) : 0);
    return 0;
}

s32 NewBattleRecording(Thread *)
{
    BattleRecording_CreateEmpty(FACILITY_HEAP);
    return 0;
}

// Advances the recording save one step per poll, with its progress kept in the engine between
// calls. Step 2 stores 1 in the script's variable, step 3 stores 0, and other values keep the
// thread waiting.
s32 RecordingSaved(Thread *t)
{
    FacilityRecordingSave &r = t->engine->recording;
    const u32 step = BattleRecording_SaveStep(Save(t), r.kind, r.number, kRecordingSlot, &r.progress[0], &r.progress[1]);
    if (step != 2 && step != 3) {
        return 0;
    }
    Store(r.result, step == 2 ? 1 : 0);
    // The pointer leads into a thread's or the engine's variables, so it is dropped as soon as the
    // result is written.
    r.result = nullptr;
    return 1;
}

// The request is copied into the engine because the operands are gone once this handler returns.
// There is a single record for all threads, so one recording save can be under way at a time.
s32 SaveBattleRecording(Thread *t)
{
    const auto operands = FacilityScriptThread_ReadOperands(t, Operand::U16, Operand::Value, Operand::Value, Operand::Var);
    if (!operands) {
        return 0;
    }
    const auto [kind, mode, number, var] = *operands;
    FacilityRecordingSave &r = t->engine->recording;
    r.progress[0] = 0;
    r.progress[1] = 0;
    r.kind = FacilityScript_GetRecordingKind(kind, mode);
    // Numbers above 9,999 are stored as 9,999: 12,000 becomes 9,999, while 250 stays 250.
    r.number = number < kRecordingNumberMax ? number : kRecordingNumberMax;
    r.result = var;
    return FacilityScriptThread_SetWait(t, RecordingSaved);
}

s32 FreeBattleRecording(Thread *)
{
    BattleRecording_Free();
    return 0;
}

s32 CheckStoredRecording(Thread *t)
{
    u16 *var = FacilityScriptThread_ReadVarPtr(t);
    Store(var, StoredRecordingValid(t) ? 1 : 0);
    return 0;
}

s32 CheckRecordingLength(Thread *t)
{
    Store(FacilityScriptThread_ReadVarPtr(t), BattleRecording_FitsLimits() ? 1 : 0);
    return 0;
}

s32 HealParty(Thread *t)
{
    if (Save(t) != nullptr) {
        Party_HealAll(SaveData_GetParty(Save(t)));
    }
    return 0;
}

s32 GetPlayerActorGraphics(Thread *t)
{
    u16 *var = FacilityScriptThread_ReadVarPtr(t);
    const TrainerInfo *info = Save(t) != nullptr ? SaveData_GetTrainerInfo(Save(t)) : nullptr;
    // A nonzero gender gives graphics 97. Gender 0 and a missing save both give 0.
    Store(var, info != nullptr && info->gender != 0 ? kPlayerGraphicsFemale : 0);
    return 0;
}

s32 IncrementGameRecord(Thread *t)
{
    const auto id = FacilityScriptThread_ReadOperands(t, Operand::U16);
    if (id && Save(t) != nullptr) {
        GameRecords_Increment(SaveData_GetGameRecords(Save(t)), *id);
    }
    return 0;
}

s32 AddGameRecord(Thread *t)
{
    // The record id is taken literally, but the amount may name a variable: 0x8002 adds what
    // localVars[2] holds.
    const auto operands = FacilityScriptThread_ReadOperands(t, Operand::U16, Operand::Value);
    if (operands && Save(t) != nullptr) {
        const auto [id, n] = *operands;
        GameRecords_Add(SaveData_GetGameRecords(Save(t)), id, n);
    }
    return 0;
}

s32 AddTrainerScore(Thread *t)
{
    const auto event = FacilityScriptThread_ReadOperands(t, Operand::U16);
    if (event && Save(t) != nullptr) {
        GameRecords_AddScore(SaveData_GetGameRecords(Save(t)), *event);
    }
    return 0;
}

s32 GetFacilityPoints(Thread *t)
{
    u16 *var = FacilityScriptThread_ReadVarPtr(t);
    if (Save(t) != nullptr) {
        // Operation 0 with amount 0 asks for the balance. Without a save the script's variable
        // keeps its old value rather than becoming 0.
        Store(var, static_cast<u16>(FacilityPlayer_UpdatePoints(SaveData_GetFacilityPlayer(Save(t)), 0, kPointsRead)));
    }
    return 0;
}

s32 AddFacilityPoints(Thread *t)
{
    const auto n = FacilityScriptThread_ReadOperands(t, Operand::Value);
    SaveData *save = Save(t);
    if (!n || save == nullptr) {
        return 0;
    }
    const FacilityFieldCalls *calls = Calls();
    if (calls != nullptr && calls->addTvFacilityPoints != nullptr) {
        calls->addTvFacilityPoints(save, *n);
    }
    // The gained record takes the amount the script asked for, not the change in the balance.
    GameRecords_Add(SaveData_GetGameRecords(save), kRecordPointsGained, *n);
    FacilityPlayer_UpdatePoints(SaveData_GetFacilityPlayer(save), *n, kPointsAdd);
    return 0;
}

s32 SpendFacilityPoints(Thread *t)
{
    const auto n = FacilityScriptThread_ReadOperands(t, Operand::Value);
    SaveData *save = Save(t);
    if (!n || save == nullptr) {
        return 0;
    }
    GameRecords_Add(SaveData_GetGameRecords(save), kRecordPointsSpent, *n);
    FacilityPlayer_UpdatePoints(SaveData_GetFacilityPlayer(save), *n, kPointsSubtract);
    return 0;
}

s32 UpdateFriendContactDate(Thread *t)
{
    const u32 friendIndex = OnlineMatch_GetPartnerIndex();
    // A partner who isn't in the roster has no entry to date, so an index past its end is skipped.
    if (Save(t) != nullptr && friendIndex < FRIEND_ROSTER_SIZE) {
        FriendRoster_SetLastContactDate(SaveData_GetFriendRoster(Save(t)), friendIndex);
    }
    return 0;
}

s32 RecordPartnerTvTopic(Thread *t)
{
    const auto v = FacilityScriptThread_ReadOperands(t, Operand::Value);
    const FacilityFieldCalls *calls = Calls();
    if (v && Save(t) != nullptr && calls != nullptr && calls->setTvLinkPartner != nullptr) {
        // In a link of two the net ids are 0 and 1, so 1 minus our own id is the partner's: 0
        // gives 1 and 1 gives 0.
        calls->setTvLinkPartner(Save(t), *v, 1 - CommSys_GetCurrentNetId());
    }
    return 0;
}

} // namespace

// The command table is filled from this list, which ends at the null handler, not at number 0. The
// number is used directly as an index there, so each must stay below FACILITY_COMMAND_COUNT. The
// extern declaration in the header is what lets this const array be seen by the engine.
const FacilityCommandEntry FacilityScript_ServiceCommands[] = {
    { 52, OpenNamingScreen }, { 53, LinkSync }, { 54, ClearLinkSharedData }, { 55, EndLinkSession },
    { 57, HealParty }, { 64, GetPlayerActorGraphics }, { 72, IncrementGameRecord }, { 73, AddGameRecord },
    { 74, AddTrainerScore }, { 75, CheckVersionZeroLink }, { 108, NewBattleRecording }, { 109, SaveBattleRecording },
    { 110, PlayBattleRecording }, { 111, FreeBattleRecording }, { 112, CheckStoredRecording },
    { 113, CheckRecordingLength }, { 114, SaveGame }, { 115, SaveGameStepwise }, { 116, InitExtraSaveAreas },
    { 117, CheckExtraSaveAreas }, { 129, GetFacilityPoints }, { 130, AddFacilityPoints },
    { 131, SpendFacilityPoints }, { 183, UpdateFriendContactDate }, { 200, RecordPartnerTvTopic },
    { 201, SetOnlineTransferMode }, { 0, nullptr },
};

// Save waits are recognised by their function, so a new command that waits on a save must have its
// wait added to this test. The thread, its engine and the host must still be alive, since the
// polls reach the save and the result variable through them.
void FacilityScriptThread_FinishSave(FacilityScriptThread *thread)
{
    if (thread == nullptr || (thread->wait != RecordingSaved && thread->wait != SaveStepDone)) {
        return;
    }
    // The loop blocks until the save reports its end; the limit keeps a save that never does so
    // from hanging the game.
    for (u32 poll = 0; poll < kSavePollLimit; poll++) {
        if (thread->wait(thread) != 0) {
            break;
        }
    }
    // Clearing the wait makes a second call do nothing.
    thread->wait = nullptr;
}

// Saved records read and changed from scripts: the ball-capsule seals, the
// creature index's counts and ratings, the starter, the save's state, the
// extra save areas and the watch. A seal kind, party slot or applet out of
// range answers 0 and changes nothing.
#include "game/data/creature/creature.h"
#include "game/data/goods/ball_capsules.h"
#include "game/data/storage/party.h"
#include "game/data/world/watch_save_data.h"
#include "game/field/map/heal_spot.h"
#include "game/field/process/field_system.h"
#include "game/field_events/screens/watch_start.h"
#include "game/field_events/tasks/field_helpers.h"
#include "game/scripts/engine/script_commands.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/records/index_progress.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"

namespace {

constexpr u16 kStarterVar = 0x4030;
// Read only for the regional rating, where it is passed on as 1 or 0 beside the count.
constexpr u32 kRatingArrivalFlag = ARRIVAL_FLAG_FIRST + 10;
constexpr u16 kSubtractBit = 0x8000;

// Answers of ScriptCmd_GetSaveState, numbered in the order in which it tests for them. Scripts
// compare these numbers, so they have to keep their values.
enum SaveState : u16 {
    SAVE_STATE_WOULD_OVERWRITE = 0,
    SAVE_STATE_NONE = 1,
    SAVE_STATE_BOXES_CHANGED = 2,
    SAVE_STATE_PLAIN = 3,
};

// Accepts a null result, so callers need no check of their own. Only the low 16 bits are kept:
// 0x10005 would arrive as 5.
void Answer(u16 *result, u32 value)
{
    if (result != nullptr) {
        *result = static_cast<u16>(value);
    }
}

// Seal kinds count from 1, so 0 is rejected and SEAL_KIND_COUNT itself is still valid.
bool IsSealKind(u32 kind)
{
    return kind >= 1 && kind <= SEAL_KIND_COUNT;
}

// Applets count from 0, unlike seal kinds, so WATCH_APPLET_COUNT itself is already out of range.
bool IsApplet(u32 applet)
{
    return applet < WATCH_APPLET_COUNT;
}

using IndexCount = u32 (*)(const IndexProgress *progress);

// Shared body of the four index counts, which differ only in the function passed in. For a run
// that has ended or has no save, the counter is not called and the result keeps its old value.
s32 CountIndex(ScriptContext *context, IndexCount count)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    SaveData *save = ScriptContext_GetSaveData(context);
    if (!ScriptContext_HasEnded(context) && save != nullptr) {
        Answer(result, count(SaveData_GetIndexProgress(save)));
    }
    return 0;
}

} // namespace

s32 ScriptCmd_GetSealCount(ScriptContext *context)
{
    const u16 kind = ScriptContext_ReadValue(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    SaveData *save = ScriptContext_GetSaveData(context);
    // Only these two cases leave the result unwritten; a kind out of range still gets an answer of
    // 0 below.
    if (ScriptContext_HasEnded(context) || save == nullptr) {
        return 0;
    }
    Answer(result, IsSealKind(kind) ? BallCapsules_GetSealTotal(SaveData_GetBallCapsules(save), kind) : 0);
    return 0;
}

s32 ScriptCmd_AddSeals(ScriptContext *context)
{
    const u16 kind = ScriptContext_ReadValue(context);
    // Script values are unsigned, so a removal arrives in two's complement: 0xFFFD becomes -3 here
    // and is handed to the capsules as 0x8003, while a plain 3 is handed on as 3.
    const s16 delta = static_cast<s16>(ScriptContext_ReadValue(context));
    SaveData *save = ScriptContext_GetSaveData(context);
    if (ScriptContext_HasEnded(context) || save == nullptr || !IsSealKind(kind)) {
        return 0;
    }
    // The capsules take a subtraction as its amount with bit 15 set.
    const u32 amount = delta < 0 ? kSubtractBit | static_cast<u16>(-static_cast<s32>(delta)) : static_cast<u32>(delta);
    BallCapsules_AddSeals(SaveData_GetBallCapsules(save), kind, amount);
    return 0;
}

s32 ScriptCmd_CountSealKinds(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    SaveData *save = ScriptContext_GetSaveData(context);
    if (!ScriptContext_HasEnded(context) && save != nullptr) {
        Answer(result, BallCapsules_CountKinds(SaveData_GetBallCapsules(save)));
    }
    return 0;
}

s32 ScriptCmd_GetPartyCreatureCapsule(ScriptContext *context)
{
    const u16 slot = ScriptContext_ReadValue(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    SaveData *save = ScriptContext_GetSaveData(context);
    if (ScriptContext_HasEnded(context) || save == nullptr) {
        return 0;
    }
    Party *party = SaveData_GetParty(save);
    // The count is tested before the creature is fetched, so an empty slot answers 0 without a
    // lookup.
    const u32 capsule = slot < Party_GetCount(party)
        ? Creature_GetValue(Party_GetCreature(party, slot), CREATURE_VALUE_CAPSULE_ID, nullptr)
        : 0;
    // Only the low byte of the value is answered.
    Answer(result, capsule & 0xFF);
    return 0;
}

s32 ScriptCmd_CountSeenRegional(ScriptContext *context)
{
    return CountIndex(context, IndexProgress_CountSeenRegional);
}

s32 ScriptCmd_CountCaughtRegional(ScriptContext *context)
{
    return CountIndex(context, IndexProgress_CountCaughtRegional);
}

s32 ScriptCmd_CountSeen(ScriptContext *context)
{
    return CountIndex(context, IndexProgress_CountSeen);
}

s32 ScriptCmd_CountCaught(ScriptContext *context)
{
    return CountIndex(context, IndexProgress_CountCaught);
}

// The operand byte chooses between two ratings with different inputs. The national one goes by
// species caught and the trainer's gender, the regional one by species seen and an arrival flag.
// Both use the counts made for completion, which are separate functions from those behind the
// plain count commands.
s32 ScriptCmd_GetIndexRating(ScriptContext *context)
{
    const u8 national = ScriptContext_ReadByte(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    SaveData *save = ScriptContext_GetSaveData(context);
    if (ScriptContext_HasEnded(context) || save == nullptr) {
        return 0;
    }
    IndexProgress *progress = SaveData_GetIndexProgress(save);
    if (national != 0) {
        Answer(result, IndexRating_National(IndexProgress_CountCaughtForCompletion(progress),
                           TrainerInfo_GetGender(SaveData_GetTrainerInfo(save))));
    } else {
        const u32 arrived = VarsFlags_CheckFlag(SaveData_GetVarsFlags(save), kRatingArrivalFlag) ? 1 : 0;
        Answer(result, IndexRating_Regional(IndexProgress_CountSeenRegionalForCompletion(progress), arrived));
    }
    return 0;
}

s32 ScriptCmd_GetStarterSpecies(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    SaveData *save = ScriptContext_GetSaveData(context);
    if (!ScriptContext_HasEnded(context) && save != nullptr) {
        Answer(result, *VarsFlags_GetVarAddress(SaveData_GetVarsFlags(save), kStarterVar));
    }
    return 0;
}

s32 ScriptCmd_GetSaveState(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    SaveData *save = ScriptContext_GetSaveData(context);
    if (ScriptContext_HasEnded(context) || save == nullptr) {
        return 0;
    }
    // The order decides the answer, as the first state that applies wins. A save that would be
    // overwritten answers 0 whatever the later tests would say, and changed boxes are only asked
    // about once a save is known to exist.
    if (SaveData_WouldOverwrite(save) != 0) {
        Answer(result, SAVE_STATE_WOULD_OVERWRITE);
    } else if (SaveData_Exists(save) == 0) {
        Answer(result, SAVE_STATE_NONE);
    } else if (SaveData_AreBoxesChanged(save) != 0) {
        Answer(result, SAVE_STATE_BOXES_CHANGED);
    } else {
        Answer(result, SAVE_STATE_PLAIN);
    }
    return 0;
}

// Gives the script no answer; ScriptCmd_AreExtraSaveAreasReady is the command that asks about the
// areas.
s32 ScriptCmd_InitExtraSaveAreas(ScriptContext *context)
{
    if (SaveData *save = ScriptContext_GetSaveData(context)) {
        SaveData_InitExtraAreas(save);
    }
    return 0;
}

s32 ScriptCmd_AreExtraSaveAreasReady(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    SaveData *save = ScriptContext_GetSaveData(context);
    if (!ScriptContext_HasEnded(context) && save != nullptr) {
        Answer(result, SaveData_IsExtraDataInitialised(save) != 0 ? 1 : 0);
    }
    return 0;
}

s32 ScriptCmd_HasWatch(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    SaveData *save = ScriptContext_GetSaveData(context);
    if (!ScriptContext_HasEnded(context) && save != nullptr) {
        Answer(result, WatchSaveData_HasWatch(SaveData_GetWatchSaveData(save)) != 0 ? 1 : 0);
    }
    return 0;
}

s32 ScriptCmd_UnlockWatchApplet(ScriptContext *context)
{
    const u16 applet = ScriptContext_ReadValue(context);
    SaveData *save = ScriptContext_GetSaveData(context);
    // An applet out of range is dropped without a sign to the script, which can ask
    // ScriptCmd_HasWatchApplet afterwards.
    if (!ScriptContext_HasEnded(context) && save != nullptr && IsApplet(applet)) {
        WatchSaveData_RegisterApplet(SaveData_GetWatchSaveData(save), applet);
    }
    return 0;
}

s32 ScriptCmd_HasWatchApplet(ScriptContext *context)
{
    const u16 applet = ScriptContext_ReadValue(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    SaveData *save = ScriptContext_GetSaveData(context);
    if (ScriptContext_HasEnded(context) || save == nullptr) {
        return 0;
    }
    // The range test stands first, so a bad number answers 0 without reaching the watch data.
    Answer(result, IsApplet(applet) && WatchSaveData_IsAppletRegistered(SaveData_GetWatchSaveData(save), applet) != 0);
    return 0;
}

s32 ScriptCmd_ReceiveWatch(ScriptContext *context)
{
    // The flow is called on the field's running task: only the run's own may take it.
    if (ScriptContext_GetFlowTask(context) == nullptr) {
        return 0;
    }
    FieldSystem_StartWatchDevice(context->fieldSystem);
    // Returning 1 makes the script wait now that the watch flow has been started; the path above
    // returns 0 because nothing was started that it could wait for.
    return 1;
}

// Story progress from scripts: the creature index, the running shoes, the
// badges, the fixed-number system flags, the step counter, the game-record
// thresholds, the small random draws and the music volume. Every command
// finishes in its frame.
#include "game/data/records/game_records.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/scripts/engine/script_commands.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/sound/sound.h"
#include "game/system/numbers/random.h"
#include "game/system/records/index_progress.h"
#include "game/system/records/trainer_info.h"

#include <array>

namespace {

// Maps script commands onto flags, variables and records in the save, mostly through a few shared
// helpers. A command that answers takes its result pointer and other operands first, then stops
// without storing anything if the script has ended or the save part it needs is missing. The flag
// commands are thin wrappers that bind one number to CheckFlag, WriteFlag or OpFlag. The species
// draw combines two lookups, a row from the species and a column from a weighted roll.
constexpr u32 kFlagMenuEntry = 2400;
constexpr u32 kFlagPartnerFollowing = 2401;
constexpr u32 kFlagMapEntered = 2402;
constexpr u32 kFlagGameCleared = 2404;
constexpr u32 kFlagMapChange = 2405;
constexpr u32 kFlagMapEntry2426 = 2426;
constexpr u32 kFlagMapEntry2427 = 2427;
constexpr u16 kVarStepCounter = 0x403A;
constexpr u32 kBadgeCount = 8;
constexpr u32 kMusicPlayer = 1;

// Rows are chosen by DrawRow and columns by DrawColumn. The columns are not equally likely, so the
// position of a value in its row sets its chance: the first comes up 15 times in 100, the last
// only 2.
constexpr u16 kDrawTable[6][10] = {
    { 0, 5, 21, 6, 26, 13, 25, 31, 16, 33 },
    { 2, 19, 20, 24, 17, 0, 23, 29, 28, 15 },
    { 9, 8, 3, 6, 22, 30, 17, 7, 14, 32 },
    { 12, 18, 21, 13, 31, 8, 25, 24, 27, 7 },
    { 5, 3, 26, 19, 20, 1, 11, 16, 22, 15 },
    { 12, 30, 2, 20, 29, 4, 9, 27, 14, 10 },
};

// Indexed 0 to 15, the same range that DrawSixteen stores.
constexpr u16 kSixteenTable[16] = { 176, 175, 177, 178, 179, 180, 181, 182, 183, 11, 7, 10, 16, 27, 32, 33 };

// The result pointer is read before the save is looked at, so the operand is consumed even when
// nothing can be stored.
s32 CheckFlag(ScriptContext *context, u32 flag)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    VarsFlags *flags = ScriptContext_GetSaveBlock(context, SaveData_GetVarsFlags);
    if (ScriptContext_HasEnded(context) || flags == nullptr) {
        return 0;
    }
    ScriptVar_Store(result, VarsFlags_CheckFlag(flags, flag) ? 1 : 0);
    return 0;
}

// Reads no operand from the script; a missing flag block makes it do nothing.
s32 WriteFlag(ScriptContext *context, u32 flag, bool set)
{
    VarsFlags *flags = ScriptContext_GetSaveBlock(context, SaveData_GetVarsFlags);
    if (flags == nullptr) {
        return 0;
    }
    if (set) {
        VarsFlags_SetFlag(flags, flag);
    } else {
        VarsFlags_ClearFlag(flags, flag);
    }
    return 0;
}

// Op 0 clears, 1 sets, 2 reads into the var that follows; any other op
// touches nothing and reads no further operand.
s32 OpFlag(ScriptContext *context, u32 flag)
{
    const u8 op = ScriptContext_ReadByte(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    switch (op) {
    case 0:
        return WriteFlag(context, flag, false);
    case 1:
        return WriteFlag(context, flag, true);
    case 2:
        // Only this branch takes a further operand, so the length of the command in the script
        // depends on the op.
        return CheckFlag(context, flag);
    default:
        return 0;
    }
}

// Species not listed share row 0. The rows returned have to stay below 6, the number of rows in
// kDrawTable.
u32 DrawRow(u16 species)
{
    switch (species) {
    case 393:
    case 394:
    case 395:
        return 1;
    case 387:
    case 388:
    case 389:
        return 2;
    case 54:
    case 425:
    case 427:
        return 3;
    case 25:
    case 35:
    case 417:
    case 440:
        return 4;
    case 39:
    case 255:
    case 285:
    case 300:
        return 5;
    default:
        return 0;
    }
}

// The bounds are running totals, and the first one above the roll wins. This gives weights of 15,
// 15, 15, 15, 10, 10, 8, 5, 5 and 2. A roll of 72 is not below 70 but is below 80, so it lands in
// column 5.
u32 DrawColumn(u32 roll)
{
    constexpr u32 kUpperBounds[10] = { 15, 30, 45, 60, 70, 80, 88, 93, 98, 100 };
    for (u32 column = 0; column < 10; ++column) {
        if (roll < kUpperBounds[column]) {
            return column;
        }
    }
    // Reached only for a roll of 100 or more; it keeps the result a valid column.
    return 9;
}

// Answers 1 when the condition for the kind is met and 0 when it is not. Kinds without a case, 19
// among them, answer 1, so an unknown kind counts as met.
u32 RecordThreshold(SaveData *save, u16 kind)
{
    auto record = [save](u32 id) { return GameRecords_Get(SaveData_GetGameRecords(save), id); };
    switch (kind) {
    case 13:
        // All five records have to be nonzero; a single 0 makes the answer 0.
        return record(29) != 0 && record(60) != 0 && record(61) != 0 && record(62) != 0 && record(63) != 0;
    case 14: {
        VarsFlags *flags = SaveData_GetVarsFlags(save);
        for (u16 var : { 0x4050, 0x4051, 0x4052, 0x4053, 0x404F }) {
            const u16 *value = VarsFlags_GetVarAddress(flags, var);
            // One of the five variables above 1 is enough. A value of exactly 1 does not count,
            // and a variable without an address is skipped.
            if (value != nullptr && *value > 1) {
                return 1;
            }
        }
        return 0;
    }
    case 15:
        // The limits in this and the following cases are inclusive: a record of 10 passes here and
        // 9 does not.
        return record(73) >= 10;
    case 16:
        return record(57) >= 50;
    case 17:
        return record(4) >= 50;
    case 18:
        return record(11) >= 30;
    case 20:
        return record(0) >= 300000;
    default:
        return 1;
    }
}

} // namespace

s32 ScriptCmd_CheckIndexObtained(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    SaveData *save = ScriptContext_GetSaveData(context);
    if (ScriptContext_HasEnded(context) || save == nullptr) {
        return 0;
    }
    ScriptVar_Store(result, IndexProgress_IsObtained(SaveData_GetIndexProgress(save)) != 0 ? 1 : 0);
    return 0;
}

s32 ScriptCmd_SetIndexObtained(ScriptContext *context)
{
    if (SaveData *save = ScriptContext_GetSaveData(context); save != nullptr) {
        IndexProgress_SetObtained(SaveData_GetIndexProgress(save));
    }
    return 0;
}

s32 ScriptCmd_CheckCanRun(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    SaveData *save = ScriptContext_GetSaveData(context);
    if (ScriptContext_HasEnded(context) || save == nullptr) {
        return 0;
    }
    const PlayerSaveState *state = FieldSaveState_GetPlayerAvatarState(SaveData_GetFieldSaveState(save));
    // Compared with exactly 1, the value SetCanRun writes; any other value reads as not able to
    // run.
    ScriptVar_Store(result, state->runningShoes == 1 ? 1 : 0);
    return 0;
}

s32 ScriptCmd_SetCanRun(ScriptContext *context)
{
    if (SaveData *save = ScriptContext_GetSaveData(context); save != nullptr) {
        FieldSaveState_GetPlayerAvatarState(SaveData_GetFieldSaveState(save))->runningShoes = 1;
    }
    return 0;
}

s32 ScriptCmd_CheckBadge(ScriptContext *context)
{
    const u16 badge = ScriptContext_ReadValue(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    SaveData *save = ScriptContext_GetSaveData(context);
    if (ScriptContext_HasEnded(context) || save == nullptr) {
        return 0;
    }
    // A badge number of 8 or more answers 0 without TrainerInfo_HasBadge being called.
    ScriptVar_Store(
        result, badge < kBadgeCount && TrainerInfo_HasBadge(SaveData_GetTrainerInfo(save), badge) != 0 ? 1 : 0);
    return 0;
}

s32 ScriptCmd_SetBadge(ScriptContext *context)
{
    const u16 badge = ScriptContext_ReadValue(context);
    SaveData *save = ScriptContext_GetSaveData(context);
    // Numbers past the last badge are ignored, so a bad operand leaves the trainer data unchanged.
    if (ScriptContext_HasEnded(context) || save == nullptr || badge >= kBadgeCount) {
        return 0;
    }
    TrainerInfo_SetBadge(SaveData_GetTrainerInfo(save), badge);
    return 0;
}

s32 ScriptCmd_CountBadges(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    SaveData *save = ScriptContext_GetSaveData(context);
    if (ScriptContext_HasEnded(context) || save == nullptr) {
        return 0;
    }
    const TrainerInfo *info = SaveData_GetTrainerInfo(save);
    u32 count = 0;
    // Asks for each badge in turn, so the result lies between 0 and 8.
    for (u32 badge = 0; badge < kBadgeCount; ++badge) {
        count += TrainerInfo_HasBadge(info, badge) != 0 ? 1 : 0;
    }
    ScriptVar_Store(result, count);
    return 0;
}

// In this group, flags 2400 and 2404 can be checked and set but not cleared, while 2401 and 2405
// also have a clear command. Flags 2402, 2426 and 2427 go through OpFlag, where the script picks
// the action.
s32 ScriptCmd_CheckFlag2400(ScriptContext *context) { return CheckFlag(context, kFlagMenuEntry); }
s32 ScriptCmd_SetFlag2400(ScriptContext *context) { return WriteFlag(context, kFlagMenuEntry, true); }
s32 ScriptCmd_CheckPartnerFollowing(ScriptContext *context) { return CheckFlag(context, kFlagPartnerFollowing); }
s32 ScriptCmd_SetPartnerFollowing(ScriptContext *context) { return WriteFlag(context, kFlagPartnerFollowing, true); }
s32 ScriptCmd_ClearPartnerFollowing(ScriptContext *context) { return WriteFlag(context, kFlagPartnerFollowing, false); }
s32 ScriptCmd_CheckFlag2405(ScriptContext *context) { return CheckFlag(context, kFlagMapChange); }
s32 ScriptCmd_SetFlag2405(ScriptContext *context) { return WriteFlag(context, kFlagMapChange, true); }
s32 ScriptCmd_ClearFlag2405(ScriptContext *context) { return WriteFlag(context, kFlagMapChange, false); }
s32 ScriptCmd_CheckGameCleared(ScriptContext *context) { return CheckFlag(context, kFlagGameCleared); }
s32 ScriptCmd_SetGameCleared(ScriptContext *context) { return WriteFlag(context, kFlagGameCleared, true); }
s32 ScriptCmd_OpFlag2402(ScriptContext *context) { return OpFlag(context, kFlagMapEntered); }
s32 ScriptCmd_OpFlag2426(ScriptContext *context) { return OpFlag(context, kFlagMapEntry2426); }
s32 ScriptCmd_OpFlag2427(ScriptContext *context) { return OpFlag(context, kFlagMapEntry2427); }

s32 ScriptCmd_ResetStepCounter(ScriptContext *context)
{
    if (VarsFlags *flags = ScriptContext_GetSaveBlock(context, SaveData_GetVarsFlags); flags != nullptr) {
        ScriptVar_Store(VarsFlags_GetVarAddress(flags, kVarStepCounter), 0);
    }
    return 0;
}

s32 ScriptCmd_GetStepCounter(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    VarsFlags *flags = ScriptContext_GetSaveBlock(context, SaveData_GetVarsFlags);
    if (ScriptContext_HasEnded(context) || flags == nullptr) {
        return 0;
    }
    const u16 *counter = VarsFlags_GetVarAddress(flags, kVarStepCounter);
    // A counter without an address reads as 0, so the script still gets an answer.
    ScriptVar_Store(result, counter != nullptr ? *counter : 0);
    return 0;
}

s32 ScriptCmd_DrawForSpecies(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    const u16 species = ScriptContext_ReadValue(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    // The remainder gives a roll of 0 to 99, which DrawColumn's bounds cover fully. For species 25
    // the row is 4; a roll of 72 gives column 5, and the stored value is 1.
    ScriptVar_Store(result, kDrawTable[DrawRow(species)][DrawColumn(Random_Next() % 100)]);
    return 0;
}

s32 ScriptCmd_DrawSixteen(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    // Stores 0 to 15, each equally likely as far as the random source is even.
    ScriptVar_Store(result, Random_Next() % 16);
    return 0;
}

s32 ScriptCmd_CheckAboveEight(ScriptContext *context)
{
    // The value comes before the result variable here, the reverse of DrawForSpecies. The order of
    // the reads has to match the script's layout.
    const u16 value = ScriptContext_ReadValue(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    // Strictly above: 8 stores 0 and 9 stores 1.
    ScriptVar_Store(result, value > 8 ? 1 : 0);
    return 0;
}

// An index past the table gives 0 rather than reading past it.
s32 ScriptCmd_GetSixteenTableEntry(ScriptContext *context)
{
    const u16 index = ScriptContext_ReadValue(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    ScriptVar_Store(result, index < std::size(kSixteenTable) ? kSixteenTable[index] : 0);
    return 0;
}

s32 ScriptCmd_CheckRecordThreshold(ScriptContext *context)
{
    const u16 kind = ScriptContext_ReadValue(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    SaveData *save = ScriptContext_GetSaveData(context);
    if (ScriptContext_HasEnded(context) || save == nullptr) {
        return 0;
    }
    // Stored as 1 or 0, not as the record's own value.
    ScriptVar_Store(result, RecordThreshold(save, kind));
    return 0;
}

s32 ScriptCmd_SetMusicVolume(ScriptContext *context)
{
    const u16 volume = ScriptContext_ReadValue(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    // The volume is passed on as the script gave it, with no range check here, and applies to
    // player 1 only.
    Sound_SetPlayerVolume(kMusicPlayer, volume);
    return 0;
}

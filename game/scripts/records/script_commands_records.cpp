// Long-lived progress from scripts: game records and score, the creature
// index, the hall of fame, the boxes, the trainer groups, the trainer
// card's stars and the saved variables some events keep as counters and
// codes. A record number past the block or a group slot above 5 reads 0
// and changes nothing. All go on in the same frame except the hall-of-fame
// count (one frame) and the group naming screen (until it closes).
#include "game/data/creature/creature.h"
#include "game/data/kinds/regional_index.h"
#include "game/data/records/game_records.h"
#include "game/data/records/hall_of_fame.h"
#include "game/data/storage/box_storage.h"
#include "game/data/trainers/trainer_groups.h"
#include "game/field/menu/field_apps.h"
#include "game/field/process/field_system.h"
#include "game/field_effects/facilities/trainer_card_record.h"
#include "game/field_effects/tv/tv_topics.h"
#include "game/field_events/facilities/wallpaper_passphrase_stand_in.h"
#include "game/scripts/engine/script_commands.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/vars/event_codes.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/random.h"
#include "game/system/records/index_progress.h"
#include "game/system/records/system_data.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"

#include <cstring>

namespace {

// Operand byte of ScriptCmd_ChangeGameRecord. These numbers are written into scripts, so they must
// not be renumbered; any other value leaves the record as it was.
enum ChangeMode : u8 { kAdd = 0, kSet = 1, kRaise = 2 };
// Operand byte of ScriptCmd_NationalIndex. Any other mode changes nothing and answers 0, just as a
// question asked while the index is off does.
enum NationalMode : u8 { kTurnOn = 1, kAsk = 2 };

constexpr u16 kVarSizeRecord = 0x4035;
constexpr u16 kSizeRecordStart = 0x8200;
constexpr u16 kVar403B = 0x403B;
constexpr u16 kVarLotteryLow = 0x403C;
constexpr u16 kVarLotteryHigh = 0x403D;
constexpr u16 kVar403E = 0x403E;
constexpr u16 kVar4040 = 0x4040;
constexpr u16 kVar4041 = 0x4041;
constexpr u16 kVarPurchases = 0x4042;
constexpr u16 kVar4047 = 0x4047;
constexpr u16 kVar4048 = 0x4048;
constexpr u16 kVar4049 = 0x4049;
constexpr u16 kVar4054 = 0x4054;
constexpr u16 kFlag2428 = 2428;
constexpr u16 kPickFallback = 25;
constexpr u32 kIndexFormListEnd = 0xFF;
// All places in all boxes together; ScriptCmd_GetFreeBoxSlots takes the occupied places away from
// it.
constexpr u32 kBoxPlaces = BOX_STORAGE_BOX_COUNT * BOX_STORAGE_SLOT_COUNT;
constexpr u32 kHallOfFameHeap = HEAP_ID_FIELD_TASKS;
constexpr u32 kWallpaperCount = 8;
// Answer for a phrase that earns no wallpaper. It must stay outside 0 to 8, because
// ScriptCmd_CheckWallpaperPassphrase uses those for its other outcomes.
constexpr u16 kNoWallpaper = 255;
constexpr u32 kPhraseWords = 4;
constexpr u32 kGroupNamingKind = 5;
constexpr u32 kGroupNameLength = 7;
constexpr u8 kGroupCreated = 2;

// Null stands for two cases here, no live save and a record number past the block. Commands that
// only change a record can treat both alike, but one that answers has to tell them apart, as
// ScriptCmd_GetGameRecord does with its own save check.
GameRecords *ContextRecords(ScriptContext *context, u16 record)
{
    SaveData *save = ScriptContext_GetLiveSaveData(context);
    return save == nullptr || record >= GAME_RECORD_COUNT ? nullptr : SaveData_GetGameRecords(save);
}

// A missing save and an id without an address both read as 0, which looks the same as a stored 0.
// Callers that answer a script therefore test for the live save block first.
u16 ReadSaved(ScriptContext *context, u16 id)
{
    VarsFlags *vars = ScriptContext_GetLiveSaveBlock(context, SaveData_GetVarsFlags);
    const u16 *value = vars == nullptr ? nullptr : VarsFlags_GetVarAddress(vars, id);
    return value == nullptr ? 0 : *value;
}

// Drops the value silently when there is no live save or the id has no address, so callers get no
// sign that nothing was written.
void WriteSaved(ScriptContext *context, u16 id, u16 value)
{
    VarsFlags *vars = ScriptContext_GetLiveSaveBlock(context, SaveData_GetVarsFlags);
    if (u16 *slot = vars == nullptr ? nullptr : VarsFlags_GetVarAddress(vars, id)) {
        *slot = value;
    }
}

// Commands of the form "var result := saved variable".
s32 GetSaved(ScriptContext *context, u16 id)
{
    // The operand is taken before the save is tested, so the script's reading position moves past
    // it on every path. The other commands keep the same order; an early return placed above a
    // read would leave the next command reading this one's operand.
    u16 *result = ScriptContext_ReadVarPointer(context);
    // Without live variables the result keeps its old value instead of becoming 0.
    if (ScriptContext_GetLiveSaveBlock(context, SaveData_GetVarsFlags) != nullptr) {
        ScriptVar_Store(result, ReadSaved(context, id));
    }
    return 0;
}

// Answers 1 or 0 with the limit included: with a least of 10, a saved 10 answers 1 and a saved 9
// answers 0. Without live variables the result is left alone.
s32 CheckSavedAtLeast(ScriptContext *context, u16 id, u16 least)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (ScriptContext_GetLiveSaveBlock(context, SaveData_GetVarsFlags) != nullptr) {
        ScriptVar_Store(result, ReadSaved(context, id) >= least ? 1 : 0);
    }
    return 0;
}

// Shared body of ScriptCmd_AddScore and ScriptCmd_AddScore778. The operand is the number of a
// score event, not an amount of points; numbers from GAME_SCORE_EVENT_COUNT up are ignored.
s32 AddScore(ScriptContext *context)
{
    const u16 event = ScriptContext_ReadU16(context);
    SaveData *save = ScriptContext_GetLiveSaveData(context);
    if (save != nullptr && event < GAME_SCORE_EVENT_COUNT) {
        GameRecords_AddScore(SaveData_GetGameRecords(save), event);
    }
    return 0;
}

StringTemplate *ContextWords(ScriptContext *context)
{
    // The manager hands out the address of its pointer field, not the template itself, hence the
    // second dereference. Null can mean either that there is no field or that no template is set
    // in it.
    auto **words = static_cast<StringTemplate **>(
        ScriptManager_GetFieldAddress(ScriptContext_GetManager(context), SCRIPT_FIELD_STRING_TEMPLATE));
    return words != nullptr ? *words : nullptr;
}

// Sub-commands of 541; slots above 5 answer 0 and change nothing.
void GroupInUse(ScriptContext *context, TrainerGroups *groups)
{
    const u16 slot = ScriptContext_ReadValue(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (groups != nullptr) {
        // The range test comes first so that a slot past the last group never reaches the lookup.
        ScriptVar_Store(result, slot < TRAINER_GROUP_COUNT && TrainerGroups_IsSlotInUse(groups, slot) != 0 ? 1 : 0);
    }
}

// The same group: the same name, founder and founding seed.
bool SameGroup(const TrainerGroup &a, const TrainerGroup &b)
{
    // The arrays are compared at full size, so characters behind the end of a name count as well.
    // Groups copied by assignment still match, and GroupFound fills the unused places for the same
    // reason.
    return std::memcmp(a.groupName, b.groupName, sizeof a.groupName) == 0
        && std::memcmp(a.founderName, b.founderName, sizeof a.founderName) == 0 && a.id == b.id;
}

void GroupMatchesJoined(ScriptContext *context, TrainerGroups *groups)
{
    const u16 slot = ScriptContext_ReadValue(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (groups != nullptr) {
        // The comparison is stored as 1 or 0. Naming the joined slot itself compares the group
        // with itself and so answers 1.
        ScriptVar_Store(result,
            slot < TRAINER_GROUP_COUNT && SameGroup(groups->groups[TRAINER_GROUP_JOINED], groups->groups[slot]));
    }
}

// Puts one of a group's two names into a word slot of the script's string template. The which
// argument is 0 for sub-command 2 and 1 for sub-command 3; 0 is also the name GroupNaming hands to
// the naming screen.
void GroupNameWord(ScriptContext *context, TrainerGroups *groups, u32 which)
{
    const u16 slot = ScriptContext_ReadValue(context);
    const u16 wordSlot = ScriptContext_ReadValue(context);
    StringTemplate *words = ContextWords(context);
    if (groups == nullptr || words == nullptr || slot >= TRAINER_GROUP_COUNT) {
        return;
    }
    const u16 *chars = TrainerGroups_GetNameChars(groups, slot, which);
    // The scratch string is emptied first because the loop only appends. If the lookup gives no
    // characters, the slot is set from an empty string and not from the text of an earlier
    // command.
    String_Clear(words->scratch);
    // The length bound is needed beside the end mark, since a name that fills all its places may
    // have no mark inside them.
    for (u32 i = 0; chars != nullptr && i < TRAINER_GROUP_NAME_LENGTH && chars[i] != CHAR_END; ++i) {
        String_AppendChar(words->scratch, chars[i]);
    }
    StringTemplate_SetSlot(words, wordSlot, words->scratch, nullptr);
}

s32 GroupNaming(ScriptContext *context, TrainerGroups *groups)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    // The screen replaces the map, so it needs a field with its processes.
    FieldTask *task = groups != nullptr ? ScriptContext_GetFlowTask(context) : nullptr;
    // When the screen can't be opened, the result stays unwritten and the script simply goes on.
    if (task == nullptr || context->fieldSystem->processBlock == nullptr) {
        return 0;
    }
    const u16 *name = TrainerGroups_GetNameChars(groups, TRAINER_GROUP_OWN, 0);
    // The result pointer is passed on and not written here, so its value comes from the naming
    // flow. A started screen returns 1, which holds the script back; 0 lets it continue at once.
    return FieldTask_CallNamingScreen(task, kGroupNamingKind, kGroupNameLength, 0, 0, name, result) ? 1 : 0;
}

void GroupJoin(ScriptContext *context, TrainerGroups *groups)
{
    const u16 slot = ScriptContext_ReadValue(context);
    if (groups == nullptr || slot >= TRAINER_GROUP_COUNT) {
        return;
    }
    // Asked before the copy, which overwrites the very slot in question. Only a player who was
    // already in a group gets the TV topic; a first joining is not recorded.
    const bool wasInGroup = TrainerGroups_IsSlotInUse(groups, TRAINER_GROUP_JOINED) != 0;
    // Copies the whole group by value, so later changes to the source slot don't reach the joined
    // one. It has to come before the topic, which would otherwise pick up the old name.
    groups->groups[TRAINER_GROUP_JOINED] = groups->groups[slot];
    if (wasInGroup) {
        // The writer reads the joined group's name from the save itself.
        TvTopic_RecordGroupJoined(context->fieldSystem);
    }
}

// Completes the player's own group in place, then joins it by copying it. The group name is not
// written here, so the own slot must already hold the wanted one, and the copy has to come after
// the last change to the own slot.
void GroupFound(ScriptContext *context, TrainerGroups *groups)
{
    SaveData *save = ScriptContext_GetLiveSaveData(context);
    if (groups == nullptr || save == nullptr) {
        return;
    }
    const TrainerInfo *trainer = SaveData_GetTrainerInfo(save);
    TrainerGroup &own = groups->groups[TRAINER_GROUP_OWN];
    const u16 *playerName = TrainerInfo_GetNameChars(trainer);
    // Clears what an earlier, longer founder name may have left. SameGroup compares the whole
    // array, so such leftovers would make groups with equal visible names differ.
    std::memset(own.founderName, 0xFF, sizeof own.founderName);
    // The end mark is not copied; the places after the name keep the 0xFF fill.
    for (u32 i = 0; playerName != nullptr && i < TRAINER_GROUP_NAME_LENGTH && playerName[i] != CHAR_END; ++i) {
        own.founderName[i] = playerName[i];
    }
    own.founderGender = static_cast<u8>(TrainerInfo_GetGender(trainer));
    own.state = kGroupCreated;
    // The seed is set before the group is copied to the joined slot, so both slots carry the same
    // one and GroupMatchesJoined recognises the own group.
    TrainerGroups_SetSeed(groups, TRAINER_GROUP_OWN, RandomMT_Next());
    groups->groups[TRAINER_GROUP_JOINED] = own;
    TvTopic_RecordGroupFounded(context->fieldSystem);
}

} // namespace

s32 ScriptCmd_IncrementGameRecord(ScriptContext *context)
{
    const u16 record = ScriptContext_ReadU16(context);
    if (GameRecords *records = ContextRecords(context, record)) {
        GameRecords_Increment(records, record);
    }
    return 0;
}

s32 ScriptCmd_GetGameRecord(ScriptContext *context)
{
    const u16 record = ScriptContext_ReadU16(context);
    u16 *high = ScriptContext_ReadVarPointer(context);
    u16 *low = ScriptContext_ReadVarPointer(context);
    // Tested apart from the record number: without a live save both results stay untouched, while
    // a number past the block goes on and answers 0 in both halves.
    if (ScriptContext_GetLiveSaveData(context) == nullptr) {
        return 0;
    }
    GameRecords *records = ContextRecords(context, record);
    const u32 value = records == nullptr ? 0 : GameRecords_Get(records, record);
    // A script variable holds 16 bits, so the record is split in two, high half first. A record of
    // 70000 gives 1 in high and 4464 in low, since 65536 + 4464 = 70000.
    ScriptVar_Store(high, value >> 16);
    ScriptVar_Store(low, value & 0xFFFF);
    return 0;
}

s32 ScriptCmd_ChangeGameRecord(ScriptContext *context)
{
    const u16 record = ScriptContext_ReadU16(context);
    const u16 high = ScriptContext_ReadU16(context);
    const u16 low = ScriptContext_ReadU16(context);
    const u8 mode = ScriptContext_ReadByte(context);
    GameRecords *records = ContextRecords(context, record);
    if (records == nullptr) {
        return 0;
    }
    // Joins the halves in the order GetGameRecord answers them: high 1 and low 0x86A0 make
    // 0x186A0, which is 100000. The cast comes before the shift because a u16 would be promoted to
    // a signed int, and a high half from 0x8000 up would run into its sign bit.
    const u32 value = static_cast<u32>(high) << 16 | low;
    switch (mode) {
    case kAdd:
        GameRecords_Add(records, record, value);
        break;
    case kSet:
        GameRecords_Set(records, record, value);
        break;
    case kRaise:
        GameRecords_Raise(records, record, value);
        break;
    default:
        break;
    }
    return 0;
}

s32 ScriptCmd_AddGameRecord(ScriptContext *context)
{
    const u16 record = ScriptContext_ReadU16(context);
    // One 16-bit operand adds 65535 at most; larger steps need ScriptCmd_AddGameRecordLong with
    // its 32-bit operand.
    const u16 value = ScriptContext_ReadValue(context);
    if (GameRecords *records = ContextRecords(context, record)) {
        GameRecords_Add(records, record, value);
    }
    return 0;
}

s32 ScriptCmd_AddGameRecordLong(ScriptContext *context)
{
    const u16 record = ScriptContext_ReadU16(context);
    const u32 value = ScriptContext_ReadU32(context);
    if (GameRecords *records = ContextRecords(context, record)) {
        GameRecords_Add(records, record, value);
    }
    return 0;
}

s32 ScriptCmd_AddScore(ScriptContext *context)
{
    return AddScore(context);
}

s32 ScriptCmd_AddScore778(ScriptContext *context)
{
    return AddScore(context);
}

s32 ScriptCmd_CheckRegionalIndexComplete(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (IndexProgress *index = ScriptContext_GetLiveSaveBlock(context, SaveData_GetIndexProgress)) {
        ScriptVar_Store(result, IndexProgress_IsRegionalComplete(index) != 0 ? 1 : 0);
    }
    return 0;
}

s32 ScriptCmd_CheckNationalIndexComplete(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (IndexProgress *index = ScriptContext_GetLiveSaveBlock(context, SaveData_GetIndexProgress)) {
        ScriptVar_Store(result, IndexProgress_IsNationalComplete(index) != 0 ? 1 : 0);
    }
    return 0;
}

// Picks evenly among the seen species of the regional index in two passes: the first counts the
// matches, the second walks to the drawn one. Both passes use the same test, and they must agree
// or the walk could end without a pick.
s32 ScriptCmd_PickSeenRegionalSpecies(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    IndexProgress *index = ScriptContext_GetLiveSaveBlock(context, SaveData_GetIndexProgress);
    if (index == nullptr) {
        return 0;
    }
    // Stored ahead of the search, so a player who has seen no regional species gets this answer
    // from the early return below.
    ScriptVar_Store(result, kPickFallback);
    // Index numbers start at 1, hence the extra entry; entry 0 is not looked at.
    u16 table[REGIONAL_INDEX_COUNT + 1];
    RegionalIndex_LoadTable(table);
    bool regional[INDEX_SPECIES_COUNT + 1] = {};
    for (u32 n = 1; n <= REGIONAL_INDEX_COUNT; ++n) {
        // An empty entry or a species past the index is skipped, as it would otherwise mark the
        // wrong place or write outside the array. Marking by species also means that one listed
        // twice counts once and gets no better odds.
        if (table[n] != 0 && table[n] <= INDEX_SPECIES_COUNT) {
            regional[table[n]] = true;
        }
    }
    const auto seenRegional = [index, &regional](u32 species) {
        return regional[species] && IndexProgress_IsSeen(index, species) != 0;
    };
    u32 count = 0;
    for (u32 species = 1; species <= INDEX_SPECIES_COUNT; ++species) {
        count += seenRegional(species) ? 1 : 0;
    }
    if (count == 0) {
        return 0;
    }
    // The return for a count of 0 has to stay above this line, because it is the divisor.
    u32 pick = Random_Next() % count;
    for (u32 species = 1; species <= INDEX_SPECIES_COUNT; ++species) {
        // The left test guards the countdown, so only matching species use it up. With 3 matches
        // and a pick of 1, the first match lowers it to 0 and the second is taken.
        if (seenRegional(species) && pick-- == 0) {
            ScriptVar_Store(result, species);
            break;
        }
    }
    return 0;
}

s32 ScriptCmd_EnableIndexForms(ScriptContext *context)
{
    if (IndexProgress *index = ScriptContext_GetLiveSaveBlock(context, SaveData_GetIndexProgress)) {
        IndexProgress_SetFlagA(index);
    }
    return 0;
}

s32 ScriptCmd_EnableIndexFlag524(ScriptContext *context)
{
    if (IndexProgress *index = ScriptContext_GetLiveSaveBlock(context, SaveData_GetIndexProgress)) {
        IndexProgress_SetFlagB(index);
    }
    return 0;
}

s32 ScriptCmd_NationalIndex(ScriptContext *context)
{
    const u8 mode = ScriptContext_ReadByte(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    IndexProgress *index = ScriptContext_GetLiveSaveBlock(context, SaveData_GetIndexProgress);
    if (index == nullptr) {
        return 0;
    }
    // Turning the index on therefore answers 0 too; only kAsk can answer 1.
    ScriptVar_Store(result, 0);
    if (mode == kTurnOn) {
        IndexProgress_EnableNational(index);
        // The switch is kept in two places, the index progress and the trainer info, and both are
        // set together so that they agree. The save needs no test of its own, as the index
        // progress was just taken from the same live save.
        TrainerInfo_SetNationalIndexFlag(SaveData_GetTrainerInfo(ScriptContext_GetLiveSaveData(context)));
    } else if (mode == kAsk) {
        ScriptVar_Store(result, IndexProgress_IsNationalEnabled(index) != 0 ? 1 : 0);
    }
    return 0;
}

// Counts the filled entries at the front of forms201 by walking to the first end mark: entries 4,
// 9, 0xFF give 2. A full list has no mark, so the length stops the walk.
s32 ScriptCmd_GetIndexCount(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    IndexProgress *index = ScriptContext_GetLiveSaveBlock(context, SaveData_GetIndexProgress);
    if (index == nullptr) {
        return 0;
    }
    u32 count = 0;
    while (count < INDEX_FORM_LIST_LENGTH && index->forms201[count] != kIndexFormListEnd) {
        ++count;
    }
    ScriptVar_Store(result, count);
    return 0;
}

s32 ScriptCmd_GetHallOfFameCount(ScriptContext *context)
{
    u16 *count = ScriptContext_ReadVarPointer(context);
    SaveData *save = ScriptContext_GetLiveSaveData(context);
    if (save == nullptr) {
        return 0;
    }
    s32 read = 0;
    // The hall of fame is loaded into a block on the given heap that this command owns and must
    // free, even when the read status is bad.
    auto *hallOfFame = static_cast<HallOfFame *>(SaveData_LoadHallOfFame(save, kHallOfFameHeap, &read));
    // The count is taken while the block still exists. A failed load or any status other than OK
    // answers 0, the same as an empty hall of fame.
    ScriptVar_Store(
        count, hallOfFame != nullptr && read == EXTRA_SAVE_READ_OK ? HallOfFame_GetCount(hallOfFame, 0) : 0);
    if (hallOfFame != nullptr) {
        Heap_Free(hallOfFame);
    }
    // Gives up the rest of the frame after the load, whether it succeeded or not; only the path
    // without a save continues at once.
    return 1;
}

// Answers 255 when the phrase gives no usable wallpaper, 0 when the wallpaper was already
// unlocked, and its number plus 1 when it is unlocked now.
s32 ScriptCmd_CheckWallpaperPassphrase(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    u16 words[kPhraseWords];
    for (u16 &word : words) {
        word = ScriptContext_ReadValue(context);
    }
    SaveData *save = ScriptContext_GetLiveSaveData(context);
    if (save == nullptr) {
        return 0;
    }
    const s32 wallpaper = WallpaperPassphrase_Check(SaveData_GetTrainerInfo(save), words, HEAP_ID_FIELD);
    // The sign is tested before the cast to unsigned. Numbers 0 to 7 pass; 8 and up are treated
    // like a wrong phrase and never reach the box storage.
    if (wallpaper < 0 || static_cast<u32>(wallpaper) >= kWallpaperCount) {
        ScriptVar_Store(result, kNoWallpaper);
        return 0;
    }
    auto *boxes = static_cast<BoxStorage *>(SaveData_GetBoxStorage(save));
    if (BoxStorage_IsWallpaperUnlocked(boxes, static_cast<u32>(wallpaper)) != 0) {
        ScriptVar_Store(result, 0);
        return 0;
    }
    BoxStorage_UnlockWallpaper(boxes, static_cast<u32>(wallpaper));
    // Shifted by 1 because 0 already means an earlier unlock: wallpaper 0 answers 1 and wallpaper
    // 7 answers 8.
    ScriptVar_Store(result, static_cast<u32>(wallpaper) + 1);
    return 0;
}

s32 ScriptCmd_GetFreeBoxSlots(ScriptContext *context)
{
    u16 *count = ScriptContext_ReadVarPointer(context);
    SaveData *save = ScriptContext_GetLiveSaveData(context);
    if (save != nullptr) {
        const u32 occupied = BoxStorage_CountOccupied(static_cast<BoxStorage *>(SaveData_GetBoxStorage(save)));
        // The values are unsigned, so the comparison keeps a count at or above the total from
        // wrapping round to a huge number.
        ScriptVar_Store(count, occupied < kBoxPlaces ? kBoxPlaces - occupied : 0);
    }
    return 0;
}

s32 ScriptCmd_EnableGiftMenu(ScriptContext *context)
{
    if (SaveData *save = ScriptContext_GetLiveSaveData(context)) {
        SystemData_EnableGiftMenu(SaveData_GetSystemData(save), 1);
    }
    return 0;
}

// Runs one of seven sub-commands, each with operands of its own. The groups are passed on even
// when null, because each handler has to read its operands before it may give up.
s32 ScriptCmd_TrainerGroup(ScriptContext *context)
{
    const u16 sub = ScriptContext_ReadU16(context);
    SaveData *save = ScriptContext_GetLiveSaveData(context);
    TrainerGroups *groups = save == nullptr ? nullptr : SaveData_GetTrainerGroups(save);
    switch (sub) {
    case 0:
        GroupInUse(context, groups);
        return 0;
    case 1:
        GroupMatchesJoined(context, groups);
        return 0;
    case 2:
    case 3:
        // Turns sub-commands 2 and 3 into name numbers 0 and 1.
        GroupNameWord(context, groups, sub - 2);
        return 0;
    case 4:
        return GroupNaming(context, groups);
    case 5:
        GroupJoin(context, groups);
        return 0;
    case 6:
        GroupFound(context, groups);
        return 0;
    // An unknown sub-command reads nothing beyond its own number.
    default:
        return 0;
    }
}

s32 ScriptCmd_GetTrainerCardStars(ScriptContext *context)
{
    u16 *count = ScriptContext_ReadVarPointer(context);
    if (ScriptContext_GetLiveSaveData(context) != nullptr) {
        ScriptVar_Store(count, TrainerCard_CountStars(context->fieldSystem));
    }
    return 0;
}

s32 ScriptCmd_ResetSizeRecord(ScriptContext *context)
{
    WriteSaved(context, kVarSizeRecord, kSizeRecordStart);
    return 0;
}

s32 ScriptCmd_GetVar403E(ScriptContext *context)
{
    return GetSaved(context, kVar403E);
}

s32 ScriptCmd_SetVar403B(ScriptContext *context)
{
    const u16 value = ScriptContext_ReadValue(context);
    WriteSaved(context, kVar403B, value);
    return 0;
}

s32 ScriptCmd_GetVar403B(ScriptContext *context)
{
    return GetSaved(context, kVar403B);
}

s32 ScriptCmd_GetLotteryNumber(ScriptContext *context)
{
    // Answers only the low one of the two halves that ScriptCmd_NewLotteryNumber writes.
    return GetSaved(context, kVarLotteryLow);
}

s32 ScriptCmd_NewLotteryNumber(ScriptContext *context)
{
    // Leaving here keeps the random sequence from moving on when there is nowhere to store the
    // draw.
    if (ScriptContext_GetLiveSaveBlock(context, SaveData_GetVarsFlags) == nullptr) {
        return 0;
    }
    // Two separate draws, low half first; swapping them would give a different number from the
    // same random state.
    const u16 low = Random_Next();
    const u16 high = Random_Next();
    WriteSaved(context, kVarLotteryLow, low);
    WriteSaved(context, kVarLotteryHigh, high);
    return 0;
}

s32 ScriptCmd_SetFlag2428(ScriptContext *context)
{
    if (VarsFlags *vars = ScriptContext_GetLiveSaveBlock(context, SaveData_GetVarsFlags)) {
        VarsFlags_SetFlag(vars, kFlag2428);
    }
    return 0;
}

s32 ScriptCmd_ClearFlag2428(ScriptContext *context)
{
    if (VarsFlags *vars = ScriptContext_GetLiveSaveBlock(context, SaveData_GetVarsFlags)) {
        VarsFlags_ClearFlag(vars, kFlag2428);
    }
    return 0;
}

s32 ScriptCmd_ClearVar403E(ScriptContext *context)
{
    WriteSaved(context, kVar403E, 0);
    return 0;
}

s32 ScriptCmd_SetCodeVar(ScriptContext *context)
{
    const u16 n = ScriptContext_ReadValue(context);
    const u8 set = ScriptContext_ReadByte(context);
    const EventCode *unlock = EventCode_Unlock(n);
    if (unlock != nullptr) {
        // A nonzero byte stores the entry's code and 0 clears the variable. A number without an
        // entry writes nothing.
        WriteSaved(context, unlock->variable, set != 0 ? unlock->code : 0);
    }
    return 0;
}

s32 ScriptCmd_CheckVar4040AtLeast10(ScriptContext *context)
{
    return CheckSavedAtLeast(context, kVar4040, 10);
}

s32 ScriptCmd_GetVar4041(ScriptContext *context)
{
    return GetSaved(context, kVar4041);
}

s32 ScriptCmd_DrawVar4041(ScriptContext *context)
{
    if (ScriptContext_GetLiveSaveBlock(context, SaveData_GetVarsFlags) != nullptr) {
        // The remainder is 0 to 97, so the variable gets 2 to 99: a draw of 196 leaves 0 and
        // stores 2, a draw of 195 leaves 97 and stores 99.
        WriteSaved(context, kVar4041, static_cast<u16>(Random_Next() % 98 + 2));
    }
    return 0;
}

s32 ScriptCmd_CheckPurchasesAtLeast5(ScriptContext *context)
{
    return CheckSavedAtLeast(context, kVarPurchases, 5);
}

s32 ScriptCmd_GetVar4054(ScriptContext *context)
{
    return GetSaved(context, kVar4054);
}

s32 ScriptCmd_GetVar4047(ScriptContext *context)
{
    return GetSaved(context, kVar4047);
}

s32 ScriptCmd_GetVar4048(ScriptContext *context)
{
    return GetSaved(context, kVar4048);
}

s32 ScriptCmd_CheckCodeVar(ScriptContext *context)
{
    const u8 n = ScriptContext_ReadByte(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (ScriptContext_GetLiveSaveBlock(context, SaveData_GetVarsFlags) == nullptr) {
        return 0;
    }
    const EventCode *check = EventCode_Check(n);
    // A number without an entry answers 0. Otherwise the saved value must equal the code exactly;
    // being merely nonzero is not enough.
    ScriptVar_Store(result, check != nullptr && ReadSaved(context, check->variable) == check->code ? 1 : 0);
    return 0;
}

s32 ScriptCmd_GetVar4049(ScriptContext *context)
{
    return GetSaved(context, kVar4049);
}

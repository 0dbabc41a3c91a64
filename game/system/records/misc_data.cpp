/*
 * Sets up one save block of mixed records and gives the rest of the game access to it.
 * MiscData_Init puts a raw block into its starting state, and SaveData_GetMiscData finds that
 * block in a save. The other functions work on the pointer it returns: some hand out pointers into
 * the block, while others copy or unpack values. The recorder setting and the extra-data bit share
 * one flags byte, so their setters must leave each other's bits alone.
 */
#include "game/system/records/misc_data.h"

#include "game/data/world/map_gimmick_state.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/save/save_data.h"
#include "game/system/text/string.h"

#include <cstring>

namespace {

constexpr u8 kFlagExtraDataInitialised = 0x01;
constexpr u32 kRecorderShift = 1;
// Bits 1-4, so a setting has the range 0-15.
constexpr u8 kRecorderMask = 0x1E;
constexpr u32 kSentenceKindDefault = 4;
constexpr u32 kSentenceWordBank = 441;
constexpr u32 kSentenceWordEntry = 99;
constexpr u32 kNoKey = 0xFFFFFFFF;

// Area numbers start at 1 while the link arrays start at 0. Both link functions test the area here
// before they index with area - 1, which for area 0 would wrap round.
bool IsLinkedArea(u32 area)
{
    if (area < 1 || area > MISC_LINKED_AREA_COUNT) {
        Debug_AssertFailed();
        return false;
    }
    return true;
}

} // namespace

u32 MiscData_GetSize()
{
    return sizeof(MiscData);
}

// The berry plots start empty as zeros.
void MiscData_Init(void *block)
{
    MiscData *misc = static_cast<MiscData *>(block);
    // Must come first, since it would wipe out the non-zero defaults set below.
    std::memset(misc, 0, sizeof *misc);
    MapGimmickState_Clear(misc->mapGimmickState);
    CharArray_Fill(misc->rivalName, CHAR_END, 4);
    CharArray_Fill(misc->extraName, CHAR_END, 5);
    Sentence_Init(&misc->sentence, kSentenceKindDefault);
    Sentence_SetWord(&misc->sentence, 0,
        static_cast<u16>(PhraseWord_FromBankEntry(kSentenceWordBank, kSentenceWordEntry)));
    for (u32 i = 0; i < MISC_LINKED_AREA_COUNT; i++) {
        // Zero would read as a real key, so the cleared arrays need this marker for "no key".
        misc->linkKeys[i] = kNoKey;
        misc->previousLinkKeys[i] = kNoKey;
        misc->linkCopyInUse[i] = 0;
    }
}

MiscData *SaveData_GetMiscData(SaveData *save)
{
    return static_cast<MiscData *>(SaveData_GetBlock(save, SAVE_BLOCK_MISC_DATA));
}

const MiscData *SaveData_GetMiscDataConst(const SaveData *save)
{
    return static_cast<const MiscData *>(SaveData_GetBlockConst(save, SAVE_BLOCK_MISC_DATA));
}

// The result points into the block itself, so writes through it change the save's data directly.
void *SaveData_GetBerryPlots(SaveData *save)
{
    return SaveData_GetMiscData(save)->berryPlots;
}

void *SaveData_GetMapGimmickState(SaveData *save)
{
    return SaveData_GetMiscData(save)->mapGimmickState;
}

const u16 *MiscData_GetRivalNameChars(const MiscData *misc)
{
    return misc->rivalName;
}

void MiscData_SetRivalName(MiscData *misc, const String *name)
{
    // The limit is the array's full count of 8 codes; the two must change together.
    String_CopyToChars(name, misc->rivalName, MISC_RIVAL_NAME_LENGTH);
}

const u16 *MiscData_GetExtraNameChars(const MiscData *misc)
{
    return misc->extraName;
}

void MiscData_SetExtraName(MiscData *misc, const String *name)
{
    String_CopyToChars(name, misc->extraName, MISC_EXTRA_NAME_LENGTH);
}

void MiscData_SetFavourite(MiscData *misc, u16 value, u8 smallValue, u32 flag)
{
    misc->favourite = value;
    // Packs both into one byte: value 5 with a set flag gives 0x85, which the getter splits into 5
    // and 1. A value above 127 loses its top bit.
    misc->favouriteSmall = static_cast<u8>((smallValue & 0x7F) | (flag != 0 ? 0x80 : 0));
}

void MiscData_GetFavourite(const MiscData *misc, u16 *value, u8 *smallValue, u32 *flag)
{
    *value = misc->favourite;
    *smallValue = misc->favouriteSmall & 0x7F;
    *flag = misc->favouriteSmall >> 7;
}

void MiscData_GetSentence(const MiscData *misc, Sentence *sentence)
{
    // Sentence_Copy takes the destination first.
    Sentence_Copy(sentence, &misc->sentence);
}

void MiscData_SetSentence(MiscData *misc, const Sentence *sentence)
{
    Sentence_Copy(&misc->sentence, sentence);
}

u32 MiscData_GetRecorderSetting(const MiscData *misc)
{
    return (misc->flags & kRecorderMask) >> kRecorderShift;
}

void MiscData_SetRecorderSetting(MiscData *misc, u32 setting)
{
    // Clears the old field, then masks the shifted setting so that it can't spill into other bits.
    // With flags 0x01, setting 5 becomes 0x0A and the byte 0x0B; setting 17 would be stored as 1.
    misc->flags = static_cast<u8>((misc->flags & ~kRecorderMask) | ((setting << kRecorderShift) & kRecorderMask));
}

u32 MiscData_IsExtraDataInitialised(const MiscData *misc)
{
    return misc->flags & kFlagExtraDataInitialised;
}

void MiscData_SetExtraDataInitialised(MiscData *misc)
{
    misc->flags |= kFlagExtraDataInitialised;
}

void MiscData_GetLinkRecords(const MiscData *misc, u32 area, u32 *key, u32 *previousKey, u32 *copyInUse)
{
    if (!IsLinkedArea(area)) {
        *key = kNoKey;
        *previousKey = kNoKey;
        *copyInUse = 0;
        return;
    }
    *key = misc->linkKeys[area - 1];
    *previousKey = misc->previousLinkKeys[area - 1];
    *copyInUse = misc->linkCopyInUse[area - 1];
}

void MiscData_SetLinkRecords(MiscData *misc, u32 area, u32 key, u32 previousKey, u32 copyInUse)
{
    // A bad area leaves the stored links untouched.
    if (!IsLinkedArea(area)) {
        return;
    }
    misc->linkKeys[area - 1] = key;
    misc->previousLinkKeys[area - 1] = previousKey;
    misc->linkCopyInUse[area - 1] = static_cast<u8>(copyInUse);
}

/*
 * Supplies entry rules from two sources under one index: 0 to 4 pick the constant built-in sets,
 * and higher ones the single custom set in the save block. A custom set with party size 0 counts
 * as absent, which is also the state after EntryRules_Init. Built-in names come from a message
 * bank, while a custom set carries its name inside it.
 */
#include "game/system/records/entry_rules.h"

#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/save/save_data.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"

#include <cstring>

namespace {

constexpr EntryRules MakeRules(u8 levelTotal, u8 partySize, u8 maxLevel, s8 height, s8 weight, u8 bits)
{
    // Starts from all zeros so that the name, which is not set here, stays zero;
    // EntryRules_FindBuiltIn compares it too.
    EntryRules rules {};
    rules.maxLevelTotal = levelTotal;
    rules.partySize = partySize;
    rules.maxLevel = maxLevel;
    rules.heightLimit = height;
    rules.weightLimit = weight;
    rules.ruleBits = bits;
    return rules;
}

// Columns are level total, party size, highest level, height, weight and rule bits. The second row
// thus has party size 3, highest level 30, level total 80 and -20 for both height and weight.
const EntryRules kBuiltInRules[ENTRY_RULES_BUILT_IN_COUNT] = {
    MakeRules(0, 3, 50, 0, 0, 0x01),
    MakeRules(80, 3, 30, -20, -20, 0x00),
    MakeRules(0, 3, 5, 0, 0, 0x10),
    MakeRules(0, 3, 50, 0, -99, 0x00),
    MakeRules(0, 4, 50, 0, 0, 0x01),
};

// Rule bits 0 to 3 are set and bit 4 is clear. This set is not in the table above, so no index
// reaches it.
const EntryRules kOpenRules = MakeRules(0, 6, 100, 0, 0, 0x0F);

s32 Sign(s8 value)
{
    return value > 0 ? 1 : (value < 0 ? -1 : 0);
}

EntryRules *SavedRules(SaveData *save)
{
    return static_cast<EntryRules *>(SaveData_GetBlock(save, SAVE_BLOCK_ENTRY_RULES));
}

} // namespace

u32 EntryRules_GetSize()
{
    return sizeof(EntryRules);
}

void EntryRules_Init(void *rules)
{
    std::memset(rules, 0, sizeof(EntryRules));
}

void EntryRules_Copy(const EntryRules *source, EntryRules *destination)
{
    std::memcpy(destination, source, sizeof(EntryRules));
}

void EntryRules_CopyNameToString(const EntryRules *rules, String *name)
{
    String_CopyCharsN(name, rules->name, ENTRY_RULES_NAME_LENGTH);
}

String *EntryRules_NewNameString(const EntryRules *rules, u32 heapId)
{
    String *name = String_New(ENTRY_RULES_NAME_LENGTH * 2, heapId);
    if (name != nullptr) {
        EntryRules_CopyNameToString(rules, name);
    }
    return name;
}

// Limits come back as stored, their signs as -1, 0 or 1, and rule bits as 0 or 1: bits 0x10 give 1
// for bit 4 and 0 for the others. An unknown kind gives 0, the same as an unset value.
s32 EntryRules_GetValue(const EntryRules *rules, u32 kind)
{
    switch (kind) {
    case ENTRY_RULES_PARTY_SIZE:
        return rules->partySize;
    case ENTRY_RULES_MAX_LEVEL:
        return rules->maxLevel;
    case ENTRY_RULES_MAX_LEVEL_TOTAL:
        return rules->maxLevelTotal;
    case ENTRY_RULES_RULE_BIT_0:
        return rules->ruleBits & 1;
    case ENTRY_RULES_HEIGHT:
        return rules->heightLimit;
    case ENTRY_RULES_HEIGHT_SIGN:
        return Sign(rules->heightLimit);
    case ENTRY_RULES_WEIGHT:
        return rules->weightLimit;
    case ENTRY_RULES_WEIGHT_SIGN:
        return Sign(rules->weightLimit);
    case ENTRY_RULES_RULE_BIT_3:
        return (rules->ruleBits >> 3) & 1;
    case ENTRY_RULES_RULE_BIT_2:
        return (rules->ruleBits >> 2) & 1;
    case ENTRY_RULES_RULE_BIT_1:
        return (rules->ruleBits >> 1) & 1;
    case ENTRY_RULES_RULE_BIT_4:
        return (rules->ruleBits >> 4) & 1;
    default:
        return 0;
    }
}

EntryRules *SaveData_GetCustomEntryRules(SaveData *save, u32 index)
{
    // A failed check only: the one saved set is still used.
    if (index > 0) {
        Debug_AssertFailed();
    }
    EntryRules *rules = SavedRules(save);
    return rules->partySize != 0 ? rules : nullptr;
}

void SaveData_SetCustomEntryRules(SaveData *save, const EntryRules *rules)
{
    // Copies the whole set, so storing one with party size 0 makes the custom set absent.
    EntryRules_Copy(rules, SavedRules(save));
}

const EntryRules *EntryRules_GetByIndex(SaveData *save, u32 index)
{
    if (index < ENTRY_RULES_BUILT_IN_COUNT) {
        return &kBuiltInRules[index];
    }
    // Unlike SaveData_GetCustomEntryRules, this returns the saved set even when its party size is
    // 0.
    return SavedRules(save);
}

void EntryRules_GetName(SaveData *save, u32 index, String *name, u32 heapId)
{
    if (index < ENTRY_RULES_BUILT_IN_COUNT) {
        // The loader lives only for this call, so the heap needs room for it each time a built-in
        // name is read.
        MessageLoader *loader
            = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, ENTRY_RULES_MESSAGE_BANK, heapId);
        if (loader == nullptr) {
            String_Clear(name);
            return;
        }
        MessageLoader_GetString(loader, ENTRY_RULES_FIRST_NAME_ENTRY + index, name);
        MessageLoader_Free(loader);
        return;
    }
    const EntryRules *rules = SaveData_GetCustomEntryRules(save, 0);
    if (rules == nullptr) {
        // Cleared so that the caller's string does not keep an earlier name.
        String_Clear(name);
        return;
    }
    EntryRules_CopyNameToString(rules, name);
}

u32 EntryRules_FindBuiltIn(const EntryRules *rules)
{
    if (rules == nullptr) {
        return ENTRY_RULES_NOT_FOUND;
    }
    for (u32 i = 0; i < ENTRY_RULES_BUILT_IN_COUNT; i++) {
        // Compares every byte, name included, so a set with the same limits but a name of its own
        // does not match.
        if (std::memcmp(rules, &kBuiltInRules[i], sizeof(EntryRules)) == 0) {
            return i;
        }
    }
    // No match gives 5, the index that EntryRules_GetByIndex resolves to the saved set; only a
    // null pointer gives ENTRY_RULES_NOT_FOUND.
    return ENTRY_RULES_BUILT_IN_COUNT;
}

const EntryRules *EntryRules_GetOpenRules()
{
    return &kOpenRules;
}

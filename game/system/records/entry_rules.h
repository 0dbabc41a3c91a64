#pragma once
// Battle entry rules (32 bytes): a name and the limits a party must meet.
// Save block 13 holds one set of the player's own; five more are built in.
#include "zul/types.h"

#include <cstddef>

struct SaveData;
struct String;

inline constexpr u32 ENTRY_RULES_NAME_LENGTH = 12;
inline constexpr u32 ENTRY_RULES_BUILT_IN_COUNT = 5;
inline constexpr u32 ENTRY_RULES_NOT_FOUND = 255;
inline constexpr u32 ENTRY_RULES_MESSAGE_BANK = 353;
inline constexpr u32 ENTRY_RULES_FIRST_NAME_ENTRY = 70;

struct EntryRules {
    u16 name[ENTRY_RULES_NAME_LENGTH];
    u8 maxLevelTotal;
    u8 reserved25;
    u8 partySize; // 0: rules unset
    u8 maxLevel;
    s8 heightLimit;
    s8 weightLimit;
    u8 ruleBits;
    u8 reserved31;
};
static_assert(sizeof(EntryRules) == 32);
static_assert(offsetof(EntryRules, maxLevelTotal) == 24);
static_assert(offsetof(EntryRules, partySize) == 26);
static_assert(offsetof(EntryRules, maxLevel) == 27);
static_assert(offsetof(EntryRules, heightLimit) == 28);
static_assert(offsetof(EntryRules, weightLimit) == 29);
static_assert(offsetof(EntryRules, ruleBits) == 30);

// The value kinds of EntryRules_GetValue.
enum EntryRulesValue : u32 {
    ENTRY_RULES_PARTY_SIZE = 1,
    ENTRY_RULES_MAX_LEVEL = 2,
    ENTRY_RULES_MAX_LEVEL_TOTAL = 3,
    ENTRY_RULES_RULE_BIT_0 = 4,
    ENTRY_RULES_HEIGHT = 5,
    ENTRY_RULES_HEIGHT_SIGN = 6,
    ENTRY_RULES_WEIGHT = 7,
    ENTRY_RULES_WEIGHT_SIGN = 8,
    ENTRY_RULES_RULE_BIT_3 = 9,
    ENTRY_RULES_RULE_BIT_2 = 10,
    ENTRY_RULES_RULE_BIT_1 = 11,
    ENTRY_RULES_RULE_BIT_4 = 12,
};

u32 EntryRules_GetSize();
void EntryRules_Init(void *rules);
void EntryRules_Copy(const EntryRules *source, EntryRules *destination);
void EntryRules_CopyNameToString(const EntryRules *rules, String *name);
String *EntryRules_NewNameString(const EntryRules *rules, u32 heapId);
// Kinds 6 and 8 give the sign of the limit (1, 0 or -1); unknown kinds 0.
s32 EntryRules_GetValue(const EntryRules *rules, u32 kind);

// Index must be 0. Null while the saved rules are unset (party size 0).
EntryRules *SaveData_GetCustomEntryRules(SaveData *save, u32 index);
void SaveData_SetCustomEntryRules(SaveData *save, const EntryRules *rules);
// 0-4 the built-in rules, any other index the saved record.
const EntryRules *EntryRules_GetByIndex(SaveData *save, u32 index);
// 0-4 from the message bank, others the saved name (empty when unset).
void EntryRules_GetName(SaveData *save, u32 index, String *name, u32 heapId);
// 255 for none, the first built-in index equal in all 32 bytes, else 5.
u32 EntryRules_FindBuiltIn(const EntryRules *rules);
const EntryRules *EntryRules_GetOpenRules();

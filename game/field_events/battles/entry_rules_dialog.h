#pragma once
// Picking the entry rules before a link battle: a message, the list of rule
// sets (five built in, the saved set when there is one), a small menu to
// check the party against the chosen set or to view it, and a window with
// every rule. The script waits for the task; the result goes into its
// variable and the chosen set stays in the field system.
// Sources: entry_rules_dialog.cpp.
#include "zul/types.h"

struct FieldSystem;
struct FieldTask;
struct Window;

inline constexpr u32 ENTRY_RULES_DIALOG_BANK = 221;
inline constexpr u32 ENTRY_RULES_DIALOG_PROMPT = 106;
inline constexpr u32 ENTRY_RULES_DIALOG_TOO_FEW = 107;
inline constexpr u32 ENTRY_RULES_DIALOG_LEVEL_SUM = 121;
inline constexpr u32 ENTRY_RULES_DIALOG_SOUND = 1500;
inline constexpr u32 ENTRY_RULES_DIALOG_FAIL_SOUND = 1523;

enum EntryRulesDialogResult : u16 {
    ENTRY_RULES_DIALOG_FITS = 1,
    ENTRY_RULES_DIALOG_CANCELLED = 2,
    ENTRY_RULES_DIALOG_FIRST_ITEM = 3,
};

// Clears the chosen rules and calls the dialogue's task as a child of the
// running field task; false (nothing written) when there is none.
bool EntryRulesDialog_StartTask(FieldSystem *fieldSystem, u16 *resultVar);
s32 EntryRulesDialog_Task(FieldTask *task);
// The rule set's rows drawn into the window (cleared first) from bank 353.
void EntryRulesDialog_DrawDetails(FieldSystem *fieldSystem, Window *window, u32 ruleIndex);
// Decimetres to inches and kilograms to pounds, rounded half away from zero.
s32 EntryRules_ToInches(s32 decimetres);
s32 EntryRules_ToPounds(s32 kilograms);

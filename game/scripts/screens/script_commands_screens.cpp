// The party, summary, bag, naming and phrase screens from scripts. The
// start commands hold the screen's block in the run's appArgs and wait
// until no process runs; the read-back commands take the results from a
// block of their own kind only and free it. The naming and phrase screens
// run as child flows of the run's task and write their results themselves.
#include "game/data/creature/box_creature.h"
#include "game/data/items/bag.h"
#include "game/data/storage/party.h"
#include "game/field/menu/field_app_flows.h"
#include "game/field/menu/field_apps.h"
#include "game/field/menu/sentence_input.h"
#include "game/field/process/field_system.h"
#include "game/menu_screens/bag/bag_screen.h"
#include "game/party_screens/naming/naming_screen.h"
#include "game/party_screens/party_menu/party_menu.h"
#include "game/party_screens/summary/summary_screen.h"
#include "game/scripts/engine/script_app_args.h"
#include "game/scripts/engine/script_commands.h"
#include "game/scripts/engine/script_manager.h"
#include "game/system/memory/heap.h"
#include "game/system/records/misc_data.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"

#include <cstring>

namespace {

// Opens a full-screen menu for a running script and later hands its outcome to script variables. A
// start command builds an argument block, has it held by the run under a kind, and returns 1 once
// the screen starts or 0 when nothing does. A later command asks ReadBack for that kind, copies
// the fields it needs into variables and frees the block, so a result can be read once and must be
// copied before the free. Naming, phrase and sentence commands hold no block: they need the run's
// flow task and pass it the variables to fill.
constexpr u8 kModeChooseOne = 3;
constexpr u8 kModeChooseWithSummary = 2;
constexpr u8 kModeWithRules = 13;
constexpr u8 kModeChooseOne19 = 19;
// Stored in place of PARTY_MENU_SLOT_CANCEL, so scripts compare with 255 whatever value the menu
// uses itself.
constexpr u16 kCancelled = 255;
constexpr u16 kNoWord = 0xFFFF;
constexpr u32 kPlayerNameLength = 7;
constexpr u32 kNicknameLength = 10;
constexpr u32 kExtraNameLength = 10;
constexpr u32 kNicknameChars = 11;
// The row is picked by the script's pocket set: 0 lists pocket 0 alone and 1 lists pocket 4 alone.
// ScriptCmd_ChooseBagItem checks against the last row's index, so a new row needs that limit
// raised too.
constexpr u8 kBagPockets[2][2] = { { 0, BAG_POCKET_LIST_END }, { 4, BAG_POCKET_LIST_END } };
constexpr u8 kMoveLearningPages[] = { 3, 5, SUMMARY_PAGE_END };

// The held block of the kind; null (logged) for none or another kind's.
template <typename Block>
Block *ReadBack(ScriptContext *context, ScriptAppKind kind)
{
    // Operands are read before this call, so an ended run may have no usable variable pointers.
    // Null here keeps the caller from storing through them, and nothing is logged.
    if (ScriptContext_HasEnded(context)) {
        return nullptr;
    }
    // The cast is not checked against the kind: the caller must pass the Block type that was held
    // under that kind.
    auto *block = static_cast<Block *>(ScriptAppArgs_Get(ScriptContext_GetManager(context), kind));
    if (block == nullptr) {
        Script_Log("script %u: no block of kind %u to read at offset 0x%X (held: %u)", context->scriptId,
            static_cast<u32>(kind), context->pc,
            static_cast<u32>(ScriptAppArgs_GetKind(ScriptContext_GetManager(context))));
    }
    return block;
}

s32 StartPartyMenu(ScriptContext *context, u8 mode, const u8 *rules)
{
    // Asked before the block is allocated, so a refusal has nothing to free.
    if (!ScriptApp_CanStart(context)) {
        return 0;
    }
    PartyMenuArgs* args
        = PartyMenuArgs_New(FIELD_APP_HEAP, ScriptContext_GetSaveData(context), context->fieldSystem, 0, mode);
    if (args != nullptr && rules != nullptr) {
        // The length comes from the destination, so rules must point to at least that many bytes.
        // Null rules leave the bytes as PartyMenuArgs_New set them.
        std::memcpy(args->ruleBytes, rules, sizeof(args->ruleBytes));
    }
    // A failed allocation is not tested here; ScriptApp_StartHeld gets the null pointer and its
    // answer decides the return value.
    return ScriptApp_StartHeld(context, SCRIPT_APP_PARTY_MENU, &PartyMenu_ProcessTemplate, args,
               ScriptApp_WaitNoProcess)
        ? 1
        : 0;
}

u16 ChosenSlot(u8 entry)
{
    // Selection entries count from 1, with 0 for empty: entry 1 gives slot 0 and entry 6 gives
    // slot 5. An empty entry also gives 0, because 0 - 1 would otherwise be stored as 65535.
    return entry == 0 ? 0 : static_cast<u16>(entry - 1);
}

// The multi-choice read-backs: cancelled gives 255 in the first; confirm
// gives the chosen slots (0 for an empty entry); other ends write nothing.
void ReadChosenSlots(ScriptContext *context, u16 *const *vars, u32 count)
{
    auto *args = ReadBack<PartyMenuArgs>(context, SCRIPT_APP_PARTY_MENU);
    if (args == nullptr) {
        return;
    }
    if (args->slot == PARTY_MENU_SLOT_CANCEL) {
        ScriptVar_Store(vars[0], kCancelled);
    } else if (args->slot == PARTY_MENU_SLOT_CONFIRM) {
        for (u32 i = 0; i < count; ++i) {
            ScriptVar_Store(vars[i], ChosenSlot(args->selection[i]));
        }
    }
    // Reached for every way the menu ended, even those that stored nothing, so the run can hold
    // its next block.
    ScriptAppArgs_Free(ScriptContext_GetManager(context));
}

SummaryScreenArgs *NewSummary(ScriptContext *context, u8 mode, u16 slot)
{
    SummaryScreenArgs *args = SummaryScreenArgs_New(FIELD_APP_HEAP, ScriptContext_GetSaveData(context), mode);
    if (args != nullptr) {
        // Only the low byte of the script's value is kept: 256 would become slot 0.
        args->index = static_cast<u8>(slot);
    }
    return args;
}

// The meaning of param and value depends on the kind: the player's gender for a player name, the
// species and party slot for a nickname, zeros for the extra name. The result pointer is passed to
// the flow, which outlasts this call, so it must point to a variable and not to a local.
s32 StartNaming(ScriptContext *context, u32 kind, u32 maxLength, u32 param, u32 value, const u16 *name, u16 *result)
{
    FieldTask *task = ScriptApp_GetFlowTask(context);
    if (task == nullptr) {
        return 0;
    }
    if (!FieldTask_CallNamingScreen(task, kind, maxLength, param, value, name, result)) {
        Script_Log("script %u: the naming screen could not start at offset 0x%X", context->scriptId, context->pc);
        return 0;
    }
    return 1;
}

// A null word2 asks for one word; both pointers set ask for two.
s32 StartPhraseInput(ScriptContext *context, u16 *entered, u16 *word1, u16 *word2)
{
    FieldTask *task = ScriptApp_GetFlowTask(context);
    if (task == nullptr) {
        return 0;
    }
    return FieldTask_CallPhraseInput(task, entered, word1, word2) ? 1 : 0;
}

} // namespace

s32 ScriptCmd_ChoosePartyCreatureMode3(ScriptContext *context)
{
    return StartPartyMenu(context, kModeChooseOne, nullptr);
}

s32 ScriptCmd_ChoosePartyCreatureMode19(ScriptContext *context)
{
    return StartPartyMenu(context, kModeChooseOne19, nullptr);
}

s32 ScriptCmd_ChoosePartyCreatureWithRules(ScriptContext *context)
{
    const u16 a = ScriptContext_ReadValue(context);
    const u16 b = ScriptContext_ReadValue(context);
    const u16 c = ScriptContext_ReadValue(context);
    const u16 d = ScriptContext_ReadValue(context);
    // The bytes are not in operand order: a, then c, then b, and any nonzero d replaces b with 0.
    // Operands 2, 5, 4, 0 give { 2, 4, 5 }; with d = 1 they give { 2, 4, 0 }.
    const u8 rules[3] = { static_cast<u8>(a), static_cast<u8>(c), static_cast<u8>(d != 0 ? 0 : b) };
    return StartPartyMenu(context, kModeWithRules, rules);
}

s32 ScriptCmd_ChoosePartyCreatureWithSummary(ScriptContext *context)
{
    FieldTask *task = ScriptApp_GetFlowTask(context);
    // Both are needed: the task, because the menu and summary run as its child flow, and a field
    // that is free to start a screen.
    if (task == nullptr || !ScriptApp_CanStart(context)) {
        return 0;
    }
    PartyMenuArgs* args = PartyMenuArgs_New(
        FIELD_APP_HEAP, ScriptContext_GetSaveData(context), context->fieldSystem, 0, kModeChooseWithSummary);
    // The block is held before the flow starts, so a started flow has an owner for it. If holding
    // fails, the run does not own the block and it must be freed here.
    if (args == nullptr || !ScriptAppArgs_Hold(ScriptContext_GetManager(context), SCRIPT_APP_PARTY_MENU, args)) {
        if (args != nullptr) {
            Heap_Free(args);
        }
        return 0;
    }
    if (!FieldTask_CallPartyMenuWithSummary(task, args)) {
        // The run owns the block by now, so it is released through the run; a plain Heap_Free
        // would leave the run holding a dangling pointer.
        ScriptAppArgs_Free(ScriptContext_GetManager(context));
        return 0;
    }
    return 1;
}

s32 ScriptCmd_GetChosenPartySlot(ScriptContext *context)
{
    u16 *slot = ScriptContext_ReadVarPointer(context);
    if (auto *args = ReadBack<PartyMenuArgs>(context, SCRIPT_APP_PARTY_MENU); args != nullptr) {
        // Only the cancel value is translated; any other slot value, PARTY_MENU_SLOT_CONFIRM
        // included, reaches the script unchanged.
        ScriptVar_Store(slot, args->slot == PARTY_MENU_SLOT_CANCEL ? kCancelled : args->slot);
        ScriptAppArgs_Free(ScriptContext_GetManager(context));
    }
    return 0;
}

s32 ScriptCmd_GetChosenPartySlotAndFlag(ScriptContext *context)
{
    u16 *slot = ScriptContext_ReadVarPointer(context);
    // Both pointers are read before the block is looked up, so the script moves past its operands
    // even when there is no block.
    u16 *flag = ScriptContext_ReadVarPointer(context);
    if (auto *args = ReadBack<PartyMenuArgs>(context, SCRIPT_APP_PARTY_MENU); args != nullptr) {
        ScriptVar_Store(slot, args->slot == PARTY_MENU_SLOT_CANCEL ? kCancelled : args->slot);
        ScriptVar_Store(flag, args->resultAction == 1 ? 1 : 0);
        ScriptAppArgs_Free(ScriptContext_GetManager(context));
    }
    return 0;
}

s32 ScriptCmd_GetTwoChosenSlots(ScriptContext *context)
{
    u16 *vars[2];
    // The loop variable is a reference to the array's pointer, so the reads fill vars in script
    // order. The first operand becomes vars[0], the one that receives 255 on cancel.
    for (u16 *&var : vars) {
        var = ScriptContext_ReadVarPointer(context);
    }
    ReadChosenSlots(context, vars, 2);
    return 0;
}

s32 ScriptCmd_GetThreeChosenSlots(ScriptContext *context)
{
    u16 *vars[3];
    for (u16 *&var : vars) {
        var = ScriptContext_ReadVarPointer(context);
    }
    ReadChosenSlots(context, vars, 3);
    return 0;
}

s32 ScriptCmd_ShowPartySummary(ScriptContext *context)
{
    // Read before the start check, so a refused start still leaves the script at its next command.
    const u16 slot = ScriptContext_ReadValue(context);
    if (!ScriptApp_CanStart(context)) {
        return 0;
    }
    return ScriptApp_StartHeld(context, SCRIPT_APP_SUMMARY, &SummaryScreen_ProcessTemplate,
               NewSummary(context, SUMMARY_MODE_VIEW, slot), ScriptApp_WaitNoProcess)
        ? 1
        : 0;
}

s32 ScriptCmd_GetSummarySlot(ScriptContext *context)
{
    u16 *slot = ScriptContext_ReadVarPointer(context);
    if (auto *args = ReadBack<SummaryScreenArgs>(context, SCRIPT_APP_SUMMARY); args != nullptr) {
        // This is the field NewSummary filled with the starting slot, read as the screen left it.
        ScriptVar_Store(slot, args->index);
        ScriptAppArgs_Free(ScriptContext_GetManager(context));
    }
    return 0;
}

s32 ScriptCmd_ChooseMoveInSummary(ScriptContext *context)
{
    const u16 slot = ScriptContext_ReadValue(context);
    const u16 move = ScriptContext_ReadValue(context);
    if (!ScriptApp_CanStart(context)) {
        return 0;
    }
    SummaryScreenArgs *args = NewSummary(context, SUMMARY_MODE_LEARN_MOVE, slot);
    if (args != nullptr) {
        args->moveToLearn = move;
        // The size in bytes equals the number of entries because pages are single bytes; it counts
        // the end marker, so 3 is passed.
        SummaryScreen_SetPages(args, kMoveLearningPages, sizeof(kMoveLearningPages));
    }
    return ScriptApp_StartHeld(context, SCRIPT_APP_SUMMARY, &SummaryScreen_ProcessTemplate, args,
               ScriptApp_WaitNoProcess)
        ? 1
        : 0;
}

s32 ScriptCmd_GetChosenMoveSlot(ScriptContext *context)
{
    u16 *moveSlot = ScriptContext_ReadVarPointer(context);
    if (auto *args = ReadBack<SummaryScreenArgs>(context, SCRIPT_APP_SUMMARY); args != nullptr) {
        // Stored as it is: the summary's value for no choice is not turned into 255 here.
        ScriptVar_Store(moveSlot, args->chosenSlot);
        ScriptAppArgs_Free(ScriptContext_GetManager(context));
    }
    // Returns 1 for a running script even when no block was found, where the other block
    // read-backs here return 0.
    return ScriptContext_HasEnded(context) ? 0 : 1;
}

s32 ScriptCmd_ChooseBagItem(ScriptContext *context)
{
    const u8 pocketSet = ScriptContext_ReadByte(context);
    // A running script's set above 1 is refused before it can index past the two rows of
    // kBagPockets.
    if (!ScriptContext_HasEnded(context) && pocketSet > 1) {
        Script_Log("script %u: bag pocket set %u is unknown; offset 0x%X starts nothing", context->scriptId, pocketSet,
            context->pc);
        return 0;
    }
    if (!ScriptApp_CanStart(context)) {
        return 0;
    }
    SaveData *save = ScriptContext_GetSaveData(context);
    BagScreenArgs *args = BagScreenArgs_NewWithPockets(SaveData_GetBag(save), kBagPockets[pocketSet], FIELD_APP_HEAP);
    if (args != nullptr) {
        // The field's own bagCursor is passed, not a fresh one, so the screen works with the
        // position the field keeps.
        BagScreenArgs_Init(args, save, BAG_SCREEN_MODE_SCRIPT, context->fieldSystem->bagCursor);
    }
    return ScriptApp_StartHeld(context, SCRIPT_APP_BAG, &BagScreen_ProcessTemplate, args, ScriptApp_WaitNoProcess)
        ? 1
        : 0;
}

s32 ScriptCmd_GetChosenItem(ScriptContext *context)
{
    u16 *item = ScriptContext_ReadVarPointer(context);
    if (auto *args = ReadBack<BagScreenArgs>(context, SCRIPT_APP_BAG); args != nullptr) {
        ScriptVar_Store(item, BagScreenArgs_GetSelectedItem(args));
        ScriptAppArgs_Free(ScriptContext_GetManager(context));
    }
    return 0;
}

s32 ScriptCmd_NamePlayer(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    SaveData *save = ScriptContext_GetSaveData(context);
    // Without save data the gender falls back to 0 and the start is still attempted.
    const u32 gender = save != nullptr ? TrainerInfo_GetGender(SaveData_GetTrainerInfo(save)) : 0;
    return StartNaming(context, NAMING_KIND_PLAYER, kPlayerNameLength, gender, 0, nullptr, result);
}

s32 ScriptCmd_NamePartyCreature(ScriptContext *context)
{
    const u16 slot = ScriptContext_ReadValue(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    SaveData *save = ScriptContext_GetSaveData(context);
    Party *party = save != nullptr ? SaveData_GetParty(save) : nullptr;
    // The null test must come before Party_GetCount. An ended run also leaves here but is not
    // logged, since its slot may not be a real operand.
    if (ScriptContext_HasEnded(context) || party == nullptr || slot >= Party_GetCount(party)) {
        if (!ScriptContext_HasEnded(context)) {
            Script_Log("script %u: party slot %u has no creature to name", context->scriptId, slot);
        }
        return 0;
    }
    CreatureRecord *creature = Party_GetCreature(party, slot);
    u16 nickname[kNicknameChars];
    Creature_GetValue(creature, CREATURE_VALUE_NICKNAME_CHARS, nickname);
    const u32 species = Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr);
    return StartNaming(context, NAMING_KIND_NICKNAME, kNicknameLength, species, slot, nickname, result);
}

s32 ScriptCmd_NameExtra(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    SaveData *save = ScriptContext_GetSaveData(context);
    const u16 *name = save != nullptr ? MiscData_GetExtraNameChars(SaveData_GetMiscData(save)) : nullptr;
    return StartNaming(context, NAMING_KIND_EXTRA_NAME, kExtraNameLength, 0, 0, name, result);
}

s32 ScriptCmd_ChoosePhraseWord(ScriptContext *context)
{
    // The value is dropped, but it must be read: the two variable operands follow it in the
    // script.
    ScriptContext_ReadValue(context);
    u16 *entered = ScriptContext_ReadVarPointer(context);
    u16 *word = ScriptContext_ReadVarPointer(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    // Set before the flow starts, so the variable holds 0xFFFF if the flow cannot start or writes
    // no word. The entered variable gets no such preset.
    ScriptVar_Store(word, kNoWord);
    return StartPhraseInput(context, entered, word, nullptr);
}

s32 ScriptCmd_ChoosePhraseWords(ScriptContext *context)
{
    ScriptContext_ReadValue(context);
    u16 *entered = ScriptContext_ReadVarPointer(context);
    u16 *word1 = ScriptContext_ReadVarPointer(context);
    u16 *word2 = ScriptContext_ReadVarPointer(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    ScriptVar_Store(word1, kNoWord);
    ScriptVar_Store(word2, kNoWord);
    return StartPhraseInput(context, entered, word1, word2);
}

s32 ScriptCmd_InputSentence(ScriptContext *context)
{
    FieldTask *task = ScriptApp_GetFlowTask(context);
    return task != nullptr && SentenceInput_StartForScript(task) ? 1 : 0;
}

s32 ScriptCmd_EditSavedSentence(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    FieldTask *task = ScriptApp_GetFlowTask(context);
    return task != nullptr && SentenceInput_EditSavedSentence(task, result) ? 1 : 0;
}

s32 ScriptCmd_GetAppResultWord(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    // No kind is asked for, so this works on whichever block the run holds. The word is taken out
    // before the block is freed.
    ScriptVar_Store(result, ScriptAppArgs_GetResultWord(ScriptContext_GetManager(context)));
    ScriptAppArgs_Free(ScriptContext_GetManager(context));
    return 0;
}

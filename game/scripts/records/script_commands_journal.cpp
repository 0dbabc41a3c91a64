// The journal under a script (starting it, today's entries), the
// catching-zone visit's flag and counters, the extra phrase words, the
// sentence check, the owner's birthday and a species marked seen. A kind
// the journal does not take adds nothing.
#include "game/data/blocks/block_access.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_init.h"
#include "game/data/records/journal.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field/tv/catching_zone_tv_stand_in.h"
#include "game/field_effects/progress/system_flags.h"
#include "game/field_events/tasks/field_flow.h"
#include "game/scripts/engine/script_commands.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/vars/field_vars.h"
#include "game/system/memory/heap.h"
#include "game/system/records/index_progress.h"
#include "game/system/records/system_data.h"
#include "game/system/save/save_data.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/phrase.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"

#include <initializer_list>

namespace {

// Ties script commands to the journal page that the field system keeps in journalPage.
// StartJournal sets that pointer, and AddEntry drops entries while it is null, so nothing is
// recorded before a page exists. Commands read all their operands before testing for a live save,
// and without one they leave the result variable unchanged. The sentence check and the species
// command build temporary objects on a heap and release them before they return.
constexpr u32 kJournalEntryVisitEnd = 17;
constexpr u32 kCatchingZoneStartCounter = 30;
// Message 0 of this bank is the sentence to match and message 1 the pattern the player's words are
// put into.
constexpr u32 kSentenceBank = 372;
constexpr u32 kSentenceWords = 4;
constexpr u32 kSeenLevel = 50;
constexpr u32 kTextHeap = HEAP_ID_FIELD_TASKS;
constexpr u32 kSentenceLength = 1024;

void Put(u16 *var, u16 value)
{
    if (var != nullptr) {
        *var = value;
    }
}

// The journal takes entry kinds 16-19, 21-26 and 36-40 from scripts.
bool IsScriptEntryKind(u16 kind)
{
    return (kind >= 16 && kind <= 19) || (kind >= 21 && kind <= 26) || (kind >= 36 && kind <= 40);
}

// Decides whether the script's parameter is kept. Accepted kinds outside this range, such as 16,
// 17 and 36 to 40, are stored with 0 whatever the script passes.
bool HasParameter(u16 kind)
{
    return kind >= 18 && kind <= 26;
}

// Does not check the kind itself; callers do that or pass a fixed one. The page is tested before
// the entry is made, because a new entry is handed to Journal_AddEntry and is not released here.
void AddEntry(FieldSystem *fieldSystem, u16 kind, u16 parameter)
{
    auto *page = static_cast<JournalPage *>(fieldSystem->journalPage);
    if (page == nullptr) {
        return;
    }
    Journal_AddEntry(page, JournalEntry_NewAction(kind, 0, HasParameter(kind) ? parameter : 0, HEAP_ID_FIELD),
        JOURNAL_ENTRY_ACTION);
}

// Returns the address of the manager's template pointer, so a caller has to test both the address
// and the pointer it holds.
StringTemplate **Words(ScriptContext *context)
{
    return static_cast<StringTemplate **>(
        ScriptManager_GetFieldAddress(ScriptContext_GetManager(context), SCRIPT_FIELD_STRING_TEMPLATE));
}

} // namespace

s32 ScriptCmd_StartJournal(ScriptContext *context)
{
    SaveData *save = ScriptContext_GetLiveSaveData(context);
    if (save == nullptr) {
        return 0;
    }
    FieldSystem *fieldSystem = context->fieldSystem;
    FieldSystem_SetFlag(fieldSystem, FLAG_JOURNAL_ENABLED);
    fieldSystem->journalPage = Journal_GetTodayPage(SaveData_GetJournal(save), 1);
    // The journal is already switched on and its page set by now; with no location only the
    // opening place entry is left out.
    if (fieldSystem->journalPage != nullptr && fieldSystem->location != nullptr) {
        Journal_AddEntry(static_cast<JournalPage *>(fieldSystem->journalPage),
            JournalEntry_NewPlace(static_cast<u32>(fieldSystem->location->mapId), HEAP_ID_FIELD), JOURNAL_ENTRY_PLACE);
    }
    return 0;
}

s32 ScriptCmd_AddJournalEntry(ScriptContext *context)
{
    const u16 kind = ScriptContext_ReadValue(context);
    const u16 parameter = ScriptContext_ReadValue(context);
    // The command carries five operands, of which the last three are unused. They are still read
    // so that the script continues at the next command.
    for (int i = 0; i < 3; ++i) {
        ScriptContext_ReadValue(context);
    }
    if (ScriptContext_GetLiveSaveData(context) != nullptr && IsScriptEntryKind(kind)) {
        AddEntry(context->fieldSystem, kind, parameter);
    }
    // Returned whether or not an entry was added, so a refused kind does not change how the script
    // goes on.
    return 1;
}

// Mode 0 begins a visit and mode 1 ends it; other modes change nothing. Both reset the step count,
// while the counter starts at 30 and goes back to 0 at the end.
s32 ScriptCmd_CatchingZoneVisit(ScriptContext *context)
{
    const u8 mode = ScriptContext_ReadByte(context);
    SaveData *save = ScriptContext_GetLiveSaveData(context);
    if (save == nullptr || mode > 1) {
        return 0;
    }
    FieldSystem *fieldSystem = context->fieldSystem;
    FieldSaveState *state = SaveData_GetFieldSaveState(save);
    if (mode == 0) {
        FieldSystem_SetFlag(fieldSystem, SYSFLAG_IN_CATCHING_ZONE);
        CatchingZoneTv_StartVisit(SaveData_GetTvData(save));
        *FieldSaveState_GetCatchingZoneCounter(state) = kCatchingZoneStartCounter;
    } else {
        FieldSystem_ClearFlag(fieldSystem, SYSFLAG_IN_CATCHING_ZONE);
        CatchingZoneTv_RecordTopic(fieldSystem);
        // Goes straight to AddEntry with kind 17, which takes no parameter, so the 0 is only a
        // filler.
        AddEntry(fieldSystem, kJournalEntryVisitEnd, 0);
        *FieldSaveState_GetCatchingZoneCounter(state) = 0;
    }
    *FieldSaveState_GetCatchingZoneSteps(state) = 0;
    return 0;
}

s32 ScriptCmd_UnlockRandomPhraseWord(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    const u16 slot = ScriptContext_ReadValue(context);
    SaveData *save = ScriptContext_GetLiveSaveData(context);
    if (save == nullptr) {
        return 0;
    }
    PhraseUnlocks *unlocks = SaveData_GetPhraseUnlocks(save);
    // Missing unlock data is given the same value as a failed draw, so the test below handles both
    // and answers 0xFFFF.
    const u32 word = unlocks != nullptr ? PhraseUnlocks_UnlockRandomWord(unlocks) : PHRASE_EXTRA_WORD_COUNT;
    if (word >= PHRASE_EXTRA_WORD_COUNT) {
        Put(result, 0xFFFF);
        return 0;
    }
    // The variable gets the index among the extra words, while the template needs the word's full
    // number. For index 3 the script sees 3 and the text slot gets PHRASE_EXTRA_WORD_FIRST + 3.
    Put(result, static_cast<u16>(word));
    StringTemplate **words = Words(context);
    if (words != nullptr && *words != nullptr) {
        StringTemplate_SetPhraseWord(*words, slot, static_cast<u16>(PHRASE_EXTRA_WORD_FIRST + word));
    }
    return 0;
}

s32 ScriptCmd_CheckAllPhraseWordsUnlocked(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    SaveData *save = ScriptContext_GetLiveSaveData(context);
    if (save == nullptr) {
        return 0;
    }
    const PhraseUnlocks *unlocks = SaveData_GetPhraseUnlocks(save);
    // Missing unlock data counts as not all unlocked and stores 0, unlike a missing save, which
    // stores nothing.
    Put(result, unlocks != nullptr && PhraseUnlocks_AllExtraWordsUnlocked(unlocks) ? 1 : 0);
    return 0;
}

// Fills the pattern with the script's four words and compares the finished text with the expected
// sentence. It thus compares what the words read as, not their numbers.
s32 ScriptCmd_CheckPhraseSentence(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    u16 words[kSentenceWords];
    for (u16 &word : words) {
        word = ScriptContext_ReadValue(context);
    }
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    // Stays 0 if any object below cannot be made, so a failed load answers "not equal" instead of
    // leaving the variable unset.
    u16 equal = 0;
    MessageLoader *loader = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_SCRIPT_MESSAGES, kSentenceBank, kTextHeap);
    StringTemplate *sentence = StringTemplate_New(kTextHeap);
    // Each step depends on the one before: no loader means no messages, and no pattern means no
    // text buffer is requested.
    String *expected = loader != nullptr ? MessageLoader_GetNewString(loader, 0) : nullptr;
    String *pattern = loader != nullptr ? MessageLoader_GetNewString(loader, 1) : nullptr;
    String *text = pattern != nullptr ? String_New(kSentenceLength, kTextHeap) : nullptr;
    if (sentence != nullptr && expected != nullptr && pattern != nullptr && text != nullptr) {
        for (u32 i = 0; i < kSentenceWords; ++i) {
            StringTemplate_SetPhraseWord(sentence, i, words[i]);
        }
        StringTemplate_Format(sentence, text, pattern);
        equal = String_Compare(text, expected) == 0 ? 1 : 0;
    }
    // Success and partial failure share this clean-up, which is why each pointer is tested before
    // it is freed.
    for (String *string : { expected, pattern, text }) {
        if (string != nullptr) {
            String_Free(string);
        }
    }
    if (sentence != nullptr) {
        StringTemplate_Free(sentence);
    }
    if (loader != nullptr) {
        MessageLoader_Free(loader);
    }
    Put(result, equal);
    return 0;
}

s32 ScriptCmd_CheckBirthday(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    SaveData *save = ScriptContext_GetLiveSaveData(context);
    if (save == nullptr) {
        return 0;
    }
    const SaveClock *clock = SaveData_GetSaveClock(save);
    const SystemData *system = SaveData_GetSystemData(save);
    // Only month and day are compared, so the answer is 1 on that day in any year. Missing clock
    // or system data answers 0.
    Put(result, clock != nullptr && system != nullptr && clock->date.month == SystemData_GetBirthMonth(system)
            && clock->date.day == SystemData_GetBirthDay(system) ? 1 : 0);
    return 0;
}

s32 ScriptCmd_MarkSpeciesSeen(ScriptContext *context)
{
    const u16 species = ScriptContext_ReadValue(context);
    SaveData *save = ScriptContext_GetLiveSaveData(context);
    if (save == nullptr || IndexProgress_IsInvalidSpecies(species) != 0) {
        return 0;
    }
    // IndexProgress_MarkSeen takes a creature record instead of a species number, so one is built
    // just for the call and freed right after. Invalid species are turned away before anything is
    // allocated.
    CreatureRecord *creature = Creature_New(HEAP_ID_FIELD);
    if (creature == nullptr) {
        return 0;
    }
    Creature_Init(creature, species, kSeenLevel, CREATURE_IVS_RANDOM, 0, 0, CREATURE_OWNER_ID_RANDOM_NOT_SHINY, 0);
    IndexProgress_MarkSeen(SaveData_GetIndexProgress(save), creature);
    Heap_Free(creature);
    return 0;
}

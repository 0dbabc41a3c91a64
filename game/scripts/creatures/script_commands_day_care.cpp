// The day-care people's commands: deposit, withdraw, prices, the egg and
// the words that name the two creatures in the people's messages. Each
// finishes in the same frame. A day-care slot other than 0 or 1, or a
// party slot past the count, answers 0 and changes nothing: the scripts
// are game data and may ask wrongly.
#include "game/data/creature/box_creature.h"
#include "game/data/storage/party.h"
#include "game/field/day_care/day_care.h"
#include "game/field/process/field_system.h"
#include "game/scripts/engine/script_commands.h"
#include "game/scripts/engine/script_manager.h"
#include "game/system/records/day_care.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr u32 kGenderBank = 213;
constexpr u32 kMaleSymbol = 68;
constexpr u32 kFemaleSymbol = 69;
// Their species names carry a gender symbol already.
constexpr u32 kSymbolNamedSpecies[] = { 29, 32 };
constexpr u32 kLevelDigits = 3;

// The slot's creature when the slot is 0 or 1 and holds one; null otherwise.
DayCareSlot *HeldSlot(DayCare *dayCare, u32 slot)
{
    if (dayCare == nullptr || slot >= DAY_CARE_SLOT_COUNT) {
        return nullptr;
    }
    DayCareSlot *held = DayCare_GetSlot(dayCare, slot);
    // Species 0 marks an empty slot.
    return BoxCreature_GetValue(&held->creature, CREATURE_VALUE_SPECIES, nullptr) != 0 ? held : nullptr;
}

// Fills the placeholder with a gender symbol, or with empty text when the name already shows one
// or the creature has no gender. Species 29 without a nickname gets empty text; with a nickname
// the species name is not shown, so the symbol is added.
void SetGenderSymbol(StringTemplate *words, u32 placeholder, const BoxCreatureRecord *creature)
{
    const u32 species = BoxCreature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr);
    const bool named = BoxCreature_GetValue(creature, CREATURE_VALUE_NICKNAMED, nullptr) != 0;
    const u32 gender = BoxCreature_GetValue(creature, CREATURE_VALUE_GENDER, nullptr);
    const bool symbolInName = !named
        && std::find(std::begin(kSymbolNamedSpecies), std::end(kSymbolNamedSpecies), species)
            != std::end(kSymbolNamedSpecies);
    // Values past female have no symbol. After this test the gender is male or female, which is
    // why the choice below needs no third case.
    if (symbolInName || gender > CREATURE_GENDER_FEMALE) {
        // The placeholder is filled with empty text rather than skipped; otherwise it could still
        // hold the words of an earlier message.
        String_Clear(words->scratch);
        StringTemplate_SetSlot(words, placeholder, words->scratch, nullptr);
        return;
    }
    StringTemplate_SetFromBank(words, placeholder, gender == CREATURE_GENDER_MALE ? kMaleSymbol : kFemaleSymbol,
        kGenderBank);
}

} // namespace

s32 ScriptCmd_SetDayCareNames(ScriptContext *context)
{
    DayCare *dayCare = ScriptContext_GetSaveBlock(context, SaveData_GetDayCare);
    StringTemplate *words = ScriptContext_GetStringTemplate(context);
    if (dayCare != nullptr && words != nullptr) {
        DayCare_FormatNames(dayCare, words);
    }
    return 0;
}

// Writes the result only if the script has not ended and a day care exists; otherwise the variable
// keeps its old value.
s32 ScriptCmd_GetDayCareState(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    DayCare *dayCare = ScriptContext_GetSaveBlock(context, SaveData_GetDayCare);
    if (!ScriptContext_HasEnded(context) && dayCare != nullptr) {
        ScriptVar_Store(result, DayCare_GetStatus(dayCare));
    }
    return 0;
}

s32 ScriptCmd_WithdrawDayCareCreature(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    const u16 slot = ScriptContext_ReadValue(context);
    SaveData *save = ScriptContext_GetSaveData(context);
    if (ScriptContext_HasEnded(context) || save == nullptr) {
        return 0;
    }
    // The service refuses an empty slot or a full party before anything moves.
    const bool held = HeldSlot(SaveData_GetDayCare(save), slot) != nullptr;
    ScriptVar_Store(result, held ? DayCare_Withdraw(save, slot, ScriptContext_GetStringTemplate(context)) : 0);
    return 0;
}

// 421 and 429 read a variable and do nothing with it; 422 and 423 do nothing.
s32 ScriptCmd_DayCareNop421(ScriptContext *context)
{
    // The operand must still be read: it takes up room in the script, and leaving it would make
    // the next command start in the wrong place.
    ScriptContext_ReadVarPointer(context);
    return 0;
}

s32 ScriptCmd_DayCareNop422(ScriptContext *)
{
    return 0;
}

s32 ScriptCmd_DayCareNop423(ScriptContext *)
{
    return 0;
}

s32 ScriptCmd_DayCareNop429(ScriptContext *context)
{
    ScriptContext_ReadVarPointer(context);
    return 0;
}

// Takes no operands and gives no result. It clears the egg without asking whether one is waiting.
s32 ScriptCmd_DiscardDayCareEgg(ScriptContext *context)
{
    if (DayCare *dayCare = ScriptContext_GetSaveBlock(context, SaveData_GetDayCare)) {
        DayCare_ClearEgg(dayCare);
    }
    return 0;
}

// Takes no operands and stores no result, so a script that must know whether an egg is waiting
// asks ScriptCmd_CheckDayCareEgg beforehand.
s32 ScriptCmd_GiveDayCareEgg(ScriptContext *context)
{
    SaveData *save = ScriptContext_GetSaveData(context);
    if (save == nullptr) {
        return 0;
    }
    DayCare *dayCare = SaveData_GetDayCare(save);
    // Without a waiting egg there is nothing to build.
    if (DayCare_HasEgg(dayCare) != 0) {
        DayCare_GiveEgg(dayCare, SaveData_GetParty(save), SaveData_GetTrainerInfo(save));
    }
    return 0;
}

// Answers in two ways at once: the price goes to the variable, and the call is handed the script's
// words to fill for the message. A slot past 1 stores 0 and leaves the words alone.
s32 ScriptCmd_GetDayCareWithdrawPrice(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    const u16 slot = ScriptContext_ReadValue(context);
    DayCare *dayCare = ScriptContext_GetSaveBlock(context, SaveData_GetDayCare);
    if (ScriptContext_HasEnded(context) || dayCare == nullptr) {
        return 0;
    }
    ScriptVar_Store(result,
        slot < DAY_CARE_SLOT_COUNT ? DayCare_FormatPrice(dayCare, slot, ScriptContext_GetStringTemplate(context)) : 0);
    return 0;
}

// Works like the price command, with the levels gained as the number. Here too the slot number is
// checked against the count before the record is used.
s32 ScriptCmd_GetDayCareLevelsGained(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    const u16 slot = ScriptContext_ReadValue(context);
    DayCare *dayCare = ScriptContext_GetSaveBlock(context, SaveData_GetDayCare);
    if (ScriptContext_HasEnded(context) || dayCare == nullptr) {
        return 0;
    }
    ScriptVar_Store(result,
        slot < DAY_CARE_SLOT_COUNT ? DayCare_FormatLevelsGained(dayCare, slot, ScriptContext_GetStringTemplate(context))
                                   : 0);
    return 0;
}

s32 ScriptCmd_GetPartyCreatureNameAndSpecies(ScriptContext *context)
{
    // The value has to be consumed so that the two operands after it are read from the right
    // place.
    ScriptContext_ReadU16(context); // read and ignored
    const u16 partySlot = ScriptContext_ReadValue(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    SaveData *save = ScriptContext_GetSaveData(context);
    if (ScriptContext_HasEnded(context) || save == nullptr) {
        return 0;
    }
    Party *party = SaveData_GetParty(save);
    // The slot is checked before the creature is fetched. A wrong slot stores 0, which a script
    // can tell from a real creature because 0 is not the species of any.
    if (partySlot >= Party_GetCount(party)) {
        ScriptVar_Store(result, 0);
        return 0;
    }
    CreatureRecord *creature = Party_GetCreature(party, partySlot);
    // The nickname goes to placeholder 0. Without a word template the species is still stored.
    if (StringTemplate *words = ScriptContext_GetStringTemplate(context)) {
        StringTemplate_SetNickname(words, 0, Creature_GetBoxForm(creature));
    }
    ScriptVar_Store(result, Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr));
    return 0;
}

// The party slot is handed on as read, and the script gets no result. It can ask for the day-care
// state afterwards.
s32 ScriptCmd_DepositDayCareCreature(ScriptContext *context)
{
    const u16 partySlot = ScriptContext_ReadValue(context);
    SaveData *save = ScriptContext_GetSaveData(context);
    if (!ScriptContext_HasEnded(context) && save != nullptr) {
        DayCare_Deposit(save, partySlot);
    }
    return 0;
}

s32 ScriptCmd_SetDayCareCreatureTexts(ScriptContext *context)
{
    const u16 namePlaceholder = ScriptContext_ReadValue(context);
    const u16 levelPlaceholder = ScriptContext_ReadValue(context);
    const u16 genderPlaceholder = ScriptContext_ReadValue(context);
    const u16 slot = ScriptContext_ReadValue(context);
    StringTemplate *words = ScriptContext_GetStringTemplate(context);
    // The slot is looked up before the end check, which works because HeldSlot accepts a null day
    // care and any slot number. Nothing is written until all three tests have passed.
    DayCareSlot *held = HeldSlot(ScriptContext_GetSaveBlock(context, SaveData_GetDayCare), slot);
    if (ScriptContext_HasEnded(context) || words == nullptr || held == nullptr) {
        return 0;
    }
    StringTemplate_SetNickname(words, namePlaceholder, &held->creature);
    // The level is worked out as of now, not taken from the stored record, so it includes what was
    // gained in the day care. Three digits are enough for level 100.
    StringTemplate_SetNumber(words, levelPlaceholder, static_cast<s32>(DayCareSlot_GetLevelNow(held)), kLevelDigits,
        NUMBER_FILL_LEFT_ALIGN, 1);
    SetGenderSymbol(words, genderPlaceholder, &held->creature);
    return 0;
}

s32 ScriptCmd_GetDayCareCompatibility(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    DayCare *dayCare = ScriptContext_GetSaveBlock(context, SaveData_GetDayCare);
    if (!ScriptContext_HasEnded(context) && dayCare != nullptr) {
        ScriptVar_Store(result, DayCare_GetCompatibilityMessage(dayCare));
    }
    return 0;
}

s32 ScriptCmd_CheckDayCareEgg(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    DayCare *dayCare = ScriptContext_GetSaveBlock(context, SaveData_GetDayCare);
    if (!ScriptContext_HasEnded(context) && dayCare != nullptr) {
        // Reduced to exactly 0 or 1, whatever non-zero value DayCare_HasEgg returns.
        ScriptVar_Store(result, DayCare_HasEgg(dayCare) != 0 ? 1 : 0);
    }
    return 0;
}

// Words for the run's string template: names, numbers and bank entries put
// into its slots before a message is printed. Every command reads all its
// operands first; a slot the template lacks is refused by the setters, and
// a party slot, box place, ribbon or move slot that names nothing gives an
// empty word rather than a stale one.
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/items/item.h"
#include "game/data/storage/box_storage.h"
#include "game/data/storage/party.h"
#include "game/field/map/map_header.h"
#include "game/field/process/field_system.h"
#include "game/field/windows/area_name_popup.h"
#include "game/field_events/battles/trainer_appearance.h"
#include "game/field_events/tasks/field_helpers.h"
#include "game/party_screens/summary/ribbon_table.h"
#include "game/scripts/engine/script_commands.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/vars/field_vars.h"
#include "game/system/records/misc_data.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"

#include <algorithm>

namespace {

// Puts text into numbered slots of the run's StringTemplate. A command reads the slot and its
// other operands, gets the template from Target, and fills the slot by one of three routes: a
// message bank entry, a setter that takes a game record, or text built in a String and passed to
// StringTemplate_SetSlot. Numbers and empty words share the template's scratch string, so it must
// be handed over before anything else writes to it. With no template the operands are still
// consumed and nothing is written.
constexpr u32 kBankPlayerGender = 553;
constexpr u32 kBankSpeciesNames = MESSAGE_BANK_SPECIES_NAMES;
constexpr u32 kBankSpeciesWords = 413;
constexpr u32 kBankMoveNames = MESSAGE_BANK_MOVE_NAMES;
constexpr u32 kBankTrainerClasses = 620;
constexpr u32 kBankBerryNames = 424;
constexpr u32 kPlaceNameLength = 22;
// Room for any name the bank holds before it is cut.
constexpr u32 kPlaceNameReadLength = 128;
// One more than the 10 characters the naming command allows for this name; CopyCodes normally
// stops earlier, at the terminator.
constexpr u32 kExtraNameLength = 11;
constexpr u16 kVarStarterSpecies = 0x4030;
// The order matters: NextStarter and PreviousStarter step through this array as a ring.
constexpr u16 kStarters[3] = { 387, 390, 393 };
constexpr u32 kMoveSlots = 4;
constexpr u32 kLargestCounted = 100'000'000;

// The template to fill, or null when the operands ran out or there is none.
StringTemplate *Target(ScriptContext *context)
{
    // Call this after the last operand is read, since a read that runs out is what ends the run.
    // Calling it earlier could fill a slot from operands that were not there.
    return ScriptContext_HasEnded(context) ? nullptr : ScriptContext_GetStringTemplate(context);
}

// Up to max codes, stopping at a terminator.
void CopyCodes(String *to, const u16 *codes, u32 max)
{
    String_Clear(to);
    // The limit is tested before the code is read, so an unterminated source is not read past max.
    // The target needs room for max codes and a terminator.
    for (u32 i = 0; i < max && codes[i] != CHAR_END; i++) {
        String_AppendChar(to, codes[i]);
    }
}

void SetEmpty(StringTemplate *words, u32 slot)
{
    // Clearing scratch discards whatever it held, so do not call this between building a word
    // there and setting its slot.
    String_Clear(words->scratch);
    StringTemplate_SetSlot(words, slot, words->scratch, nullptr);
}

// The party creature in a slot, or null past the party's count.
CreatureRecord *PartyCreature(ScriptContext *context, u32 slot)
{
    SaveData *save = ScriptContext_GetSaveData(context);
    Party *party = save != nullptr ? SaveData_GetParty(save) : nullptr;
    // The null test comes first so that Party_GetCount gets a real party; with no save data the
    // answer is the same null as for a slot past the count.
    if (party == nullptr || slot >= Party_GetCount(party)) {
        return nullptr;
    }
    return Party_GetCreature(party, slot);
}

// Commands whose word is one entry of one bank, given by a value operand.
template <u32 Bank> s32 SetFromBankValue(ScriptContext *context)
{
    // The slot byte comes before the entry in the script, and both are read before the template is
    // tested. The bank is fixed at compile time, so a script chooses only the entry.
    const u8 slot = ScriptContext_ReadByte(context);
    const u16 entry = ScriptContext_ReadValue(context);
    if (StringTemplate *words = Target(context)) {
        StringTemplate_SetFromBank(words, slot, entry, Bank);
    }
    return 0;
}

u16 StarterSpecies(ScriptContext *context)
{
    const u16 *chosen = ScriptManager_GetVarPointer(context->fieldSystem, ScriptContext_GetManager(context),
        kVarStarterSpecies);
    // A variable that cannot be reached counts as 0. From there the three starter commands part:
    // the plain one asks for entry 0, the next one for 387 and the previous one for 390.
    return chosen != nullptr ? *chosen : 0;
}

u16 NextStarter(u16 species)
{
    // Steps 387 to 390, 390 to 393 and 393 back to 387. Any other species, 0 included, also gives
    // 387.
    return species == kStarters[0] ? kStarters[1] : species == kStarters[1] ? kStarters[2] : kStarters[0];
}

u16 PreviousStarter(u16 species)
{
    // Steps 387 back to 393 and 390 back to 387. Everything else falls to 390, which is right for
    // 393 and is also what 0 gives.
    return species == kStarters[0] ? kStarters[2] : species == kStarters[1] ? kStarters[0] : kStarters[1];
}

s32 SetNumberWord(ScriptContext *context, u8 slot, u32 number, u8 padding, u8 digits)
{
    StringTemplate *words = Target(context);
    if (words == nullptr) {
        return 0;
    }
    // Mode 0 writes the number as it is; the digit operand then has no say.
    // The shared count gives 1 from 100,000,000 on, which would print an
    // overflow mark for the long numbers of 757: those count in full.
    u32 count = digits;
    if (padding == 0) {
        // Finds the full length of the number: 4,096 gives 4 through the shared count, 250,000,000
        // gives 9 and 4,294,967,295 gives 10. No u32 has more than 10 digits, so the last case
        // needs no upper limit.
        count = number < kLargestCounted ? Number_CountDigits(number) : number < 1'000'000'000 ? 9 : 10;
    }
    String_Clear(words->scratch);
    String_FormatInt64(words->scratch, number, count, padding, 1); // character set 1
    StringTemplate_SetSlot(words, slot, words->scratch, nullptr);
    return 0;
}

// A word of the party creature in the slot; a slot past the party's count
// gives an empty word.
s32 SetPartyCreatureWord(ScriptContext *context, void (*set)(StringTemplate *, u32, const BoxCreatureRecord *))
{
    const u8 slot = ScriptContext_ReadByte(context);
    const u16 partySlot = ScriptContext_ReadValue(context);
    StringTemplate *words = Target(context);
    if (words == nullptr) {
        return 0;
    }
    // The setters take the box form, so the creature is found first and its box part is passed on.
    // A null creature must not reach Creature_GetBoxForm.
    const CreatureRecord *creature = PartyCreature(context, partySlot);
    if (creature == nullptr) {
        SetEmpty(words, slot);
        return 0;
    }
    set(words, slot, Creature_GetBoxForm(creature));
    return 0;
}

} // namespace

s32 ScriptCmd_SetWordPlayerName(ScriptContext *context)
{
    const u8 slot = ScriptContext_ReadByte(context);
    StringTemplate *words = Target(context);
    // Without save data the slot keeps its earlier word; it is not emptied as it is for a missing
    // party creature.
    if (words != nullptr && ScriptContext_GetSaveData(context) != nullptr) {
        StringTemplate_SetPlayerName(words, slot, SaveData_GetTrainerInfo(ScriptContext_GetSaveData(context)));
    }
    return 0;
}

s32 ScriptCmd_SetWordRivalName(ScriptContext *context)
{
    const u8 slot = ScriptContext_ReadByte(context);
    StringTemplate *words = Target(context);
    if (words != nullptr && ScriptContext_GetSaveData(context) != nullptr) {
        StringTemplate_SetRivalName(words, slot, ScriptContext_GetSaveData(context));
    }
    return 0;
}

s32 ScriptCmd_SetWordPlayerGender(ScriptContext *context)
{
    const u8 slot = ScriptContext_ReadByte(context);
    StringTemplate *words = Target(context);
    if (words != nullptr && ScriptContext_GetSaveData(context) != nullptr) {
        const u32 gender = TrainerInfo_GetGender(SaveData_GetTrainerInfo(ScriptContext_GetSaveData(context)));
        // The bank's order is the reverse of the gender value: gender 0 takes entry 1, and any
        // other gender takes entry 0.
        StringTemplate_SetFromBank(words, slot, gender == 0 ? 1 : 0, kBankPlayerGender);
    }
    return 0;
}

s32 ScriptCmd_SetWordPartySpeciesName(ScriptContext *context)
{
    return SetPartyCreatureWord(context, StringTemplate_SetSpeciesName);
}

s32 ScriptCmd_SetWordFromBank396(ScriptContext *context)
{
    return SetFromBankValue<396>(context);
}

s32 ScriptCmd_SetWordTmMoveName(ScriptContext *context)
{
    const u8 slot = ScriptContext_ReadByte(context);
    const u16 item = ScriptContext_ReadValue(context);
    if (StringTemplate *words = Target(context)) {
        // The item is first turned into its move number, which then serves as the entry in the
        // move name bank.
        StringTemplate_SetFromBank(words, slot, Item_GetTmMove(item), kBankMoveNames);
    }
    return 0;
}

s32 ScriptCmd_SetWordMoveName(ScriptContext *context)
{
    return SetFromBankValue<kBankMoveNames>(context);
}

s32 ScriptCmd_SetWordNumber(ScriptContext *context)
{
    const u8 slot = ScriptContext_ReadByte(context);
    const u16 number = ScriptContext_ReadValue(context);
    // The digit count is the number's own, so padding mode 1 has no places to fill: 305 is written
    // with 3 digits and 65,535 with 5.
    return SetNumberWord(context, slot, number, 1, static_cast<u8>(Number_CountDigits(number)));
}

s32 ScriptCmd_SetWordPartyNickname(ScriptContext *context)
{
    return SetPartyCreatureWord(context, StringTemplate_SetNickname);
}

s32 ScriptCmd_SetWordFromBank457(ScriptContext *context)
{
    return SetFromBankValue<457>(context);
}

s32 ScriptCmd_SetWordFromBank619(ScriptContext *context)
{
    return SetFromBankValue<619>(context);
}

s32 ScriptCmd_SetWordPlayerTrainerClass(ScriptContext *context)
{
    const u8 slot = ScriptContext_ReadByte(context);
    StringTemplate *words = Target(context);
    if (words == nullptr || ScriptContext_GetSaveData(context) == nullptr) {
        return 0;
    }
    const TrainerInfo *info = SaveData_GetTrainerInfo(ScriptContext_GetSaveData(context));
    // The class depends on both gender and appearance, and the value found is used as an entry
    // number in the trainer class bank.
    const u32 trainerClass = TrainerAppearance_Get(TrainerInfo_GetGender(info), TrainerInfo_GetAppearance(info),
        TRAINER_APPEARANCE_NAME_CLASS);
    StringTemplate_SetFromBank(words, slot, trainerClass, kBankTrainerClasses);
    return 0;
}

s32 ScriptCmd_SetWordSpeciesName(ScriptContext *context)
{
    const u8 slot = ScriptContext_ReadByte(context);
    const u16 species = ScriptContext_ReadValue(context);
    // These three bytes have no effect on the word but belong to the command; left unread, they
    // would be taken for the next command.
    ScriptContext_ReadU16(context); // grammatical attributes, not used
    ScriptContext_ReadByte(context);
    if (StringTemplate *words = Target(context)) {
        StringTemplate_SetFromBank(words, slot, species, kBankSpeciesNames);
    }
    return 0;
}

s32 ScriptCmd_SetWordStarterSpecies(ScriptContext *context)
{
    const u8 slot = ScriptContext_ReadByte(context);
    if (StringTemplate *words = Target(context)) {
        StringTemplate_SetFromBank(words, slot, StarterSpecies(context), kBankSpeciesNames);
    }
    return 0;
}

s32 ScriptCmd_SetWordNextStarterSpecies(ScriptContext *context)
{
    const u8 slot = ScriptContext_ReadByte(context);
    if (StringTemplate *words = Target(context)) {
        // The species is looked up when the command runs, so a later change of the variable does
        // not alter a word already set.
        StringTemplate_SetFromBank(words, slot, NextStarter(StarterSpecies(context)), kBankSpeciesNames);
    }
    return 0;
}

s32 ScriptCmd_SetWordPreviousStarterSpecies(ScriptContext *context)
{
    const u8 slot = ScriptContext_ReadByte(context);
    if (StringTemplate *words = Target(context)) {
        StringTemplate_SetFromBank(words, slot, PreviousStarter(StarterSpecies(context)), kBankSpeciesNames);
    }
    return 0;
}

s32 ScriptCmd_SetWordFromBank626(ScriptContext *context)
{
    return SetFromBankValue<626>(context);
}

s32 ScriptCmd_SetWordFromBank630(ScriptContext *context)
{
    return SetFromBankValue<630>(context);
}

s32 ScriptCmd_SetWordFromBank628(ScriptContext *context)
{
    return SetFromBankValue<628>(context);
}

s32 ScriptCmd_SetWordPlaceName(ScriptContext *context)
{
    const u8 slot = ScriptContext_ReadByte(context);
    const u16 mapId = ScriptContext_ReadValue(context);
    StringTemplate *words = Target(context);
    if (words == nullptr) {
        return 0;
    }
    // The extra code is for the terminator, giving 23 in all for 22 characters.
    String *name = String_New(kPlaceNameLength + 1, words->heapId);
    if (name == nullptr) {
        return 0;
    }
    // The name is loaded into a roomier string first so that the cut happens in CopyCodes and not
    // in the loader. If this string cannot be made, the slot is set from the unfilled name.
    String *whole = String_New(kPlaceNameReadLength, words->heapId);
    if (whole != nullptr) {
        MapHeader_LoadPlaceName(mapId, words->heapId, whole);
        // A longer name is cut to the 22 characters the slot's callers expect.
        CopyCodes(name, String_GetChars(whole), std::min(String_GetLength(whole), kPlaceNameLength));
        String_Free(whole);
    }
    // The name is freed straight after this, so the slot must end up with its own copy of the
    // text.
    StringTemplate_SetSlot(words, slot, name, nullptr);
    String_Free(name);
    return 0;
}

s32 ScriptCmd_SetWordBerryName(ScriptContext *context)
{
    const u8 slot = ScriptContext_ReadByte(context);
    const u16 item = ScriptContext_ReadValue(context);
    ScriptContext_ReadValue(context); // not used
    StringTemplate *words = Target(context);
    if (words == nullptr) {
        return 0;
    }
    // This must come before the subtraction below, which would wrap to a huge entry number for a
    // smaller item. The first berry gives entry 0 and the one after it entry 1.
    if (item < ITEM_BERRY_FIRST) {
        SetEmpty(words, slot); // no berry below the first
        return 0;
    }
    StringTemplate_SetFromBank(words, slot, item - ITEM_BERRY_FIRST, kBankBerryNames);
    return 0;
}

s32 ScriptCmd_SetWordFromBank202(ScriptContext *context)
{
    return SetFromBankValue<202>(context);
}

s32 ScriptCmd_SetWordPartyMoveName(ScriptContext *context)
{
    const u8 slot = ScriptContext_ReadByte(context);
    const u16 partySlot = ScriptContext_ReadValue(context);
    const u16 moveSlot = ScriptContext_ReadValue(context);
    StringTemplate *words = Target(context);
    if (words == nullptr) {
        return 0;
    }
    const CreatureRecord *creature = PartyCreature(context, partySlot);
    // The move slot is added to CREATURE_VALUE_MOVE_1 below, so a slot of 4 or more would read
    // some other value of the creature. Slots 0 to 3 reach its four moves.
    if (creature == nullptr || moveSlot >= kMoveSlots) {
        SetEmpty(words, slot);
        return 0;
    }
    const u32 move = Creature_GetValue(creature, CREATURE_VALUE_MOVE_1 + moveSlot, nullptr);
    StringTemplate_SetFromBank(words, slot, move, kBankMoveNames);
    return 0;
}

s32 ScriptCmd_SetWordRibbonName(ScriptContext *context)
{
    const u8 slot = ScriptContext_ReadByte(context);
    const u16 ribbon = ScriptContext_ReadValue(context);
    StringTemplate *words = Target(context);
    if (words == nullptr) {
        return 0;
    }
    // Checked before the table is read, as the ribbon number comes straight from the script.
    if (!Ribbon_IsValid(ribbon)) {
        SetEmpty(words, slot);
        return 0;
    }
    // The table does not hold the name itself but the number of its entry in RIBBON_NAME_BANK.
    StringTemplate_SetFromBank(words, slot, Ribbon_GetTableValue(ribbon, RIBBON_COLUMN_NAME), RIBBON_NAME_BANK);
    return 0;
}

s32 ScriptCmd_SetWordBoxNickname(ScriptContext *context)
{
    const u8 slot = ScriptContext_ReadByte(context);
    const u16 position = ScriptContext_ReadValue(context);
    StringTemplate *words = Target(context);
    if (words == nullptr) {
        return 0;
    }
    // One operand covers all boxes, counted box after box: position BOX_STORAGE_SLOT_COUNT + 4
    // means box 1, place 4.
    const u32 box = position / BOX_STORAGE_SLOT_COUNT;
    SaveData *save = ScriptContext_GetSaveData(context);
    auto *boxes = save != nullptr ? static_cast<BoxStorage *>(SaveData_GetBoxStorage(save)) : nullptr;
    // Only the box needs a check, because the remainder used for the place is always below
    // BOX_STORAGE_SLOT_COUNT.
    if (boxes == nullptr || box >= BOX_STORAGE_BOX_COUNT) {
        SetEmpty(words, slot);
        return 0;
    }
    StringTemplate_SetNickname(words, slot,
        BoxStorage_GetCreature(boxes, static_cast<s32>(box), position % BOX_STORAGE_SLOT_COUNT));
    return 0;
}

s32 ScriptCmd_SetWordFromBank386(ScriptContext *context)
{
    return SetFromBankValue<386>(context);
}

s32 ScriptCmd_SetWordExtraName(ScriptContext *context)
{
    const u8 slot = ScriptContext_ReadByte(context);
    StringTemplate *words = Target(context);
    if (words == nullptr || ScriptContext_GetSaveData(context) == nullptr) {
        return 0;
    }
    const u16 *chars = MiscData_GetExtraNameChars(SaveData_GetMiscDataConst(ScriptContext_GetSaveData(context)));
    // Built in a string of its own, not in scratch, and freed once the slot is set. When it cannot
    // be made, the slot keeps its earlier word.
    String *name = String_New(kExtraNameLength + 1, words->heapId);
    if (name == nullptr) {
        return 0;
    }
    CopyCodes(name, chars, kExtraNameLength);
    StringTemplate_SetSlot(words, slot, name, nullptr);
    String_Free(name);
    return 0;
}

s32 ScriptCmd_SetWordFromBank388(ScriptContext *context)
{
    // The helper's own return value of 0 is dropped, so the script yields even when there was no
    // template to fill.
    SetFromBankValue<388>(context);
    return 1; // this one yields a frame
}

s32 ScriptCmd_SetWordPaddedNumber(ScriptContext *context)
{
    const u8 slot = ScriptContext_ReadByte(context);
    const u16 number = ScriptContext_ReadValue(context);
    const u8 padding = ScriptContext_ReadByte(context);
    const u8 digits = ScriptContext_ReadByte(context);
    // With number 25, padding 1 and digits 4, the count passed to the formatter is 4; with padding
    // 0 it is 2, whatever digits says.
    return SetNumberWord(context, slot, number, padding, digits);
}

s32 ScriptCmd_SetWordFromBank12(ScriptContext *context)
{
    const u8 slot = ScriptContext_ReadByte(context);
    const u16 entry = ScriptContext_ReadValue(context);
    if (StringTemplate *words = Target(context)) {
        // Scripts count these entries from 1, so 1 takes entry 0. The cast makes 0 wrap to
        // 0xFFFFFFFF, far past the entries of the bank.
        StringTemplate_SetFromBank(words, slot, static_cast<u32>(entry) - 1, 12); // 0 names no entry
    }
    return 0;
}

s32 ScriptCmd_SetWordFromBank551(ScriptContext *context)
{
    const u8 slot = ScriptContext_ReadByte(context);
    const u16 entry = ScriptContext_ReadValue(context);
    if (StringTemplate *words = Target(context)) {
        // Only the low byte chooses the entry: 0x0105 takes entry 5, the same as 0x0005.
        StringTemplate_SetFromBank(words, slot, entry & 0xFF, 551);
    }
    return 0;
}

s32 ScriptCmd_SetWordFromBank618(ScriptContext *context)
{
    return SetFromBankValue<618>(context);
}

s32 ScriptCmd_SetWordLongNumber(ScriptContext *context)
{
    const u8 slot = ScriptContext_ReadByte(context);
    // Read as a full 32-bit operand, where ScriptCmd_SetWordPaddedNumber takes a 16-bit value; the
    // two commands differ in nothing else.
    const u32 number = ScriptContext_ReadU32(context);
    const u8 padding = ScriptContext_ReadByte(context);
    const u8 digits = ScriptContext_ReadByte(context);
    return SetNumberWord(context, slot, number, padding, digits);
}

s32 ScriptCmd_SetWordFromBank624(ScriptContext *context)
{
    return SetFromBankValue<624>(context);
}

s32 ScriptCmd_SetWordFromBank393(ScriptContext *context)
{
    return SetFromBankValue<393>(context);
}

s32 ScriptCmd_SetWordItemNamePlural(ScriptContext *context)
{
    return SetFromBankValue<394>(context);
}

s32 ScriptCmd_SetWordFromBank627(ScriptContext *context)
{
    return SetFromBankValue<627>(context);
}

s32 ScriptCmd_SetWordFromBank631(ScriptContext *context)
{
    return SetFromBankValue<631>(context);
}

s32 ScriptCmd_SetWordFromBank629(ScriptContext *context)
{
    return SetFromBankValue<629>(context);
}

s32 ScriptCmd_SetWordFromBank413(ScriptContext *context)
{
    const u8 slot = ScriptContext_ReadByte(context);
    const u16 entry = ScriptContext_ReadValue(context);
    // The operands have the same layout as in ScriptCmd_SetWordSpeciesName, so these bytes must be
    // stepped over here as well; only the bank differs.
    ScriptContext_ReadU16(context); // grammatical attributes, not used
    ScriptContext_ReadByte(context);
    if (StringTemplate *words = Target(context)) {
        StringTemplate_SetFromBank(words, slot, entry, kBankSpeciesWords);
    }
    return 0;
}

s32 ScriptCmd_SetWordPreviousStarterFromBank413(ScriptContext *context)
{
    const u8 slot = ScriptContext_ReadByte(context);
    if (StringTemplate *words = Target(context)) {
        // Uses the same ring as the species name command but takes the entry from bank 413, so the
        // two banks must both be numbered by species.
        StringTemplate_SetFromBank(words, slot, PreviousStarter(StarterSpecies(context)), kBankSpeciesWords);
    }
    return 0;
}

s32 ScriptCmd_SetWordFromBank387(ScriptContext *context)
{
    return SetFromBankValue<387>(context);
}

s32 ScriptCmd_SetWordFromBank620(ScriptContext *context)
{
    // This is the bank that kBankTrainerClasses names; here the script gives the entry, while
    // ScriptCmd_SetWordPlayerTrainerClass works it out from the player.
    return SetFromBankValue<620>(context);
}

s32 ScriptCmd_SetWordFromBank13(ScriptContext *context)
{
    const u8 slot = ScriptContext_ReadByte(context);
    const u16 entry = ScriptContext_ReadValue(context);
    if (StringTemplate *words = Target(context)) {
        // Entries are shifted by one as for bank 12: a script's 5 takes entry 4.
        StringTemplate_SetFromBank(words, slot, static_cast<u32>(entry) - 1, 13); // 0 names no entry
    }
    return 0;
}

s32 ScriptCmd_CapitalizeWord(ScriptContext *context)
{
    const u8 slot = ScriptContext_ReadByte(context);
    if (StringTemplate *words = Target(context)) {
        // Works on the word already in the slot, so it must come after the command that fills the
        // slot and before the message is printed.
        StringTemplate_CapitalizeSlot(words, slot);
    }
    return 0;
}

s32 ScriptCmd_SetWordFromBank361(ScriptContext *context)
{
    const u8 slot = ScriptContext_ReadByte(context);
    const u8 kind = ScriptContext_ReadByte(context);
    if (StringTemplate *words = Target(context)) {
        // Kinds from 1 up are offset by 115, so 1 gives entry 116 and 5 gives 120. Kind 0 is a
        // special case that gives 121, the same entry as kind 6.
        StringTemplate_SetFromBank(words, slot, kind == 0 ? 121u : kind + 115u, 361);
    }
    return 0;
}

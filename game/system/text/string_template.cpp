/*
 * Fills numbered text slots from many sources and expands messages that refer to them. Most
 * setters follow one path: check the template, clear its shared scratch string, let a message
 * bank, formatter or record fill it, then copy it into the slot through StringTemplate_SetSlot.
 * StringTemplate_Format later walks a message and puts slot texts in place of its placeholders.
 * The order of use is therefore create, set the slots, format, free. A slot keeps its text until
 * it is set again or cleared, so a setter that returns early leaves the previous text to be shown.
 */
#include "game/system/text/string_template.h"

#include "game/data/creature/box_creature.h"
#include "game/data/storage/box_storage.h"
#include "game/data/trainers/trainer_groups.h"
#include "game/data/world/location_id.h"
#include "game/party/country_table.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/records/misc_data.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/phrase.h"

#include <cstring>

namespace {

// Counted in 16-bit codes, not bytes. StoreChars stops here when a player or rival name fills all
// 8 codes and has no terminator.
constexpr u32 kTrainerNameLength = 8;
// Counted in bytes, since it is added to a u8 pointer.
constexpr u32 kRecordNameOffset = 20;
// Room for 63 codes in the temporary string of StringTemplate_SetGroupMemberName, whatever
// capacity the template's slots have.
constexpr u32 kGroupNameCapacity = 64;

// Bank numbers within ARCHIVE_ID_MESSAGES. They are passed on unchanged as bank ids, so altering a
// value makes its setters read another bank's texts.
enum TemplateBank : u32 {
    BANK_CONTEST_NAMES = 204,
    BANK_CHOICE_WORDS = 213,
    BANK_361 = 361,
    BANK_ITEM_NAMES = 392,
    BANK_ITEM_NAMES_PLURAL = 394,
    BANK_SPECIES_WORDS = 413,
    BANK_MONTH_NAMES = 414,
    BANK_PLACE_NAMES = 433,
    BANK_SPECIAL_PLACE_NAMES = 434,
    BANK_EVENT_PLACE_NAMES = 435,
    BANK_PLAYER_GENDER_WORDS = 553,
    BANK_619 = 619,
    BANK_COUNTRY_NAMES = 694,
};

// The entries that stand in for a place that has no name of its own.
constexpr u32 kDistantPlaceEntry = 2;
// An entry of BANK_EVENT_PLACE_NAMES, while the constant above is an entry of
// BANK_SPECIAL_PLACE_NAMES; each makes sense only with its own bank.
constexpr u32 kNoPlaceEntry = 12;

// A count of 0 is refused like null: StringTemplate_NewEx never makes such a template, and
// StringTemplate_Free zeroes the count before it releases the record.
bool IsTemplateValid(const StringTemplate *stringTemplate)
{
    if (stringTemplate == nullptr || stringTemplate->slotCount == 0) {
        Debug_AssertFailed();
        return false;
    }
    return true;
}

// Last step of the setters that build their text in scratch. The null attributes leave the slot's
// stored value as it was, and the slot gets its own copy, so the next setter can reuse scratch at
// once.
void StoreScratch(StringTemplate *stringTemplate, u32 slot)
{
    StringTemplate_SetSlot(stringTemplate, slot, stringTemplate->scratch, nullptr);
}

// Copies at most maxLength codes of a name that may lack its terminator;
// memcpy because records and save blocks give no alignment.
void StoreChars(StringTemplate *stringTemplate, u32 slot, const void *chars, u32 maxLength)
{
    // Clearing comes first because the codes below are appended; otherwise the previous setter's
    // text would stay in front. Null chars skips the loop and so stores an empty text.
    String *scratch = stringTemplate->scratch;
    String_Clear(scratch);
    if (chars != nullptr) {
        const u8 *bytes = static_cast<const u8 *>(chars);
        // Ends at maxLength or at 0xFFFF, whichever comes first. With maxLength 8, a name of 5
        // codes and a terminator has 6 codes read and 5 appended.
        for (u32 i = 0; i < maxLength; i++) {
            u16 code;
            std::memcpy(&code, bytes + i * sizeof(u16), sizeof code);
            if (code == CHAR_END) {
                break;
            }
            String_AppendChar(scratch, code);
        }
    }
    StoreScratch(stringTemplate, slot);
}

// Gives the limit for checking a place entry before a bank is chosen. The count is asked for by
// bank id, so no loader has to be opened and released.
u32 GetBankCount(u32 bank)
{
    return MessageLoader_GetCountById(ARCHIVE_ID_MESSAGES, bank);
}

} // namespace

StringTemplate *StringTemplate_New(u32 heapId)
{
    return StringTemplate_NewEx(STRING_TEMPLATE_DEFAULT_SLOTS, STRING_TEMPLATE_DEFAULT_CAPACITY, heapId);
}

StringTemplate *StringTemplate_NewEx(u32 slotCount, u32 slotCapacity, u32 heapId)
{
    // A capacity above 0xFFFF passes this test, but String_New then returns null and the call ends
    // in the same cleanup as a full heap.
    if (slotCount == 0 || slotCapacity == 0) {
        Debug_AssertFailed();
        return nullptr;
    }
    auto *stringTemplate = static_cast<StringTemplate *>(Heap_AllocFromTail(heapId, sizeof(StringTemplate)));
    if (stringTemplate == nullptr) {
        return nullptr;
    }
    // Set before the slots are built, because StringTemplate_Free walks the slots by this count
    // when a later allocation fails.
    stringTemplate->slotCount = slotCount;
    stringTemplate->heapId = heapId;
    // Starting from null lets the one test below catch both failures: without a scratch string the
    // slot array is not requested and the pointer stays null.
    stringTemplate->slots = nullptr;
    stringTemplate->scratch = String_New(slotCapacity, heapId);
    if (stringTemplate->scratch != nullptr) {
        stringTemplate->slots = static_cast<StringTemplateSlot *>(Heap_AllocFromTail(heapId, slotCount * sizeof(StringTemplateSlot)));
    }
    if (stringTemplate->slots == nullptr) {
        // Undone by hand, since StringTemplate_Free reads slots[0] whenever the count is nonzero
        // and there is no slot array yet.
        if (stringTemplate->scratch != nullptr) {
            String_Free(stringTemplate->scratch);
        }
        Heap_Free(stringTemplate);
        return nullptr;
    }
    // StringTemplate_Free stops at the first null string, so the array must be zeroed before the
    // loop fills it. If the third String_New fails, slots 0 and 1 hold strings and slot 2 is null,
    // and just those two are freed. Attributes start at 0 for the same reason.
    std::memset(stringTemplate->slots, 0, slotCount * sizeof(StringTemplateSlot));
    for (u32 i = 0; i < slotCount; i++) {
        stringTemplate->slots[i].string = String_New(slotCapacity, heapId);
        if (stringTemplate->slots[i].string == nullptr) {
            StringTemplate_Free(stringTemplate);
            return nullptr;
        }
    }
    return stringTemplate;
}

// Releases the slot strings before the array that points to them, and the record last, because
// each pointer is read from a block that is still held. It also takes the half-built template that
// StringTemplate_NewEx gives up on.
void StringTemplate_Free(StringTemplate *stringTemplate)
{
    if (stringTemplate == nullptr) {
        Debug_AssertFailed();
        return;
    }
    if (stringTemplate->slotCount == 0) {
        Debug_AssertFailed();
    }
    for (u32 i = 0; i < stringTemplate->slotCount && stringTemplate->slots[i].string != nullptr; i++) {
        String_Free(stringTemplate->slots[i].string);
    }
    if (stringTemplate->slots != nullptr) {
        Heap_Free(stringTemplate->slots);
    }
    if (stringTemplate->scratch != nullptr) {
        String_Free(stringTemplate->scratch);
    }
    // Has to stay ahead of the Heap_Free below, after which the record may no longer be written.
    stringTemplate->slotCount = 0;
    Heap_Free(stringTemplate);
}

// Every setter that stores a text ends here, so the slot number is checked in this one place for
// all of them. A refused slot changes neither text nor attributes.
void StringTemplate_SetSlot(StringTemplate *stringTemplate, u32 slot, const String *string, const u32 *attributes)
{
    if (!IsTemplateValid(stringTemplate)) {
        return;
    }
    if (slot >= stringTemplate->slotCount) {
        Debug_AssertFailed();
        return;
    }
    // Null means keep the value of an earlier call, not reset it to 0.
    if (attributes != nullptr) {
        stringTemplate->slots[slot].attributes = *attributes;
    }
    // The codes go into the slot's own buffer, so the caller still owns string and may free it
    // right after. A string that fails its check leaves the old text in place.
    String_Copy(stringTemplate->slots[slot].string, string);
}

void StringTemplate_SetStringWithAttributes(StringTemplate *stringTemplate, u32 slot, const String *string, u32 a, u32 b, u32 c)
{
    StringTemplate_SetSlot(stringTemplate, slot, string, nullptr);
}

// Empties the texts only; the attributes and the buffers remain, so the template can be filled
// again for the next message.
void StringTemplate_ClearAllSlots(StringTemplate *stringTemplate)
{
    if (!IsTemplateValid(stringTemplate)) {
        return;
    }
    for (u32 i = 0; i < stringTemplate->slotCount; i++) {
        String_Clear(stringTemplate->slots[i].string);
    }
}

void StringTemplate_CapitalizeSlot(StringTemplate *stringTemplate, u32 slot)
{
    if (!IsTemplateValid(stringTemplate)) {
        return;
    }
    if (slot >= stringTemplate->slotCount) {
        Debug_AssertFailed();
        return;
    }
    // Works on the slot's copy, so the source of the name is untouched. The next setter on this
    // slot overwrites the result, so this call belongs after the setter and before
    // StringTemplate_Format.
    String_UppercaseAt(stringTemplate->slots[slot].string, 0);
}

// Goes through source once. Inserted slot text is not scanned again, so a placeholder inside a
// slot is not expanded. destination and source must be different strings, because the destination
// is cleared before the source is read.
void StringTemplate_Format(const StringTemplate *stringTemplate, String *destination, const String *source)
{
    if (!IsTemplateValid(stringTemplate) || !String_AssertValid(destination) || !String_AssertValid(source)) {
        return;
    }
    String_Clear(destination);
    const u16 *p = String_GetChars(source);
    // The limit comes from the stored length, which lets TextControl_GetSpan refuse a sequence
    // whose argument count runs past the text.
    const u16 *end = p + String_GetLength(source);
    while (p < end) {
        if (*p != CHAR_CONTROL) {
            String_AppendChar(destination, *p++);
            continue;
        }
        // The span covers the whole sequence: 0xFFFE, code, 1, 2 gives 3 + 1 = 4, and argument 0
        // names slot 2. A span of 0 gives no distance to advance by, so the walk has to stop; what
        // was expanded up to there stays in destination.
        u32 span = TextControl_GetSpan(p, end);
        if (span == 0) {
            Debug_AssertFailed();
            return;
        }
        // Printer commands are carried over with header and arguments for the code that prints the
        // text. Copying by span also keeps an argument that happens to equal 0xFFFE from being
        // taken for the start of a new sequence.
        if (!TextControl_IsPlaceholder(p)) {
            for (u32 i = 0; i < span; i++) {
                String_AppendChar(destination, p[i]);
            }
        } else if (p[2] == 0 || TextControl_GetArg(p, 0) >= stringTemplate->slotCount) {
            // A placeholder without arguments, or with a slot number past the last, adds nothing,
            // and the rest of the message is still expanded. Reading p[2] is within bounds because
            // a nonzero span covers at least the three header codes.
            Debug_AssertFailed();
        } else {
            String_ConcatUnpacking(destination, stringTemplate->slots[TextControl_GetArg(p, 0)].string);
        }
        // Shared by all three branches: a dropped placeholder must be stepped over too, or the
        // loop would meet it again without end.
        p += span;
    }
}

MessageLoader *StringTemplate_OpenMessageBank(u32 bank, u32 heapId)
{
    return MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, bank, heapId);
}

void StringTemplate_SetFromBank(StringTemplate *stringTemplate, u32 slot, u32 entry, u32 bank)
{
    if (!IsTemplateValid(stringTemplate)) {
        return;
    }
    // Opened and released within the call from the template's own heap, so that heap needs spare
    // room while setters run, not just when the template is made.
    MessageLoader *loader = StringTemplate_OpenMessageBank(bank, stringTemplate->heapId);
    if (loader == nullptr) {
        return;
    }
    // Without this, an entry that cannot be read would store whatever the previous setter left in
    // scratch.
    String_Clear(stringTemplate->scratch);
    MessageLoader_GetString(loader, entry, stringTemplate->scratch);
    StoreScratch(stringTemplate, slot);
    // Reached even when StoreScratch refuses the slot number, so the loader is released on every
    // path that opened it.
    MessageLoader_Free(loader);
}

// clang-format off
void StringTemplate_SetFromBank12(StringTemplate *t, u32 slot, u32 entry) { StringTemplate_SetFromBank(t, slot, entry, 12); }
// These one-line setters fix only the bank; the checks, the loading and the handling of failures
// are those of StringTemplate_SetFromBank.
void StringTemplate_SetFromBank13(StringTemplate *t, u32 slot, u32 entry) { StringTemplate_SetFromBank(t, slot, entry, 13); }
void StringTemplate_SetFromBank21(StringTemplate *t, u32 slot, u32 entry) { StringTemplate_SetFromBank(t, slot, entry, 21); }
void StringTemplate_SetFromBank202(StringTemplate *t, u32 slot, u32 entry) { StringTemplate_SetFromBank(t, slot, entry, 202); }
void StringTemplate_SetContestTypeName(StringTemplate *t, u32 slot, u32 entry) { StringTemplate_SetFromBank(t, slot, entry, BANK_CONTEST_NAMES); }
// Reads the same bank as the type names and adds no offset, so entry has to be the number within
// the whole bank.
void StringTemplate_SetContestRankName(StringTemplate *t, u32 slot, u32 entry) { StringTemplate_SetFromBank(t, slot, entry, BANK_CONTEST_NAMES); }
void StringTemplate_SetFromBank207(StringTemplate *t, u32 slot, u32 entry) { StringTemplate_SetFromBank(t, slot, entry, 207); }
void StringTemplate_SetFromBank219(StringTemplate *t, u32 slot, u32 entry) { StringTemplate_SetFromBank(t, slot, entry, 219); }
void StringTemplate_SetFromBank371(StringTemplate *t, u32 slot, u32 entry) { StringTemplate_SetFromBank(t, slot, entry, 371); }
void StringTemplate_SetFromBank378(StringTemplate *t, u32 slot, u32 entry) { StringTemplate_SetFromBank(t, slot, entry, 378); }
void StringTemplate_SetFromBank386(StringTemplate *t, u32 slot, u32 entry) { StringTemplate_SetFromBank(t, slot, entry, 386); }
void StringTemplate_SetFromBank387(StringTemplate *t, u32 slot, u32 entry) { StringTemplate_SetFromBank(t, slot, entry, 387); }
void StringTemplate_SetFromBank388(StringTemplate *t, u32 slot, u32 entry) { StringTemplate_SetFromBank(t, slot, entry, 388); }
void StringTemplate_SetItemName(StringTemplate *t, u32 slot, u32 entry) { StringTemplate_SetFromBank(t, slot, entry, BANK_ITEM_NAMES); }
void StringTemplate_SetFromBank393(StringTemplate *t, u32 slot, u32 entry) { StringTemplate_SetFromBank(t, slot, entry, 393); }
// The plural comes from a bank of its own, not from altering the singular text; the caller picks
// the form by picking the setter.
void StringTemplate_SetItemNamePlural(StringTemplate *t, u32 slot, u32 entry) { StringTemplate_SetFromBank(t, slot, entry, BANK_ITEM_NAMES_PLURAL); }
void StringTemplate_SetFromBank396(StringTemplate *t, u32 slot, u32 entry) { StringTemplate_SetFromBank(t, slot, entry, 396); }
void StringTemplate_SetFromBank457(StringTemplate *t, u32 slot, u32 entry) { StringTemplate_SetFromBank(t, slot, entry, 457); }
void StringTemplate_SetFromBank465(StringTemplate *t, u32 slot, u32 entry) { StringTemplate_SetFromBank(t, slot, entry, 465); }
void StringTemplate_SetFromBank535(StringTemplate *t, u32 slot, u32 entry) { StringTemplate_SetFromBank(t, slot, entry, 535); }
void StringTemplate_SetFromBank551(StringTemplate *t, u32 slot, u32 entry) { StringTemplate_SetFromBank(t, slot, entry, 551); }
void StringTemplate_SetFromBank606(StringTemplate *t, u32 slot, u32 entry) { StringTemplate_SetFromBank(t, slot, entry, 606); }
void StringTemplate_SetFromBank608(StringTemplate *t, u32 slot, u32 entry) { StringTemplate_SetFromBank(t, slot, entry, 608); }
void StringTemplate_SetFromBank610(StringTemplate *t, u32 slot, u32 entry) { StringTemplate_SetFromBank(t, slot, entry, 610); }
void StringTemplate_SetFromBank618(StringTemplate *t, u32 slot, u32 entry) { StringTemplate_SetFromBank(t, slot, entry, 618); }
void StringTemplate_SetFromBank619(StringTemplate *t, u32 slot, u32 entry) { StringTemplate_SetFromBank(t, slot, entry, BANK_619); }
void StringTemplate_SetFromBank620(StringTemplate *t, u32 slot, u32 entry) { StringTemplate_SetFromBank(t, slot, entry, 620); }
void StringTemplate_SetFromBank624(StringTemplate *t, u32 slot, u32 entry) { StringTemplate_SetFromBank(t, slot, entry, 624); }
void StringTemplate_SetFromBank626(StringTemplate *t, u32 slot, u32 entry) { StringTemplate_SetFromBank(t, slot, entry, 626); }
void StringTemplate_SetFromBank627(StringTemplate *t, u32 slot, u32 entry) { StringTemplate_SetFromBank(t, slot, entry, 627); }
void StringTemplate_SetFromBank628(StringTemplate *t, u32 slot, u32 entry) { StringTemplate_SetFromBank(t, slot, entry, 628); }
void StringTemplate_SetFromBank629(StringTemplate *t, u32 slot, u32 entry) { StringTemplate_SetFromBank(t, slot, entry, 629); }
void StringTemplate_SetFromBank630(StringTemplate *t, u32 slot, u32 entry) { StringTemplate_SetFromBank(t, slot, entry, 630); }
void StringTemplate_SetFromBank631(StringTemplate *t, u32 slot, u32 entry) { StringTemplate_SetFromBank(t, slot, entry, 631); }
void StringTemplate_SetFromBank632(StringTemplate *t, u32 slot, u32 entry) { StringTemplate_SetFromBank(t, slot, entry, 632); }
void StringTemplate_SetFromBank633(StringTemplate *t, u32 slot, u32 entry) { StringTemplate_SetFromBank(t, slot, entry, 633); }
void StringTemplate_SetMoveName(StringTemplate *t, u32 slot, u32 entry) { StringTemplate_SetFromBank(t, slot, entry, MESSAGE_BANK_MOVE_NAMES); }
void StringTemplate_SetFromBank649(StringTemplate *t, u32 slot, u32 entry) { StringTemplate_SetFromBank(t, slot, entry, 649); }
void StringTemplate_SetFromBank651(StringTemplate *t, u32 slot, u32 entry) { StringTemplate_SetFromBank(t, slot, entry, 651); }
void StringTemplate_SetFromBank652(StringTemplate *t, u32 slot, u32 entry) { StringTemplate_SetFromBank(t, slot, entry, 652); }
void StringTemplate_SetFromBank663(StringTemplate *t, u32 slot, u32 entry) { StringTemplate_SetFromBank(t, slot, entry, 663); }
void StringTemplate_SetFromBank664(StringTemplate *t, u32 slot, u32 entry) { StringTemplate_SetFromBank(t, slot, entry, 664); }
void StringTemplate_SetFromBank665(StringTemplate *t, u32 slot, u32 entry) { StringTemplate_SetFromBank(t, slot, entry, 665); }
void StringTemplate_SetFromBank666(StringTemplate *t, u32 slot, u32 entry) { StringTemplate_SetFromBank(t, slot, entry, 666); }
void StringTemplate_SetFromBank667(StringTemplate *t, u32 slot, u32 entry) { StringTemplate_SetFromBank(t, slot, entry, 667); }
void StringTemplate_SetFromBank668(StringTemplate *t, u32 slot, u32 entry) { StringTemplate_SetFromBank(t, slot, entry, 668); }
void StringTemplate_SetCountryName(StringTemplate *t, u32 slot, u32 entry) { StringTemplate_SetFromBank(t, slot, entry, BANK_COUNTRY_NAMES); }
// clang-format on

void StringTemplate_SetNumber(StringTemplate *stringTemplate, u32 slot, s32 value, u32 digits, u32 fillMode, int halfWidth)
{
    // Needed here although StringTemplate_SetSlot checks again, because scratch is read from the
    // template before that call.
    if (!IsTemplateValid(stringTemplate)) {
        return;
    }
    String_Clear(stringTemplate->scratch);
    String_FormatInt(stringTemplate->scratch, value, digits, fillMode, halfWidth);
    StoreScratch(stringTemplate, slot);
}

// A null trainerInfo returns without a failed check, and the slot keeps its text.
void StringTemplate_SetPlayerName(StringTemplate *stringTemplate, u32 slot, const TrainerInfo *trainerInfo)
{
    if (IsTemplateValid(stringTemplate) && trainerInfo != nullptr) {
        StoreChars(stringTemplate, slot, TrainerInfo_GetNameChars(trainerInfo), kTrainerNameLength);
    }
}

void StringTemplate_SetRivalName(StringTemplate *stringTemplate, u32 slot, const SaveData *saveData)
{
    if (IsTemplateValid(stringTemplate) && saveData != nullptr) {
        const MiscData *misc = SaveData_GetMiscDataConst(saveData);
        StoreChars(stringTemplate, slot, MiscData_GetRivalNameChars(misc), kTrainerNameLength);
    }
}

void StringTemplate_SetPlayerGenderWord(StringTemplate *stringTemplate, u32 slot, const SaveData *saveData)
{
    if (saveData == nullptr) {
        Debug_AssertFailed();
        return;
    }
    // The cast is there because the accessor takes a non-const SaveData; the result is only read.
    const TrainerInfo *info = SaveData_GetTrainerInfo(const_cast<SaveData *>(saveData));
    // The entries run opposite to the gender value: gender 0 takes entry 1, and any other value
    // takes entry 0.
    StringTemplate_SetFromBank(stringTemplate, slot, TrainerInfo_GetGender(info) == 0 ? 1 : 0, BANK_PLAYER_GENDER_WORDS);
}

void StringTemplate_SetSpeciesName(StringTemplate *stringTemplate, u32 slot, const BoxCreatureRecord *creature)
{
    // Species comes back as the return value, so no output is passed. Text fields such as the
    // nickname are given a String as third argument instead, and their return value is ignored.
    u32 species = BoxCreature_GetValue(creature, CREATURE_FIELD_SPECIES, nullptr);
    StringTemplate_SetFromBank(stringTemplate, slot, species, MESSAGE_BANK_SPECIES_NAMES);
}

void StringTemplate_SetCreatureSpeciesWord(StringTemplate *stringTemplate, u32 slot, const BoxCreatureRecord *creature)
{
    StringTemplate_SetSpeciesWord(stringTemplate, slot, BoxCreature_GetValue(creature, CREATURE_FIELD_SPECIES, nullptr));
}

// Takes the same species number as StringTemplate_SetSpeciesName but reads another bank.
void StringTemplate_SetSpeciesWord(StringTemplate *stringTemplate, u32 slot, u32 species)
{
    StringTemplate_SetFromBank(stringTemplate, slot, species, BANK_SPECIES_WORDS);
}

// The text comes from the creature's record, not from a bank. The template check must come first,
// because scratch is handed over as the output string.
void StringTemplate_SetNickname(StringTemplate *stringTemplate, u32 slot, const BoxCreatureRecord *creature)
{
    if (!IsTemplateValid(stringTemplate)) {
        return;
    }
    String_Clear(stringTemplate->scratch);
    BoxCreature_GetValue(creature, CREATURE_FIELD_NICKNAME, stringTemplate->scratch);
    StoreScratch(stringTemplate, slot);
}

void StringTemplate_SetOriginalTrainerName(StringTemplate *stringTemplate, u32 slot, const BoxCreatureRecord *creature)
{
    if (!IsTemplateValid(stringTemplate)) {
        return;
    }
    String_Clear(stringTemplate->scratch);
    BoxCreature_GetValue(creature, CREATURE_FIELD_ORIGINAL_TRAINER_NAME, stringTemplate->scratch);
    StoreScratch(stringTemplate, slot);
}

void StringTemplate_SetLocationName(StringTemplate *stringTemplate, u32 slot, u32 placeId)
{
    if (placeId == 0 || placeId >= GetBankCount(BANK_PLACE_NAMES)) {
        StringTemplate_SetFromBank(stringTemplate, slot, kDistantPlaceEntry, BANK_SPECIAL_PLACE_NAMES);
        return;
    }
    StringTemplate_SetFromBank(stringTemplate, slot, placeId, BANK_PLACE_NAMES);
}

void StringTemplate_SetMetLocationName(StringTemplate *stringTemplate, u32 slot, u32 locationId)
{
    // Indexed by range: 0 gives bank 433, 1 gives 435 and 2 gives 434. This is not numeric order,
    // so the rows must not be sorted.
    static const u32 kRangeBanks[] = { BANK_PLACE_NAMES, BANK_EVENT_PLACE_NAMES, BANK_SPECIAL_PLACE_NAMES };
    u32 range = LocationId_GetRange(locationId);
    u32 entry = LocationId_GetIndexInRange(locationId);
    // Ranges of 3 and up share the last bank, which also keeps the index inside the table.
    u32 bank = kRangeBanks[range < 3 ? range : 2];
    if (entry < GetBankCount(bank) && !(range == 0 && entry == 0)) {
        StringTemplate_SetFromBank(stringTemplate, slot, entry, bank);
    } else if (locationId == 0) {
        StringTemplate_SetFromBank(stringTemplate, slot, kNoPlaceEntry, BANK_EVENT_PLACE_NAMES);
    } else {
        StringTemplate_SetFromBank(stringTemplate, slot, kDistantPlaceEntry, BANK_SPECIAL_PLACE_NAMES);
    }
}

void StringTemplate_SetMonthName(StringTemplate *stringTemplate, u32 slot, u32 month)
{
    // Months count from 1 and entries from 0, so month 12 reads entry 11. Months 0 and 13 both
    // become 1 and read entry 0; without the reset, month 0 would wrap to a huge unsigned entry.
    if (month == 0 || month > 12) {
        month = 1;
    }
    StringTemplate_SetFromBank(stringTemplate, slot, month - 1, BANK_MONTH_NAMES);
}

void StringTemplate_SetRegionName(StringTemplate *stringTemplate, u32 slot, u32 country, u32 region)
{
    // Only the countries with a row of their own have region names: for
    // the others the bank search answers row 0's, the country names. A
    // region past its country's count names nothing.
    if (CountryTable_FindCountry(country) == 0) {
        return;
    }
    // The limit is exclusive: a limit of 5 lets regions 1 to 4 through. The region is itself the
    // entry number, with nothing subtracted.
    if (region != 0 && region < CountryTable_GetRegionLimit(country)) {
        StringTemplate_SetFromBank(stringTemplate, slot, region, CountryTable_GetRegionBankByCountry(country));
    }
}

// The phrase code writes the word straight into scratch, so no message bank is chosen here.
void StringTemplate_SetPhraseWord(StringTemplate *stringTemplate, u32 slot, u16 wordId)
{
    if (!IsTemplateValid(stringTemplate)) {
        return;
    }
    String_Clear(stringTemplate->scratch);
    PhraseWord_GetText(wordId, stringTemplate->scratch);
    StoreScratch(stringTemplate, slot);
}

void StringTemplate_SetFromBank619ByRecord(StringTemplate *stringTemplate, u32 slot, const void *record)
{
    if (record == nullptr) {
        Debug_AssertFailed();
        return;
    }
    // The entry is one unsigned byte, so it lies between 0 and 255.
    StringTemplate_SetFromBank(stringTemplate, slot, static_cast<const u8 *>(record)[1], BANK_619);
}

void StringTemplate_SetRecordName(StringTemplate *stringTemplate, u32 slot, const void *record)
{
    // A null record is passed over quietly here, while StringTemplate_SetFromBank619ByRecord
    // treats it as a failed check.
    if (!IsTemplateValid(stringTemplate) || record == nullptr) {
        return;
    }
    // The record gives no length; a name is never longer than a slot.
    StoreChars(stringTemplate, slot, static_cast<const u8 *>(record) + kRecordNameOffset, stringTemplate->scratch->capacity);
}

void StringTemplate_SetBank213Choice(StringTemplate *stringTemplate, u32 slot, u32 choice)
{
    if (choice == 0 || choice == 1) {
        // Choice 0 reads entry 68 and choice 1 reads entry 69.
        StringTemplate_SetFromBank(stringTemplate, slot, 68 + choice, BANK_CHOICE_WORDS);
    } else if (IsTemplateValid(stringTemplate)) {
        // Any other choice blanks the slot. The check before it is needed because StoreChars uses
        // scratch without testing the template.
        StoreChars(stringTemplate, slot, nullptr, 0);
    }
}

void StringTemplate_SetBank361Word(StringTemplate *stringTemplate, u32 slot, u32 n)
{
    if (n > 5) {
        Debug_AssertFailed();
        return;
    }
    // n from 1 to 5 gives entries 116 to 120, so 3 reads 118; n of 0 has its entry after them, at
    // 121.
    StringTemplate_SetFromBank(stringTemplate, slot, n == 0 ? 121 : n + 115, BANK_361);
}

// box goes to BoxStorage_GetBoxName as given, with no range check here.
void StringTemplate_SetBoxName(StringTemplate *stringTemplate, u32 slot, const BoxStorage *boxStorage, s32 box)
{
    if (!IsTemplateValid(stringTemplate)) {
        return;
    }
    String_Clear(stringTemplate->scratch);
    BoxStorage_GetBoxName(boxStorage, box, stringTemplate->scratch);
    StoreScratch(stringTemplate, slot);
}

void StringTemplate_SetGroupMemberName(StringTemplate *stringTemplate, const SaveData *saveData, u32 group, u32 slot, u32 member)
{
    if (!IsTemplateValid(stringTemplate) || saveData == nullptr) {
        return;
    }
    const TrainerGroups *groups = SaveData_GetTrainerGroups(const_cast<SaveData *>(saveData));
    // A null name leaves the slot as it was rather than blanking it.
    const u16 *name = TrainerGroups_GetNameChars(groups, group, member);
    if (name == nullptr) {
        return;
    }
    // A string of its own, so scratch is left alone by this setter. If the heap has no room, the
    // slot keeps its text.
    String *temp = String_New(kGroupNameCapacity, stringTemplate->heapId);
    if (temp == nullptr) {
        return;
    }
    String_CopyCharsN(temp, name, TRAINER_GROUP_NAME_LENGTH);
    // The slot takes a copy, so temp can be freed next, whether or not the slot number was
    // accepted.
    StringTemplate_SetSlot(stringTemplate, slot, temp, nullptr);
    String_Free(temp);
}

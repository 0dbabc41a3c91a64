/*
 * Declares a reusable set of text slots together with the calls that fill and expand it. A caller
 * makes a template, sets the slots that a message refers to, expands the message into a String of
 * its own and at last frees the template, which owns its slot strings and scratch. Most setters
 * share the one scratch string, so its content lasts only until the next of them runs. Slot texts
 * stay from one message to the next until they are overwritten or cleared.
 */
#pragma once
// String templates: numbered slot strings filled by typed setters (names,
// numbers, words) and expanded into messages, where each placeholder
// control sequence is replaced by the text of the slot its argument 0 names.
#include "game/system/text/string.h"
#include "zul/types.h"

// Forward declarations are enough, since these types appear below only behind pointers; users of
// templates need not include their headers.
struct BoxCreatureRecord;
struct BoxStorage;
struct MessageLoader;
struct SaveData;
struct TrainerInfo;

// One replaceable text. Its index in the slot array is the number that a placeholder gives.
struct StringTemplateSlot {
    u32 attributes; // stored for callers, not used by the expansion
    // Owned by the template. Setters copy into this buffer and never replace the pointer, so it
    // stays the same until StringTemplate_Free.
    String *string;
};

struct StringTemplate {
    // Fixed at creation and at least 1 in a live template; slot numbers run from 0 to slotCount -
    // 1.
    u32 slotCount;
    // Kept after creation because the setters also take their message loaders and temporary
    // strings from this heap.
    u32 heapId;
    // An array of slotCount elements in a heap block separate from this record.
    StringTemplateSlot *slots;
    String *scratch; // where setters build a text before copying it in
};

// Gives slot numbers 0 to 7.
inline constexpr u32 STRING_TEMPLATE_DEFAULT_SLOTS = 8;
// A String holds one code less than its capacity, so a default slot takes at most 31 codes.
inline constexpr u32 STRING_TEMPLATE_DEFAULT_CAPACITY = 32;

// 8 slots of capacity 32.
StringTemplate *StringTemplate_New(u32 heapId);
// Null for a count or capacity of 0 (failed check) or when any part cannot
// be allocated; nothing made so far is left allocated then.
StringTemplate *StringTemplate_NewEx(u32 slotCount, u32 slotCapacity, u32 heapId);
// Null is a failed check. Slot strings and scratch go with the template, so pointers to them must
// not be used afterwards.
void StringTemplate_Free(StringTemplate *stringTemplate);
// attributes may be null; otherwise it points to a single u32 that is copied into the slot. A slot
// number at or past slotCount is a failed check.
void StringTemplate_SetSlot(StringTemplate *stringTemplate, u32 slot, const String *string, const u32 *attributes);
void StringTemplate_SetStringWithAttributes(StringTemplate *stringTemplate, u32 slot, const String *string, u32 a, u32 b, u32 c);
void StringTemplate_ClearAllSlots(StringTemplate *stringTemplate);
// Affects only the first code of the text now in the slot, so set the slot first.
void StringTemplate_CapitalizeSlot(StringTemplate *stringTemplate, u32 slot);
// Codes that no longer fit in the destination are dropped; a control
// sequence cut off by the source's end ends the expansion.
void StringTemplate_Format(const StringTemplate *stringTemplate, String *destination, const String *source);
// The caller owns the loader and releases it with MessageLoader_Free. The result can be null, so
// test it before use.
MessageLoader *StringTemplate_OpenMessageBank(u32 bank, u32 heapId);

// Entry `entry` of a message bank; nothing is stored when the bank cannot be
// opened, and an entry that cannot be read stores an empty text.
void StringTemplate_SetFromBank(StringTemplate *stringTemplate, u32 slot, u32 entry, u32 bank);
// From here to StringTemplate_SetCountryName, entry is a number within the setter's own bank, and
// failures end as described for StringTemplate_SetFromBank.
void StringTemplate_SetFromBank12(StringTemplate *stringTemplate, u32 slot, u32 entry);
void StringTemplate_SetFromBank13(StringTemplate *stringTemplate, u32 slot, u32 entry);
void StringTemplate_SetFromBank21(StringTemplate *stringTemplate, u32 slot, u32 entry);
void StringTemplate_SetFromBank202(StringTemplate *stringTemplate, u32 slot, u32 entry);
void StringTemplate_SetContestTypeName(StringTemplate *stringTemplate, u32 slot, u32 entry);
void StringTemplate_SetContestRankName(StringTemplate *stringTemplate, u32 slot, u32 entry);
void StringTemplate_SetFromBank207(StringTemplate *stringTemplate, u32 slot, u32 entry);
void StringTemplate_SetFromBank219(StringTemplate *stringTemplate, u32 slot, u32 entry);
void StringTemplate_SetFromBank371(StringTemplate *stringTemplate, u32 slot, u32 entry);
void StringTemplate_SetFromBank378(StringTemplate *stringTemplate, u32 slot, u32 entry);
void StringTemplate_SetFromBank386(StringTemplate *stringTemplate, u32 slot, u32 entry);
void StringTemplate_SetFromBank387(StringTemplate *stringTemplate, u32 slot, u32 entry);
void StringTemplate_SetFromBank388(StringTemplate *stringTemplate, u32 slot, u32 entry);
void StringTemplate_SetItemName(StringTemplate *stringTemplate, u32 slot, u32 entry);
void StringTemplate_SetFromBank393(StringTemplate *stringTemplate, u32 slot, u32 entry);
void StringTemplate_SetItemNamePlural(StringTemplate *stringTemplate, u32 slot, u32 entry);
void StringTemplate_SetFromBank396(StringTemplate *stringTemplate, u32 slot, u32 entry);
void StringTemplate_SetFromBank457(StringTemplate *stringTemplate, u32 slot, u32 entry);
void StringTemplate_SetFromBank465(StringTemplate *stringTemplate, u32 slot, u32 entry);
void StringTemplate_SetFromBank535(StringTemplate *stringTemplate, u32 slot, u32 entry);
void StringTemplate_SetFromBank551(StringTemplate *stringTemplate, u32 slot, u32 entry);
void StringTemplate_SetFromBank606(StringTemplate *stringTemplate, u32 slot, u32 entry);
void StringTemplate_SetFromBank608(StringTemplate *stringTemplate, u32 slot, u32 entry);
void StringTemplate_SetFromBank610(StringTemplate *stringTemplate, u32 slot, u32 entry);
void StringTemplate_SetFromBank618(StringTemplate *stringTemplate, u32 slot, u32 entry);
void StringTemplate_SetFromBank619(StringTemplate *stringTemplate, u32 slot, u32 entry);
void StringTemplate_SetFromBank620(StringTemplate *stringTemplate, u32 slot, u32 entry);
void StringTemplate_SetFromBank624(StringTemplate *stringTemplate, u32 slot, u32 entry);
void StringTemplate_SetFromBank626(StringTemplate *stringTemplate, u32 slot, u32 entry);
void StringTemplate_SetFromBank627(StringTemplate *stringTemplate, u32 slot, u32 entry);
void StringTemplate_SetFromBank628(StringTemplate *stringTemplate, u32 slot, u32 entry);
void StringTemplate_SetFromBank629(StringTemplate *stringTemplate, u32 slot, u32 entry);
void StringTemplate_SetFromBank630(StringTemplate *stringTemplate, u32 slot, u32 entry);
void StringTemplate_SetFromBank631(StringTemplate *stringTemplate, u32 slot, u32 entry);
void StringTemplate_SetFromBank632(StringTemplate *stringTemplate, u32 slot, u32 entry);
void StringTemplate_SetFromBank633(StringTemplate *stringTemplate, u32 slot, u32 entry);
void StringTemplate_SetMoveName(StringTemplate *stringTemplate, u32 slot, u32 entry);
void StringTemplate_SetFromBank649(StringTemplate *stringTemplate, u32 slot, u32 entry);
void StringTemplate_SetFromBank651(StringTemplate *stringTemplate, u32 slot, u32 entry);
void StringTemplate_SetFromBank652(StringTemplate *stringTemplate, u32 slot, u32 entry);
void StringTemplate_SetFromBank663(StringTemplate *stringTemplate, u32 slot, u32 entry);
void StringTemplate_SetFromBank664(StringTemplate *stringTemplate, u32 slot, u32 entry);
void StringTemplate_SetFromBank665(StringTemplate *stringTemplate, u32 slot, u32 entry);
void StringTemplate_SetFromBank666(StringTemplate *stringTemplate, u32 slot, u32 entry);
void StringTemplate_SetFromBank667(StringTemplate *stringTemplate, u32 slot, u32 entry);
void StringTemplate_SetFromBank668(StringTemplate *stringTemplate, u32 slot, u32 entry);
void StringTemplate_SetCountryName(StringTemplate *stringTemplate, u32 slot, u32 entry);

// fillMode is a NumberFill value. It, digits and halfWidth go unchanged to String_FormatInt, and
// the result must fit the template's slot capacity.
void StringTemplate_SetNumber(StringTemplate *stringTemplate, u32 slot, s32 value, u32 digits, u32 fillMode, int halfWidth);
// Takes at most 8 codes of the name, as does the rival's name below.
void StringTemplate_SetPlayerName(StringTemplate *stringTemplate, u32 slot, const TrainerInfo *trainerInfo);
void StringTemplate_SetRivalName(StringTemplate *stringTemplate, u32 slot, const SaveData *saveData);
// A null saveData is a failed check here, while the rival name setter just returns.
void StringTemplate_SetPlayerGenderWord(StringTemplate *stringTemplate, u32 slot, const SaveData *saveData);
void StringTemplate_SetSpeciesName(StringTemplate *stringTemplate, u32 slot, const BoxCreatureRecord *creature);
void StringTemplate_SetCreatureSpeciesWord(StringTemplate *stringTemplate, u32 slot, const BoxCreatureRecord *creature);
void StringTemplate_SetSpeciesWord(StringTemplate *stringTemplate, u32 slot, u32 species);
void StringTemplate_SetNickname(StringTemplate *stringTemplate, u32 slot, const BoxCreatureRecord *creature);
void StringTemplate_SetOriginalTrainerName(StringTemplate *stringTemplate, u32 slot, const BoxCreatureRecord *creature);
void StringTemplate_SetLocationName(StringTemplate *stringTemplate, u32 slot, u32 placeId);
// locationId is split into a range and an index within it, so it is not interchangeable with the
// plain bank entry that the setter above takes.
void StringTemplate_SetMetLocationName(StringTemplate *stringTemplate, u32 slot, u32 locationId);
// month runs from 1 to 12; anything else is shown as month 1.
void StringTemplate_SetMonthName(StringTemplate *stringTemplate, u32 slot, u32 month);
// A country without region names, a region of 0 or one past the limit leaves the slot unchanged;
// clear the slot first if it should then be blank.
void StringTemplate_SetRegionName(StringTemplate *stringTemplate, u32 slot, u32 country, u32 region);
void StringTemplate_SetPhraseWord(StringTemplate *stringTemplate, u32 slot, u16 wordId);
// record: byte 1 names the entry of bank 619; the name starts 20 bytes in.
void StringTemplate_SetFromBank619ByRecord(StringTemplate *stringTemplate, u32 slot, const void *record);
// Reads up to the terminator or the slot capacity, so the record must be readable that far: with
// the default capacity of 32 and no terminator, 20 + 32 x 2 = 84 bytes.
void StringTemplate_SetRecordName(StringTemplate *stringTemplate, u32 slot, const void *record);
// Only 0 and 1 give a word; other values store an empty text.
void StringTemplate_SetBank213Choice(StringTemplate *stringTemplate, u32 slot, u32 choice);
// n runs from 0 to 5; a larger value is a failed check and leaves the slot unchanged.
void StringTemplate_SetBank361Word(StringTemplate *stringTemplate, u32 slot, u32 n);
void StringTemplate_SetBoxName(StringTemplate *stringTemplate, u32 slot, const BoxStorage *boxStorage, s32 box);
// slot comes after group here, unlike in the other setters. Both are u32, so the compiler does not
// notice when they are swapped.
void StringTemplate_SetGroupMemberName(StringTemplate *stringTemplate, const SaveData *saveData, u32 group, u32 slot, u32 member);

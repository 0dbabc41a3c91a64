/*
 * Keeps the record of species seen and caught in one packed save block and answers questions about
 * it. Sightings and catches both enter through Record, which updates genders, forms and languages
 * and sets the seen bit at the end, because the earlier steps use its old value to recognise a
 * first sighting. Queries read the same bits back, and the totals run a predicate over the species
 * numbers. A block has to go through IndexProgress_Init before use: the recording and counting
 * functions check its magic, and empty form entries are not zero.
 */
#include "game/system/records/index_progress.h"

#include "game/data/creature/creature.h"
#include "game/data/kinds/base_stats.h"
#include "game/data/kinds/regional_index.h"
#include "game/party/language_index.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/save/save_data.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// Species that Record treats specially. All but SPECIES_KEEPS_PERSONALITY have their forms stored,
// and each kind has its own packing, so a species added here also needs a case in RecordForm,
// IndexProgress_GetSeenFormCount and IndexProgress_GetSeenForm.
enum FormSpecies : u32 {
    SPECIES_LISTED_FORMS = 201,
    SPECIES_KEEPS_PERSONALITY = 327,
    SPECIES_FOUR_FORMS = 386,
    SPECIES_THREE_FORMS_A = 412,
    SPECIES_THREE_FORMS_B = 413,
    SPECIES_TWO_FORMS_A = 422,
    SPECIES_TWO_FORMS_B = 423,
    SPECIES_SIX_FORMS = 479,
    SPECIES_TWO_FORMS_C = 487,
    SPECIES_TWO_FORMS_D = 492,
};

// These do not count towards the complete national index.
constexpr u32 kNotForCompletion[] = { 151, 249, 250, 251, 385, 386, 489, 490, 491, 492, 493 };

// Species 386 keeps its four 4-bit entries in the last byte of the caught
// (entries 0-1) and seen (entries 2-3) arrays, which no species uses.
constexpr u32 kSpareByte = INDEX_SPECIES_BYTES - 1;
// The empty marker is the largest value an entry can hold, so that value cannot be recorded as a
// form: 15 in four bits, 3 in two, 7 in three.
constexpr u32 kFourFormsEntries = 4;
constexpr u32 kFourFormsEmpty = 15;
constexpr u32 kThreeFormsEntries = 3;
constexpr u32 kThreeFormsEmpty = 3;
constexpr u32 kSixFormsEntries = 6;
constexpr u32 kSixFormsEmpty = 7;
constexpr u8 kListEmpty = 0xFF;

// Species 1 is bit 0 of byte 0 and species 493 is bit 4 of byte 61. Species 0 would wrap round to
// a huge index, so callers rule it out first.
bool GetBit(const u8 *bits, u32 species)
{
    return ((bits[(species - 1) / 8] >> ((species - 1) % 8)) & 1) != 0;
}

void SetBit(u8 *bits, u32 species, bool value)
{
    u8 mask = static_cast<u8>(1 << ((species - 1) % 8));
    u8 &byte = bits[(species - 1) / 8];
    byte = static_cast<u8>(value ? byte | mask : byte & ~mask);
}

// A regional number of 0 is taken to mean that the species is not in the regional index.
bool IsRegional(u32 species)
{
    return Species_GetRegionalNumber(species) != 0;
}

bool CountsForCompletion(u32 species)
{
    return std::find(std::begin(kNotForCompletion), std::end(kNotForCompletion), species)
        == std::end(kNotForCompletion);
}

// An even entry is the low half of its byte and an odd one the high half, so entry 1 is bits 4-7
// of the spare caught byte and entry 2 is bits 0-3 of the spare seen byte.
u32 GetFourFormsEntry(const IndexProgress *progress, u32 i)
{
    u8 byte = i < 2 ? progress->caught[kSpareByte] : progress->seen[kSpareByte];
    return (byte >> (4 * (i % 2))) & 0xF;
}

void SetFourFormsEntry(IndexProgress *progress, u32 i, u32 value)
{
    u8 &byte = i < 2 ? progress->caught[kSpareByte] : progress->seen[kSpareByte];
    u32 shift = 4 * (i % 2);
    byte = static_cast<u8>((byte & ~(0xF << shift)) | ((value & 0xF) << shift));
}

u8 *ThreeFormsByte(IndexProgress *progress, u32 species)
{
    return species == SPECIES_THREE_FORMS_A ? &progress->forms412 : &progress->forms413;
}

// Entry i starts at bit 2i. A byte of 0xF9 holds 1, 2 and 3: form 1 was seen first, then form 2,
// and the last entry is empty.
u32 GetThreeFormsEntry(const IndexProgress *progress, u32 species, u32 i)
{
    u8 byte = species == SPECIES_THREE_FORMS_A ? progress->forms412 : progress->forms413;
    return (byte >> (2 * i)) & 0x3;
}

// The entries take the low 18 bits. Storing form 4 and then form 0 in a fresh field turns
// 0xFFFFFFFF into 0xFFFFFFC4.
u32 GetSixFormsEntry(const IndexProgress *progress, u32 i)
{
    return (progress->forms479 >> (3 * i)) & 0x7;
}

// The callers dereference the result directly, so they may pass only the four species listed here;
// any other gives null.
const u8 *TwoFormsByte(const IndexProgress *progress, u32 species)
{
    switch (species) {
    case SPECIES_TWO_FORMS_A:
        return &progress->forms422;
    case SPECIES_TWO_FORMS_B:
        return &progress->forms423;
    case SPECIES_TWO_FORMS_C:
        return &progress->forms487;
    case SPECIES_TWO_FORMS_D:
        return &progress->forms492;
    default:
        return nullptr;
    }
}

// Entries before the first empty one, for the packed entry kinds.
template <typename GetEntry>
u32 CountFilled(u32 entries, u32 empty, GetEntry get)
{
    // Entries are filled from 0 upwards without gaps, so the first empty one ends the count.
    u32 n = 0;
    while (n < entries && get(n) != empty) {
        n++;
    }
    return n;
}

// Stores value in the first empty entry unless an entry holds it already;
// false when every entry is taken by other values.
template <typename GetEntry, typename SetEntry>
bool StoreDistinct(u32 entries, u32 empty, u32 value, GetEntry get, SetEntry set)
{
    // Stopping at the first empty entry keeps the list free of gaps and in order of sighting. With
    // entries 2, 0, empty, value 0 changes nothing and value 1 goes into the third. A value equal
    // to the empty marker matches a free entry, so it returns true with nothing written.
    for (u32 i = 0; i < entries; i++) {
        u32 entry = get(i);
        if (entry == value) {
            return true;
        }
        if (entry == empty) {
            set(i, value);
            return true;
        }
    }
    return false;
}

// Adds the creature's form to its species' entries and leaves species without stored forms alone.
// Call it while the seen bit still has its value from before this sighting, because the two-form
// case depends on it.
void RecordForm(IndexProgress *progress, const CreatureRecord *creature, u32 species)
{
    u32 form = Creature_GetValue(creature, CREATURE_VALUE_FORM, nullptr);
    switch (species) {
    case SPECIES_LISTED_FORMS: {
        u8 listed = static_cast<u8>(Creature_GetForm(creature));
        u8 *end = std::find(progress->forms201, progress->forms201 + INDEX_FORM_LIST_LENGTH, kListEmpty);
        // Only the filled part of the list is searched for a duplicate. With all 28 places taken,
        // end is one past the array and must not be written, so a new form is left out.
        if (std::find(progress->forms201, end, listed) == end && end != progress->forms201 + INDEX_FORM_LIST_LENGTH) {
            *end = listed;
        }
        break;
    }
    case SPECIES_FOUR_FORMS:
        // The check fails when a fifth distinct value arrives. The three-entry and six-entry cases
        // ignore this result and leave the extra form out.
        if (!StoreDistinct(
                kFourFormsEntries, kFourFormsEmpty, form & 0xF,
                [&](u32 i) { return GetFourFormsEntry(progress, i); },
                [&](u32 i, u32 v) { SetFourFormsEntry(progress, i, v); })) {
            Debug_AssertFailed();
        }
        break;
    case SPECIES_THREE_FORMS_A:
    case SPECIES_THREE_FORMS_B:
        // The value is masked here because the setter shifts it in as it is; a wider one would
        // overwrite the next entry.
        StoreDistinct(
            kThreeFormsEntries, kThreeFormsEmpty, form & 0x3,
            [&](u32 i) { return GetThreeFormsEntry(progress, species, i); },
            [&](u32 i, u32 v) {
                u8 *byte = ThreeFormsByte(progress, species);
                *byte = static_cast<u8>((*byte & ~(0x3 << (2 * i))) | (v << (2 * i)));
            });
        break;
    case SPECIES_SIX_FORMS:
        StoreDistinct(
            kSixFormsEntries, kSixFormsEmpty, form & 0x7, [&](u32 i) { return GetSixFormsEntry(progress, i); },
            [&](u32 i, u32 v) { progress->forms479 = (progress->forms479 & ~(0x7u << (3 * i))) | (v << (3 * i)); });
        break;
    case SPECIES_TWO_FORMS_A:
    case SPECIES_TWO_FORMS_B:
    case SPECIES_TWO_FORMS_C:
    case SPECIES_TWO_FORMS_D: {
        // The cast only removes the const that TwoFormsByte adds; progress itself is writable
        // here.
        u8 *byte = const_cast<u8 *>(TwoFormsByte(progress, species));
        u32 value = form & 1;
        u32 first = *byte & 1;
        u32 second = (*byte >> 1) & 1;
        // Equal bits mean one form seen. A first sighting of form 1 gives 11, and a later form 0
        // changes only bit 1, giving 01, which reads from bit 0 up as form 1, then form 0. Once
        // the bits differ, both forms are known and the byte no longer changes.
        if (!GetBit(progress->seen, species)) {
            *byte = static_cast<u8>((*byte & ~0x3) | value | (value << 1));
        } else if (first == second && first != value) {
            *byte = static_cast<u8>((*byte & ~0x2) | (value << 1));
        }
        break;
    }
    default:
        break;
    }
}

// Nothing is written for an invalid species. Recording the same creature twice leaves the block as
// it was after the first time.
void Record(IndexProgress *progress, const CreatureRecord *creature, bool caught)
{
    IndexProgress_AssertValid(progress);
    u32 species = Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr);
    u32 personality = Creature_GetValue(creature, CREATURE_VALUE_PERSONALITY, nullptr);
    bool female = Creature_GetGender(creature) == CREATURE_GENDER_FEMALE;
    u32 language = caught ? Creature_GetValue(creature, CREATURE_VALUE_LANGUAGE, nullptr) : 0;
    if (IndexProgress_IsInvalidSpecies(species) != 0) {
        return;
    }
    // A first sighting gives both gender bits the same value, and a later creature of the other
    // gender changes only the second: male, then female gives 0 and 1. A genderless creature is
    // stored as 0, like a male.
    if (!GetBit(progress->seen, species)) {
        // Only the first creature recorded sets the personality; later ones do not replace it.
        if (species == SPECIES_KEEPS_PERSONALITY) {
            progress->personality327 = personality;
        }
        SetBit(progress->firstGender, species, female);
        SetBit(progress->secondGender, species, female);
    } else if (GetBit(progress->firstGender, species) != female) {
        SetBit(progress->secondGender, species, female);
    }
    RecordForm(progress, creature, species);
    if (caught) {
        u32 bit = Language_ToIndex(language);
        // A language without an index adds no bit, but the catch itself still counts.
        if (bit < LANGUAGE_INDEX_NONE) {
            progress->languages[species] = static_cast<u8>(progress->languages[species] | (1 << bit));
        }
        SetBit(progress->caught, species, true);
    }
    // Set any earlier, this would make a first sighting look like a repeat. Form 0 of a two-form
    // species would then turn the fresh 11 into 01 and count as two forms.
    SetBit(progress->seen, species, true);
}

template <typename Predicate>
u32 CountSpecies(Predicate predicate)
{
    u32 count = 0;
    // These bounds let the predicates use GetBit without a range check, and they keep the form
    // entries of species 386 in byte 63 out of the totals.
    for (u32 species = 1; species <= INDEX_SPECIES_COUNT; species++) {
        if (predicate(species)) {
            count++;
        }
    }
    return count;
}

} // namespace

u32 IndexProgress_GetSize()
{
    return sizeof(IndexProgress);
}

void IndexProgress_Init(void *block)
{
    IndexProgress *progress = static_cast<IndexProgress *>(block);
    std::memset(progress, 0, sizeof *progress);
    progress->magic = INDEX_PROGRESS_MAGIC;
    progress->nationalEnabled = 0;
    // Zero is a real form number, so after the clear the form fields need their own empty pattern.
    // All bits set makes each packed entry empty. The two-form bytes have no empty value, and
    // their content means nothing until the species is seen.
    std::memset(progress->forms201, kListEmpty, sizeof progress->forms201);
    progress->forms422 = 0xFF;
    progress->forms423 = 0xFF;
    progress->forms412 = 0xFF;
    progress->forms413 = 0xFF;
    progress->forms492 = 0xFF;
    progress->forms487 = 0xFF;
    progress->forms479 = 0xFFFFFFFF;
    // Has to follow the memset, which leaves these entries at 0, the same as form 0 seen four
    // times.
    for (u32 i = 0; i < kFourFormsEntries; i++) {
        SetFourFormsEntry(progress, i, kFourFormsEmpty);
    }
}

IndexProgress *IndexProgress_New(u32 heapId)
{
    IndexProgress *progress = static_cast<IndexProgress *>(Heap_AllocFromHead(heapId, sizeof(IndexProgress)));
    if (progress != nullptr) {
        IndexProgress_Init(progress);
    }
    return progress;
}

// Only the source has to be a valid block. All 804 bytes of the destination are overwritten, magic
// included, so it needs no IndexProgress_Init first.
void IndexProgress_Copy(const IndexProgress *source, IndexProgress *destination)
{
    IndexProgress_AssertValid(source);
    std::memcpy(destination, source, sizeof(IndexProgress));
}

IndexProgress *SaveData_GetIndexProgress(SaveData *save)
{
    return static_cast<IndexProgress *>(SaveData_GetBlock(save, SAVE_BLOCK_INDEX_PROGRESS));
}

// Gives its caller no result, so the caller carries on with the block if Debug_AssertFailed
// returns.
void IndexProgress_AssertValid(const IndexProgress *progress)
{
    if (progress->magic != INDEX_PROGRESS_MAGIC) {
        Debug_AssertFailed();
    }
}

// Callers return early on 1, before the number is used as an array index.
u32 IndexProgress_IsInvalidSpecies(u32 species)
{
    if (species < 1 || species > INDEX_SPECIES_COUNT) {
        Debug_AssertFailed();
        return 1;
    }
    return 0;
}

u32 IndexProgress_IsSeen(const IndexProgress *progress, u32 species)
{
    IndexProgress_AssertValid(progress);
    if (IndexProgress_IsInvalidSpecies(species) != 0) {
        return 0;
    }
    return GetBit(progress->seen, species) ? 1 : 0;
}

u32 IndexProgress_IsCaught(const IndexProgress *progress, u32 species)
{
    IndexProgress_AssertValid(progress);
    if (IndexProgress_IsInvalidSpecies(species) != 0) {
        return 0;
    }
    // A caught bit counts only together with the seen bit. Record sets both on a catch, and the
    // caught totals apply the same test.
    return GetBit(progress->caught, species) && GetBit(progress->seen, species) ? 1 : 0;
}

u32 IndexProgress_CountSeen(const IndexProgress *progress)
{
    IndexProgress_AssertValid(progress);
    return CountSpecies([&](u32 s) { return GetBit(progress->seen, s); });
}

u32 IndexProgress_CountCaught(const IndexProgress *progress)
{
    IndexProgress_AssertValid(progress);
    return CountSpecies([&](u32 s) { return GetBit(progress->caught, s) && GetBit(progress->seen, s); });
}

u32 IndexProgress_CountSeenRegional(const IndexProgress *progress)
{
    IndexProgress_AssertValid(progress);
    return CountSpecies([&](u32 s) { return GetBit(progress->seen, s) && IsRegional(s); });
}

u32 IndexProgress_CountCaughtRegional(const IndexProgress *progress)
{
    IndexProgress_AssertValid(progress);
    return CountSpecies(
        [&](u32 s) { return GetBit(progress->caught, s) && GetBit(progress->seen, s) && IsRegional(s); });
}

// With 30 species seen, 20 of them regional, this gives 20 until the national index is enabled and
// 30 afterwards.
u32 IndexProgress_CountSeenForDisplay(const IndexProgress *progress)
{
    IndexProgress_AssertValid(progress);
    return progress->nationalEnabled != 0 ? IndexProgress_CountSeen(progress)
                                          : IndexProgress_CountSeenRegional(progress);
}

u32 IndexProgress_CountCaughtForCompletion(const IndexProgress *progress)
{
    IndexProgress_AssertValid(progress);
    return CountSpecies([&](u32 s) {
        return GetBit(progress->caught, s) && GetBit(progress->seen, s) && CountsForCompletion(s);
    });
}

// Leaving the 11 species of kNotForCompletion out of 493 gives 482, so a count above 481 means
// that every remaining species is caught.
u32 IndexProgress_IsNationalComplete(const IndexProgress *progress)
{
    return static_cast<u16>(IndexProgress_CountCaughtForCompletion(progress)) > INDEX_NATIONAL_COMPLETE_ABOVE ? 1 : 0;
}

u16 IndexProgress_CountSeenRegionalForCompletion(const IndexProgress *progress)
{
    return static_cast<u16>(IndexProgress_CountSeenRegional(progress));
}

// Goes by species seen, not caught, and the limit is inclusive: 210 is enough, 209 is not.
u32 IndexProgress_IsRegionalComplete(const IndexProgress *progress)
{
    return IndexProgress_CountSeenRegionalForCompletion(progress) >= INDEX_REGIONAL_COMPLETE_AT ? 1 : 0;
}

s32 IndexProgress_GetGenderSeen(const IndexProgress *progress, u32 species, u32 which)
{
    IndexProgress_AssertValid(progress);
    if (IndexProgress_IsInvalidSpecies(species) != 0 || !GetBit(progress->seen, species)) {
        return -1;
    }
    // The species data has to decide this, since the stored bits are 0 for a genderless creature
    // and for a male alike.
    if (Species_GetValue(species, SPECIES_VALUE_GENDER_RATIO) == SPECIES_GENDER_RATIO_NONE) {
        return which == 0 ? static_cast<s32>(CREATURE_GENDER_NONE) : -1;
    }
    s32 first = GetBit(progress->firstGender, species) ? 1 : 0;
    if (which == 0) {
        return first;
    }
    s32 second = GetBit(progress->secondGender, species) ? 1 : 0;
    // After a female and then a male the bits are 1 and 0, so which 0 gives 1 and which 1 gives 0.
    // After females alone the bits are equal and which 1 gives -1.
    return second != first ? second : -1;
}

// Index 0 is the only slot. It reads 0 until a creature of species 327 is recorded.
u32 IndexProgress_GetRecordedPersonality(const IndexProgress *progress, u32 index)
{
    IndexProgress_AssertValid(progress);
    if (index != 0) {
        Debug_AssertFailed();
        return 0;
    }
    return progress->personality327;
}

// Only catches add language bits, so a species that was merely seen gives 0 for every language.
u32 IndexProgress_IsLanguageSeen(const IndexProgress *progress, u32 species, u32 language)
{
    IndexProgress_AssertValid(progress);
    if (IndexProgress_IsInvalidSpecies(species) != 0) {
        return 0;
    }
    // A code above 7 is a failed check, while a code up to 7 that has no index quietly gives 0
    // below.
    if (language > 7) {
        Debug_AssertFailed();
        return 0;
    }
    u32 bit = Language_ToIndex(language);
    return bit < LANGUAGE_INDEX_NONE ? (progress->languages[species] >> bit) & 1 : 0;
}

u32 IndexProgress_GetSeenFormCount(const IndexProgress *progress, u32 species)
{
    IndexProgress_AssertValid(progress);
    // Without the seen test a fresh two-form byte, whose bits are equal, would count as one form
    // seen.
    if (IndexProgress_IsInvalidSpecies(species) != 0 || !GetBit(progress->seen, species)) {
        return 0;
    }
    switch (species) {
    case SPECIES_LISTED_FORMS:
        return static_cast<u32>(
            std::find(progress->forms201, progress->forms201 + INDEX_FORM_LIST_LENGTH, kListEmpty)
            - progress->forms201);
    case SPECIES_FOUR_FORMS:
        return CountFilled(kFourFormsEntries, kFourFormsEmpty, [&](u32 i) { return GetFourFormsEntry(progress, i); });
    case SPECIES_THREE_FORMS_A:
    case SPECIES_THREE_FORMS_B:
        return CountFilled(
            kThreeFormsEntries, kThreeFormsEmpty, [&](u32 i) { return GetThreeFormsEntry(progress, species, i); });
    case SPECIES_SIX_FORMS:
        return CountFilled(kSixFormsEntries, kSixFormsEmpty, [&](u32 i) { return GetSixFormsEntry(progress, i); });
    case SPECIES_TWO_FORMS_A:
    case SPECIES_TWO_FORMS_B:
    case SPECIES_TWO_FORMS_C:
    case SPECIES_TWO_FORMS_D: {
        u8 byte = *TwoFormsByte(progress, species);
        return (byte & 1) == ((byte >> 1) & 1) ? 1 : 2;
    }
    default:
        // A species without stored forms has one form as soon as it is seen.
        return 1;
    }
}

// Entries come back in the order they were first seen. An n past the last one gives 0, which is
// also a real form number, so a caller that must tell the two apart has to check the count as
// well.
u32 IndexProgress_GetSeenForm(const IndexProgress *progress, u32 species, u32 n)
{
    if (n >= IndexProgress_GetSeenFormCount(progress, species)) {
        return 0;
    }
    switch (species) {
    case SPECIES_LISTED_FORMS:
        return progress->forms201[n];
    case SPECIES_FOUR_FORMS:
        return GetFourFormsEntry(progress, n);
    case SPECIES_THREE_FORMS_A:
    case SPECIES_THREE_FORMS_B:
        return GetThreeFormsEntry(progress, species, n);
    case SPECIES_SIX_FORMS:
        return GetSixFormsEntry(progress, n);
    case SPECIES_TWO_FORMS_A:
    case SPECIES_TWO_FORMS_B:
    case SPECIES_TWO_FORMS_C:
    case SPECIES_TWO_FORMS_D:
        // Bit n is entry n. When the bits are equal the count is 1, so n = 1 has already been
        // turned away above.
        return (*TwoFormsByte(progress, species) >> n) & 1;
    default:
        return 0;
    }
}

namespace {

// Returns -1 both for a null progress and for n past the last form, which leaves 0 to mean form 0.
s32 FormSeen(const IndexProgress *progress, u32 species, u32 n)
{
    if (progress == nullptr || n >= IndexProgress_GetSeenFormCount(progress, species)) {
        return -1;
    }
    return static_cast<s32>(IndexProgress_GetSeenForm(progress, species, n));
}

} // namespace

s32 IndexProgress_GetFormSeen201(const IndexProgress *progress, u32 n)
{
    return FormSeen(progress, SPECIES_LISTED_FORMS, n);
}

s32 IndexProgress_GetFormSeen386(const IndexProgress *progress, u32 n)
{
    return FormSeen(progress, SPECIES_FOUR_FORMS, n);
}

s32 IndexProgress_GetFormSeen412(const IndexProgress *progress, u32 n)
{
    return FormSeen(progress, SPECIES_THREE_FORMS_A, n);
}

s32 IndexProgress_GetFormSeen413(const IndexProgress *progress, u32 n)
{
    return FormSeen(progress, SPECIES_THREE_FORMS_B, n);
}

s32 IndexProgress_GetFormSeen422(const IndexProgress *progress, u32 n)
{
    return FormSeen(progress, SPECIES_TWO_FORMS_A, n);
}

s32 IndexProgress_GetFormSeen423(const IndexProgress *progress, u32 n)
{
    return FormSeen(progress, SPECIES_TWO_FORMS_B, n);
}

// Accepts null, unlike IndexProgress_IsLanguageSeen, which reads through the pointer at once.
u32 IndexProgress_HasLanguage(const IndexProgress *progress, u32 species, u32 language)
{
    return progress != nullptr ? IndexProgress_IsLanguageSeen(progress, species, language) : 0;
}

u32 IndexProgress_IsFormsViewerEnabled(const IndexProgress *progress)
{
    return progress != nullptr ? IndexProgress_GetFlagA(progress) : 0;
}

u32 IndexProgress_IsLanguageViewerEnabled(const IndexProgress *progress)
{
    return progress != nullptr ? IndexProgress_GetFlagB(progress) : 0;
}

// Goes from 0 to 1 only; IndexProgress_Init is what sets the flag back to 0.
void IndexProgress_EnableNational(IndexProgress *progress)
{
    IndexProgress_AssertValid(progress);
    progress->nationalEnabled = 1;
}

u32 IndexProgress_IsNationalEnabled(const IndexProgress *progress)
{
    IndexProgress_AssertValid(progress);
    return progress->nationalEnabled;
}

// Reduces the stored byte to 0 or 1, where IndexProgress_IsNationalEnabled returns it as it is.
u32 SaveData_IsNationalIndexOn(SaveData *save)
{
    return IndexProgress_IsNationalEnabled(SaveData_GetIndexProgress(save)) != 0 ? 1 : 0;
}

void IndexProgress_SetObtained(IndexProgress *progress)
{
    IndexProgress_AssertValid(progress);
    progress->obtained = 1;
}

u32 IndexProgress_IsObtained(const IndexProgress *progress)
{
    IndexProgress_AssertValid(progress);
    return progress->obtained;
}

void IndexProgress_SetFlagA(IndexProgress *progress)
{
    IndexProgress_AssertValid(progress);
    progress->flagA = 1;
}

u32 IndexProgress_GetFlagA(const IndexProgress *progress)
{
    IndexProgress_AssertValid(progress);
    return progress->flagA;
}

void IndexProgress_SetFlagB(IndexProgress *progress)
{
    progress->flagB = 1;
}

u32 IndexProgress_GetFlagB(const IndexProgress *progress)
{
    return progress->flagB;
}

// Never clears anything recorded by a catch: seeing a caught species again can add a gender or a
// form, but its caught and language bits stay.
void IndexProgress_MarkSeen(IndexProgress *progress, const CreatureRecord *creature)
{
    Record(progress, creature, false);
}

// Sets the seen bit too, so no earlier IndexProgress_MarkSeen is needed. Each further catch of a
// species can add another language.
void IndexProgress_MarkCaught(IndexProgress *progress, const CreatureRecord *creature)
{
    Record(progress, creature, true);
}

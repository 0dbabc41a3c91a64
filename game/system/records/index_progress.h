#pragma once
// Save block 7: progress through the creature index. Which of the 493
// species were seen and caught, the genders seen, the languages a caught
// species was met in, the forms seen of species that have forms, and a few
// flags. Stored byte for byte; bit arrays are indexed by species - 1.
#include "zul/types.h"

#include <cstddef>

struct CreatureRecord;
struct SaveData;

inline constexpr u32 INDEX_PROGRESS_MAGIC = 0xBEEFCAFE;
inline constexpr u32 INDEX_SPECIES_COUNT = 493;
inline constexpr u32 INDEX_SPECIES_BYTES = 64;
inline constexpr u32 INDEX_FORM_LIST_LENGTH = 28;
inline constexpr u16 INDEX_NATIONAL_COMPLETE_ABOVE = 481;
inline constexpr u16 INDEX_REGIONAL_COMPLETE_AT = 210;

struct IndexProgress {
    u32 magic;
    u8 caught[INDEX_SPECIES_BYTES];
    u8 seen[INDEX_SPECIES_BYTES];
    u8 firstGender[INDEX_SPECIES_BYTES];  // 0 male, 1 female
    u8 secondGender[INDEX_SPECIES_BYTES]; // differs once both were seen
    u32 personality327;
    u8 forms422; // two 1-bit entries
    u8 forms423;
    u8 forms412; // three 2-bit entries, 3 empty
    u8 forms413;
    u8 forms201[INDEX_FORM_LIST_LENGTH]; // in order seen, 0xFF empty
    u8 languages[INDEX_SPECIES_COUNT + 3]; // by species number
    u8 flagA;
    u8 flagB;
    u8 obtained;
    u8 nationalEnabled;
    u32 forms479; // six 3-bit entries, 7 empty
    u8 forms492;  // two 1-bit entries
    u8 forms487;
    u8 reserved[2];
};
static_assert(sizeof(IndexProgress) == 804);
static_assert(offsetof(IndexProgress, seen) == 68);
static_assert(offsetof(IndexProgress, firstGender) == 132);
static_assert(offsetof(IndexProgress, secondGender) == 196);
static_assert(offsetof(IndexProgress, personality327) == 260);
static_assert(offsetof(IndexProgress, forms422) == 264);
static_assert(offsetof(IndexProgress, forms412) == 266);
static_assert(offsetof(IndexProgress, forms201) == 268);
static_assert(offsetof(IndexProgress, languages) == 296);
static_assert(offsetof(IndexProgress, flagA) == 792);
static_assert(offsetof(IndexProgress, obtained) == 794);
static_assert(offsetof(IndexProgress, nationalEnabled) == 795);
static_assert(offsetof(IndexProgress, forms479) == 796);
static_assert(offsetof(IndexProgress, forms492) == 800);
static_assert(offsetof(IndexProgress, forms487) == 801);

u32 IndexProgress_GetSize();
void IndexProgress_Init(void *block);
IndexProgress *IndexProgress_New(u32 heapId);
void IndexProgress_Copy(const IndexProgress *source, IndexProgress *destination);
IndexProgress *SaveData_GetIndexProgress(SaveData *save);

// A failed check unless the magic is in place.
void IndexProgress_AssertValid(const IndexProgress *progress);
// 0 for 1-493; otherwise a failed check and 1.
u32 IndexProgress_IsInvalidSpecies(u32 species);

u32 IndexProgress_IsSeen(const IndexProgress *progress, u32 species);
u32 IndexProgress_IsCaught(const IndexProgress *progress, u32 species);
u32 IndexProgress_CountSeen(const IndexProgress *progress);
u32 IndexProgress_CountCaught(const IndexProgress *progress);
u32 IndexProgress_CountSeenRegional(const IndexProgress *progress);
u32 IndexProgress_CountCaughtRegional(const IndexProgress *progress);
u32 IndexProgress_CountSeenForDisplay(const IndexProgress *progress);
u32 IndexProgress_CountCaughtForCompletion(const IndexProgress *progress);
u32 IndexProgress_IsNationalComplete(const IndexProgress *progress);
u16 IndexProgress_CountSeenRegionalForCompletion(const IndexProgress *progress);
u32 IndexProgress_IsRegionalComplete(const IndexProgress *progress);
// 0 male, 1 female, 2 genderless (which 0 only), -1 none.
s32 IndexProgress_GetGenderSeen(const IndexProgress *progress, u32 species, u32 which);
u32 IndexProgress_GetRecordedPersonality(const IndexProgress *progress, u32 index);
u32 IndexProgress_IsLanguageSeen(const IndexProgress *progress, u32 species, u32 language);
u32 IndexProgress_GetSeenForm(const IndexProgress *progress, u32 species, u32 n);
u32 IndexProgress_GetSeenFormCount(const IndexProgress *progress, u32 species);
// Form n in the seen order of one species with forms; -1 when n is not
// below the number of its forms seen.
s32 IndexProgress_GetFormSeen201(const IndexProgress *progress, u32 n);
s32 IndexProgress_GetFormSeen386(const IndexProgress *progress, u32 n);
s32 IndexProgress_GetFormSeen412(const IndexProgress *progress, u32 n);
s32 IndexProgress_GetFormSeen413(const IndexProgress *progress, u32 n);
s32 IndexProgress_GetFormSeen422(const IndexProgress *progress, u32 n);
s32 IndexProgress_GetFormSeen423(const IndexProgress *progress, u32 n);
// The species' bit of a language code (1, 2, 3, 5, 4, 7); 0 for any other
// code or species.
u32 IndexProgress_HasLanguage(const IndexProgress *progress, u32 species, u32 language);
// Flag A (byte 792) opens the forms page, flag B (byte 793) the other
// languages' entries.
u32 IndexProgress_IsFormsViewerEnabled(const IndexProgress *progress);
u32 IndexProgress_IsLanguageViewerEnabled(const IndexProgress *progress);

void IndexProgress_EnableNational(IndexProgress *progress);
u32 IndexProgress_IsNationalEnabled(const IndexProgress *progress);
u32 SaveData_IsNationalIndexOn(SaveData *save);
void IndexProgress_SetObtained(IndexProgress *progress);
u32 IndexProgress_IsObtained(const IndexProgress *progress);
void IndexProgress_SetFlagA(IndexProgress *progress);
u32 IndexProgress_GetFlagA(const IndexProgress *progress);
void IndexProgress_SetFlagB(IndexProgress *progress);
u32 IndexProgress_GetFlagB(const IndexProgress *progress);

void IndexProgress_MarkSeen(IndexProgress *progress, const CreatureRecord *creature);
void IndexProgress_MarkCaught(IndexProgress *progress, const CreatureRecord *creature);

#pragma once
// The creature index's shared list state: which species the list shows and
// in which order (from save block 7 and the index data archive's species
// lists), which are caught, the cursors over entries and screen rows, the
// numbering mode, the species and mode handed back at the end, the
// player's name and gender, the height and weight data and the input mode.
// Every module reads it; only the list builder changes the list.
//
// Bounds: at most 493 entries and rows; list members are cut at 493
// species and species outside 1-493 are skipped, so a damaged member
// cannot overflow the buffers. Criteria out of range are a failed check
// and count as none. A blank row holds INDEX_ROW_BLANK.
//
// Sources: index_shared.cpp.
#include "zul/types.h"

struct IndexData;
struct IndexProgress;
struct String;
struct TrainerInfo;

inline constexpr u32 INDEX_LIST_CAPACITY = 493;
inline constexpr s32 INDEX_ROW_BLANK = 494;
inline constexpr u32 INDEX_MODE_REGIONAL = 0;
inline constexpr u32 INDEX_MODE_NATIONAL = 1;
inline constexpr u32 INDEX_MODE_UNDECIDED = 2;
inline constexpr s32 INDEX_STATUS_SEEN = 1;
inline constexpr s32 INDEX_STATUS_CAUGHT = 2;

// Members of the index data archive: the base lists, then the sorts, name
// groups, types and shapes.
inline constexpr u32 INDEX_MEMBER_NATIONAL = 11;
inline constexpr u32 INDEX_MEMBER_REGIONAL = 12;
inline constexpr u32 INDEX_MEMBER_NAME_GROUPS = 17; // + group 1-9
inline constexpr u32 INDEX_MEMBER_TYPES = 26;       // + type 1-17
inline constexpr u32 INDEX_MEMBER_SHAPES = 43;      // + shape 1-14

enum IndexInputMode : s32 {
    INDEX_INPUT_TOUCH = 0,
    INDEX_INPUT_FIRST_KEY = 1,
    INDEX_INPUT_KEYS = 2,
};

struct IndexListEntry {
    s32 species;
    s32 status;
};

// What the shell hands the shared state at start.
struct IndexStartRecord {
    IndexProgress *progress;
    TrainerInfo *trainer;
    s32 timeOfDay;
    s32 areaUnlocks[4];
    s32 resumeSpecies;
    s32 resumeMode;
};

struct IndexShared {
    IndexProgress *progress;
    IndexListEntry entries[INDEX_LIST_CAPACITY];
    s32 currentEntry;
    s32 entryCount;
    s32 rows[INDEX_LIST_CAPACITY];
    s32 currentRow;
    s32 rowCount;
    s32 mode;
    s32 nationalEnabled;
    s32 shownCount;
    s32 caughtCount;
    s32 searchResultShown;
    s32 timeOfDay;
    IndexData *data;
    s32 trainerGender;
    String *trainerName;
    s32 inputMode;
    u16 rememberedSpecies;
    u16 rememberedMode;
    s32 areaUnlocks[4];
};

void IndexShared_Init(IndexShared *shared, const IndexStartRecord *start, u32 heapId);
void IndexShared_Release(IndexShared *shared);

// 1 when the result has an entry (list replaced), 0 when empty (the old
// list stays; the counts are set from it again).
s32 IndexShared_BuildList(IndexShared *shared, u32 sort, u32 nameGroup, u32 type1, u32 type2, u32 shape, u32 mode,
    u32 heapId, u32 plainRows);
s32 IndexShared_Build(IndexShared *shared, u32 sort, u32 nameGroup, u32 type1, u32 type2, u32 shape, u32 mode,
    u32 heapId);

bool IndexShared_CanUseMode(const IndexShared *shared, u32 mode);
bool IndexShared_SetMode(IndexShared *shared, u32 mode);
s32 IndexShared_GetMode(const IndexShared *shared);

s32 IndexShared_SetEntry(IndexShared *shared, s32 index);
s32 IndexShared_MoveEntry(IndexShared *shared, s32 delta);
s32 IndexShared_GetEntryIndex(const IndexShared *shared);
s32 IndexShared_GetEntryCount(const IndexShared *shared);
const IndexListEntry *IndexShared_GetEntry(const IndexShared *shared, s32 index);
s32 IndexShared_FindSpecies(const IndexShared *shared, s32 species);
s32 IndexShared_SelectSpecies(IndexShared *shared, s32 species);
// 0 for an empty list.
s32 IndexShared_GetCurrentSpecies(const IndexShared *shared);
s32 IndexShared_GetCurrentStatus(const IndexShared *shared);

s32 IndexShared_SetRow(IndexShared *shared, s32 row);
s32 IndexShared_MoveRow(IndexShared *shared, s32 delta);
bool IndexShared_CanMoveRow(const IndexShared *shared, s32 delta);
s32 IndexShared_GetRow(const IndexShared *shared);
s32 IndexShared_GetRowCount(const IndexShared *shared);
// INDEX_ROW_BLANK for a row outside the list.
s32 IndexShared_GetRowValue(const IndexShared *shared, s32 row);
bool IndexShared_IsEntryRow(const IndexShared *shared, s32 row);
void IndexShared_SyncRowToEntry(IndexShared *shared);

s32 IndexShared_GetShownCount(const IndexShared *shared);
s32 IndexShared_GetCaughtCount(const IndexShared *shared);
String *IndexShared_GetTrainerName(const IndexShared *shared);
s32 IndexShared_GetTrainerGender(const IndexShared *shared);

void IndexShared_SetRememberedSpecies(IndexShared *shared, u32 species);
u32 IndexShared_GetRememberedSpecies(const IndexShared *shared);
void IndexShared_SetRememberedMode(IndexShared *shared, u32 mode);
u32 IndexShared_GetRememberedMode(const IndexShared *shared);

void IndexShared_UpdateInputMode(IndexShared *shared);
s32 IndexShared_GetInputMode(const IndexShared *shared);

s32 IndexShared_GetGenderSeen(const IndexShared *shared, u32 species, u32 n);
s32 IndexShared_CountGendersSeen(const IndexShared *shared, u32 species);
s32 IndexShared_GetFormSeen201(const IndexShared *shared, u32 n);
s32 IndexShared_GetFormSeen386(const IndexShared *shared, u32 n);
s32 IndexShared_GetFormSeen412(const IndexShared *shared, u32 n);
s32 IndexShared_GetFormSeen413(const IndexShared *shared, u32 n);
s32 IndexShared_GetFormSeen422(const IndexShared *shared, u32 n);
s32 IndexShared_GetFormSeen423(const IndexShared *shared, u32 n);
u32 IndexShared_GetRecordedPersonality(const IndexShared *shared);
u32 IndexShared_GetFirstForm(const IndexShared *shared, u32 species);
u32 IndexShared_GetForm(const IndexShared *shared, u32 species, u32 n);
u32 IndexShared_CountForms(const IndexShared *shared, u32 species);
bool IndexShared_IsNationalEnabled(const IndexShared *shared);
bool IndexShared_IsFormsViewerEnabled(const IndexShared *shared);
bool IndexShared_HasLanguage(const IndexShared *shared, u32 language);

// The lists the deposit and search screens choose from (initial letters,
// seen species, genders, level ranges, countries), their input, and the
// wanted and offered panels.
#include "game/online/trade/trade_deposit_screens.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature_stats.h"
#include "game/data/kinds/base_stats.h"
#include "game/party/country_table.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/records/index_order_groups.h"
#include "game/system/records/index_progress.h"

#include <cstring>

namespace {

constexpr u32 kHeap = 62;
constexpr u32 kSpeciesMax = 493;

// A group number indexes kGroups and also both halves of listPositions, so the two counts have to
// agree.
static_assert(TRADE_LETTER_GROUPS == INDEX_ORDER_GROUPS);
constexpr const IndexOrderGroup *kGroups = kIndexOrderGroups;

// One row of a level list. Its index in the table is the value the list returns, so moving a row
// changes what that value means.
struct LevelRow {
    u16 message;
    u8 minLevel;
    u8 maxLevel;
};
// The first row and the back row both hold 0, 0; a lookup by levels finds the first.
constexpr LevelRow kDepositLevels[] = {
    { 122, 0, 0 }, { 123, 0, 9 }, { 124, 10, 0 }, { 125, 20, 0 }, { 126, 30, 0 }, { 127, 40, 0 }, { 128, 50, 0 },
    { 129, 60, 0 }, { 130, 70, 0 }, { 131, 80, 0 }, { 132, 90, 0 }, { 133, 100, 100 }, { 134, 0, 0 },
};
constexpr LevelRow kSearchLevels[] = {
    { 153, 0, 0 }, { 154, 1, 10 }, { 155, 11, 20 }, { 156, 21, 30 }, { 157, 31, 40 }, { 158, 41, 50 },
    { 159, 51, 60 }, { 160, 61, 70 }, { 161, 71, 80 }, { 162, 81, 90 }, { 163, 91, 100 }, { 164, 0, 0 },
};

struct LevelTable {
    const LevelRow *rows;
    s32 count; // the back row included
};
// Any kind but TRADE_LEVELS_SEARCH gets the deposit table. The counts are written by hand and must
// follow the tables, because SetLevelRow takes row count - 1 as the back row.
LevelTable Levels(u32 kind)
{
    return kind == TRADE_LEVELS_SEARCH ? LevelTable { kSearchLevels, 12 } : LevelTable { kDepositLevels, 13 };
}

constexpr u16 kFirstLetter = 104;
constexpr u16 kBack = 121;
constexpr u16 kAnyCountry = 167;
constexpr u16 kCountryBack = 168;
// The other rows return 0 for any country and 1 up to the region count, so this value has to stay
// above that count to be told apart.
constexpr s32 kCountryBackValue = 131;
constexpr u16 kWantedHeader = 97;

struct GenderEntry {
    u16 message;
    s32 value;
};
// These values are not the codes GenderSign takes: message 119 is value 0 here but code 1 there,
// and message 120 is value 1 here but code 2 there.
constexpr GenderEntry kGenders[] = { { 118, 2 }, { 119, 0 }, { 120, 1 }, { 121, TRADE_LIST_BACK } };

// Rows beyond TRADE_LIST_MAX are dropped without notice.
void Add(TradeList *list, u16 label, s32 value)
{
    if (list->count < TRADE_LIST_MAX) {
        list->labels[list->count] = label;
        list->values[list->count] = value;
        list->count++;
    }
}

void Open(TradeList *list, u16 scroll, u16 cursor)
{
    list->open = 1;
    // Remembered rows that no longer fit the list start it at its top.
    if (scroll + cursor >= list->count) {
        scroll = 0;
        cursor = 0;
    }
    list->scroll = scroll;
    list->cursor = cursor;
}

// The rows on view at once, fewer than TRADE_LIST_ROWS when the list is short.
u16 Rows(const TradeList *list)
{
    return list->count < TRADE_LIST_ROWS ? list->count : TRADE_LIST_ROWS;
}

// Puts the cursor on a row of the whole list and scrolls just far enough to show it. With 5 rows
// on view, scroll 0 and cursor 4, index 5 gives scroll 1 and cursor 4. The list must not be empty,
// or the last index would be -1.
void MoveTo(TradeList *list, s32 index)
{
    const s32 last = list->count - 1;
    index = index < 0 ? 0 : (index > last ? last : index);
    const s32 rows = Rows(list);
    s32 scroll = list->scroll;
    if (index < scroll) {
        scroll = index;
    } else if (index >= scroll + rows) {
        scroll = index - rows + 1;
    }
    list->scroll = static_cast<u16>(scroll);
    list->cursor = static_cast<u16>(index - scroll);
}

// Genders code by the species' ratio: a fixed one, or 0.
u32 GenderOfRatio(u32 ratio)
{
    switch (ratio) {
    case SPECIES_GENDER_RATIO_MALE:
        return 1;
    case SPECIES_GENDER_RATIO_FEMALE:
        return 2;
    case SPECIES_GENDER_RATIO_NONE:
        return 3;
    // Any other ratio fixes no gender.
    default:
        return 0;
    }
}

// Gender signs by code; code 3 prints none.
s32 GenderSign(u32 code)
{
    return code == 1 ? 119 : (code == 2 ? 120 : 0);
}

} // namespace

// Returns the chosen row's value on A, TRADE_LIST_CANCEL on B and TRADE_LIST_NONE while nothing is
// decided. A wins when both are pressed. The list stays open after a choice; closing it is left to
// the caller.
s32 TradeExchange_ListInput(TradeList *list)
{
    if (list->open == 0 || list->count == 0) {
        return TRADE_LIST_NONE;
    }
    const u32 keys = Input_NewKeys();
    const s32 index = list->scroll + list->cursor;
    if ((keys & INPUT_KEY_A) != 0) {
        return list->values[index];
    }
    if ((keys & INPUT_KEY_B) != 0) {
        return TRADE_LIST_CANCEL;
    }
    // Kept to compare with afterwards, so that a key press stopped at either end of the list makes
    // no sound.
    const u16 scroll = list->scroll;
    const u16 cursor = list->cursor;
    if ((keys & INPUT_KEY_UP) != 0) {
        MoveTo(list, index - 1);
    } else if ((keys & INPUT_KEY_DOWN) != 0) {
        MoveTo(list, index + 1);
    } else if ((keys & (INPUT_KEY_LEFT | INPUT_KEY_RIGHT)) != 0) {
        // A page turn keeps the cursor row.
        const s32 step = (keys & INPUT_KEY_LEFT) != 0 ? -TRADE_LIST_ROWS : TRADE_LIST_ROWS;
        // The furthest scroll that still fills the view, which keeps the unchanged cursor on a
        // real row. With 12 rows, 5 on view and scroll 4, a step right aims at 9 and stops at 7.
        const s32 maxScroll = list->count - Rows(list);
        s32 to = list->scroll + step;
        to = to < 0 ? 0 : (to > maxScroll ? maxScroll : to);
        list->scroll = static_cast<u16>(to);
    }
    if (list->scroll != scroll || list->cursor != cursor) {
        Sound_PlayEffect(TRADE_SOUND_SELECT);
    }
    return TRADE_LIST_NONE;
}

void TradeExchange_CloseList(TradeList *list)
{
    list->open = 0;
    list->count = 0;
}

// The values count from 1, while TradeExchange_OpenSpeciesList takes groups from 0. There is no
// back row; B leaves the list.
void TradeExchange_OpenLetterList(TradeExchangeWork *work)
{
    TradeList *list = &work->list;
    list->count = 0;
    for (s32 i = 0; i < TRADE_LETTER_GROUPS; i++) {
        Add(list, static_cast<u16>(kFirstLetter + i), i + 1);
    }
    Open(list, work->letterScroll, work->letterCursor);
}

// Returns 1 with the order loaded, else 0 with a null pointer and a count of 0. The old block is
// freed first, so loading again does not leak it.
u32 TradeExchange_LoadSpeciesOrder(TradeExchangeWork *work)
{
    TradeExchange_FreeSpeciesOrder(work);
    if (!Archive_Exists(TRADE_SPECIES_ORDER_ARCHIVE)
        || Archive_GetMemberCountById(TRADE_SPECIES_ORDER_ARCHIVE) <= TRADE_SPECIES_ORDER_MEMBER) {
        return 0;
    }
    const u32 size = Archive_GetMemberSizeById(TRADE_SPECIES_ORDER_ARCHIVE, TRADE_SPECIES_ORDER_MEMBER);
    if (size < sizeof(u16)) {
        return 0;
    }
    work->speciesOrder = static_cast<u16 *>(
        Archive_LoadMemberById(TRADE_SPECIES_ORDER_ARCHIVE, TRADE_SPECIES_ORDER_MEMBER, kHeap));
    // The count is in whole entries: a member of 7 bytes gives 3, and the odd byte is not used.
    work->speciesOrderCount = work->speciesOrder != nullptr ? size / sizeof(u16) : 0;
    return work->speciesOrder != nullptr ? 1 : 0;
}

void TradeExchange_FreeSpeciesOrder(TradeExchangeWork *work)
{
    if (work->speciesOrder != nullptr) {
        Heap_Free(work->speciesOrder);
    }
    work->speciesOrder = nullptr;
    work->speciesOrderCount = 0;
}

// Lists the seen species of one letter group, counted from 0, then the back row. With a group out
// of range, no order loaded or no progress record, only the back row appears.
void TradeExchange_OpenSpeciesList(TradeExchangeWork *work, s32 group)
{
    TradeList *list = &work->list;
    list->count = 0;
    if (group >= 0 && group < TRADE_LETTER_GROUPS) {
        // The index given in the arguments comes before the one in the save.
        const IndexProgress *progress = work->args->creatureIndex != nullptr
            ? static_cast<const IndexProgress *>(work->args->creatureIndex)
            : (work->args->save != nullptr ? SaveData_GetIndexProgress(work->args->save) : nullptr);
        // A short list ends its groups at its length.
        const u32 end = kGroups[group].end < work->speciesOrderCount ? kGroups[group].end : work->speciesOrderCount;
        for (u32 i = kGroups[group].begin; i < end; i++) {
            const u16 species = work->speciesOrder[i];
            // The number comes from a file, so its range is checked before it is used to look up
            // the progress record.
            if (species >= 1 && species <= kSpeciesMax && progress != nullptr && IndexProgress_IsSeen(progress, species)) {
                // The species number is both label and value. The back row's label, 121, is also a
                // possible species number, so the back row has to be known by its value.
                Add(list, species, species);
            }
        }
    }
    Add(list, kBack, TRADE_LIST_BACK);
    const s32 g = group >= 0 && group < TRADE_LETTER_GROUPS ? group : 0;
    // listPositions holds the scroll of each group in its first half and the cursor of each group
    // in its second.
    Open(list, work->listPositions[g], work->listPositions[TRADE_LETTER_GROUPS + g]);
}

// The list is reset as a whole, which leaves the labels at 0 and the cursor on the upper row,
// value 1.
void TradeExchange_OpenYesNo(TradeList *list)
{
    *list = {};
    list->values[0] = 1;
    list->values[1] = 0;
    list->count = 2;
    list->open = 1;
}

void TradeExchange_OpenGenderList(TradeExchangeWork *work)
{
    TradeList *list = &work->list;
    list->count = 0;
    for (const GenderEntry &entry : kGenders) {
        Add(list, entry.message, entry.value);
    }
    Open(list, 0, 0);
}

// The values are row numbers and mean something only with the same kind: row 3 is levels 21 to 30
// in the search table, but 20 and 0 in the deposit table.
void TradeExchange_OpenLevelList(TradeExchangeWork *work, u32 kind)
{
    TradeList *list = &work->list;
    list->count = 0;
    const LevelTable table = Levels(kind);
    for (s32 row = 0; row < table.count; row++) {
        Add(list, table.rows[row].message, row);
    }
    Open(list, 0, 0);
}

void TradeExchange_OpenCountryList(TradeExchangeWork *work)
{
    TradeList *list = &work->list;
    list->count = 0;
    Add(list, kAnyCountry, 0);
    const u8 *order = CountryTable_GetRegionOrder(0);
    const u32 count = CountryTable_GetRegionCount(0);
    // The limit keeps two places free, one for the any-country row above and one for the back row
    // below.
    for (u32 i = 0; i < count && i + 2 < TRADE_LIST_MAX; i++) {
        Add(list, order[i], static_cast<s32>(i + 1));
    }
    Add(list, kCountryBack, kCountryBackValue);
    Open(list, 0, 0);
}

u32 TradeExchange_SetLevelRow(TradeWanted *wanted, s32 row, u32 kind)
{
    const LevelTable table = Levels(kind);
    // The back row sets nothing.
    if (row < 0 || row >= table.count - 1) {
        return 0;
    }
    wanted->minLevel = table.rows[row].minLevel;
    wanted->maxLevel = table.rows[row].maxLevel;
    return 1;
}

// The reverse of SetLevelRow: deposit levels 10 and 0 give row 2. A pair in no row gives row 0,
// the same answer as 0 and 0.
s32 TradeExchange_FindLevelRow(u32 minLevel, u32 maxLevel, u32 kind)
{
    const LevelTable table = Levels(kind);
    for (s32 row = 0; row < table.count; row++) {
        if (table.rows[row].minLevel == minLevel && table.rows[row].maxLevel == maxLevel) {
            return row;
        }
    }
    return 0;
}

// Accepts the back row too, since that row has a label although it sets no levels.
s32 TradeExchange_LevelRowMessage(s32 row, u32 kind)
{
    const LevelTable table = Levels(kind);
    return row >= 0 && row < table.count ? table.rows[row].message : 0;
}

// Turns a country list value into the country number: value 1 takes the first number in the region
// order. A value past the region count, or a negative one, leaves searchCountry unchanged.
void TradeExchange_SetCountryFromList(TradeExchangeWork *work, s32 entry)
{
    const u8 *order = CountryTable_GetRegionOrder(0);
    const s32 count = static_cast<s32>(CountryTable_GetRegionCount(0));
    if (entry == 0) {
        work->searchCountry = 0;
    } else if (entry >= 1 && entry <= count) {
        work->searchCountry = order[entry - 1];
    }
}

// A species outside 1 to 493 also gives 0, so 0 does not prove that the species exists.
u32 TradeExchange_FixedGender(u32 species)
{
    if (species < 1 || species > kSpeciesMax) {
        return 0;
    }
    return GenderOfRatio(Species_GetValue(species, SPECIES_VALUE_GENDER_RATIO));
}

// levelRow must come from the deposit table; a negative row leaves the level blank. An unknown
// species is stored as 0, which keeps it out of any name lookup.
void TradeExchange_PrintWantedPanel(TradeExchangeWork *work, u32 species, u32 gender, s32 levelRow)
{
    TradeWantedPanel &panel = work->wantedPanel;
    panel = {};
    panel.printed = kWantedHeader;
    panel.speciesName = species >= 1 && species <= kSpeciesMax ? species : 0;
    panel.genderMessage = GenderSign(gender);
    panel.levelMessage = levelRow < 0 ? 0 : TradeExchange_LevelRowMessage(levelRow, TRADE_LEVELS_DEPOSIT);
}

void TradeExchange_PrintOfferedPanel(TradeExchangeWork *work, const BoxCreatureRecord *creature)
{
    TradeCreaturePanel &panel = work->offeredPanel;
    panel = {};
    // Set before the null test, so that the summary changes together with the cleared panel when
    // no creature is offered.
    work->offeredSummary = TradeExchange_IconInfoOf(creature);
    if (creature == nullptr) {
        return;
    }
    BoxCreature_GetValue(creature, CREATURE_VALUE_NICKNAME_CHARS, panel.nickname);
    // Written after the copy, so the name ends by its eleventh place whatever the record holds.
    panel.nickname[10] = 0xFFFF;
    panel.genderMessage = GenderSign(work->offeredSummary.gender);
    panel.level = work->offeredSummary.level;
}

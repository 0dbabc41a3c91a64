/*
 * Builds the 80 rows at compile time from arithmetic runs and two small lists, then answers
 * lookups from that constant table. Ribbon_GetInfo checks the index and picks a column; the
 * description and event-slot functions read their text value through it, so an index past the
 * table reaches them as 0. The reverse lookup scans the rows directly.
 */
#include "game/party_screens/summary/ribbon_table.h"

namespace {

struct RibbonRow {
    u8 field;
    u8 picture;
    u8 palette;
    u16 text;
};

constexpr u16 Special(u32 slot)
{
    return static_cast<u16>(RIBBON_TEXT_SPECIAL + slot);
}

// Palettes of rows 53-79, at index row - 53.
constexpr u8 kLatePalettes[27] = { 0, 0, 0, 0, 0, 0, 2, 0, 1, 2, 3, 0, 2, 1, 3, 0, 0, 1, 3, 0, 0, 3, 1, 1, 0, 1, 0 };

// The rows follow regular runs with a few odd rows between them.
constexpr RibbonRow MakeRow(u32 r)
{
    if (r == 0) {
        return { 98, 72, 0, 80 };
    }
    // Pictures cycle through four and the palette rises after each cycle: row 6 gives field 83,
    // picture 74, palette 1, text 86.
    if (r <= 20) {
        return { static_cast<u8>(77 + r), static_cast<u8>(73 + (r - 1) % 4), static_cast<u8>((r - 1) / 4),
            static_cast<u16>(80 + r) };
    }
    // Rows 21-31, at index row - 21; rows 25-27 are event ribbons with slots 0-2.
    constexpr RibbonRow kOdd[11] = {
        { 99, 78, 0, 101 }, { 100, 77, 0, 102 }, { 101, 79, 1, 103 }, { 102, 80, 2, 104 },
        { 103, 81, 1, Special(0) }, { 104, 81, 3, Special(1) }, { 105, 81, 4, Special(2) }, { 106, 82, 3, 178 },
        { 107, 82, 4, 190 }, { 108, 83, 0, 191 }, { 109, 83, 1, 178 },
    };
    if (r <= 31) {
        return kOdd[r - 21];
    }
    if (r == 32) {
        return { 25, 88, 0, 105 };
    }
    if (r <= 52) {
        return { static_cast<u8>(90 + r), static_cast<u8>(89 + (r - 33) % 4), static_cast<u8>((r - 33) / 4),
            static_cast<u16>(73 + r) };
    }
    // Rows 73-79 take slots 7-13, while rows 25-27 hold 0-2; row 72 has the plain text 145, just
    // below the event base 146.
    const u16 text = r <= 72 ? static_cast<u16>(r + 73) : Special(r - 66);
    return { static_cast<u8>(r - 27), static_cast<u8>(r + 40), kLatePalettes[r - 53], text };
}

struct RibbonTable {
    RibbonRow rows[RIBBON_COUNT];
};

constexpr RibbonTable MakeTable()
{
    RibbonTable table {};
    for (u32 r = 0; r < RIBBON_COUNT; ++r) {
        table.rows[r] = MakeRow(r);
    }
    return table;
}

constexpr RibbonTable kTable = MakeTable();

} // namespace

bool Ribbon_IsValid(u32 ribbon)
{
    return (ribbon & 0xFF) < RIBBON_COUNT;
}

u32 Ribbon_GetInfo(u32 ribbon, u32 column)
{
    if (!Ribbon_IsValid(ribbon)) {
        return 0;
    }
    const u32 index = ribbon & 0xFF;
    const RibbonRow &row = kTable.rows[index];
    switch (column) {
    case RIBBON_COLUMN_FIELD:
        return row.field;
    case RIBBON_COLUMN_PICTURE:
        return row.picture;
    case RIBBON_COLUMN_PALETTE:
        return row.palette;
    case RIBBON_COLUMN_NAME:
        return index;
    case RIBBON_COLUMN_TEXT:
        return row.text;
    default:
        return 0;
    }
}

u32 Ribbon_GetDescriptionEntry(const u8 *specialRibbons, u32 ribbon)
{
    const u32 text = Ribbon_GetInfo(ribbon, RIBBON_COLUMN_TEXT);
    if ((text & RIBBON_TEXT_SPECIAL) == 0) {
        return text;
    }
    const u32 slot = text & 0xFF;
    // Row 73 has text 0x8007, so slot 7; a record byte of 5 there gives entry 151.
    const u32 saved = specialRibbons != nullptr && slot < RIBBON_SPECIAL_RECORD_SIZE ? specialRibbons[slot] : 0;
    return saved + RIBBON_SPECIAL_TEXT_BASE;
}

s32 Ribbon_GetSpecialSlot(u32 ribbon)
{
    const u32 text = Ribbon_GetInfo(ribbon, RIBBON_COLUMN_TEXT);
    return (text & RIBBON_TEXT_SPECIAL) != 0 ? static_cast<s32>(text) : -1;
}

s32 Ribbon_FromCreatureField(u32 field)
{
    for (u32 row = 0; row < RIBBON_COUNT; ++row) {
        // No two rows share a field, so at most one can match.
        if (kTable.rows[row].field == field) {
            return static_cast<s32>(row);
        }
    }
    return -1;
}

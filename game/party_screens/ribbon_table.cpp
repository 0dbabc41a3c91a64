#include "game/party_screens/ribbon_table.h"

namespace {

// Rows 0-31 hold the fields 78-109 with row 0 last; rows 32-52 start at
// field 25, then 123-142; rows 53-79 hold 26-52.
u32 FieldOfRow(u32 row)
{
    if (row == 0) {
        return 98;
    }
    if (row <= 20) {
        return 77 + row;
    }
    if (row <= 31) {
        return 78 + row;
    }
    if (row == 32) {
        return 25;
    }
    if (row <= 52) {
        return 90 + row;
    }
    return row - 27;
}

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
    const u32 row = ribbon & 0xFF;
    switch (column) {
    case RIBBON_COLUMN_FIELD:
        return FieldOfRow(row);
    case RIBBON_COLUMN_NAME:
        return row; // the name column holds the row's own index
    default:
        return 0;
    }
}

s32 Ribbon_FromCreatureField(u32 field)
{
    for (u32 row = 0; row < RIBBON_COUNT; ++row) {
        if (FieldOfRow(row) == field) {
            return static_cast<s32>(row);
        }
    }
    return -1;
}

u32 RibbonTable_GetSpecialSlot(u32 row)
{
    // The table's slot column is not kept yet: the ten event ribbons take
    // slots 0-9 in the order rows 73-79, then 25-27.
    if (row >= 73 && row <= 79) {
        return row - 73;
    }
    if (row >= 25 && row <= 27) {
        return row - 25 + 7;
    }
    return 0;
}

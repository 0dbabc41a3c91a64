#include "game/party_screens/ribbon_table.h"

bool Ribbon_IsValid(u32 ribbon)
{
    return (ribbon & 0xFF) < RIBBON_COUNT;
}

u32 Ribbon_GetTableValue(u32 ribbon, u32 column)
{
    if (!Ribbon_IsValid(ribbon)) {
        return 0;
    }
    // The name column holds the row's own index.
    return column == RIBBON_COLUMN_NAME ? (ribbon & 0xFF) : 0;
}

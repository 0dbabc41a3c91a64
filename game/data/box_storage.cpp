/*
 * Reports a null storage or a box outside -1 to 17, and empties the caller's string whichever box
 * was asked for.
 */
#include "game/data/box_storage.h"

#include "game/system/frame/debug_assert.h"
#include "game/system/text/string.h"

void BoxStorage_GetBoxName(const BoxStorage *boxStorage, s32 box, String *string)
{
    if (boxStorage == nullptr || box < BOX_STORAGE_CURRENT_BOX || box >= static_cast<s32>(BOX_STORAGE_BOX_COUNT)) {
        Debug_AssertFailed();
    }
    String_Clear(string);
}

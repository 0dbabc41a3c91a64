/*
 * Searches a six-entry order table, so language 5 gives 3, 4 gives 4 and 6 gives
 * LANGUAGE_INDEX_NONE.
 */
#include "game/party/language_index.h"

namespace {

constexpr u32 kLanguageOrder[LANGUAGE_INDEX_NONE] = { 1, 2, 3, 5, 4, 7 };

} // namespace

u32 Language_ToIndex(u32 language)
{
    for (u32 i = 0; i < LANGUAGE_INDEX_NONE; i++) {
        if (kLanguageOrder[i] == language) {
            return i;
        }
    }
    return LANGUAGE_INDEX_NONE;
}

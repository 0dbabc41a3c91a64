#pragma once
// Whether a stored profile's owner name is the given text, as the recorder's
// lists print it (before the printable check).
#include "game/data/records/share_profile.h"
#include "game/system/memory/heap.h"
#include "game/system/text/string.h"
#include "support/text_screen.h"

#include <string>

namespace test {

inline bool RecorderOwnerIs(const u8 *profile, const std::string &owner)
{
    String *name = ShareProfile_GetName(profile, HEAP_ID_APPLICATION);
    const Codes expected = GameText(owner);
    bool same = name != nullptr && String_GetLength(name) + 1 == expected.size();
    for (u32 i = 0; same && i < String_GetLength(name); i++) {
        same = String_GetChars(name)[i] == expected[i];
    }
    String_Free(name);
    return same;
}

} // namespace test

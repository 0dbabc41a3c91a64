#include "game/data/blocks/link_records.h"

#include <cstring>

namespace {

constexpr u32 kNameBytes = 16;

u32 ReadWord(const u8 *bytes)
{
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<u32>(bytes[3]) << 24);
}

bool SameOwner(const u8 *a, const u8 *b)
{
    return ReadWord(a + LINK_RECORD_ID) == ReadWord(b + LINK_RECORD_ID) && std::memcmp(a, b, kNameBytes) == 0;
}

} // namespace

void LinkRecords_Add(u8 *list, const u8 *records, u32 count)
{
    if (list == nullptr || records == nullptr) {
        return;
    }
    for (u32 r = 0; r < count; r++) {
        const u8 *record = records + r * LINK_RECORD_SIZE;
        u32 at = LINK_RECORD_COUNT - 1;
        for (u32 n = 0; n < LINK_RECORD_COUNT; n++) {
            if (SameOwner(list + n * LINK_RECORD_SIZE, record)) {
                at = n;
                break;
            }
        }
        // The known record (or the oldest) goes; the rest move down one.
        std::memmove(list + LINK_RECORD_SIZE, list, at * LINK_RECORD_SIZE);
        std::memcpy(list, record, LINK_RECORD_SIZE);
    }
}

/*
 * Reads a species' packed level-up entries into a buffer that is filled with end markers after the
 * last one, and can reduce them to bare move numbers.
 */
#include "game/data/kinds/learnset.h"

#include "game/data/kinds/base_stats.h"
#include "game/system/files/archive.h"

namespace {

constexpr u32 kArchiveLearnsets = 33;

} // namespace

u32 Learnset_Load(u32 species, u32 form, u16 *buffer)
{
    (void)form;
    u8 bytes[LEARNSET_MAX_ENTRIES * 2];
    // The read is capped at 21 entries, which leaves room in the buffer for at least one marker.
    u32 read = species <= SPECIES_BAD_EGG ? Archive_ReadMemberUpToById(bytes, kArchiveLearnsets, species, sizeof bytes) : 0;
    u32 count = 0;
    while (count < read / 2) {
        // Low byte first: bytes 0x21, 0x0E make 0x0E21, which is level 7, move 33.
        u16 entry = static_cast<u16>(bytes[2 * count] | (bytes[2 * count + 1] << 8));
        if (entry == LEARNSET_END) {
            break;
        }
        buffer[count++] = entry;
    }
    for (u32 i = count; i < LEARNSET_BUFFER_ENTRIES; i++) {
        buffer[i] = LEARNSET_END;
    }
    return count;
}

u32 Species_GetLevelUpMoves(u32 species, u32 form, u16 *moves)
{
    u16 learnset[LEARNSET_BUFFER_ENTRIES];
    u32 count = Learnset_Load(species, form, learnset);
    for (u32 i = 0; i < count; i++) {
        moves[i] = static_cast<u16>(LearnsetEntry_GetMove(learnset[i]));
    }
    return count;
}

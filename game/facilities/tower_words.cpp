/*
 * Walks a fixed species table and copies the names of those the save's index marks as seen into a
 * new template, packed from slot 1 with no gaps.
 */
#include "game/facilities/tower_words.h"

#include "game/system/records/index_progress.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"

namespace {

// The species the tower refuses, in the order their names are listed.
constexpr u16 kBannedSpecies[] = { 150, 151, 249, 250, 251, 382, 383, 384, 385, 386, 483, 484, 487, 489, 490,
    491, 492, 493 };

} // namespace

// The table's 18 species plus the number in slot 0 fill all 19 slots, so a longer table needs more
// slots.
StringTemplate *BattleTower_NewBannedSpeciesTemplate(SaveData *save, u32 number, u32 colour, u32 style, u32 *count)
{
    u32 names = 0;
    StringTemplate *words = StringTemplate_NewEx(TOWER_BANNED_TEMPLATE_SLOTS, TOWER_BANNED_TEMPLATE_CAPACITY,
        TOWER_TEMPLATE_HEAP);
    if (words != nullptr) {
        StringTemplate_SetNumber(words, 0, static_cast<s32>(number), 1, NUMBER_FILL_LEFT_ALIGN, 1);
        // Without a save the index stays null, every species is skipped and the count is 0.
        const IndexProgress *progress = save != nullptr ? SaveData_GetIndexProgress(save) : nullptr;
        for (u16 species : kBannedSpecies) {
            if (progress == nullptr || !IndexProgress_IsSeen(progress, species)) {
                continue;
            }
            String *name = MessageLoader_GetSpeciesName(species, TOWER_TEMPLATE_HEAP);
            if (name != nullptr) {
                // If only 151 and 249 are seen, they land in slots 1 and 2 and the count is 2.
                StringTemplate_SetStringWithAttributes(words, names + 1, name, colour, style, 0);
                String_Free(name);
            }
            names++;
        }
    }
    if (count != nullptr) {
        *count = names;
    }
    return words;
}

/*
 * Maps a gender and an appearance id to one of sixteen table rows, and from there to a trainer
 * class. Two constant tables do the work: kChoices turns a trainer id into offsets within a
 * gender's half, and kRows turns the resulting row into an id and a class. The name slots combine
 * both steps, and the palette loader stands apart and shares no state with them.
 */
#include "game/field_events/battles/trainer_appearance.h"

#include "game/graphics/palette/palette_data.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/text/string_template.h"

#include <cstring>

namespace {

struct AppearanceRow {
    u8 appearance;
    u8 trainerClass; // for the name and for battle alike
};

// The first eight rows belong to gender 0 and the last eight to gender 1. Lookups compute gender *
// 8 + i, so inserting or moving a row across the middle changes both genders.
constexpr AppearanceRow kRows[16] = {
    { 3, 60 }, { 5, 6 }, { 11, 24 }, { 31, 57 }, { 50, 48 }, { 51, 14 }, { 62, 32 }, { 70, 49 },
    { 6, 3 }, { 7, 10 }, { 13, 36 }, { 14, 25 }, { 35, 85 }, { 37, 35 }, { 42, 18 }, { 63, 33 },
};

} // namespace

u32 TrainerAppearance_FindIndex(u32 gender, u32 appearance)
{
    if (gender > 1) {
        return 0;
    }
    const u32 first = gender * 8;
    for (u32 i = 0; i < 8; i++) {
        if (kRows[first + i].appearance == appearance) {
            return first + i;
        }
    }
    // A miss looks the same as a hit on row 0. Gender 0 with appearance 6 gives 0, because 6
    // stands only in gender 1's half.
    return 0;
}

u32 TrainerAppearance_Check(u32 appearance)
{
    for (const AppearanceRow &row : kRows) {
        if (row.appearance == appearance) {
            return appearance;
        }
    }
    return kRows[0].appearance;
}

u32 TrainerAppearance_Get(u32 gender, u32 appearance, u32 kind)
{
    const u32 row = TrainerAppearance_FindIndex(gender, appearance);
    switch (kind) {
    case TRAINER_APPEARANCE_ROW:
        return row;
    case TRAINER_APPEARANCE_BATTLE_CLASS:
    case TRAINER_APPEARANCE_NAME_CLASS:
        return kRows[row].trainerClass;
    default:
        Debug_AssertFailed();
        return 0;
    }
}

namespace {

// Offsets 0-7 within a gender's half; the four in a row differ, so no appearance is offered twice.
constexpr u8 kChoices[8][4] = {
    { 0, 1, 2, 3 }, { 1, 6, 7, 0 }, { 2, 3, 4, 5 }, { 3, 0, 5, 6 },
    { 4, 1, 2, 7 }, { 5, 2, 7, 0 }, { 6, 3, 4, 1 }, { 7, 4, 5, 6 },
};

} // namespace

// Trainer id 21 has low bits 5, so choice 1 reads offset 2; for gender 1 that is row 10,
// appearance 13.
u32 TrainerAppearance_GetChoice(u32 trainerId, u32 gender, u32 choice)
{
    if (choice > 3 || gender > 1) {
        return kRows[0].appearance;
    }
    return kRows[gender * 8 + kChoices[trainerId & 7][choice]].appearance;
}

void TrainerAppearance_SetChoiceNames(u32 trainerId, u32 gender, StringTemplate *words)
{
    if (words == nullptr) {
        return;
    }
    for (u32 choice = 0; choice < TRAINER_APPEARANCE_CHOICES; choice++) {
        const u32 appearance = TrainerAppearance_GetChoice(trainerId, gender, choice);
        StringTemplate_SetFromBank619(words, choice,
            TrainerAppearance_Get(gender, appearance, TRAINER_APPEARANCE_NAME_CLASS));
    }
}

u16 *TrainerAppearance_LoadRecordPalette(u32 heapId)
{
    constexpr u32 kColors = 256;
    auto *block = static_cast<u16 *>(Heap_AllocFromHead(heapId, RECORD_PALETTE_BLOCK_SIZE));
    if (block == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    std::memset(block, 0, RECORD_PALETTE_BLOCK_SIZE);
    Palette_LoadFromArchiveToBuffer(RECORD_GRAPHICS_ARCHIVE, RECORD_PALETTE_MEMBER, heapId, kColors * sizeof(u16), 0,
        block);
    return block;
}

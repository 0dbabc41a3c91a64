/*
 * Checks slot numbers against a fixed table: one out of range raises the assertion on load but
 * simply reads as not loaded.
 */
#include "game/system/font.h"

#include "game/system/debug_assert.h"

namespace {

struct FontSlot {
    void *font;
};

FontSlot sSlots[FONT_SLOT_COUNT];

} // namespace

void Font_InitManager()
{
    for (FontSlot &slot : sSlots) {
        slot.font = nullptr;
    }
}

void Font_Load(u32 font, u32 heapId)
{
    if (font >= FONT_SLOT_COUNT) {
        Debug_AssertFailed();
    }
}

bool Font_IsLoaded(u32 font)
{
    return font < FONT_SLOT_COUNT && sSlots[font].font != nullptr;
}

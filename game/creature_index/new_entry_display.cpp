#include "game/creature_index/new_entry_display.h"

#include "game/system/memory/heap.h"

namespace {

constexpr s32 kPictureX = 64;
constexpr s32 kPictureY = 72;

} // namespace

NewEntryDisplay *NewEntryDisplay_New(BgConfig *, PaletteData *, void *, u32 heapId, const CreatureRecord *creature,
    u32 national)
{
    auto *display = static_cast<NewEntryDisplay *>(Heap_AllocFromHead(heapId, sizeof(NewEntryDisplay)));
    if (display == nullptr) {
        return nullptr;
    }
    *display = { creature, national, 1, { kPictureX, kPictureY } };
    return display;
}

bool NewEntryDisplay_IsReady(const NewEntryDisplay *display)
{
    return display != nullptr;
}

void NewEntryDisplay_SetAnimating(NewEntryDisplay *display, u32 animating)
{
    if (display != nullptr) {
        display->animating = animating;
    }
}

NewEntryPicture *NewEntryDisplay_GetPicture(NewEntryDisplay *display)
{
    return display != nullptr ? &display->picture : nullptr;
}

void NewEntryDisplay_Free(NewEntryDisplay *display)
{
    if (display != nullptr) {
        Heap_Free(display);
    }
}

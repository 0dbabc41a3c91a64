#include "game/plaza_lobby/plaza/plaza_lower_screen.h"

#include "game/plaza_lobby/plaza/plaza_room.h"
#include "game/system/memory/heap.h"

struct PlazaLowerScreen {
    u8 page;
    u8 enabled;
    u8 touchLocked;
    s8 profileSlot;
    u8 profileMode;
};

PlazaLowerScreen *PlazaLowerScreen_Create(u32 heapId)
{
    auto *screen = static_cast<PlazaLowerScreen *>(Heap_TryAllocFromHead(heapId, sizeof(PlazaLowerScreen)));
    if (screen != nullptr) {
        *screen = PlazaLowerScreen {};
        screen->profileSlot = -1;
        screen->touchLocked = 1;
    }
    return screen;
}

void PlazaLowerScreen_Delete(PlazaLowerScreen *screen)
{
    if (screen != nullptr) {
        Heap_Free(screen);
    }
}

u32 PlazaLowerScreen_GetPage(const PlazaLowerScreen *screen)
{
    return screen != nullptr ? screen->page : u32 { PLAZA_LOWER_PAGE_NONE };
}

u32 PlazaLowerScreen_IsEnabled(const PlazaLowerScreen *screen)
{
    return screen != nullptr ? screen->enabled : 0;
}

void PlazaRoom_EnableLowerScreen(PlazaRoomWork *room)
{
    if (PlazaLowerScreen *screen = PlazaRoom_GetLowerScreen(room)) {
        screen->enabled = 1;
    }
}

void PlazaRoom_ShowProfilePage(PlazaRoomWork *room, u32 slot, u32 mode)
{
    if (PlazaLowerScreen *screen = PlazaRoom_GetLowerScreen(room); screen != nullptr && slot < 20) {
        screen->page = PLAZA_LOWER_PAGE_PROFILE;
        screen->profileSlot = static_cast<s8>(slot);
        screen->profileMode = static_cast<u8>(mode);
    }
}

void PlazaRoom_ShowItemPage(PlazaRoomWork *room)
{
    if (PlazaLowerScreen *screen = PlazaRoom_GetLowerScreen(room)) {
        screen->page = PLAZA_LOWER_PAGE_ITEM;
    }
}

void PlazaRoom_ShowProcessionPage(PlazaRoomWork *room)
{
    if (PlazaLowerScreen *screen = PlazaRoom_GetLowerScreen(room)) {
        screen->page = PLAZA_LOWER_PAGE_PROCESSION;
    }
}

void PlazaRoom_SetProfileItemIcon(PlazaRoomWork *, u32)
{
}

void PlazaRoom_RedrawProfileTypes(PlazaRoomWork *)
{
}

u32 PlazaRoom_IsProfilePageOn(PlazaRoomWork *room)
{
    return PlazaLowerScreen_GetPage(PlazaRoom_GetLowerScreen(room)) == PLAZA_LOWER_PAGE_PROFILE ? 1 : 0;
}

u32 PlazaRoom_IsProfilePageSettled(PlazaRoomWork *)
{
    return 1;
}

s32 PlazaRoom_GetProfileSlot(PlazaRoomWork *room)
{
    const PlazaLowerScreen *screen = PlazaRoom_GetLowerScreen(room);
    return screen != nullptr ? screen->profileSlot : -1;
}

void PlazaRoom_LockTouch(PlazaRoomWork *room, u32 on)
{
    if (PlazaLowerScreen *screen = PlazaRoom_GetLowerScreen(room)) {
        screen->touchLocked = static_cast<u8>(on != 0 ? 1 : 0);
    }
}

u32 PlazaRoom_IsTouchLocked(PlazaRoomWork *room)
{
    const PlazaLowerScreen *screen = PlazaRoom_GetLowerScreen(room);
    return screen != nullptr ? screen->touchLocked : 1;
}

void PlazaRoom_ResetTouchButton(PlazaRoomWork *room)
{
    if (room != nullptr) {
        PlazaRoom_TakeItemTouched(room);
    }
}

// The recruit window: the minigame's title, the joined and free places,
// the recruit's state and the seconds left, each part drawn again only
// when it changed.
#include "game/plaza_lobby/client/lobby_recruits.h"
#include "game/plaza_lobby/minigame_entry/plaza_minigame_calls.h"
#include "game/plaza_lobby/minigame_entry/plaza_minigame_internal.h"

namespace {

constexpr u32 kBank672 = 672;
constexpr u32 kBank673 = 673;
constexpr u32 kBackground = 15;

// Compares the recruit's present state with the copy in the record, marks the parts that differ,
// draws the marked parts and clears the marks. Each part is filled with the background first so
// old text does not show through.
void Draw(PlazaRecruitWindow *w, PlazaRoomWork *room, u32 full, bool signVariant)
{
    const PlazaMinigameCalls *calls = PlazaMinigame_GetCalls();
    if (full != 0) {
        // Nothing else in this file marks the title, so the first draw after Open has to be a full
        // one.
        w->redraw = PLAZA_RECRUIT_REDRAW_ALL;
    }
    const u8 exists = static_cast<u8>(LobbyClient_HasRecruit(w->minigame));
    const u8 open = static_cast<u8>(LobbyClient_IsRecruitOpen(w->minigame));
    if (exists != w->exists || open != w->open) {
        w->exists = exists;
        w->open = open;
        w->redraw |= PLAZA_RECRUIT_REDRAW_STATE;
    }
    // With no recruit all places count as free, so the window shows 0 joined.
    const u8 freePlaces = static_cast<u8>(exists != 0 ? LobbyClient_GetRecruitFree(w->minigame) : LOBBY_RECRUIT_PLACES);
    if (freePlaces != w->freePlaces) {
        w->freePlaces = freePlaces;
        w->redraw |= PLAZA_RECRUIT_REDRAW_PLACES;
    }
    if ((w->redraw & PLAZA_RECRUIT_REDRAW_TITLE) != 0) {
        calls->fillInfoRect(room, 0, 0, 104, 16, kBackground);
        calls->printInfoText(room, kBank673, 54, w->minigame, -1, 0, -1, 0, 0);
    }
    if ((w->redraw & PLAZA_RECRUIT_REDRAW_STATE) != 0) {
        calls->fillInfoRect(room, 36, 16, 104, 16, kBackground);
        // The entry's variant only clears this area; the text is for a sign whose recruit exists
        // but no longer takes players.
        if (signVariant && exists != 0 && open == 0) {
            calls->printInfoText(room, kBank673, 69, -1, -1, 0, -1, 36, 16);
        }
    }
    if ((w->redraw & PLAZA_RECRUIT_REDRAW_PLACES) != 0) {
        calls->fillInfoRect(room, 0, 32, 104, 32, kBackground);
        calls->printInfoText(room, kBank673, 68, -1, LOBBY_RECRUIT_PLACES - w->freePlaces, 1, w->freePlaces, 0, 32);
    }
    if ((w->redraw & PLAZA_RECRUIT_REDRAW_TIME) != 0 && w->timeRow != 0) {
        calls->fillInfoRect(room, 0, 64, 104, 16, kBackground);
        calls->printInfoText(room, kBank672, 15, -1, w->seconds, 2, -1, 0, 64);
    }
    // Also drops a time mark that was not drawn because the window has no time row.
    w->redraw = 0;
}

} // namespace

void PlazaRecruitWindow_Open(PlazaRecruitWindow *w, PlazaRoomWork *room, u32 minigame, u32 timeRow, u32 framesLeft)
{
    *w = {};
    // An unknown minigame falls back to 0, so the title and recruit lookups stay in range.
    w->minigame = static_cast<u8>(minigame < PLAZA_MINIGAMES ? minigame : 0);
    w->timeRow = static_cast<u8>(timeRow != 0 ? 1 : 0);
    PlazaRecruitWindow_SetTime(w, framesLeft);
    // Sizes are in 8-pixel tiles: 8 rows hold the 64 pixels of title, state and places, and the
    // time row at y 64 needs 2 more.
    PlazaMinigame_GetCalls()->openInfoWindow(room, 18, 3, 13, w->timeRow != 0 ? 10 : 8);
}

void PlazaRecruitWindow_SetTime(PlazaRecruitWindow *w, u32 framesLeft)
{
    // 30 frames to the second, rounded down: 900 frames show 30, 899 already show 29. The row is
    // marked only when the whole second changes, not every frame.
    const u16 seconds = static_cast<u16>(framesLeft / 30);
    if (seconds != w->seconds) {
        w->seconds = seconds;
        w->redraw |= PLAZA_RECRUIT_REDRAW_TIME;
    }
}

void PlazaRecruitWindow_Update(PlazaRecruitWindow *w, PlazaRoomWork *room, u32 full)
{
    Draw(w, room, full, false);
}

void PlazaRecruitWindow_Redraw(PlazaRecruitWindow *w, PlazaRoomWork *room, u32 full)
{
    Draw(w, room, full, true);
}

// Clears the record but does not free it; the memory stays with the caller.
void PlazaRecruitWindow_Close(PlazaRecruitWindow *w, PlazaRoomWork *room)
{
    *w = {};
    PlazaMinigame_GetCalls()->closeInfoWindow(room);
}

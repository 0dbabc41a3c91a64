#pragma once
// Who of the roster is in the club room: the present list (roster index +
// 1 of the friends shown, 0-terminated), kept in step with the friends'
// status records each frame. A friend who comes gets a character at his
// seat and a lit panel (or a panel without a character while his seat is
// taken, tried again the next frame); one who goes rises out, his panel
// goes dark and a selection of him is cleared; a friend whose status
// changes hops while recruiting and looks around otherwise.
//
// Bounds: roster slots below the used count and below 32; status records
// are read as 36 bytes from a table of 33. Main thread only.
//
// Sources: club_presence.cpp.
#include "game/online_club/club_panels.h"
#include "game/online_club/club_room_view.h"
#include "zul/types.h"

struct FriendRoster;

// The online library's presence state of a roster friend (0: offline).
using ClubFriendStateFn = u32 (*)(u32 friendIndex);

struct ClubPresence {
    u8 present[CLUB_PANEL_FRIENDS];
    u8 previous[CLUB_PANEL_FRIENDS];
    s32 lastStatus[CLUB_PANEL_FRIENDS];
    s32 lastVoice[CLUB_PANEL_FRIENDS];
    ClubMatchCharacter *characters[CLUB_STATUS_RECORDS]; // 0: the player's
    u32 usedSlots;
    ClubFriendStateFn friendState;
};

void ClubPresence_Init(ClubPresence *presence, u32 usedSlots, ClubFriendStateFn friendState);
// The present list made anew; the number of friends in it.
u32 ClubPresence_Build(ClubPresence *presence, ClubPanels *panels);
// Characters added and removed as the list changed; 1 when anybody came
// or went.
u32 ClubPresence_Sync(ClubPresence *presence, ClubMatchRoom *room, ClubPanels *panels, u32 heapId);
// The characters' modes, the roster's looks and genders from the records;
// the number of friends updated.
u32 ClubPresence_RefreshStatuses(ClubPresence *presence, ClubMatchRoom *room, ClubPanels *panels);
// Sync, then the statuses; the lower screen drawn again when they changed.
void ClubPresence_Refresh(ClubPresence *presence, ClubMatchRoom *room, ClubPanels *panels, u32 heapId);

#pragma once
// Facility D's party screen as a process (command 154): the challenge
// party in columns, where the player spends points on one creature at a
// time through the main, restore and rental menus, the item lists and
// yes/no questions. The choosing machine runs over the rules of
// facility_d_party_rules.h; FacilityDPartyScreen_Step is one frame of it
// with the frame's new keys, so tests drive it without a display.
//
// Menus are kept as a row over their value tables; the screen records the
// last message entry of bank 199 and the last sound it asked for. The
// result word is the position at the end (the exit index on the button).
// Linked, the screen's link block meets the partner at sync 215 with the
// ranks, sends each purchase for the parent to decide, applies the
// decision on both sides and meets at sync 130, and leaves together at
// sync 131 (at once when the partner left first). Main thread only.
//
// Sources: facility_d_party_screen.cpp.
#include "game/facilities/d/facility_d_party_link.h"
#include "game/facilities/d/facility_d_party_rules.h"
#include "game/system/memory/process.h"
#include "zul/types.h"

struct FacilityDPartyDisplay;
struct Party;
struct SaveData;

inline constexpr u32 FACILITY_D_PARTY_SCREEN_HEAP_SIZE = 0x25000;
inline constexpr u8 FACILITY_D_LIST_NONE = 0xFF;
inline constexpr u16 FACILITY_D_SOUND_SELECT = 1500;
inline constexpr u16 FACILITY_D_SOUND_RESTORE = 1516;
inline constexpr u16 FACILITY_D_SOUND_GIVE = 1572;

enum FacilityDPartyScreenFlag : u8 {
    FACILITY_D_FLAG_LIST = 0x01,
    FACILITY_D_FLAG_LINK_PURCHASE = 0x02,
    FACILITY_D_FLAG_EFFECT = 0x04,
    FACILITY_D_FLAG_ITEM_LIST = 0x08,
    FACILITY_D_FLAG_YES_NO = 0x10,
    FACILITY_D_FLAG_REOPEN_RESTORE = 0x20,
    FACILITY_D_FLAG_REOPEN_RENTAL = 0x40,
    FACILITY_D_FLAG_WIPE = 0x80, // the opening wipe runs
};

// The lists the screen opens (FACILITY_D_LIST_NONE: none).
enum FacilityDPartyList : u8 {
    FACILITY_D_LIST_MAIN = 0,
    FACILITY_D_LIST_RESTORE = 1,
    FACILITY_D_LIST_RENTAL = 2,
    FACILITY_D_LIST_ITEMS = 3,
};

enum FacilityDPartyView : u8 {
    FACILITY_D_VIEW_NONE = 0,
    FACILITY_D_VIEW_STATS = 9,
    FACILITY_D_VIEW_MOVES = 10,
};

struct FacilityDPartyScreen {
    SaveData *save;
    Party *party;
    u16 *result;
    u8 phase;
    u8 subState;
    u8 state;
    u8 mode;
    u8 countdown;
    u8 previous;
    u8 position;
    u8 flags;
    u16 item;
    u8 decided;
    u8 action;
    u8 count;
    u8 exitIndex;
    u8 list;       // the open list
    u8 yesNoRow;   // 0 yes, 1 no
    u16 listRow;   // cursor row of the open list
    u16 mainRow;   // the main menu's row, kept while its submenus are open
    u8 view;
    u32 message;   // the last message shown, FACILITY_D_MESSAGE_NONE when cleared
    u16 slot0;     // the price put into slot 0
    u16 lastSound;
    u16 flashX;    // the last cost flash, 0 for none
    u16 flashY;
    u8 flashes;    // counts the cost flashes asked for
    u8 effectFrames;
    u8 partnerRanks[3];
    u16 partnerPoints;
    bool partnerPaid; // the last linked purchase was the partner's (slot 5 names it)
    FacilityDPartyLink link;
    bool wipes; // the process fades in and out; a bare Setup does not
    FacilityDPartyDisplay *display; // null when the screen runs undrawn
};

extern const ProcessTemplate FacilityDPartyScreen_ProcessTemplate;

// Fills a zeroed screen for a party and mode (4 columns linked, else 3).
void FacilityDPartyScreen_Setup(FacilityDPartyScreen *screen, SaveData *save, u8 mode, Party *party,
    u16 partnerPoints);
// One frame of the choosing machine; true when it is done (the player
// left on the exit button, or a linked purchase waits).
bool FacilityDPartyScreen_Step(FacilityDPartyScreen *screen, u32 newKeys);
// One frame of the screen's phases (opening, choosing, a linked
// purchase, leaving linked, closing) with the frame's new keys; true when
// the screen ends.
bool FacilityDPartyScreen_Frame(FacilityDPartyScreen *screen, u32 newKeys);
// The open list's rows and the value of one (an item id in the item
// lists, whose last row goes back); 0 rows and FACILITY_D_MENU_BACK with
// no list open.
u32 FacilityDPartyScreen_GetListCount(const FacilityDPartyScreen *screen);
s32 FacilityDPartyScreen_GetListValue(const FacilityDPartyScreen *screen, u32 row);

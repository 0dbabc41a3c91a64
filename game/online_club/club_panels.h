#pragma once
// The club's lower screen: the friend roster as panels, eight to a page
// (roster slots 0-31 over four pages), lit for a friend in the room with
// his status icon, name and voice icon; the page follows the seat group
// the player stands at. Touching a friend whose character is in the room
// selects him and, after a short press animation, opens his profile:
// seven pages of records (two without arrival flag 53) turned with two
// touch buttons and closed with the third or by moving.
//
// Bounds: friend numbers are roster index + 1 (1-32); the panel state
// operations report 0, a number above 32 or a state outside 1-2 through
// Debug_AssertFailed and change nothing. The friends' status records are
// read as 36 bytes each from a table of 33 (record 0 the player's); codes
// above 29 read as 29. Main thread only.
//
// Sources: club_panels.cpp, club_profile.cpp.
#include "game/graphics/bg/window.h"
#include "game/online_club/club_icons.h"
#include "zul/types.h"

struct ArchiveHandle;
struct BgConfig;
struct ClubMatchRoom;
struct FriendRoster;
struct MessageLoader;
struct SaveData;
struct SpriteHandle;
struct SpriteManager;
struct SpriteSystem;
struct String;
struct StringTemplate;
struct TextSprite;
struct TextSpriteManager;
struct TouchButtons;

inline constexpr u32 CLUB_PANELS_PER_PAGE = 8;
inline constexpr u32 CLUB_PANEL_PAGES = 4;
inline constexpr u32 CLUB_PANEL_FRIENDS = 32;
inline constexpr u32 CLUB_PROFILE_PAGES = 7;
inline constexpr u32 CLUB_STATUS_RECORD_SIZE = 36;
inline constexpr u32 CLUB_STATUS_RECORDS = 33;
inline constexpr u32 CLUB_STATUS_CODE_AT = 27;
inline constexpr u32 CLUB_STATUS_VOICE_AT = 33;

enum ClubPanelState : u8 {
    CLUB_PANEL_ABSENT = 0,
    CLUB_PANEL_PRESENT = 1,     // present, no character in the room yet
    CLUB_PANEL_IN_ROOM = 2,
};

enum ClubProfileMode : u8 {
    CLUB_PROFILE_CLOSED = 0,
    CLUB_PROFILE_OPENING = 1,
    CLUB_PROFILE_OPEN = 2,
};

// What the panels read from the club: filled by the owner before Create.
struct ClubPanelsSource {
    BgConfig *bg;
    SaveData *save;           // null: no facility records, no flags
    FriendRoster *roster;
    const u8 *statusTable;    // 33 records of 36 bytes, or null
    ClubMatchRoom *room;      // the cursor and the floor marks; may be null
    const ClubIcons *icons;
    SpriteSystem *spriteSystem; // the profile buttons' sprites; null: none drawn
    SpriteManager *spriteManager;
    TextSpriteManager *textSprites; // the middle button's label; null: none
    u8 facilityOpen;          // arrival flag 53; Create reads it from the save
    u8 treatCase;             // item 449 in the bag; Create reads it from the save
};

struct ClubImage {
    void *file;
    const u16 *tiles; // screen data, 48 added to every tile number
    u32 width;
    u32 height;
};

struct ClubProfileButtons {
    SpriteHandle *sprites[3];
    u8 resourcesLoaded;
    TextSprite *label;
    s32 labelCharsOffset;
    s32 labelCharsSize;
    u8 labelChars;
    TouchButtons *touch;
    u8 shown;
    u8 touched;   // 0-2, or 255 for none
    u8 event;     // a touch event, or 255
    u8 frames[3]; // the buttons' animation frames when no sprite is drawn
    u8 pressed[3];
    s8 labelOffset;
};

struct ClubPanels {
    ClubPanelsSource source;
    StringTemplate *words;
    MessageLoader *messages;
    MessageLoader *minigameNames;
    String *text;
    String *format;
    TouchButtons *touch;
    ClubImage frameImage; // frames 0, 1 and 3; the pressed frame 2 is from the page marks
    ClubImage backgrounds[CLUB_PROFILE_PAGES];
    ClubImage pageMark;
    u8 state[CLUB_PANEL_FRIENDS];
    u8 page;
    u8 selected;       // roster index + 1, 0 none
    u8 frame;          // press animation 0-3
    u8 frameCounter;
    u8 previous;       // the previously selected friend
    u8 profileMode;
    u8 profilePage;
    u8 changed;        // redraw the changed panels
    u8 all;            // redraw all panels
    u8 created;
    Window names[CLUB_PANELS_PER_PAGE];
    Window icons[CLUB_PANELS_PER_PAGE][2];
    Window profile;
    ClubProfileButtons buttons;
};

// archive: archive 92 open, or null to read by id.
void ClubPanels_Create(ClubPanels *panels, const ClubPanelsSource *source, ArchiveHandle *archive, u32 heapId);
void ClubPanels_Delete(ClubPanels *panels);
// One room step; the selected friend (roster index + 1, 0 none).
u32 ClubPanels_Update(ClubPanels *panels, u32 heapId);
void ClubPanels_Refresh(ClubPanels *panels, u32 heapId);
void ClubPanels_Draw(ClubPanels *panels);
void ClubPanels_RedrawPending(ClubPanels *panels);
void ClubPanels_OnTouch(u32 button, u32 event, void *panels);
void ClubPanels_Deselect(ClubPanels *panels, u32 heapId);
void ClubPanels_DeselectIf(ClubPanels *panels, u32 friendNumber, u32 heapId);
void ClubPanels_SetState(ClubPanels *panels, u32 friendNumber, u32 state);
void ClubPanels_ClearState(ClubPanels *panels, u32 friendNumber);
u32 ClubPanels_GetState(const ClubPanels *panels, u32 friendNumber);
// The effective status of roster friend index (29 without a record),
// by the flags of the source.
u32 ClubPanels_GetFriendStatus(const ClubPanels *panels, u32 index);

// The profile of the selected friend, its page painted.
void ClubProfile_Draw(ClubPanels *panels, u32 heapId);
void ClubProfile_ShowButtons(ClubPanels *panels);
void ClubProfile_HideButtons(ClubPanels *panels);
// 0 while hidden or nothing fired, else the button that fired (1-3).
u32 ClubProfile_GetButton(ClubPanels *panels);
void ClubProfile_CreateButtons(ClubPanels *panels, ArchiveHandle *archive, u32 heapId);
void ClubProfile_DeleteButtons(ClubPanels *panels);

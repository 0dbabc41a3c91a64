#pragma once
// The club room on the upper screen: a room of seats on the grid world in
// which the player walks and the roster's friends appear at fixed seats.
// Friends drop in from above, look around, hop while recruiting and rise
// out; terminals at the top wall blink their lamps. The room tells its
// owner what the player did (leave, A on a friend, A on a terminal) and
// which seat group he stands at.
//
// Bounds: 48 characters, 128 queued commands (a full queue drops its
// oldest), friend ids 1-32. Room sizes follow the used roster slots
// ((used - 1) / 8, 0 for no used slot, 3 above 32). Violated preconditions
// (no free record, no seat, a mode other than 0 and 1, a flash with the
// player not facing a terminal) are reported through Debug_AssertFailed
// and change nothing. Main thread only.
//
// Sources: club_room_view.cpp.
#include "game/plaza_lobby/grid_world/grid_sprites.h"
#include "game/plaza_lobby/grid_world/grid_world.h"
#include "zul/types.h"

struct ArchiveHandle;
struct BgConfig;
struct GridBgMap;
struct GridSprite;
struct GridSpriteSet;
struct SpriteHandle;
struct SpriteManager;
struct SpriteSystem;
struct ClubMatchRoom;
struct ClubMatchCharacter;

inline constexpr u32 CLUB_ROOM_CHARACTERS = 48;
inline constexpr u32 CLUB_ROOM_QUEUE = 128;
inline constexpr u32 CLUB_ROOM_SIZES = 4;
inline constexpr u32 CLUB_ROOM_HEIGHT = 11;
inline constexpr u32 CLUB_ROOM_MAX_WIDTH = 28;
inline constexpr u32 CLUB_ROOM_ARCHIVE = 92;
inline constexpr u32 CLUB_ROOM_FALL_FRAMES = 45;

enum ClubRoomCell : u32 {
    CLUB_CELL_FLOOR = 0,
    CLUB_CELL_WALL = 1,
    CLUB_CELL_TERMINAL = 2,
    CLUB_CELL_MARK_FIRST = 3, // floor marks of seat groups 0-3: 3-6
    CLUB_CELL_MARK_LAST = 6,
    CLUB_CELL_SEAT_FIRST = 7, // seats 7-14
    CLUB_CELL_ENTRANCE = 15,
};

enum ClubRoomEvent : u32 {
    CLUB_ROOM_NOTHING = 0,
    CLUB_ROOM_LEAVE = 1,
    CLUB_ROOM_FRIEND = 2,
    CLUB_ROOM_TERMINAL = 3,
};

enum ClubCharacterState : u8 {
    CLUB_CHAR_PLAYER = 0,
    CLUB_CHAR_ENTERING = 1,
    CLUB_CHAR_LEAVING = 2,
    CLUB_CHAR_WANDERING = 3,
    CLUB_CHAR_RECRUITING = 4,
    CLUB_CHAR_HELD = 5,
};

// Movement command kinds of the room's queue.
enum ClubRoomCommand : u16 {
    CLUB_CMD_FACE = 0,
    CLUB_CMD_TURN = 1,
    CLUB_CMD_WALK = 2,
    CLUB_CMD_RUN = 3,
    CLUB_CMD_POSE = 4,
};

// Update: 1 when the character is done (it is then deleted).
using ClubCharacterUpdate = u32 (*)(ClubMatchRoom *room, ClubMatchCharacter *character);
using ClubCharacterDraw = void (*)(ClubMatchRoom *room, ClubMatchCharacter *character);

struct ClubMatchCharacter {
    GridObject *object; // null: the record is free
    GridSprite *sprite;
    s16 timer;
    u8 facedFriend;
    u8 pendingMode;
    u8 state;
    u8 savedState;
    ClubCharacterUpdate update;
    ClubCharacterUpdate savedUpdate;
    ClubCharacterDraw draw;
};

struct ClubMatchLamps {
    void *paletteFile;
    const u16 *colours; // the lamp palette's colours
    u32 colourCount;
    u8 litMask;
    u8 blinkPhase;
    u16 blinkTimer;
    u8 lamp;
    u8 step;
    u16 timer;
    u8 trigger;
};

struct ClubMatchRoom {
    u8 active;
    u8 locked; // set while the room is locked: the movement keys are ignored
    u8 sizeIndex;
    u8 width;
    u32 heapId;
    BgConfig *bg;
    SpriteSystem *spriteSystem;
    SpriteManager *spriteManager;
    SpriteHandle *exitMarker;
    SpriteHandle *cursor;
    ClubMatchCharacter characters[CLUB_ROOM_CHARACTERS];
    ClubMatchCharacter *player;
    ClubMatchLamps lamps;
    GridMap *map;
    GridObjectList *objects;
    GridSpriteSet *sprites;
    GridCameraPos camera;
    GridBgMap *view;
    GridRequestQueue *queue;
};

// The room's size index for a number of used roster slots.
u32 ClubMatchRoom_SizeIndex(u32 usedSlots);
// Width in cells of a size (0-3); the cell code of a layout cell (0 outside).
u32 ClubMatchRoom_LayoutWidth(u32 sizeIndex);
u32 ClubMatchRoom_LayoutCode(u32 sizeIndex, u32 column, u32 row);

// archive: archive 92 opened by the caller (null: loaded by id).
// appearanceBase: 97 or 0 by the player's gender.
void ClubMatchRoom_Create(ClubMatchRoom *room, u32 heapId, ArchiveHandle *archive, BgConfig *bg, u32 appearanceBase,
    u32 usedSlots);
void ClubMatchRoom_Delete(ClubMatchRoom *room);
ClubMatchCharacter *ClubMatchRoom_AddPlayer(ClubMatchRoom *room, u32 appearanceBase);
// Null when the player stands on the friend's seat (or the friend cannot
// be shown: no seat in this room, a look the character set lacks).
ClubMatchCharacter *ClubMatchRoom_AddFriend(ClubMatchRoom *room, u32 appearance, u32 friendId);
void ClubMatchRoom_RemoveFriend(ClubMatchRoom *room, ClubMatchCharacter *character);
void ClubMatchRoom_SetFriendMode(ClubMatchRoom *room, ClubMatchCharacter *character, u32 mode);
void ClubMatchRoom_HoldFriend(ClubMatchRoom *room, ClubMatchCharacter *character, u32 direction);
void ClubMatchRoom_ReleaseFriend(ClubMatchRoom *room, ClubMatchCharacter *character);
u32 ClubMatchRoom_Update(ClubMatchRoom *room);
u32 ClubMatchRoom_GetFacedFriend(const ClubMatchRoom *room);
u32 ClubMatchRoom_GetCellUnderPlayer(const ClubMatchRoom *room);
u32 ClubMatchRoom_GetCellBelowPlayer(const ClubMatchRoom *room);
void ClubMatchRoom_ShowCursor(ClubMatchRoom *room, const ClubMatchCharacter *character);
void ClubMatchRoom_HideCursor(ClubMatchRoom *room);
void ClubMatchRoom_FlashTerminal(ClubMatchRoom *room);
void ClubMatchRoom_KeepFlashing(ClubMatchRoom *room);
void ClubMatchRoom_UpdateLamps(ClubMatchRoom *room);
void ClubMatchRoom_DrawSprites(ClubMatchRoom *room);
// The character of a friend id (1-32), or null.
ClubMatchCharacter *ClubMatchRoom_FindFriend(ClubMatchRoom *room, u32 friendId);

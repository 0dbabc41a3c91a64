#pragma once
// The gathering screen, the group exchange's first application: children
// join the leader's group until five players are linked, every player
// sees the member list, a child may leave, the leader dissolves the group
// or starts the exchange. It ends with group formed 1 after the leader's
// start, else 0, and writes the member count and mask into the arguments.
//
// A child whose leader has been gone for 60 frames shows message 5 and
// ends with group formed 0 (link errors are off while it runs).
//
// Sources: group_gather.cpp (states, events, member watching),
// group_gather_screen.cpp (the application, its graphics).
#include "game/minigames/group_exchange/group_exchange_link.h"
#include "game/system/memory/process.h"
#include "zul/types.h"

struct BgConfig;
struct ChoiceMenu;
struct MessageLoader;
struct String;
struct StringTemplate;
struct Window;

inline constexpr u32 GROUP_GATHER_HEAP = 95;
inline constexpr u32 GROUP_GATHER_BANK = 377;
inline constexpr u32 GROUP_GATHER_ARCHIVE = 86;
inline constexpr u32 GROUP_GATHER_REFUSE_SOUND = 1522;
inline constexpr u32 GROUP_GATHER_APPEAR_SOUND = 1615;
inline constexpr u32 GROUP_GATHER_DISSOLVE_SYNC = 202;
inline constexpr u32 GROUP_BEACON_RECRUITING = 13;
inline constexpr u32 GROUP_BEACON_CLOSED = 12;
inline constexpr u32 GROUP_GATHER_LEADER_GONE_FRAMES = 60;
inline constexpr u8 GROUP_GATHER_NO_PRINTER = 255;

enum GroupGatherPhase : u32 {
    GROUP_PHASE_OPENING = 0,
    GROUP_PHASE_TRACKING = 1,
    GROUP_PHASE_RUNNING = 2,
    GROUP_PHASE_CLOSING = 3,
};

enum GroupLimitPolicy : u32 {
    GROUP_LIMIT_OPEN = 0,
    GROUP_LIMIT_CLOSED = 1,
    GROUP_LIMIT_ALONE = 2,
};

enum GroupSlotChange : u8 {
    GROUP_SLOT_IDLE = 0,
    GROUP_SLOT_APPEARED = 1,
    GROUP_SLOT_SHOWN = 2,
    GROUP_SLOT_GONE = 3,
};

struct GroupGatherSlot {
    const TrainerInfo *lastProfile;
    const TrainerInfo *profile;
    u32 lastTrainerId;
    u32 trainerId;
    u8 present;
    u8 change;
    u8 shownAnimation; // the member sprite's animation, 0 none yet
    u8 visible;
    u8 picture; // trainer picture loaded into the slot's area: index + 1, 0 none
};

// The screen's work; the graphics pieces are null where the screen runs
// without them (tests, a tree without the archives).
struct GroupGather {
    u32 phase;
    u32 result;
    GroupExchangeArgs *args;
    GroupExchangeLink *link;
    BgConfig *bgConfig;
    StringTemplate *stringTemplate;
    MessageLoader *messages;
    u32 state;
    u32 nextState;
    u32 counter;
    u32 wipeFrames;
    u8 printerId;
    ChoiceMenu *yesNo;
    String *names[GROUP_EXCHANGE_MEMBERS];
    String *message;
    String *title;
    String *scratch;
    Window *windows; // message, title, member list
    void *sprites;   // the member sprites (group_gather_screen.cpp)
    GroupGatherSlot slots[GROUP_EXCHANGE_MEMBERS];
    u32 slotsChanged;
    u32 leader; // own link id 0 when the screen started
    // Leader only.
    u32 busy;
    u32 limitPolicy;
    u32 lastProfileCount;
    s32 rememberedCount; // -1: forgotten
    s32 departureTimer;
    // Child only.
    u32 leavePending;
    u32 leaderGoneFrames;
    u32 arrivedSent;
    // The last message shown (entry of bank 377), for tests and the log.
    s32 lastMessage;
    u32 lastSound;
    u32 sounds;
};

extern const ProcessTemplate GroupGather_ProcessTemplate;

// Clears the work and sets what Init sets besides graphics: the link's
// expected member count 2, state 0, no printer, the remembered count
// forgotten.
void GroupGather_Reset(GroupGather *gather, GroupExchangeArgs *args);
// One frame of the screen with the keys newly pressed; true once it has
// ended (its closing wipe done).
bool GroupGather_Frame(GroupGather *gather, u32 newKeys, bool wipeDone);
// Events raised by the receivers (7, 8, 13, 19, 31).
void GroupGather_OnEvent(GroupGather *gather, u32 event, u32 linkId);
void GroupGather_OnMemberArrived(GroupGather *gather, u32 linkId);
// Leader only: open min(connected + 1, 5), closed connected, alone 1.
void GroupGather_SetLimit(GroupGather *gather, u32 policy);
// The results into the arguments (group formed, member count and mask).
void GroupGather_WriteResults(GroupGather *gather);

// Screen pieces group_gather.cpp calls (group_gather_screen.cpp): each
// does nothing without its graphics.
// Prints entry n; at once (printer 255) when instant or without windows.
void GroupGather_Print(GroupGather *gather, u32 entry, bool instant);
bool GroupGather_IsPrinting(const GroupGather *gather);
void GroupGather_StopPrinter(GroupGather *gather);
void GroupGather_OpenYesNo(GroupGather *gather);
// 0 nothing yet, 1 yes, 2 no (the menu is then closed).
u32 GroupGather_ReadYesNo(GroupGather *gather, u32 newKeys);
void GroupGather_CloseYesNo(GroupGather *gather);
void GroupGather_DrawMemberList(GroupGather *gather);
// Sets the slot's sprite animation and shows it; with a profile it first
// copies that member's trainer picture (archive 86 members 9 and 7) into
// the slot's OBJ area and palette. No sprite or no pictures: only the
// slot's record changes.
void GroupGather_ShowSlotSprite(GroupGather *gather, u32 slot, u32 animation, const TrainerInfo *profile);
// The sprite system, the five hidden member sprites and the pictures; a
// missing or short member leaves the sprites or the pictures out.
void GroupGather_MakeSprites(GroupGather *gather);
void GroupGather_FreeSprites(GroupGather *gather);
// True when the member sprites exist (tests).
bool GroupGather_HasSprites(const GroupGather *gather);
bool GroupGather_HasPictures(const GroupGather *gather);
void GroupGather_StartClosingWipe();
void GroupGather_PlaySound(GroupGather *gather, u32 sound);

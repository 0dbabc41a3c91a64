#pragma once
// The plate exchange: the group exchange's game (gPlateExchangeApp of
// group_exchange_game.h). Every participant's offered creature drops onto
// a spinning plate at the player's seat; when it stops, each player
// receives the creature nearest behind the own target, a creature in a
// bonus zone earns its receiver an item, the received creature replaces
// the offered one, and all players save together. A damaged party
// anywhere cancels the exchange for everyone without a save.
//
// The leader (link id 0) decides what must agree (participant count,
// seats, spin, final layout with the bonus mask) and sends it; every
// player computes the rest from data all hold. The receivers of
// group_exchange_link.h write into the work only while the game runs.
//
// Sources: plate_exchange.cpp (application and states), plate_effects.cpp
// (the scene's per-frame effects), plate_scene.cpp (the scene drawn).
#include "game/minigames/group_exchange/group_exchange_link.h"
#include "game/minigames/plate_exchange/plate_rules.h"
#include "game/data/storage/party.h"
#include "zul/types.h"

struct PlateScene;
struct TrainerInfo;

inline constexpr u32 PLATE_EXCHANGE_HEAP = 95;
inline constexpr u32 PLATE_EXCHANGE_HEAP_SIZE = 0x80000;
inline constexpr u32 PLATE_STATE_DAMAGED = 46;
inline constexpr u32 PLATE_STATE_END = 53;
inline constexpr u32 PLATE_NAME_LENGTH = 8;

// Flag bits of message 8.
inline constexpr u16 PLATE_FLAG_DROPS_DONE = 4;
inline constexpr u16 PLATE_FLAG_SEATS_ASSIGNED = 8;

// Messages of bank 376 the states show.
enum PlateMessage : u32 {
    PLATE_MSG_WAIT = 0,
    PLATE_MSG_RESULT = 2,
    PLATE_MSG_BONUS = 3,
    PLATE_MSG_BAG_FULL = 4,
    PLATE_MSG_CLOSING = 10,
    PLATE_MSG_SAVING = 11,
    PLATE_MSG_DAMAGED = 12,
    PLATE_MSG_NONE = 0xFFFF,
};

struct PlateSeatEntry {
    u16 seat;
    u16 linkId;
};

struct PlateExchangeCreature {
    u32 active;
    u32 landed;
    u32 owner;
    u32 seat;
    u32 dropOrder;
    u32 angle;      // on the plate, 20.12
    u32 startAngle; // the own start angle, 20.12
    u32 scale;
    s32 height; // 20.12
    u32 spin[3];
    s32 position[3];
    u32 dropPhase; // 0 none, 1-3 falling, 4 landed
    s32 dropSpeed;
    u32 dropSounded;
};

struct PlateHop {
    u32 active;
    u32 step;
    u32 secondHalf;
    s32 velocity;
    s32 gravity;
    u32 frames;
    PlateExchangeCreature *creature;
};
struct PlateSpin {
    u32 active;
    u32 speed;
    PlateExchangeCreature *creature;
};
struct PlateWobble {
    u32 active;
    s32 amplitude;
    u32 phaseStep;
    u32 phase;
    PlateExchangeCreature *creature;
};
struct PlateBonusHop {
    u32 step; // 0 idle, 1 rising, 2 resting
    u32 frames;
    PlateExchangeCreature *creature;
};
struct PlatePress {
    u32 step; // 0 idle, 1-5
    u32 hopping;
    u32 inProgress;
    u32 frames;
    s32 amplitude;
};
struct PlateButton {
    u16 step;
    u16 busy;
    u32 frames;
    u32 screen; // 24 up, 25 half, 26 pressed
};

struct PlateExchange {
    u32 state;
    u32 spinTimer;
    u32 frames;
    u32 pressed;
    u32 spinStateFlag;
    u32 layoutFlag;
    u32 saveStep;
    GroupExchangeArgs *args;
    GroupExchangeLink *link;
    Party *party;
    u32 ownId;
    u32 participants;
    u32 ownSeat;
    u32 seatInvalid; // a child without a valid seat cancels with the others
    u32 offeredSlots[GROUP_EXCHANGE_MEMBERS];
    PlateSeatEntry seats[GROUP_EXCHANGE_MEMBERS];
    u8 spinState[8];
    u8 finalLayout[16];
    u32 bonusMask;
    PlateExchangeCreature *result;
    u32 resultSeat;
    const TrainerInfo *profiles[GROUP_EXCHANGE_MEMBERS];
    u16 names[GROUP_EXCHANGE_MEMBERS][PLATE_NAME_LENGTH + 1];
    u32 startBgm;
    u32 seatsSent;
    u32 pressNotice;
    u32 bonusItem;
    u32 bonusAdded;
    u32 damaged;
    u32 received;
    u32 saved;
    u32 message; // the message window's message, PLATE_MSG_NONE when clear
    u32 nameWindows[PLATE_MAX_PLAYERS]; // link id + 1 shown per window, 0 clear
    // Drop order record.
    u32 dropsDone;
    u32 ownStartAngle; // whole degrees
    u32 nextSeat;
    // Plate.
    u32 plateAngle;
    u32 startOffset; // 20.12
    u32 modelOffset; // 20.12
    u32 plateModel;  // archive member
    u32 speed;
    s32 dipY;
    s32 shakeY;
    u32 plateRotationY; // whole degrees
    PlateExchangeCreature creatures[PLATE_MAX_PLAYERS];
    PlateHop hops[PLATE_MAX_PLAYERS];
    PlateSpin spins[PLATE_MAX_PLAYERS];
    PlateWobble wobbles[PLATE_MAX_PLAYERS];
    PlateBonusHop bonusHops[GROUP_EXCHANGE_MEMBERS];
    PlatePress press;
    PlateButton button;
    u32 countdownFrames; // 0 none; counts up while the countdown runs
    u32 countdownAnim;   // 20.12 animation frames
    u32 fadeMode;
    s32 fadeLevel; // -1 none
    u32 touchLastX;
    u32 touchLastY;
    u32 touchNow;
    u32 touchBefore;
    u32 touchNew;
    PlateScene *scene; // null while the game runs unseen (tests of the states)
    // The own party as sent with command 131: a copy kept for the whole game.
    Party sentParty;
};

extern const struct ProcessTemplate gPlateExchangeApp;

// One frame of the states (what PlateExchange_Main runs); 1 when the game
// has ended. Exposed for tests that drive the work directly.
u32 PlateExchange_RunStates(PlateExchange *game);
// The work set up as the application's init does, without the display:
// args, own party, link id, the own start angle and the receivers.
void PlateExchange_InitWork(PlateExchange *game, GroupExchangeArgs *args, u32 ownId);
// Removes the receivers.
void PlateExchange_EndWork(PlateExchange *game);
// How command 131 leaves: by reference through the link layer unless a
// test installs another sender (null puts it back).
using PlatePartySend = u32 (*)(u32 command, const void *data, u32 size);
void PlateExchange_SetPartySend(PlatePartySend send);

// The receivers of kinds 10-15 (what GroupExchange_SetGameCalls installs).
extern const GroupExchangeGameCalls gPlateExchangeCalls;

// The rules the states apply to the work.
bool PlateExchange_CheckAllParties(PlateExchange *game);
void PlateExchange_FindNearestCreature(PlateExchange *game);
void PlateExchange_RotateAll(PlateExchange *game, s32 delta);
void PlateExchange_BuildFinalLayout(PlateExchange *game, u8 *layout16);
void PlateExchange_AdoptFinalLayout(PlateExchange *game, const u8 *layout16);
// The creature from the result's owner over the own offered one; 0 (the
// party untouched) when the owner's stored party is missing or damaged.
u32 PlateExchange_ReceiveCreature(PlateExchange *game, u32 ownerId);

// The scene's effects (plate_effects.cpp), stepped once a frame in
// priority order by PlateExchange_UpdateScene.
void PlateExchange_InitPlate(PlateExchange *game);
void PlateExchange_StartDrop(PlateExchange *game, u32 seat, u32 owner, u32 angle, u32 order);
void PlateExchange_StartPress(PlateExchange *game);
void PlateExchange_StartHopAll(PlateExchange *game);
void PlateExchange_StartHop(PlateExchange *game, PlateExchangeCreature *creature);
void PlateExchange_StartSpin(PlateExchange *game, PlateExchangeCreature *creature);
void PlateExchange_StartWobble(PlateExchange *game, PlateExchangeCreature *creature);
void PlateExchange_StartBonusHops(PlateExchange *game, u32 ownerId);
void PlateExchange_StartButtonAnimation(PlateExchange *game);
void PlateExchange_StartCountdown(PlateExchange *game);
void PlateExchange_StartFade(PlateExchange *game, u32 mode);
bool PlateExchange_IsAnyHopping(const PlateExchange *game);
bool PlateExchange_IsTouchOnPlate(u32 x, u32 y);
void PlateExchange_UpdateScene(PlateExchange *game);
// Plate rotation and creature positions for the frame.
void PlateExchange_PlacePlate(PlateExchange *game);
void PlateExchange_PlaceCreatures(PlateExchange *game);

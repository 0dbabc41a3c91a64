#pragma once
// Facility D's opponent screen inside the module: the coming opponents,
// each hidden at first, and five paid actions on them (reveal, level
// change, statistics, moves, information rank). Alone, an action is paid
// and applied at once; linked, it becomes one decision that the parent
// arbitrates and both screens apply, the payer paying on its own screen
// and the other mirroring it on its partner copy; the cursor of the player
// who did not choose stays where it was. The screen writes the
// arguments' arrays A-D and the opponents' levels in place and the
// cursor into the result word; nothing else of the block.
//
// The screen lives on heap 100 from its init to its exit. Windows and
// sprites are held as what they show, drawn from this state.
//
// Received link words are checked where they enter: decision codes must
// be below twice the count, options 1-2, actions 0-5 and cursors within
// the exit position, else the message is dropped (logged); ranks clamp to
// 1-2. The partner copy of the balance never drops below 0.
//
// Sources: facility_d_opponent_screen.cpp, facility_d_opponent_link.cpp.
#include "game/facilities/d/facility_d.h"
#include "game/facilities/d/facility_d_screen_helpers.h"
#include "zul/types.h"

struct FacilityDOpponentDisplay;

inline constexpr u32 FACILITY_D_OPPONENT_HEAP_SIZE = 131'072;
inline constexpr u8 FACILITY_D_OPPONENT_NO_DECISION = 255;
inline constexpr u32 FACILITY_D_OPPONENT_WORDS = 20;

enum FacilityDOpponentPhase : u8 {
    FACILITY_D_PHASE_START,
    FACILITY_D_PHASE_MENU,
    FACILITY_D_PHASE_LINKED_ACTION,
    FACILITY_D_PHASE_LINKED_EXIT,
    FACILITY_D_PHASE_END,
    FACILITY_D_PHASE_COUNT,
};

enum FacilityDOpponentAction : u8 {
    FACILITY_D_OPPONENT_ACTION_REVEAL = 0,
    FACILITY_D_OPPONENT_ACTION_LEVEL = 1,
    FACILITY_D_OPPONENT_ACTION_STATS = 3,
    FACILITY_D_OPPONENT_ACTION_MOVES = 4,
    FACILITY_D_OPPONENT_ACTION_RANK = 5,
    FACILITY_D_OPPONENT_ACTION_LIMIT = 6,
};

enum FacilityDOpponentFlag : u8 {
    FACILITY_D_OPPONENT_FLAG_EFFECT = 0x01,
    FACILITY_D_OPPONENT_FLAG_LIST = 0x02,
    FACILITY_D_OPPONENT_FLAG_CHOICE = 0x04,
    FACILITY_D_RESUME_MASK = 0xF8,
};
inline constexpr u8 FACILITY_D_RESUME_PROMPT = 8;
inline constexpr u8 FACILITY_D_RESUME_INFO = 16;
inline constexpr u8 FACILITY_D_RESUME_DETAILS = 24;

enum FacilityDOpponentList : u8 { FACILITY_D_OPPONENT_LIST_NONE, FACILITY_D_OPPONENT_LIST_ACTIONS, FACILITY_D_OPPONENT_LIST_INFO };
enum FacilityDOpponentChoice : u8 { FACILITY_D_CHOICE_NONE, FACILITY_D_CHOICE_YES_NO, FACILITY_D_CHOICE_LEVEL };
enum FacilityDOpponentDetails : u8 { FACILITY_D_DETAILS_NONE, FACILITY_D_DETAILS_STATS, FACILITY_D_DETAILS_MOVES };

// Who slot 5 names in the last payment's text.
enum FacilityDOpponentPayer : u8 { FACILITY_D_PAYER_NONE, FACILITY_D_PAYER_SELF, FACILITY_D_PAYER_PARTNER };

struct FacilityDOpponentSprite {
    s16 x;
    s16 y;
    u8 animation;
    u8 visible;
    u8 exists;
    u8 framesLeft; // an animation that stops: frames still to run
};

// What one window shows: a bank-201 entry with its slot 0, or cleared.
struct FacilityDOpponentWindow {
    u16 entry; // 0xFFFF: cleared
    u8 framed;
    u32 slot0;
};
inline constexpr u16 FACILITY_D_WINDOW_CLEAR = 0xFFFF;

struct FacilityDOpponentScreen {
    SaveData *save;
    u8 phase;
    u8 step;
    u8 mode;
    u8 rememberedCursor;
    u8 cursor;
    u8 levelOption;
    u8 flags;
    u8 linkedActionRequested;
    u8 decision;
    u8 decidedOption;
    u8 decidedAction;
    u8 action;
    u8 count;
    u8 exitPosition;
    u8 frameCounter;
    u8 receiveCount;
    u16 savedScroll;
    u16 savedRow;
    u8 list;
    u8 listIndex;
    u8 choice;
    u8 choiceIndex;
    u8 details;
    u8 detailsSlot;
    u8 detailsPanelShown; // main BG2
    // Window 4's values: statistics (item, nature, ability, attack, defence,
    // special attack, special defence, speed) or moves (4 ids, 4 PP, 4 maxima).
    u16 detailValues[12];
    u8 payer;
    FacilityDOpponentWindow windows[FACILITY_D_OPPONENT_WINDOWS];
    // Windows 0, 2 and 3 as last drawn.
    u16 drawnPoints[2]; // [0] the parent's (or the player's alone), [1] the child's
    u16 drawnLevels[FACILITY_D_SIDE];
    u8 drawnGenders[FACILITY_D_SIDE];
    u16 drawnHp[FACILITY_D_SIDE];
    u16 drawnMaxHp[FACILITY_D_SIDE];
    u8 hpShown[FACILITY_D_SIDE];
    FacilityDOpponentSprite hidden[FACILITY_D_SIDE];
    FacilityDOpponentSprite icons[FACILITY_D_SIDE];
    FacilityDOpponentSprite bases[FACILITY_D_SIDE];
    FacilityDOpponentSprite statsMarkers[FACILITY_D_SIDE];
    FacilityDOpponentSprite movesMarkers[FACILITY_D_SIDE];
    FacilityDOpponentSprite effect;
    FacilityDOpponentSprite ownCursor;
    FacilityDOpponentSprite partnerCursorSprite;
    FacilityDOpponentSprite flash;
    u16 *result;
    u8 (*arrays)[FACILITY_D_SIDE]; // A-D of the arguments
    Party *opponents;
    u8 sendBuffer[2 * FACILITY_D_OPPONENT_WORDS];
    u8 partnerCursor;
    u8 partnerRequestCursor;
    u8 partnerFinished;
    u8 partnerRanks[FACILITY_D_RANKS];
    u16 partnerPoints;
    u8 wiping;
    FacilityDOpponentDisplay *display; // null when the screen runs undrawn
};

// Prices: reveal 1, raise 1, lower 15, statistics 2, moves 5, rank 50.
u16 FacilityDOpponentScreen_GetPrice(u8 action, u8 option);
// The slot of a decision code: the code, or code - count for the child's.
u8 FacilityDOpponentScreen_PositionFromChoice(u8 count, u8 code);

// Action effects, both alone and linked (position below the count).
void FacilityDOpponentScreen_Reveal(FacilityDOpponentScreen *s, u8 position);
void FacilityDOpponentScreen_ChangeLevel(FacilityDOpponentScreen *s, u8 position, u8 option);
void FacilityDOpponentScreen_BuyStats(FacilityDOpponentScreen *s, u8 position);
void FacilityDOpponentScreen_BuyMoves(FacilityDOpponentScreen *s, u8 position);
void FacilityDOpponentScreen_RaiseInfoRank(FacilityDOpponentScreen *s, u8 code, u8 action);
void FacilityDOpponentScreen_ApplyLinkedAction(FacilityDOpponentScreen *s, u8 code, u8 action);
void FacilityDOpponentScreen_BrowseStats(FacilityDOpponentScreen *s, s32 delta);
void FacilityDOpponentScreen_BrowseMoves(FacilityDOpponentScreen *s, s32 delta);
void FacilityDOpponentScreen_DrawPoints(FacilityDOpponentScreen *s);
void FacilityDOpponentScreen_DrawLevels(FacilityDOpponentScreen *s);
void FacilityDOpponentScreen_DrawHp(FacilityDOpponentScreen *s);
void FacilityDOpponentScreen_UpdateMarkers(FacilityDOpponentScreen *s);
void FacilityDOpponentScreen_PlaceCursor(FacilityDOpponentSprite *sprite, u8 position, u8 exitPosition, bool linked,
    bool partner);
// The player's own information rank, 1 or 2.
u8 FacilityDOpponentScreen_GetOwnRank(const FacilityDOpponentScreen *s);
// The player's own balance.
u16 FacilityDOpponentScreen_GetBalance(const FacilityDOpponentScreen *s);
bool FacilityDOpponentScreen_IsParent();

// Link messages 53-56 (entries 31-34); 1 when queued. Kind 20 ranks,
// 21 decision request, 22 cursor, 23 finished.
u32 FacilityDOpponentScreen_SendLinkMessage(FacilityDOpponentScreen *s, u8 kind, u8 value);
void FacilityDOpponentScreen_RegisterLinkEntries();
void FacilityDOpponentScreen_SetLive(FacilityDOpponentScreen *s);
void FacilityDOpponentScreen_OnRanksMessage(FacilityDOpponentScreen *s, u32 netId, const void *data, u32 size);
void FacilityDOpponentScreen_OnDecisionMessage(FacilityDOpponentScreen *s, u32 netId, const void *data, u32 size);
// Message 54 as the parent (a request) or the child (the parent's decision) takes it.
void FacilityDOpponentScreen_TakeDecision(FacilityDOpponentScreen *s, bool parent, const void *data, u32 size);
void FacilityDOpponentScreen_OnCursorMessage(FacilityDOpponentScreen *s, u32 netId, const void *data, u32 size);
void FacilityDOpponentScreen_OnFinishedMessage(FacilityDOpponentScreen *s, u32 netId, const void *data, u32 size);

#pragma once
// The slot machine's game record and the rules that run on it: the draws,
// the reels and their stop control, the paylines, the payout count-up and
// the 64-state game flow. Everything here works on the record alone (the
// frame's keys are copied into it by the application), so the rules can be
// driven frame by frame without the screens. Shared by the files of
// game/minigames/slot_machine/ only.
//
// Bounds: settings above 5 are read as 5; reel positions are kept within
// the 21-symbol strips and every strip read wraps; the coins never pass
// SLOT_COINS_MAX; the streak never passes 999.
//
// Sources: slot_lottery.cpp, slot_reels.cpp, slot_lines.cpp, slot_flow.cpp,
// slot_payout.cpp, slot_show.cpp, slot_lamps.cpp, slot_bonus_display.cpp,
// slot_win_symbols.cpp, slot_reel_sprites.cpp, slot_machine.cpp.
#include "zul/types.h"

struct ArchiveHandle;
struct BgConfig;
struct MessageLoader;
struct ObjectPool;
struct PoolObject;
struct SlotMachineArgs;
struct SlotSprites;
struct String;
struct StringTemplate;
struct SysTask;
struct Window;

inline constexpr s32 SLOT_COINS_MAX = 50'000;
inline constexpr s32 SLOT_STREAK_MAX = 999;
inline constexpr u32 SLOT_REEL_COUNT = 3;
inline constexpr s32 SLOT_STRIP_LENGTH = 21;
inline constexpr s32 SLOT_SYMBOL_UNITS = 0x20000;
inline constexpr s32 SLOT_REEL_LOOP = SLOT_STRIP_LENGTH * SLOT_SYMBOL_UNITS;
inline constexpr s32 SLOT_REEL_SPEED = 0x10000;
inline constexpr s32 SLOT_FRAME_UNITS = 4'096;
inline constexpr u32 SLOT_NO_SYMBOL = 6;
inline constexpr s32 SLOT_BONUS_LINE_PAYOUT = 15;

enum SlotKey : u32 {
    SLOT_KEY_A = 0x1,
    SLOT_KEY_B = 0x2,
    SLOT_KEY_START = 0x8,
    SLOT_KEY_DOWN = 0x80,
    SLOT_KEY_X = 0x400,
    SLOT_KEY_Y = 0x800,
};

enum SlotFlag : s32 {
    SLOT_FLAG_REPLAY = 0x1,
    SLOT_FLAG_REPLAY_BONUS = 0x2,
    SLOT_FLAG_SMALL3 = 0x4,
    SLOT_FLAG_SMALL3_BONUS = 0x8,
    SLOT_FLAG_SMALL4 = 0x10,
    SLOT_FLAG_SMALL4_BONUS = 0x20,
    SLOT_FLAG_SMALL5 = 0x40,
    SLOT_FLAG_SMALL5_BONUS = 0x80,
    SLOT_FLAG_BIG1 = 0x100,
    SLOT_FLAG_BIG0 = 0x200,
    SLOT_FLAG_BONUS_ENTRY = 0xAA,
};

enum SlotReelState : s32 {
    SLOT_REEL_REST,
    SLOT_REEL_SPINNING,
    SLOT_REEL_DECIDING,
    SLOT_REEL_SLIDING,
    SLOT_REEL_SETTLING,
};

struct SlotMachineGame;

struct SlotReel {
    s32 state;
    s32 moving;
    s32 bounceValue;
    s32 bounceCount;
    s32 index;
    s32 targetRow;
    s32 slide;
    SysTask *task;
    SlotMachineGame *game;
};

struct SlotPayout {
    u32 step;
    s32 done;
    s32 frameCount;
    SlotMachineGame *game;
    SysTask *task;
    PoolObject *first;
    PoolObject *second;
};

inline constexpr u32 SLOT_LAMP_COUNT = 5;
inline constexpr u32 SLOT_ROW_COLOURS = 16;

// The lamps' and backdrop's colour rows, filled once at start-up.
struct SlotLampPalette {
    SlotMachineGame *game;
    u16 backdrop[5][SLOT_ROW_COLOURS]; // normal, bonus, flash 0, flash 1, working
    u16 lampBase[SLOT_LAMP_COUNT][SLOT_ROW_COLOURS];
    u16 lampLit[SLOT_LAMP_COUNT][SLOT_ROW_COLOURS];
    u16 lampWork[SLOT_LAMP_COUNT][SLOT_ROW_COLOURS];
};

struct SlotDirector {
    u32 sequence;
    u32 step;
    s32 done;
    s32 bonusDisplayOff;
    s32 frames;
    u32 stopsShown;
    u32 presenterKind;
    u32 partnerKind;
    SlotMachineGame *game;
    SysTask *task;
    PoolObject *presenter;
    PoolObject *burst;
    PoolObject *partner;
    PoolObject *curtain;
};

struct SlotMachineGame {
    s32 state;
    s32 resumeState;
    s32 inBonusGame;
    s32 bonusGamesStarted;
    s32 bonusSpinsLeft;
    s32 bonusCoins;
    s32 continueChance;
    s32 bonusStreak;
    s32 bestStreak;
    s32 sureContinue;
    s32 risk;
    s32 lastGame;
    s32 winHelp;
    u32 stopOrderHint;
    u32 winningSymbol;
    s32 winningLines;
    u32 bonusKind;
    u32 bonusIndex;
    s32 stopKeys[SLOT_REEL_COUNT];
    s32 coins;
    s32 payout;
    s32 frameTimer;
    s32 longSlide;
    s32 lotteryFlags;
    s32 reelKeys[SLOT_REEL_COUNT];
    s32 setting;
    s32 reelSpeed;
    s32 reelPosition[SLOT_REEL_COUNT];
    s32 reelBounce[SLOT_REEL_COUNT];
    s32 reelTopIndex[SLOT_REEL_COUNT];
    SlotReel reels[SLOT_REEL_COUNT];
    SlotPayout payoutRecord;
    SlotDirector director;
    SlotLampPalette lamps;
    SysTask *backdropTasks[2]; // the fade, the flash
    PoolObject *bonusDisplay[4]; // the two icons, the spins and coins counters
    // Avoid searches that found no slide and took the fallback search.
    u32 avoidFallbacks;
    // The frame's keys, copied in once at the top of each frame.
    u32 keysNew;
    u32 keysHeld;
    // What the application's side shows (a message entry, or -1).
    s32 messageShown;
    u32 musicStep;
    u32 musicBusy;
    u32 musicCurrent;
    u32 musicRequested;
    SysTask *musicTask;
    ArchiveHandle *archive;
    BgConfig *bgConfig;
    MessageLoader *messages;
    StringTemplate *stringTemplate;
    Window *window;
    String *string;
    ObjectPool *pool;
    SlotSprites *sprites;
    PoolObject *bigWin;
    u32 frameStyle;
};

// The application's process data.
struct SlotMachineProcessData {
    SlotMachineArgs *args;
    SlotMachineGame *game; // null when the visit could not start
};

// Draws (Random_Next, in the documented order of calls).
s32 SlotLottery_Random100();
bool SlotLottery_Take(s32 chance, s32 *roll);
bool SlotLottery_RollNormalWin(SlotMachineGame *game);
bool SlotLottery_RollBonusModeWin(SlotMachineGame *game);
bool SlotLottery_RollTruePresenter(SlotMachineGame *game);
bool SlotLottery_RollSureContinue(SlotMachineGame *game);
bool SlotLottery_RollRisk(SlotMachineGame *game);
bool SlotLottery_RollContinue(SlotMachineGame *game);
void SlotLottery_DrawNormal(SlotMachineGame *game);
void SlotLottery_DrawBonusMode(SlotMachineGame *game);
void SlotLottery_DrawBonusIndex(SlotMachineGame *game);
void SlotLottery_DrawPartnerKind(SlotMachineGame *game);
void SlotLottery_LowerContinueChance(SlotMachineGame *game);
u32 SlotLottery_DrawContinueShow(SlotMachineGame *game);
void SlotStopOrder_PickHint(SlotMachineGame *game);

// Strips, rows and lines. Rows are 1 top, 2 middle, 3 bottom; other row
// numbers name strip places above or below the window.
u32 SlotReel_GetSymbol(const SlotMachineGame *game, u32 reel, s32 n);
u32 SlotReel_GetVisibleSymbol(const SlotMachineGame *game, u32 reel, s32 row);
u32 SlotLines_EvaluateAll(const SlotMachineGame *game, s32 *mask);
u32 SlotLines_EvaluateMiddle(const SlotMachineGame *game, s32 *mask);
s32 SlotLines_GetPayout(const SlotMachineGame *game);
u32 SlotFlags_GetSymbol(s32 flags);
u32 SlotFlags_GetPresenterKind(s32 flags);
void SlotStopOrder_Clear(SlotMachineGame *game);
void SlotStopOrder_Record(SlotMachineGame *game, s32 key);
bool SlotStopOrder_IsLeftToRight(const SlotMachineGame *game);
bool SlotStopOrder_MatchesHint(const SlotMachineGame *game);

// Reels.
void SlotReels_Randomize(SlotMachineGame *game);
bool SlotReels_StartTasks(SlotMachineGame *game);
void SlotReels_StopTasks(SlotMachineGame *game);
void SlotReel_Start(SlotMachineGame *game, u32 reel);
void SlotReel_RequestStop(SlotMachineGame *game, u32 reel);
bool SlotReel_IsMoving(const SlotMachineGame *game, u32 reel);
void SlotReel_Advance(SlotMachineGame *game, u32 reel, s32 amount);
// One frame of a reel's task.
void SlotReel_Run(SlotMachineGame *game, u32 reel);
// The stop decision of state 2 alone: sets the reel's target row and slide.
void SlotReel_Decide(SlotMachineGame *game, u32 reel);
// Whether any line (or the middle line alone) wins with the reel taken at
// a slide of s and the others at their remaining slides; leftAlone lets a
// left-reel symbol 3 win its line by itself.
bool SlotLines_WouldWin(const SlotMachineGame *game, u32 reel, s32 slide, bool middleOnly, bool leftAlone);

// Payout count-up and effect director.
bool SlotPayout_StartTask(SlotMachineGame *game);
void SlotPayout_StopTask(SlotMachineGame *game);
void SlotPayout_Start(SlotMachineGame *game);
bool SlotPayout_IsDone(const SlotMachineGame *game);
void SlotPayout_Run(SlotMachineGame *game);
bool SlotDirector_StartTask(SlotMachineGame *game);
void SlotDirector_StopTask(SlotMachineGame *game);
void SlotDirector_Play(SlotMachineGame *game, u32 sequence);
bool SlotDirector_IsDone(const SlotMachineGame *game);
// One frame of the playing sequence (0-12; others idle).
void SlotDirector_Run(SlotMachineGame *game);

// The lower screen's figures (in the pool; without a pool none is added).
// A missing object reads as ready and done, so no sequence waits on it.
PoolObject *SlotPresenter_Add(SlotMachineGame *game, u32 kind);
void SlotPresenter_Play(PoolObject *object, u32 motion);
bool SlotPresenter_IsReady(PoolObject *object);
void SlotPresenter_SetHidden(PoolObject *object, s32 hidden);
PoolObject *SlotPartner_Add(SlotMachineGame *game, u32 kind);
void SlotPartner_Play(PoolObject *object, u32 motion);
bool SlotPartner_IsReady(PoolObject *object);
PoolObject *SlotPuff_Add(SlotMachineGame *game);
PoolObject *SlotCurtain_Add(SlotMachineGame *game);
bool SlotCurtain_IsDone(PoolObject *object);

// The reels' and counters' objects of the upper screen (in the pool, with
// sprites from the set; without the set they draw nothing).
void SlotReels_AddObjects(SlotMachineGame *game);
void SlotCreditDisplay_Add(SlotMachineGame *game);
void SlotPayoutDisplay_Add(SlotMachineGame *game);

// Lamps, the lamp show, line flashes, the lower backdrop and the stop
// panels. Without a pool the show and the flashes are not added (the
// payout then counts at once); the palette rows are written either way.
void SlotLamps_Load(SlotMachineGame *game);
u16 SlotLamps_BlendColor(u16 a, u16 b, s32 n);
void SlotLamps_BlendRow(const u16 *a, const u16 *b, s32 n, u16 *out);
void SlotLamps_SetUnlit(SlotMachineGame *game, u32 lamp);
void SlotLamps_SetLit(SlotMachineGame *game, u32 lamp);
void SlotLamps_SetBright(SlotMachineGame *game, u32 lamp);
void SlotLamps_UnlightAll(SlotMachineGame *game);
void SlotLamps_LightAll(SlotMachineGame *game);
// False (nothing added) while a show is held: a second show could never
// be removed.
bool SlotLampShow_Start(SlotMachineGame *game);
void SlotLampShow_Stop(SlotMachineGame *game);
PoolObject *SlotLineFlash_Add(SlotMachineGame *game, u32 line, s32 payout);
bool SlotLineFlash_IsDone(PoolObject *flash);
void SlotBackdrop_FadeToBonus(SlotMachineGame *game);
void SlotBackdrop_FadeToNormal(SlotMachineGame *game);
void SlotBackdrop_Flash(SlotMachineGame *game, u32 which);
// At exit: the backdrop tasks still running end with their blocks.
void SlotBackdrop_StopAll(SlotMachineGame *game);
void SlotStopButton_SetPressed(SlotMachineGame *game, u32 reel);
void SlotStopButton_SetReleased(SlotMachineGame *game, u32 reel);
void SlotStopButtons_ReleaseAll(SlotMachineGame *game);

// The bonus games' display: icons and counters added and removed together
// (removing sets the display-off flag), and the streak number that shows
// for 60 frames (values above 999 show 999).
void SlotBonusDisplay_AddAll(SlotMachineGame *game);
void SlotBonusDisplay_RemoveAll(SlotMachineGame *game);
PoolObject *SlotBonusStreakNumber_Add(SlotMachineGame *game, s32 value);
// The end of the bonus games: two banners and the results (kind 0 the
// streak, at most 999; kind 1 the bonus coins, at most 99,999), each gone
// after 45 frames.
PoolObject *SlotBonusGamesBanner_Add(SlotMachineGame *game);
PoolObject *SlotBonusCoinsBanner_Add(SlotMachineGame *game);
PoolObject *SlotBonusResult_Add(SlotMachineGame *game, u32 kind);
// The big win's symbols on its lowest winning line (line 0 when the mask
// holds none); removed by the flow once the win is counted.
PoolObject *SlotWinSymbols_Add(SlotMachineGame *game);

// Game flow: one frame; true when the game is over.
bool SlotGame_Run(SlotMachineGame *game);

// Application side, used by the flow: messages (bank 544) and music.
void SlotMachine_ShowMessage(SlotMachineGame *game, u32 entry);
void SlotMachine_HideMessage(SlotMachineGame *game);
void SlotMusic_Request(SlotMachineGame *game, u32 kind);
bool SlotMusic_IsChanging(const SlotMachineGame *game);
void SlotMusic_Run(SlotMachineGame *game);

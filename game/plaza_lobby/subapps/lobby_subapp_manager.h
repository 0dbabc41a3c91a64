#pragma once
// The lobby application's sub-application manager: exactly one of the
// plaza's thirteen screens runs at a time as a process of the manager's
// own. The manager creates every screen's argument block once (they live
// until it is deleted, so a screen that runs again finds its block as it
// left it), starts screens by number and, when a screen's process ends,
// chooses from that screen's result the next one or the end of the lobby
// application.
//
// The footprint boards and minigames belong to modules above this one; port/
// registers their templates at start-up. Without a template such a screen
// ends at once, as if it had returned with its block untouched.
//
// A plaza exit code outside 0-10 starts the exit screen (9): no code can
// leave the lobby without a screen.
//
// Main thread. Sources: lobby_subapp_manager.cpp.
#include "game/system/memory/process.h"
#include "zul/types.h"

struct LobbySystem;
struct SaveData;
struct TrainerInfo;

enum LobbySubApp : u32 {
    LOBBY_SUBAPP_PLAZA = 0,
    LOBBY_SUBAPP_WORLD_CLOCK = 1,
    LOBBY_SUBAPP_NEWS_BOARD = 2,
    LOBBY_SUBAPP_FOOTPRINT_A = 3,
    LOBBY_SUBAPP_FOOTPRINT_B = 4,
    LOBBY_SUBAPP_ENTRY = 5,
    LOBBY_SUBAPP_BALL_TOSS = 6,
    LOBBY_SUBAPP_BOUNCE = 7,
    LOBBY_SUBAPP_BALLOON_POP = 8,
    LOBBY_SUBAPP_LEAVE = 9,
    LOBBY_SUBAPP_LEAVE_CLOSED = 10,
    LOBBY_SUBAPP_QUESTION_ANSWER = 11,
    LOBBY_SUBAPP_QUESTION_RESULTS = 12,
    LOBBY_SUBAPP_COUNT = 13,
};

// The plaza room's exit codes; each names the screen that follows.
enum LobbyPlazaExit : u32 {
    LOBBY_PLAZA_EXIT_LEAVE = 0,
    LOBBY_PLAZA_EXIT_WORLD_CLOCK = 1,
    LOBBY_PLAZA_EXIT_NEWS_BOARD = 2,
    LOBBY_PLAZA_EXIT_BALL_TOSS = 3,
    LOBBY_PLAZA_EXIT_BOUNCE = 4,
    LOBBY_PLAZA_EXIT_BALLOON_POP = 5,
    LOBBY_PLAZA_EXIT_FOOTPRINT_A = 6,
    LOBBY_PLAZA_EXIT_FOOTPRINT_B = 7,
    LOBBY_PLAZA_EXIT_CLOSED = 8,
    LOBBY_PLAZA_EXIT_QUESTION_ANSWER = 9,
    LOBBY_PLAZA_EXIT_QUESTION_RESULTS = 10,
};

inline constexpr u32 LOBBY_MINIGAME_MEMBERS = 4;
inline constexpr u32 LOBBY_VIP_SLOTS = 20;
inline constexpr u32 LOBBY_MINIGAME_GAME_FIELDS = 8;
// The minigame code overlay.
inline constexpr u32 LOBBY_MINIGAME_OVERLAY = 0;
inline constexpr u32 LOBBY_MINIGAME_OVERLAY_KIND = 2;

// The three minigames' block. The minigame may change the item; the
// manager stores it back into the own profile when the minigame ends.
struct LobbyMinigameArgs {
    s32 item;
    u8 members[LOBBY_MINIGAME_MEMBERS]; // player slots
    u8 vipFlags[LOBBY_VIP_SLOTS];
    s32 result;
    TrainerInfo *trainers[LOBBY_MINIGAME_MEMBERS];
    LobbySystem *lobby;
    SaveData *save;
    // Ball toss and balloon pop: bytes 0, 1; bounce: u32 1, u32 0.
    u8 game[LOBBY_MINIGAME_GAME_FIELDS];
};

// The world clock's block.
struct LobbyWorldClockArgs {
    void *placeList; // LobbyPlaceList
    SaveData *save;
    u32 timeOfDay; // LobbyTimeOfDay word
    LobbySystem *lobby;
};

struct LobbyNewsBoardArgs {
    void *news; // LobbyNews
    void *timeOfDay; // the lobby's LobbyTimeOfDay
    LobbySystem *lobby;
};

struct LobbyFootprintArgs {
    LobbySystem *lobby;
    u8 board; // 0 or 1
};

// The exit screens' (9, 10) and the questionnaire board's (11, 12) block.
struct LobbyVariantArgs {
    SaveData *save;
    LobbySystem *lobby;
    u32 variant;
};

struct LobbySubAppManager {
    Process *process;
    void *args[LOBBY_SUBAPP_COUNT];
    u8 current;
    u8 skipQuestion;
    u16 heapId;
    LobbySystem *lobby;
    SaveData *save;
    s64 *entryTime; // the overworld's entry-time store
};

// All 13 blocks made at once; null (nothing kept) without memory.
LobbySubAppManager *LobbySubAppManager_Create(u32 skipQuestion, SaveData *save, s64 *entryTime, LobbySystem *lobby,
    u32 heapId);
// Ends a screen still running, then frees the blocks and the manager.
void LobbySubAppManager_Delete(LobbySubAppManager *manager);
// Numbers above 12, and a start while a screen runs, start nothing.
void LobbySubAppManager_Start(LobbySubAppManager *manager, u32 number);
// 1 when the lobby application must end.
u32 LobbySubAppManager_Update(LobbySubAppManager *manager);
void LobbySubAppManager_VBlank(LobbySubAppManager *manager);

// The screens of the plaza's minigames and boards, registered by port/.
struct LobbyAttractionTemplates {
    const ProcessTemplate *footprintBoard;
    const ProcessTemplate *ballToss;
    const ProcessTemplate *bounce;
    const ProcessTemplate *balloonPop;
};
// Null clears them.
void LobbySubAppManager_SetAttractions(const LobbyAttractionTemplates *templates);
// Another screen in a number's place (tests); null restores the screen.
void LobbySubAppManager_SetTemplateForTests(u32 number, const ProcessTemplate *processTemplate);

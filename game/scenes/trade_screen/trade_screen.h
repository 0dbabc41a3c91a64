#pragma once
// The linked trade screen: two linked players each run it at once. The main
// screen shows both parties as icons with the two names and two cursors
// (the partner's mirrored onto this side), the sub screen the creature
// under the own cursor. Before browsing the machines swap parties,
// contacts, voice recordings and ribbons through link commands 22-32 and
// sync points 80 and 81; a decision (command 24) takes effect only when
// both players sent the same value. While no partner is linked, or none
// has reached sync point 80, B leaves the waiting screen without a trade.
//
// The overworld's link-trade task fills a TradeScreenArgs and runs
// TradeScreen_ProcessTemplate until it ends; `traded` then says whether a
// trade completed. Heap 26 lives from init to exit; the summary screen runs
// inside it as this screen's child process.
//
// Bounds: every command is checked where it arrives (trade_screen_link.cpp):
// a party count above 6 raises the link error; a creature that fails its
// checksum or whose species, form, ball, item or level is out of range is
// marked bad and refuses the exchange; a partner cursor above 12 and
// commands from link ids other than 0 and 1 are ignored.
//
// Sources: trade_screen.cpp (the application and its per-frame step),
// trade_screen_display.cpp (layers, windows, sprites, panels),
// trade_screen_link.cpp (the command table and set-up), trade_screen_browse.cpp
// (browsing and the dialog states), trade_screen_commit.cpp (the agreed
// exchange), trade_screen_leave.cpp (both players quit).
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/graphics/sprites/sprite_set.h"
#include "game/graphics/bg/window.h"
#include "game/link/comm_command.h"
#include "game/party_screens/summary/summary_screen.h"
#include "game/system/memory/process.h"
#include "zul/types.h"

#include <cstddef>

struct BgConfig;
struct ChoiceMenu;
struct FieldSystem;
struct FriendRoster;
struct GlobeData;
struct ListMenu;
struct MessageLoader;
struct Options;
struct SaveData;
struct String;
struct StringList;
struct StringTemplate;
struct TrainerInfo;

inline constexpr u32 TRADE_SCREEN_HEAP = 26;
inline constexpr u32 TRADE_SCREEN_ARCHIVE = 54;
inline constexpr u32 TRADE_SCREEN_BANK = 354;
inline constexpr u32 TRADE_SCREEN_SLOTS = 13;
inline constexpr u32 TRADE_SCREEN_SIDE_SLOTS = 6;
inline constexpr u32 TRADE_SCREEN_QUIT_SLOT = 12;
inline constexpr u32 TRADE_SCREEN_SPRITES = 45;
inline constexpr u32 TRADE_SCREEN_WINDOWS = 34;
inline constexpr u32 TRADE_SCREEN_LINK_IDS = 2;
inline constexpr u32 TRADE_PICTURE_BYTES = 3'200;
inline constexpr u32 TRADE_VOICE_SLOT_SIZE = 1'004;
inline constexpr u32 TRADE_VOICE_COPY_SIZE = 1'000;
inline constexpr u32 TRADE_RIBBONS_SIZE = 14;
inline constexpr u32 TRADE_SETUP_TIMEOUT = 1'800;
inline constexpr u32 TRADE_SYNC_START = 80;
inline constexpr u32 TRADE_SYNC_PARTIES = 81;
inline constexpr u32 TRADE_SYNC_LEAVE = 19;

// The trade command table: entry k is command 22 + k.
enum TradeCommand : u32 {
    TRADE_CMD_PARTY = 22,
    TRADE_CMD_CURSOR = 23,
    TRADE_CMD_DECISION = 24,
    TRADE_CMD_UNUSED_25 = 25,
    TRADE_CMD_UNUSED_26 = 26,
    TRADE_CMD_PARTIES_IN = 27,
    TRADE_CMD_CONTACT = 28,
    TRADE_CMD_VOICE = 29,
    TRADE_CMD_UNUSED_30 = 30,
    TRADE_CMD_DELAY = 31,
    TRADE_CMD_RIBBONS = 32,
};
inline constexpr u32 TRADE_COMMAND_COUNT = 11;

// Command 24's values, also the choice words.
enum TradeDecision : u32 {
    TRADE_DECISION_NONE = 0,
    TRADE_DECISION_QUIT = 1,
    TRADE_DECISION_OFFER = 2,
    TRADE_DECISION_AGREE = 3,
    TRADE_DECISION_REFUSE = 4,
};

enum TradeMainState : u32 {
    TRADE_MAIN_SETUP = 0,
    TRADE_MAIN_BROWSE = 1,
    TRADE_MAIN_LEAVE = 2,
    TRADE_MAIN_SUMMARY = 3,
    TRADE_MAIN_SUMMARY_OPEN = 4,
    TRADE_MAIN_SUMMARY_RUN = 5,
    TRADE_MAIN_SUMMARY_WIPE_IN = 6,
    TRADE_MAIN_SUMMARY_BACK = 7,
};

// What one browse frame (and each dialog state) returns.
enum TradeBrowseResult : u32 {
    TRADE_BROWSE_STAY = 1,
    TRADE_BROWSE_LEAVE = 2,
    TRADE_BROWSE_SUMMARY = 3,
};

// The process's step word.
enum TradeScreenStep : u32 {
    TRADE_STEP_WIPE_IN = 0,
    TRADE_STEP_RUN = 1,
    TRADE_STEP_WIPE_OUT = 2,
};

// The set-up states; done after 19.
enum TradeSetupState : u32 {
    TRADE_SETUP_START = 0,
    TRADE_SETUP_WAIT_START = 1,
    TRADE_SETUP_WAIT_DELAY = 2,
    TRADE_SETUP_COUNT_DELAY = 3,
    TRADE_SETUP_SAVE_INIT = 4,
    TRADE_SETUP_SAVE = 5,
    TRADE_SETUP_SYNC_PARTIES = 6,
    TRADE_SETUP_WAIT_PARTIES_SYNC = 7,
    TRADE_SETUP_SEND_PARTY = 8,
    TRADE_SETUP_WAIT_PARTIES = 9,
    TRADE_SETUP_NAMES = 10,
    TRADE_SETUP_SUMMARIES = 11,
    TRADE_SETUP_SEND_CONTACT = 12,
    TRADE_SETUP_WAIT_CONTACT = 13,
    TRADE_SETUP_SEND_VOICE = 14,
    TRADE_SETUP_WAIT_VOICE = 15,
    TRADE_SETUP_FADE_MAIN = 16,
    TRADE_SETUP_WAIT_MAIN_FADE = 17,
    TRADE_SETUP_FADE_SUB = 18,
    TRADE_SETUP_WAIT_SUB_FADE = 19,
    TRADE_SETUP_DONE = 20,
};

// The exchange stage word that commands 27, 28 and 29 advance.
enum TradeStage : u32 {
    TRADE_STAGE_NONE = 0,
    TRADE_STAGE_PARTIES = 2,
    TRADE_STAGE_CONTACT = 3,
    TRADE_STAGE_VOICE = 4,
};

// The dialog states of browsing, the exchange and leaving.
enum TradeDialogState : u32 {
    TRADE_DIALOG_BROWSE = 0,
    TRADE_DIALOG_QUIT_QUESTION,
    TRADE_DIALOG_QUIT_ANSWER,
    TRADE_DIALOG_QUIT_WAIT,
    TRADE_DIALOG_OWN_MENU,
    TRADE_DIALOG_OWN_ANSWER,
    TRADE_DIALOG_OFFER,
    TRADE_DIALOG_OFFER_WAIT,
    TRADE_DIALOG_EXCHANGE,
    TRADE_DIALOG_TRADE_QUESTION,
    TRADE_DIALOG_TRADE_ANSWER,
    TRADE_DIALOG_CAPSULE_QUESTION,
    TRADE_DIALOG_CAPSULE_ANSWER,
    TRADE_DIALOG_AGREE_WAIT,
    TRADE_DIALOG_COMMIT,
    TRADE_DIALOG_REFUSAL_MESSAGE,
    TRADE_DIALOG_WAIT_FOR_A,
    TRADE_DIALOG_PARTNER_MENU,
    TRADE_DIALOG_PARTNER_ANSWER,
    // Both quit: friend registration, then the common sync point 19.
    TRADE_DIALOG_LEAVE,
    TRADE_DIALOG_NEXT_PLAYER,
    TRADE_DIALOG_REGISTER_QUESTION,
    TRADE_DIALOG_FULL_QUESTION,
    TRADE_DIALOG_DELETE_LIST,
    TRADE_DIALOG_DELETE_CHOICE,
    TRADE_DIALOG_DELETE_QUESTION,
    TRADE_DIALOG_GIVE_UP_QUESTION,
    TRADE_DIALOG_FINAL_WAIT,
    TRADE_DIALOG_COUNT,
};

// Filled by the overworld's link-trade task, kept while the players stay
// linked. The three out buffers belong to the task (heap 32).
struct TradeScreenArgs {
    FieldSystem *fieldSystem;
    TrainerInfo *trainerInfo;
    Party *party;
    u8 *contacts;            // save block 9: 16 link records of 136 bytes
    SaveData *save;
    GlobeData *globe;
    Options *options;
    void *journal;
    void *records;           // the game records
    void *index;             // the creature index progress
    s32 traded;              // out: 1 after a completed trade
    s32 tradedSlot;          // out: own slot of the creature given away
    s32 nationalIndex;
    u32 contestPages;        // the summary's contest pages are open
    s32 tradeCount;          // trades completed earlier in this link-up
    TrainerInfo *partnerInfo;        // out, 32 bytes
    CreatureRecord *sentCreature;    // out, 236 bytes
    CreatureRecord *receivedCreature; // out, 236 bytes
};

enum TradeItemMark : u8 {
    TRADE_ITEM_NONE = 0,
    TRADE_ITEM_HELD = 1,
    TRADE_ITEM_MAIL = 2,
};

// One per cursor position: 0-5 own party, 6-11 the partner's, 12 quit.
struct TradeSlotSummary {
    u16 species;   // 0 empty; 1 on the quit button so that it counts as occupied
    u8 itemMark;
    u8 ball;
    u8 egg;
    u8 bad;        // failed its checksum or a range check where it entered
    u16 form;
    u16 gender;
    u16 flip;
    u32 capsule;
};

// The contact record of command 28 and of each entry of save block 9.
struct TradeContact {
    u16 name[8];
    u32 trainerId;
    u8 language;
    u8 gameVersion;
    u8 gender;
    u8 zero;
    u32 metIds[16];
    u8 metVersions[16];
    u8 metLanguages[16];
    u8 metGenders[16];
};
static_assert(sizeof(TradeContact) == 136);
static_assert(offsetof(TradeContact, trainerId) == 16);
static_assert(offsetof(TradeContact, metIds) == 24);
static_assert(offsetof(TradeContact, metVersions) == 88);
static_assert(offsetof(TradeContact, metGenders) == 120);

// The icon and mark sprites of a slot, the panels' sprites of a side.
struct TradeScreenSprites {
    Sprite *cursor;
    Sprite *partnerCursor;
    Sprite *icons[12];
    Sprite *itemMarks[12];
    Sprite *capsuleMarks[12];
    Sprite *pictures[2];
    Sprite *balls[2];
    Sprite *genders[2];
    Sprite *exchange;
};

// One offered icon's path during the exchange, in 20.12 pixels.
struct TradeExchangePath {
    s32 startX, startY;
    s32 stepX, stepY;
    s32 endX, endY;
    u32 slot;
};

// Friend registration after both quit.
struct TradeFriendWork {
    u32 results[COMM_LINK_IDS];
    u32 player;
    s32 rosterIndex;
    StringTemplate *words;
    MessageLoader *messages;
    FriendRoster *roster;
    StringList *list;
    ListMenu *listMenu;
    Window listWindow;
};

struct TradeScreen {
    TradeScreenArgs *args;
    FieldSystem *fieldSystem;

    SummaryScreenArgs summaryArgs;
    Process *summary;
    u32 summarySide;          // 0 own, 1 partner

    u32 browseResult;
    u32 dialogState;          // TradeDialogState
    u32 mainState;            // TradeMainState
    u32 setupState;           // TradeSetupState
    u32 step;                 // TradeScreenStep

    u32 chunksSent;
    u32 chunksReceived;
    u32 stage;                // TradeStage
    u32 choices[TRADE_SCREEN_LINK_IDS];
    u32 refusalEntry;
    u32 delay;                // the parent's command 31
    u32 saveStep;             // the linked save's state word
    u32 sendParty;            // a receipt asked for the own party
    u32 sendPartiesIn;        // a receipt asked for command 27

    u32 cursor;               // 0-12
    u32 partnerCursor;        // 6-12
    u32 pendingDirection;     // 0 none, 1 up, 2 down, 3 left, 4 right
    u32 cursorAngle;          // degrees

    BgConfig *bgConfig;
    StringTemplate *slotWords;   // 12 slots of 22 characters
    StringTemplate *smallWords;
    StringTemplate *otherWords;
    MessageLoader *messages;
    String *itemLabel;           // entry 42

    SpriteSet sprites;
    bool spritesUp;
    bool transfersUp;
    TradeScreenSprites sprite;

    Window windows[TRADE_SCREEN_WINDOWS];

    ChoiceMenu *choiceMenu;
    StringList *choiceList;
    ChoiceMenu *yesNo;
    u32 yesNoStep;

    TradeSlotSummary slots[TRADE_SCREEN_SLOTS];

    void *iconFiles[12];
    const void *iconChars[12];
    u8 *pictures[2];             // 3,200 bytes each
    u32 pictureArchive[2];
    u32 picturePalette[2];
    u32 pendingUpload;           // 0 none, 1 own side, 2 partner side

    Party *own;
    Party *partnerParty;         // the screen's copy; bad creatures marked in slots

    s32 scroll;
    TradeExchangePath paths[2];
    u32 exchangeFrame;

    TradeContact contact;
    u8 *partyBuffers[TRADE_SCREEN_LINK_IDS];  // 1,424 bytes each
    u8 *voiceSlots[TRADE_SCREEN_LINK_IDS];    // 1,004 bytes each

    TradeFriendWork friends;

    s32 traded;                  // written into the arguments at exit
    s32 lastMessage;             // the entry printed last, -1 none
    s32 lastCommand;
    s32 lastValue;
    u32 timeoutOn;
    u32 timeoutFrames;
    void *waitIcon;
    bool drawing;                // false while the summary screen runs
};

s32 TradeScreen_Init(Process *process, u32 *state);
s32 TradeScreen_Main(Process *process, u32 *state);
s32 TradeScreen_Exit(Process *process, u32 *state);
extern const ProcessTemplate TradeScreen_ProcessTemplate;

// The agreed exchange (trade_screen_commit.cpp): runs in the commit dialog
// state and returns the browse result.
u32 TradeScreen_RunCommit(TradeScreen *screen);
// Both quit (trade_screen_leave.cpp): runs in the leaving dialog states
// (TRADE_DIALOG_LEAVE to TRADE_DIALOG_FINAL_WAIT) and returns the browse
// result, 2 once both passed sync point 19.
u32 TradeScreen_RunLeave(TradeScreen *screen);

#pragma once
// The trade exchange application's arguments and the work record its frame
// and sub-screens share. The arguments come from the launcher (the script
// command that opens the exchange); the work record is the application's.
//
// Main thread. No sources: plain records.
#include "game/online/trade/trade_exchange_client.h"
#include "zul/types.h"

struct BoxCreatureRecord;
struct BoxStorage;
struct ExpHeap;
struct Process;
struct GameRecords;
struct GlobeData;
struct JournalPage;
struct Party;
struct SaveData;
struct SpriteHandle;
struct TradeExchangeSaveBlock;

// The launcher's record (the handheld's 120 bytes of pointers and values).
struct TradeExchangeArgs {
    TradeExchangeSaveBlock *tradeBlock;
    void *systemData;
    Party *party;
    BoxStorage *boxStorage;
    void *creatureIndex;
    void *friendRoster;
    GlobeData *globe;
    void *trainerInfo;
    SaveData *save;
    void *options;
    GameRecords *records;
    JournalPage *journalPage;
    void *bag;
    s32 nationalIndex;
    s32 profileId;
    u8 contestPages;
    s32 launchValue;
    u32 result; // read back by the script: 1 once a transaction changed the saved game
};

inline constexpr s32 TRADE_SCREEN_COUNT = 10;
inline constexpr s32 TRADE_RESULTS_MAX = 7;
inline constexpr u16 TRADE_BOX_PARTY = 18;
inline constexpr u16 TRADE_BOXED_MAX = 540;
inline constexpr s32 TRADE_TRAINER_SPRITES = 10; // 0 own, 1-7 partners, 8-9 the box screen's arrows

// One trainer of the touch screen: what it shows, kept whether or not a
// drawn sprite stands behind it (handle null until the sprites are drawn).
struct CreatureRecord;
struct TrainerInfo;

struct TradeTrainerSprite {
    SpriteHandle *handle;
    s16 x; // sub-screen pixels
    s16 y;
    u16 animation;
    u8 shown;
};

inline constexpr s32 TRADE_GRID_SLOTS = 30;
inline constexpr s32 TRADE_LIST_MAX = 132;
inline constexpr s32 TRADE_LETTER_GROUPS = 9;

// One grid slot's creature: species 0 for an empty slot, gender code
// (creature gender + 1), level 0 for an egg.
struct TradeIconInfo {
    u16 species;
    u8 gender;
    u8 level;
};
static_assert(sizeof(TradeIconInfo) == 4);

// What a deposit asks for in return (bytes 240-245 of the record).
struct TradeWanted {
    u16 species;
    u8 gender; // 1 male, 2 female, 3 either
    u8 minLevel; // 0 none
    u8 maxLevel; // 0 none
    u8 zero;
};
static_assert(sizeof(TradeWanted) == 6);

// A list menu of the deposit's screens: labels are message ids of the
// trade bank (or of the species bank for a species list), six rows shown.
struct TradeList {
    u16 labels[TRADE_LIST_MAX];
    s32 values[TRADE_LIST_MAX];
    u16 count;
    u16 scroll;
    u16 cursor;
    u8 open;
};

// The deposit screens' printed panels, as the printer would lay them out:
// message ids (0 none) and the values put into them.
struct TradeCreaturePanel {
    u16 nickname[11];
    s32 genderMessage; // 0: no sign
    u32 speciesName;   // species bank message; 0 none
    u32 level;
    u32 item;
};
struct TradeTrainerPanel {
    u16 name[9];
    u16 firstOwner[9];
    u8 gender;
};
struct TradeWantedPanel {
    u8 printed;
    u32 speciesName; // 0 none
    s32 genderMessage;
    s32 levelMessage; // 0 none
};

// The search screens' printed values: the four criteria panels (species
// name, gender code, level message, country entry; 0 none), and the
// result screen's lower panel (tilemap 28 the place, 27 the wish) with the
// place texts' names (country entry, region entry; 0 empty).
struct TradeSearchPanels {
    u32 speciesName;
    u8 gender;
    s32 levelMessage;
    u32 country;
};
struct TradePlacePanel {
    u32 tilemap;
    u32 countryName;
    u32 regionName;
    s32 placeMessages[2];
    s32 labelMessages[2];
};

enum TradeExchangeScreen : s32 {
    TRADE_SCREEN_CONNECTION = 0,
    TRADE_SCREEN_MENU = 1,
    TRADE_SCREEN_OWN_DEPOSIT = 2,
    TRADE_SCREEN_RESULT = 3,
    TRADE_SCREEN_SEARCH = 4,
    TRADE_SCREEN_BOX = 5,
    TRADE_SCREEN_WANTED = 6,
    TRADE_SCREEN_TRANSFER = 7,
    TRADE_SCREEN_SUMMARY = 8,
    TRADE_SCREEN_TRADE_SCENE = 9,
};

struct TradeExchangeWork {
    TradeExchangeArgs *args;
    s32 screen;
    s32 nextScreen;
    s32 returnScreen; // where a neutral end of the check goes: 1 or 2
    s32 prevScreen;
    s32 screenArg;
    s32 messageAfterSave;
    s32 state;
    s32 stateAfterMessage;
    u8 started;
    u16 depositOnServer;
    u16 cooldown;
    s32 lastResult;
    u16 menuCursor;
    u16 selectedBox; // 0-17, or 18 for the party
    u16 selectedSlot;
    s32 resultCount;
    s32 resultIndex;
    s32 storedBox;
    s32 storedSlot;
    TradeExchangeRecord ownRecord;
    TradeExchangeRecord results[TRADE_RESULTS_MAX];
    TradeExchangeRecord receivedRecord;
    s32 waitFrames;
    u16 afterSavePhase1;
    u16 afterSave;
    u16 topScreenReady;
    u16 boxedTotal;
    u16 boxedCountStep;
    s32 wipeBoth;
    s32 pollFrames;
    // The message on show (bank 671), and whether the wait icon is up.
    s32 message;
    u8 waitIcon;
    void *nicknameTemplate; // StringTemplate of the messages, slot 0 the nickname
    void *display;    // TradeExchangeDisplay: null while the logic runs without drawing
    void *screenData; // the running sub-screen's own drawing, freed by its exit
    TradeTrainerSprite trainerSprites[TRADE_TRAINER_SPRITES];
    void *trainerTask; // the running drop-in or fly-off (a SysTask)
    // The partners' pictures (16 appearances of 1,536 bytes) and palettes
    // (16 of 32 bytes), kept from the trainer archive while the sprites live.
    u8 *trainerChars;
    u8 *trainerPalettes;
    // The frame's own: the online library's memory, the connect context.
    void *onlineBlock;
    ExpHeap *onlineHeap;
    u8 onlineReady;
    u8 driverStarted;
    u8 connectStarted;
    alignas(8) u8 connectContext[100]; // the connect machine's HlxInternetConnect
    // The deposit's screens: the box screen, the wanted creature, the own
    // deposit and the summary hand-off.
    BoxCreatureRecord *offered;
    TradeIconInfo offeredSummary;
    TradeWanted wanted;
    TradeIconInfo iconInfo[TRADE_GRID_SLOTS];
    u16 iconMember[TRADE_GRID_SLOTS]; // the icon archive's member shown, 0 hidden
    u8 iconPalette[TRADE_GRID_SLOTS];
    u8 itemMark[TRADE_GRID_SLOTS]; // 0 hidden, else the marker's animation
    u8 capsuleMark[6];
    u8 cursorPriority;
    s32 searchCountry;
    TradeList list;
    TradeList choice; // the creature menu, the choice and yes/no menus
    TradeCreaturePanel creaturePanel;
    TradeTrainerPanel trainerPanel;
    TradeWantedPanel wantedPanel;
    TradeCreaturePanel offeredPanel;
    u32 pictureSpecies; // 0: no picture
    u16 *speciesOrder;
    u32 speciesOrderCount;
    s32 letterGroup;
    u16 letterScroll;
    u16 letterCursor;
    u8 genderRatio;
    u16 listPositions[2 * TRADE_LETTER_GROUPS]; // scroll rows, then cursor rows
    Process *child;
    void *childArgs;
    u8 rebuildDisplay;
    u8 displayReleased; // the display closed while a child runs
    u32 displayRebuilds;
    // The search and its results.
    TradeWanted searchWanted; // species 0 none; gender 1 male, 2 female, 3 either
    TradeWanted lastSearchWanted;
    s32 lastSearchCountry;
    u16 searchItem; // 0-3 the rows, 4 the search button, 5 back
    u8 resultsSelectable;
    u8 showTrainerPlace;
    s32 searchCount;    // records the last request asked for
    u32 searchFormSize; // 7 or 8 bytes
    TradeSearchPanels searchPanels;
    TradePlacePanel placePanel;
    // The entry screen (sub-screen 0): whether this application's
    // connection is up, its last message (bank and entry), the result it
    // reports, the library's error, the error window's entry of bank 695
    // (-1 none), the counters of its closing, the profile and its reply.
    u8 entryOnline;
    u16 entryBank;
    u16 entryMessage;
    s32 entryResult;
    s32 errorClass;
    s32 errorCode;
    u32 errorType;
    s32 shownError;
    u16 closingStep;
    u16 closingFrames;
    u8 profileRecord[100];
    u8 profileReply[8];
    // The hand-off (sub-screen 9): the creature copy and partner of the
    // trade film, the evolution scene while it runs, and its target.
    CreatureRecord *handoffCreature;
    TrainerInfo *handoffTrainer;
    void *evolution;
    u32 evolvedKind;
};

inline void TradeExchange_SetState(TradeExchangeWork *work, s32 state, s32 stateAfterMessage)
{
    work->state = state;
    work->stateAfterMessage = stateAfterMessage;
}

inline void TradeExchange_SetNextScreen(TradeExchangeWork *work, s32 screen, s32 argument)
{
    work->nextScreen = screen;
    work->screenArg = argument;
}

// Every sub-screen's exit calls it last.
inline void TradeExchange_AdvanceScreen(TradeExchangeWork *work)
{
    work->prevScreen = work->screen;
    work->screen = work->nextScreen;
}

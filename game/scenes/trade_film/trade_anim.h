#pragma once
// The trade film: the creature leaving the player, then the one arriving,
// played as up to seven scenes chosen by the trade mode (1 exchange: all,
// 2 send only: scenes 1-3, 4 receive only: scenes 5-7). The application
// reads no input and writes nothing back into its argument record, which
// the caller keeps alive until the exit step has run.
//
// Heaps: the driver makes 57 (its own objects, pictures and sprites made
// through its services) and 58 (scene objects), both gone after exit. When
// its data block cannot be made the film ends at once. A scene whose init
// returns null is skipped. A mode without a known bit runs no scene. A
// creature whose kind names no species (and is no egg) plays as a bad egg.
//
// Sources: trade_anim.cpp (the driver, its services, the deferred frees),
// trade_anim_scenes.h (the seven scenes), trade_anim_internal.h.
#include "game/system/memory/process.h"
#include "zul/types.h"

struct BgConfig;
struct BoxCreatureRecord;
struct MessageLoader;
struct Options;
struct StringTemplate;
struct TrainerInfo;
struct TradeAnimApp;

inline constexpr u32 TRADE_ANIM_HEAP_ID = 57;
inline constexpr u32 TRADE_ANIM_SCENE_HEAP_ID = 58;
inline constexpr u32 TRADE_ANIM_HEAP_SIZE = 0x18000;
inline constexpr u32 TRADE_ANIM_MESSAGE_BANK = 350;
inline constexpr u32 TRADE_ANIM_MUSIC = 1170;
inline constexpr u32 TRADE_ANIM_SCENE_COUNT = 7;
inline constexpr u32 TRADE_ANIM_DEFERRED_FREES = 32;

enum TradeAnimMode : u32 {
    TRADE_ANIM_MODE_EXCHANGE = 1,
    TRADE_ANIM_MODE_SEND = 2,
    TRADE_ANIM_MODE_RECEIVE = 4,
};

struct TradeAnimArgs {
    const BoxCreatureRecord *sentCreature;
    const BoxCreatureRecord *receivedCreature;
    const TrainerInfo *partner;
    u32 timeOfDay; // background variant: 0 day, 1 evening, 2 night, 3 online
    u32 mode;
    const Options *options;
};

// init returns the scene's state or null; main returns nonzero once, when
// the scene's film and its last wipe are over; exit frees the state and
// everything the scene made, and accepts null.
struct TradeSceneTemplate {
    void *(*init)(TradeAnimApp *app);
    s32 (*main)(void *scene, u32 *step);
    void (*exit)(void *scene);
    u32 modeMask;
};

extern const ProcessTemplate TradeAnim_ProcessTemplate;

s32 TradeAnim_Init(Process *process, u32 *subState);
s32 TradeAnim_Main(Process *process, u32 *subState);
s32 TradeAnim_Exit(Process *process, u32 *subState);

BgConfig *TradeAnim_GetBgConfig(TradeAnimApp *app);
StringTemplate *TradeAnim_GetStringTemplate(TradeAnimApp *app);
MessageLoader *TradeAnim_GetMessageLoader(TradeAnimApp *app);
const BoxCreatureRecord *TradeAnim_GetSentCreature(TradeAnimApp *app);
const BoxCreatureRecord *TradeAnim_GetReceivedCreature(TradeAnimApp *app);
u32 TradeAnim_GetBgVariant(TradeAnimApp *app);
u32 TradeAnim_GetMode(TradeAnimApp *app);
u32 TradeAnim_GetFrameStyle(TradeAnimApp *app);
u16 TradeAnim_GetSentSpecies(TradeAnimApp *app);
u16 TradeAnim_GetSentForm(TradeAnimApp *app);
u16 TradeAnim_GetReceivedSpecies(TradeAnimApp *app);
u16 TradeAnim_GetReceivedForm(TradeAnimApp *app);
// 1 when the received creature's picture is drawn unflipped.
u32 TradeAnim_GetFlipClear(TradeAnimApp *app);

// Blocks owned by V-blank tasks, freed by the next main step. Returns the
// block; with the list full it is freed at once (logged) and null returned.
void *TradeAnim_DeferFree(void *block);
void TradeAnim_FlushDeferredFrees();
void TradeAnim_ResetDeferredFrees();
u32 TradeAnim_GetDeferredFreeCount();

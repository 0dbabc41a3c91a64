#pragma once
// The battle system: the whole state of one battle, built from the battle
// setup (through the door of battle_setup_access.h) and freed at the end
// after its results are written back. It holds its own copies of the
// parties, trainer infos, bag and index progress, the objects the setup
// lends, the engine's context, every battler's display record, the two
// engine/display rings, the battle's own random numbers and the recorded
// inputs. Everything else in the battle reaches the state through these
// calls.
//
// Bounds: battler indexes are the callers' (0 to battlerCount - 1); a kind
// no battler has gives battlerCount (a failed check); a picture record
// above 3 and an alarm counter above 14 are failed checks that change
// nothing. Everything comes from heap 5; a build that runs out of room
// returns false and leaves what it made for BattleSystem_Free. Main thread.
//
// Sources: battle_system.cpp, battle_system_queries.cpp, battle_rings.cpp,
// battle_inputs.cpp, battle_system_tv.cpp, battle_bg_tiles.cpp,
// battle_link_host.cpp; the messages' printing is in battle_messages.h.
#include "game/battle/battle_context.h"
#include "game/battle/battle_setup_access.h"
#include "game/battle/display/battle_platform.h"
#include "game/move_animation/move_anim.h"

struct ArchiveHandle;
struct Bag;
struct BagCursor;
struct BattleMenu;
struct BattlerDisplay;
struct BgConfig;
struct CellTransferState;
struct CreatureSpriteAnimPlayer;
struct CreatureSpriteManager;
struct MessageLoader;
struct NumberFont;
struct PaletteBlink;
struct PartyLineup;
struct String;
struct StringTemplate;
struct Window;
struct PaletteData;
struct Render3DState;
struct SpriteManager;
struct SpriteSystem;
struct String;
struct StringTemplate;
struct Window;
struct SysTask;
struct GameRecords;
struct IndexProgress;
struct Options;
struct Party;
struct TeamIntroArgs;
struct TrainerInfo;
struct VoiceRecord;
struct WatchSaveData;
struct WaitIcon;

inline constexpr u32 BATTLE_RING_SIZE = 4'096;
inline constexpr u32 BATTLE_RING_HEADER_SIZE = 4;
inline constexpr u32 BATTLE_RECORDED_INPUTS = 1'024;
inline constexpr u32 BATTLE_LINK_INPUT_BYTES = 28;
inline constexpr u32 BATTLE_TERRAIN_MAX = 24;

enum BattleKind : u8 {
    BATTLER_KIND_PLAYER = 0,
    BATTLER_KIND_ENEMY = 1,
    BATTLER_KIND_PLAYER_1 = 2,
    BATTLER_KIND_ENEMY_1 = 3,
    BATTLER_KIND_PLAYER_2 = 4,
    BATTLER_KIND_ENEMY_2 = 5,
};

enum BattleTypeBit : u32 {
    BATTLE_BIT_TRAINER = 0x1,
    BATTLE_BIT_DOUBLE = 0x2,
    BATTLE_BIT_LINK = 0x4,
    BATTLE_BIT_FOUR_PLAYERS = 0x8,
    BATTLE_BIT_TWO_OPPONENTS = 0x10,
    BATTLE_BIT_CATCHING_ZONE = 0x20,
    BATTLE_BIT_AI_PARTNER = 0x40,
    BATTLE_BIT_FIXED_LINK = 0x80,
    BATTLE_BIT_PARK = 0x200,
    BATTLE_BIT_DEMO = 0x400,
};

inline constexpr u32 BATTLE_RECORD_PLAYBACK = 0x10;
inline constexpr u32 BATTLE_RECORD_SECOND_SIDE = 0x20;

// Queue 0 (to the engine side) and queue 1 (to the displays).
struct BattleRing {
    u8 data[BATTLE_RING_SIZE];
    u16 read;
    u16 write;
    s16 end;
};


struct MoveAnimSystem;
struct BattleSystem {
    u32 battleType;
    BattleContext *ctx;
    BattlerDisplay *battlers[BATTLE_MAX_BATTLERS];
    u32 battlerCount;
    TrainerInfo *trainerInfo[BATTLE_MAX_BATTLERS];
    Bag *bag;
    BagCursor *bagCursor;
    IndexProgress *indexProgress;
    void *boxStorage;
    Party *parties[BATTLE_MAX_BATTLERS];
    VoiceRecord *voiceRecordings[BATTLE_MAX_BATTLERS];
    WatchSaveData *watchData;
    BattleTvRecord *tvRecord;
    u16 trainerIds[BATTLE_MAX_BATTLERS];
    u8 trainers[BATTLE_MAX_BATTLERS][BATTLE_TRAINER_RECORD_SIZE];
    Options *options;
    GameRecords *gameRecords;
    BattleCreaturePicture creaturePictures[BATTLE_MAX_BATTLERS];
    u8 *bgTileCopy;
    u8 *bgPaletteCopy;
    PaletteData *paletteData;
    SysTask *slideTask;
    u16 bgPaletteBackup[112];
    u16 subPaletteBackup[112];
    BattleRing queue0;
    BattleRing queue1;
    u8 *linkSendFlag0;
    u8 *linkSendFlag1;
    // The link's send and receive tasks (battle_comm.h) while they run.
    SysTask *linkTasks[2];
    u8 isHost;
    u8 displayState;
    u8 battleOver;
    u8 vblankFlags;
    u32 terrain;
    u32 background;
    u32 placeNameId;
    u32 recordFlags;
    u32 timeOfDay;
    u32 specialBallCount;
    u8 sentOutMask[BATTLE_MAX_BATTLERS];
    u32 battleParam;
    u8 outcome;
    u8 outcomeExtra;
    u16 tvCounter;
    u32 evolutionLocation;
    u32 contestPagesUnlocked;
    u32 fieldWeather;
    u32 storageMsgVariant;
    u32 savedRandomSeed;
    s32 slideOffset;
    u32 caughtBattler;
    u32 commandFlag;
    u8 displayByte;
    u8 overlayMode;
    u16 ownNetId;
    u32 randomState;
    u32 exchangeSeed;
    u16 inputSentPos[BATTLE_MAX_BATTLERS];
    u16 inputRecvPos[BATTLE_MAX_BATTLERS];
    u16 inputPos[BATTLE_MAX_BATTLERS];
    u32 standNo[BATTLE_MAX_BATTLERS];
    u8 playbackState;
    u8 playbackBytes[BATTLE_MAX_BATTLERS];
    // The setup the battle was built from and the frames run.
    const BattleSetup *setup;
    u32 runFrames;
    // The graphics archives stayed closed: everything is drawn by nothing.
    bool undrawn;
    // The playback buttons were made (once a playback).
    bool playbackButtonsShown;
    // The playback's end button task (battle_menu.h) while it runs.
    SysTask *playbackEndTask;
    // The screens (battle_screens.h): 3D state, BG layers and windows, the
    // text resources, sprites, the tasks and the presentation's pieces.
    Render3DState *render3d;
    BgConfig *bgConfig;
    Window *windows;
    MessageLoader *msgLoader;
    MessageLoader *msgLoaderBank0;
    StringTemplate *strTemplate;
    String *msgBuffer;
    NumberFont *numberFont;
    NumberFont *numberFontAlt;
    PaletteBlink *hpBlink;
    SpriteSystem *spriteSystem;
    SpriteManager *spriteManager;
    CreatureSpriteManager *creatureSprites;
    SysTask *displayTask;
    SysTask *lowHpAlarmTask;
    BattleMenu *bottomScreen;
    u8 *bottomScreenData;
    BattlePlatform platforms[2];
    u32 texVramKey;
    u32 plttVramKey;
    bool vramQueueMade;
    CreatureSpriteAnimPlayer *creatureAnimPlayer;
    // The display tasks in flight that hold the battle (creature, trainer,
    // move animation, gauge, message and screen tasks), ended with it.
    struct SysTask *creatureTasks[32];
    void (*creatureTaskFuncs[32])(struct SysTask *, void *);
    MoveAnimSystem *moveAnim;
    CellTransferState *cellTransfers;
    // The link battle's pairing or versus intro while it runs.
    TeamIntroArgs *introArgs;
    // The message window's wait icon (command 55), until the window goes.
    WaitIcon *waitIcon;
    // Each side's party lineup on the upper screen while it is shown.
    PartyLineup *partyLineups[2];
};

// Builds the battle from the setup's view (battle_setup_access.h).
bool BattleSystem_InitFromSetup(BattleSystem *system, const BattleSetupView *setup);
// The link id whose exchange word is highest among the first `players`
// ids (at most 4); equal words keep the earlier id.
u32 BattleSystem_ElectLinkHost(const u32 *exchangeWords, u32 players);
// For a link battle that is not a playback: this machine is the host when
// it is elected; otherwise it plays the second side (record flag 0x20),
// in a four-player battle only when its position's parity differs from
// the host's, and never in a fixed link battle (0x80).
void BattleSystem_ChooseLinkHost(BattleSystem *system, const u32 *exchangeWords);
// Frees what the build made (the link tasks, parties, infos, bag, index,
// context, displays); safe on a half-built system.
void BattleSystem_FreeObjects(BattleSystem *system);

u32 BattleSystem_GetBattleType(const BattleSystem *system);
BattleContext *BattleSystem_GetContext(BattleSystem *system);
BattlerDisplay *BattleSystem_GetBattler(BattleSystem *system, u32 battler);
u32 BattleSystem_GetBattlerCount(const BattleSystem *system);
// The party, trainer and trainer info of a battler by the battle's mapping.
u32 BattleSystem_GetPartyIndex(const BattleSystem *system, u32 battler);
Party *BattleSystem_GetParty(BattleSystem *system, u32 battler);
u32 BattleSystem_GetPartyCount(BattleSystem *system, u32 battler);
CreatureRecord *BattleSystem_GetPartyCreature(BattleSystem *system, u32 battler, u32 slot);
u16 BattleSystem_GetTrainerId(const BattleSystem *system, u32 battler);
const u8 *BattleSystem_GetTrainer(const BattleSystem *system, u32 battler);
const TrainerInfo *BattleSystem_GetTrainerInfo(const BattleSystem *system, u32 battler);
u32 BattleSystem_GetTrainerGender(const BattleSystem *system, u32 battler);
u32 BattleSystem_GetTrainerItem(const BattleSystem *system, u32 trainer, u32 n);
u8 BattleSystem_GetPlaybackByte(const BattleSystem *system, u32 battler);
// The voice recording of the battler's trainer (null when it has none).
const VoiceRecord *BattleSystem_GetVoiceRecording(const BattleSystem *system, u32 battler);
u32 BattleSystem_GetBattlerKind(BattleSystem *system, u32 battler);
u32 BattleSystem_GetBattlerSide(BattleSystem *system, u32 battler);
u32 BattleSystem_GetBattlerByKind(BattleSystem *system, u32 kind);
u32 BattleSystem_MapBattlerKinds(BattleSystem *system, u8 *out);
void BattleSystem_GetBattlerKinds(BattleSystem *system, u8 *out);
u32 BattleSystem_GetPartner(BattleSystem *system, u32 battler);
u32 BattleSystem_GetOpponent(BattleSystem *system, u32 battler, u32 position);
u32 BattleSystem_GetTerrain(const BattleSystem *system);
// The side's ground platform (side bit 0).
BattlePlatform *BattleSystem_GetPlatform(BattleSystem *system, u32 side);
u32 BattleSystem_GetBackground(const BattleSystem *system);
u32 BattleSystem_GetPlaceNameId(const BattleSystem *system);
u32 BattleSystem_GetRecordFlags(const BattleSystem *system);
u32 BattleSystem_GetTimeOfDay(const BattleSystem *system);
u32 BattleSystem_GetTimeOfDayClass(const BattleSystem *system);
bool BattleSystem_IsHost(const BattleSystem *system);
bool BattleSystem_IsPlayback(const BattleSystem *system);
u32 BattleSystem_GetSpecialBallCount(const BattleSystem *system);
void BattleSystem_SetSpecialBallCount(BattleSystem *system, u32 count);
u8 BattleSystem_GetOutcome(const BattleSystem *system);
void BattleSystem_SetOutcome(BattleSystem *system, u8 outcome);
void BattleSystem_SetCaughtBattler(BattleSystem *system, u32 battler);
void BattleSystem_SetBattleOver(BattleSystem *system, u8 value);
void BattleSystem_SetDisplayState(BattleSystem *system, u8 state);
void BattleSystem_MarkSentOut(BattleSystem *system, u32 battler, u32 slot);
// Nothing during a playback (returns non-zero); else one more of the record.
u32 BattleSystem_IncrementRecord(BattleSystem *system, u32 id);
u32 BattleSystem_GetAlarmState(const BattleSystem *system);
void BattleSystem_SetAlarmState(BattleSystem *system, u32 state);
u32 BattleSystem_GetAlarmCounter(const BattleSystem *system);
void BattleSystem_SetAlarmCounter(BattleSystem *system, u32 counter);
BattleCreaturePicture *BattleSystem_GetCreaturePicture(BattleSystem *system, u32 index);

// The battle's own generator (multiplier 1103515245, increment 24691).
u16 BattleSystem_Random(BattleSystem *system);
u32 BattleSystem_GetExchangeSeed(const BattleSystem *system);
void BattleSystem_SetExchangeSeed(BattleSystem *system, u32 seed);

// The smaller of base[badges] x highest level x 4 and the money.
u32 BattleSystem_CalcMoneyLoss(const Party *party, const TrainerInfo *trainerInfo);
// Creature 412's form by terrain for the player's creatures sent out.
void BattleSystem_ApplyTerrainForms(BattleSystem *system);
void BattleSystem_MarkSeen(BattleSystem *system, u32 battler);
void BattleSystem_MarkCaught(BattleSystem *system, u32 battler);
bool BattleSystem_IsSpeciesCaught(const BattleSystem *system, u32 species);
// The caught creature into the watch's history; nothing without lent
// watch data.
void BattleSystem_LogToWatch(BattleSystem *system, const CreatureRecord *creature);
// Fills the TV record from the outcome, the counter and the creature
// through the overworld's fill; nothing without a record, a creature or
// the registered calls.
void BattleSystem_WriteTvRecord(BattleSystem *system, const CreatureRecord *creature);

// The rings: a message (header and payload) must end by byte 4,094, so
// one that would pass it starts at 0 and the end mark keeps where the
// reader wraps. Append returns false for a message larger than the ring
// or a ring that has no room for it (the reader has not caught up).
BattleRing *BattleSystem_GetQueue0(BattleSystem *system);
BattleRing *BattleSystem_GetQueue1(BattleSystem *system);
bool BattleRing_Append(BattleRing *ring, u8 kind, u8 battler, const void *payload, u16 size);
// The message at the read index (its header and payload), or null when
// empty; BattleRing_Advance consumes it once accepted.
const u8 *BattleRing_Peek(BattleRing *ring);
// A whole message received from the link (header and payload, `length`
// bytes) copied in; false when it would reach unread messages.
bool BattleRing_Receive(BattleRing *ring, const u8 *block, u32 length);
void BattleRing_Advance(BattleRing *ring);
void BattleSystem_SetLinkSendFlag0(BattleSystem *system, u8 *flag);
void BattleSystem_SetLinkSendFlag1(BattleSystem *system, u8 *flag);
void BattleSystem_WriteLinkSendFlag0(BattleSystem *system, u8 value);
void BattleSystem_WriteLinkSendFlag1(BattleSystem *system, u8 value);

// Inputs of the battle recording: 1,024 per battler.
void BattleSystem_RecordInput(BattleSystem *system, u32 battler, u8 value);
// 1 when the battler's recording is exhausted; out is 255 when nothing is
// read.
u32 BattleSystem_PlaybackInput(BattleSystem *system, u32 battler, u8 *out);
// At most 28 bytes; inputs that do not fit wait for the next packing.
u32 BattleSystem_PackInputsForLink(BattleSystem *system, u8 *buffer);
// The same into a smaller buffer (a display command's 27 bytes).
u32 BattleSystem_PackInputs(BattleSystem *system, u8 *buffer, u32 capacity);
// Ends at a battler above 3 or a group that runs past the data.
void BattleSystem_UnpackLinkInputs(BattleSystem *system, u32 length, const u8 *data);
bool BattleSystem_IsPlaybackStopped(const BattleSystem *system);
// Only during a playback not yet stopped and not at the controller's end
// step (43): all sounds stop, the volume goes to 0 and the stop is kept
// (written back as playback-stopped). The bottom screen's notice and the
// wipe come with the battle presentation.
bool BattleSystem_CanStopPlayback(const BattleSystem *system);
void BattleSystem_StopPlayback(BattleSystem *system, u32 reason);
// During a playback, once: the command menu's end-button task starts (it
// shows the single-button screen and ends the playback when touched).
void BattleSystem_ShowPlaybackButtons(BattleSystem *system);
// The side's (bit 0) party lineup; none is null.
PartyLineup *BattleSystem_GetPartyLineup(const BattleSystem *system, u32 side);
void BattleSystem_SetPartyLineup(BattleSystem *system, u32 side, PartyLineup *lineup);
// Keeps the message window's wait icon; one already kept is removed.
void BattleSystem_SetWaitIcon(BattleSystem *system, WaitIcon *icon);
// Animations and text speed are fixed in a link battle that is not a
// playback (on, and 1); else the options decide (none: on, and 1).
bool BattleSystem_AnimationsOn(const BattleSystem *system);
u32 BattleSystem_GetTextSpeed(const BattleSystem *system);
u32 BattleSystem_GetFrameStyle(const BattleSystem *system);
u32 BattleSystem_GetBattleStyle(const BattleSystem *system);

// The background's tiles with the two platforms drawn in, for the move
// animations that move the background: 64 KB of BG layer 3's 8-bit tiles
// from the main BG image and the unfaded palette kind 0, then the
// platforms' 4-bit tiles as colours 112 and up. A platform's data is read
// only within its size: what lies past it leaves the tiles as they were.
inline constexpr u32 BATTLE_BG_TILE_COPY_SIZE = 0x10000;
inline constexpr u32 BATTLE_BG_PALETTE_COPY_SIZE = 512;
struct BattlePlatformChars {
    const u8 *chars;
    u32 size;
};
void BattleBgTiles_MergePlatforms(u8 *copy, const BattlePlatformChars *near, const BattlePlatformChars *far);
bool BattleSystem_BuildBgTileCopy(
    BattleSystem *system, const u16 *palette, const BattlePlatformChars *near, const BattlePlatformChars *far);
void BattleSystem_FreeBgTileCopy(BattleSystem *system);

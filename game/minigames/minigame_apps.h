#pragma once
// The group activities scripts start: the slot machine, the berry mixer,
// the treat feeding scene.
// The slot machine plays a visit and writes its coins (at most 50,000),
// best streak and bonus games back (a visit that cannot start ends at once
// and leaves the coins as they came). The berry mixer's launch record is
// here, the mixer in berry_mixer/, the feeding scene in treat_demo/.
//
// Sources: minigame_apps.cpp, slot_machine/slot_machine.cpp.
#include "game/system/memory/process.h"
#include "zul/types.h"

struct CreatureRecord;
struct GameRecords;
struct SaveData;
struct Treat;

// Owned by the overworld for the whole visit.
struct SlotMachineArgs {
    u32 *coins; // held on entry; the coins after the visit on exit
    u32 setting; // 0-5, the machine's odds
    GameRecords *gameRecords; // may be null
    u32 bestStreak; // out: the most bonus games in a row during the visit
    u32 frameStyle;
};

extern const ProcessTemplate SlotMachine_ProcessTemplate;

// The mixer's launch record: what it changes of the save, and how it was
// started (mode 1 and linked from the link room; voice chat only counts
// when linked as well).
struct BerryMixingArgs {
    u32 mode;
    void *treatCase;
    SaveData *save;
    void *trainerInfo;
    void *bag;
    void *options;
    void *journalPage;
    u32 linked;
    u32 voiceChat;
    u32 ran; // set by the application
    u32 participants; // the online club's room: the players it gathered
};

// Zeroed from the heap with the save's pieces filled and linked 0; null
// when the heap is full.
BerryMixingArgs *BerryMixingArgs_New(u32 mode, SaveData *save, u32 heapId, void *journalPage);
// The application itself: game/minigames/berry_mixer/berry_mixer.h.
extern const ProcessTemplate BerryMixer_ProcessTemplate;

// Zero-filled by its creator; the creator frees the treat copy.
struct TreatFeedingSceneArgs {
    CreatureRecord *creature;
    Treat *treat;
    u16 kind;
    u8 textDelay;
    u8 frameStyle;
};

// The scene itself: game/minigames/treat_demo/treat_demo.h.
extern const ProcessTemplate TreatFeedingScene_ProcessTemplate;

// The group exchange's host: group_exchange/group_exchange_host.h.

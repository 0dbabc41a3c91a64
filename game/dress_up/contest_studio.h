#pragma once
// The contest studio: the dress-up studio as a contest opens with it. The
// player dresses the contestant (which stays where it stands) on the
// announced theme within the rank's accessory limit while a 60-second
// clock runs; done or the clock's end closes it and the stage becomes the
// contest photo, keeping only the accessories that touch the creature or,
// in a chain, each other.
//
// In a linked contest every machine shows the host's clock (the link
// record's seconds, which only the host's time message changes) and the
// host ends the time once every player is done. What the contest does for
// the studio (reporting time and done, the contest's text mode) comes
// through calls the port registers; without them the studio keeps the
// clock itself, as an unlinked contest does.
//
// Sources: contest_studio.cpp (steps and states), contest_timer.cpp (the
// clock on the upper screen and its pulse).
#include "game/system/memory/process.h"
#include "zul/types.h"

struct AccessoryCase;
struct ContestPhoto;
struct CreatureRecord;
struct DressUpStudio;
struct Options;
struct TrainerInfo;

inline constexpr u32 CONTEST_STUDIO_SECONDS = 60;
inline constexpr u32 CONTEST_STUDIO_PLAYERS = 4;
inline constexpr u32 CONTEST_STUDIO_LINKED_RANK = 4;

// Kept by the contest; the link's time and done messages land here.
struct ContestDressUpLink {
    u32 seconds;  // what every machine shows
    u32 doneEcho; // the done word of the last time message
    u32 sendSeconds;
    u32 sendDone;
    u8 doneFlags[CONTEST_STUDIO_PLAYERS]; // by link id
    u8 hostId;
    u8 ownId;
    u8 linked;
    u8 players;
};

struct ContestDressUpArgs {
    CreatureRecord *creature;
    ContestPhoto *photo; // cleared by the contest before the studio starts
    u32 theme;           // 0-11
    u32 rank;            // 4 linked, else 0-3
    u32 mode;
    u32 category;
    AccessoryCase *accessoryCase;
    ContestDressUpLink *link;
    const Options *options;
    const TrainerInfo *trainerInfo;
};

// The contest's services. Results are 1 when the report was kept or sent.
struct ContestStudioCalls {
    u32 (*reportTime)(ContestDressUpLink *link, u32 seconds);
    u32 (*reportDone)(ContestDressUpLink *link, u32 done);
    void (*setTextMode)(u32 linked);
    void (*restoreText)();
};
// Null: none (the studio keeps the clock itself).
void ContestStudio_RegisterCalls(const ContestStudioCalls *calls);

// The registered time report, else link.seconds = seconds; for the clock.
u32 ContestStudio_ReportTime(ContestDressUpLink *link, u32 seconds);

extern const ProcessTemplate ContestDressUp_ProcessTemplate;

// 20 linked; else 5, 10, 15, 20 by rank 0-3 (another rank gives 5).
u32 ContestDressUp_GetLimit(u32 linked, u32 rank);
// The running contest studio, for tests and the debug view; null when none runs.
DressUpStudio *ContestDressUp_GetRunning();

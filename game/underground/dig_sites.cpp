/*
 * Keeps the dig sites of a visit and carries a dig from the offer to the start of the screen. Init
 * builds the record behind sDig and fills its sites from the save block, either from the saved
 * positions or anew from the block's seed. The host, net id 0, decides: OfferDig sends the
 * question, the player's OfferTask asks it, AnswerOffer replies, HandleOfferAnswer takes the site
 * away and HandleDigStart opens the screen. UpdateHost sends site positions to the players, as
 * hints or as a list on request. Strikes pass through the host too and wait in the record until
 * ApplyRemoteStrikes puts them on the own wall.
 */
#include "game/underground/dig_sites.h"

#include "game/data/underground/underground_block.h"
#include "game/graphics/bg/window.h"
#include "game/link/comm_system.h"
#include "game/link/room/comm_player.h"
#include "game/link/room/underground_comm_hooks.h"
#include "game/sound/sound.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/menu/string_list.h"
#include "game/system/numbers/random.h"
#include "game/system/text/string.h"
#include "game/underground/dig_screen.h"
#include "game/underground/dig_wall.h"
#include "game/underground/trap_manager.h"
#include "game/underground/underground_field_access.h"
#include "game/underground/underground_link.h"
#include "game/underground/underground_message_box.h"
#include "game/underground/underground_bases.h"
#include "game/underground/underground_flags.h"
#include "game/underground/underground_visit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr u32 kPlayers = UNDERGROUND_PLAYERS;
constexpr u8 kMarker = 255;
constexpr s16 kFree = -1;
constexpr u32 kKeyRow = 960;
constexpr u32 kNearTries = 100;
// SendHints tests the old counter against the last value but sends with the raised one, so hints
// go out at counters 20 to 28.
constexpr u32 kHintStart = 19;
constexpr u32 kHintLast = 27;
// The first sound comes 11 ticks after the start (73 up to 84), later ones 84 ticks apart.
constexpr u32 kListRotationStart = 73;
constexpr u32 kListRotationEnd = 84;
constexpr u32 kListShown = 83;
constexpr u32 kEntryBytes = 6;
constexpr u32 kMsgOffer = 19;
constexpr u32 kMsgStarted = 105;
constexpr u32 kSoundList = 1354;
constexpr u32 kMenuHeap = 4;
constexpr WindowTemplate kYesNoWindow = { 3, 25, 13, 6, 4, 13, 543 };
constexpr u16 kFrameTile = 985;
constexpr u8 kFramePalette = 11;
// The offer task's steps: the question prints, the yes/no is open, a yes
// waits for the host's dig start.
constexpr u8 kOfferPrinting = 0;
constexpr u8 kOfferAsking = 1;
constexpr u8 kOfferJudged = 2;
// A yes the host no longer honours (the site went to another player) brings
// no dig start; after this many frames the own player walks on.
constexpr u8 kJudgementFrames = 60;

// A position near the player as the host sent it; 0, 0 means that no site was found.
struct Hint {
    s16 x;
    s16 z;
    u8 tag;
    u8 unused;
};

// The entries keep the messages as they came, six bytes in the order of SendSiteInfo, and the
// getters decode them at each read. The count is the index the next message goes to.
struct SiteList {
    u8 entries[DIG_SITE_COUNT][kEntryBytes];
    u8 count;
    u16 rotation;
};

// Host side: what a player was asked about. The pointer names a place in the site array, and
// InsertSite can move a different site into that place, so the position is kept beside it.
struct Offered {
    DigSite *site;
    s16 x;
    s16 z;
};

// The wall and the sites lie inside this one heap block, so pointers from GetWall and GetSite end
// with UndergroundDig_Free. The per-player arrays are indexed by net id.
struct DigRecord {
    FieldSystem *fieldSystem;
    DigWall wall;
    DigSite sites[DIG_SITE_COUNT];
    ChoiceMenu *yesNo;
    Offered offered[kPlayers];
    u8 playerDigging[kPlayers];
    // The index of the entry to look at next plus one; 0 means no list is being sent.
    u8 listCursor[kPlayers];
    SysTask *listTask;
    SysTask *offerTask;
    // Comes in through UndergroundDig_SetScreenTask; here it is only tested for null, as the sign
    // of a running screen.
    void *screenTask;
    SiteList *siteList;
    Hint hints[DIG_HINTS];
    u8 hintCounter[kPlayers];
    u8 startedDigging[kPlayers];
    // The latest strike of a neighbour not yet on the own wall. DIG_NO_STRIKE in remoteX means
    // none is waiting, so a new strike overwrites one that was not applied in time.
    u8 remoteX[kPlayers];
    u8 remoteY[kPlayers];
    u8 offerStep;
    u8 judgementWait;
    // Handed to TrapManager_AddNaturalTrap as the trap's number; it rises only when a trap was
    // taken, so a refused try uses the same number again.
    u8 trapsPlaced;
    // The live sites' keys in order, made again after any change: the
    // ping asks about 85 tiles at a time.
    u32 sortedKeys[DIG_SITE_COUNT];
    u16 sortedCount;
    // Whoever changes the position of an entry must set this, or HasSiteAt goes on answering from
    // the old keys.
    u8 keysStale;
};

// Null before Init and after Free. Helpers such as Blocked, InsertSite and Block use it unchecked,
// so their callers test it first.
DigRecord *sDig;

const UndergroundLinkOps &Link()
{
    return UndergroundLink_Get();
}

u32 OwnId()
{
    return Link().ownId();
}

// Tests the record as well, so a handler that gets past this may use sDig.
bool FromHost(u32 netId)
{
    return sDig != nullptr && netId == 0;
}

// Passes only on the host's own machine. The bound on netId lets the handlers index the per-player
// arrays with it.
bool FromPlayerOnHost(u32 netId)
{
    return sDig != nullptr && netId < kPlayers && OwnId() == 0;
}

// Numbers the tiles row by row: (3, 2) gives 3 + 960 * 2 = 1923. A key belongs to one tile only
// while x is 0 to 959, since (960, 0) and (0, 1) both give 960.
u32 Key(s32 x, s32 z)
{
    return static_cast<u32>(x) + kKeyRow * static_cast<u32>(z);
}

bool IsFree(const DigSite &site)
{
    return site.x == kFree && site.z == kFree;
}

bool Blocked(s32 x, s32 z)
{
    return UndergroundField_IsBlocked(sDig->fieldSystem, x, z);
}

bool HasFreeEntry()
{
    for (const DigSite &site : sDig->sites) {
        if (IsFree(site)) {
            return true;
        }
    }
    return false;
}

// A free entry on the way takes the site; a greater key makes room by
// moving the entries up to the next free one (no live site is lost).
DigSite *InsertSite(s32 x, s32 z)
{
    const u32 key = Key(x, z);
    sDig->keysStale = 1;
    // The array is not strictly in key order: once entry 0 has been dug, the next new site lands
    // there whatever its key. That is why HasSiteAt sorts a copy of the keys.
    for (u32 i = 0; i < DIG_SITE_COUNT; i++) {
        DigSite &site = sDig->sites[i];
        if (IsFree(site)) {
            site = { static_cast<s16>(x), static_cast<s16>(z), kMarker, UNDERGROUND_NO_SLOT };
            return &site;
        }
        if (Key(site.x, site.z) > key) {
            // With keys 10, 20, 30 and a free fourth entry, key 15 stops at entry 1. The hole is
            // entry 3, so entries 1 and 2 move to 2 and 3, and 15 goes into entry 1.
            u32 hole = i + 1;
            while (hole < DIG_SITE_COUNT && !IsFree(sDig->sites[hole])) {
                ++hole;
            }
            // The entries before this one are live too, or one of them would have taken the site,
            // so the array is full.
            if (hole == DIG_SITE_COUNT) {
                return nullptr;
            }
            // Whole entries move, so each site keeps its save slot. Pointers into the array from
            // before this call may now name another site.
            std::memmove(&sDig->sites[i + 1], &sDig->sites[i], (hole - i) * sizeof(DigSite));
            site = { static_cast<s16>(x), static_cast<s16>(z), kMarker, UNDERGROUND_NO_SLOT };
            return &site;
        }
    }
    return nullptr;
}

DigSite *FindSite(s32 x, s32 z)
{
    for (DigSite &site : sDig->sites) {
        if (!IsFree(site) && site.x == x && site.z == z) {
            return &site;
        }
    }
    return nullptr;
}

void ClearSites()
{
    sDig->keysStale = 1;
    for (DigSite &site : sDig->sites) {
        site = { kFree, kFree, kMarker, UNDERGROUND_NO_SLOT };
    }
}

// Puts a site into the array and the save block together and notes the block's slot, which
// HandleOfferAnswer needs to empty it when the site is dug.
void AddSavedSite(UndergroundBlock *block, s32 x, s32 z)
{
    // A tile drawn twice keeps one site: a second entry (and slot) would
    // outlive the dig that took the first. The draws stay as they were.
    if (FindSite(x, z) != nullptr) {
        return;
    }
    DigSite *site = InsertSite(x, z);
    if (site != nullptr) {
        site->slot = UndergroundBlock_AddDigSite(block, static_cast<u16>(x), static_cast<u16>(z));
    }
}

// Tries tiles from 10 below to 9 above the given position on each axis and takes the first that
// fits. After 100 misses no site is placed.
void PlaceSiteNear(UndergroundBlock *block, s32 x, s32 z, SiteRandom *random)
{
    for (u32 i = 0; i < kNearTries; i++) {
        const s32 tx = x + static_cast<s32>(SiteRandom_Next(random, 20)) - 10;
        const s32 tz = z + static_cast<s32>(SiteRandom_Next(random, 20)) - 10;
        if (UndergroundDig_IsSiteSpot(tx, tz) != 0) {
            if (HasFreeEntry()) {
                AddSavedSite(block, tx, tz);
            }
            return;
        }
    }
}

void PlaceCluster(UndergroundBlock *block, SiteRandom *random)
{
    u32 w = 0;
    u32 h = 0;
    UndergroundField_GetMatrixSize(sDig->fieldSystem, &w, &h);
    // The range below would be 0 or less: no room for a cluster.
    if (w <= 2 || h <= 2) {
        return;
    }
    s32 cx = 0;
    s32 cz = 0;
    bool found = false;
    for (u32 i = 0; i < DIG_CLUSTER_TRIES && !found; i++) {
        // For a width of 16 this gives 0 to 447, so the tile tested below has x from 32 to 479.
        // The cluster's centre is cx + 32, cz + 64.
        cx = static_cast<s32>(SiteRandom_Next(random, (w - 2) * 32));
        cz = static_cast<s32>(SiteRandom_Next(random, (h - 2) * 32));
        found = UndergroundDig_IsSiteSpot(cx + 32, cz + 64) != 0;
    }
    if (!found) {
        return;
    }
    // Six to eleven sites. The 22 and 54 below are the centre's 32 and 64 less 10, so tiles lie
    // from 10 below to 9 above the centre. A draw that hits a tile with a site uses up one of the
    // number, so fewer may result.
    const u32 sites = SiteRandom_Next(random, 6) + 6;
    for (u32 n = 0; n < sites; n++) {
        for (u32 i = 0; i < kNearTries; i++) {
            const s32 tx = cx + static_cast<s32>(SiteRandom_Next(random, 20)) + 22;
            const s32 tz = cz + static_cast<s32>(SiteRandom_Next(random, 20)) + 54;
            if (UndergroundDig_IsSiteSpot(tx, tz) == 0) {
                continue;
            }
            // A full array ends the cluster here, before its traps are drawn.
            if (!HasFreeEntry()) {
                return;
            }
            AddSavedSite(block, tx, tz);
            break;
        }
    }
    // The natural traps, each on the first walkable tile that takes one.
    const u32 traps = SiteRandom_Next(random, 6);
    for (u32 n = 0; n < traps; n++) {
        for (u32 i = 0; i < kNearTries; i++) {
            const s32 tx = cx + static_cast<s32>(SiteRandom_Next(random, 20)) + 22;
            const s32 tz = cz + static_cast<s32>(SiteRandom_Next(random, 20)) + 54;
            if (!Blocked(tx, tz)
                && TrapManager_AddNaturalTrap(static_cast<u16>(tx), static_cast<u16>(tz), random, sDig->trapsPlaced) != 0) {
                sDig->trapsPlaced++;
                break;
            }
        }
    }
}

// Each site keeps the slot it was read from, so nothing is written back for it. An emptied slot
// reads as 0, 0, the value written when a site is dug.
void LoadSites(UndergroundBlock *block)
{
    for (u32 slot = 0; slot < UNDERGROUND_DIG_SITES; slot++) {
        u16 x = 0;
        u16 z = 0;
        UndergroundBlock_GetDigSite(block, slot, &x, &z);
        // A position no player could stand next to is not a site.
        if (x == 0 || z == 0 || Underground_IsOutsideInterior(x, z) != 0) {
            continue;
        }
        // A second slot of one tile goes, so that taking the site takes it.
        if (FindSite(x, z) != nullptr) {
            UndergroundBlock_SetDigSite(block, slot, 0, 0);
            continue;
        }
        DigSite *site = InsertSite(x, z);
        if (site == nullptr) {
            return;
        }
        site->slot = static_cast<u8>(slot);
    }
}

UndergroundBlock *Block()
{
    return UndergroundBlock_Get(UndergroundField_GetSaveData(sDig->fieldSystem));
}

UndergroundMessageBox *Box()
{
    UndergroundVisit *visit = UndergroundVisit_Get();
    return visit != nullptr ? visit->boxes[0] : nullptr;
}

// May be called with or without a menu; clearing the pointer keeps a second call from freeing it
// again.
void FreeMenu()
{
    if (sDig->yesNo != nullptr) {
        ChoiceMenu_FreeYesNo(sDig->yesNo, kMenuHeap);
        sDig->yesNo = nullptr;
    }
}

void ClearCloseHook()
{
    UndergroundVisit *visit = UndergroundVisit_Get();
    if (visit != nullptr) {
        visit->closeHookTask = nullptr;
        visit->closeHookFunction = nullptr;
        visit->closeHookArgument = nullptr;
    }
}

void RemoveOfferTask()
{
    if (sDig->offerTask != nullptr) {
        SysTask_Remove(sDig->offerTask);
        sDig->offerTask = nullptr;
    }
}

void EndOffer()
{
    RemoveOfferTask();
    ClearCloseHook();
}

// HandleOffer sets this as the visit's close hook. It takes down the menu and the task without
// sending an answer, and does nothing once the record is gone.
void CloseOffer(void *, void *)
{
    if (sDig == nullptr) {
        return;
    }
    FreeMenu();
    RemoveOfferTask();
}

// Runs one step per call: wait for the text, open the menu, poll it, then wait for the host after
// a yes. AnswerOffer makes the change to the last step.
void OfferTask(SysTask *, void *)
{
    if (sDig == nullptr) {
        return;
    }
    if (sDig->offerStep == kOfferJudged) {
        // A wait of 60 returns on 59 runs and falls through on the 60th, when the counter reaches
        // 0.
        if (sDig->judgementWait > 0 && --sDig->judgementWait > 0) {
            return;
        }
        EndOffer();
        CommPlayer_RestartInput();
        return;
    }
    UndergroundMessageBox *box = Box();
    if (sDig->offerStep == kOfferPrinting) {
        if (UndergroundMessageBox_IsPrinting(box) != 0) {
            return;
        }
        BgConfig *config = UndergroundField_GetBgConfig(sDig->fieldSystem);
        sDig->yesNo = config != nullptr
            ? ChoiceMenu_NewYesNo(config, &kYesNoWindow, kFrameTile, kFramePalette, kMenuHeap)
            : nullptr;
        sDig->offerStep = kOfferAsking;
        return;
    }
    if (sDig->yesNo == nullptr) {
        // Without a menu to ask with, the question is declined.
        UndergroundDig_AnswerOffer(0);
        return;
    }
    const intptr_t result = ChoiceMenu_ProcessYesNo(sDig->yesNo, kMenuHeap);
    if (result == MENU_NOTHING_CHOSEN) {
        return;
    }
    // The menu freed itself.
    sDig->yesNo = nullptr;
    // The menu gives 0 for yes, while the answer sent to the host is 1 for yes. AnswerOffer finds
    // no menu left to free, since the pointer was cleared above.
    UndergroundDig_AnswerOffer(result == 0 ? 1 : 0);
}

void ListTick(SysTask *, void *)
{
    if (sDig == nullptr || sDig->siteList == nullptr) {
        return;
    }
    if (++sDig->siteList->rotation >= kListRotationEnd) {
        sDig->siteList->rotation = 0;
        Sound_PlayEffect(kSoundList);
    }
}

u32 PlayerCount()
{
    return kPlayers;
}

// Input state 0 is what OfferDig sets, so a player with an open offer counts as busy. The hook is
// optional.
bool Busy(u32 id)
{
    const UndergroundCommHooks &hooks = UndergroundComm_GetHooks();
    return CommPlayer_GetPlayerInputState(id) == 0 || (hooks.isBusy != nullptr && hooks.isBusy(id) != 0);
}

// Both coordinates go low byte first: 300 is sent as 44, 1, and ReadS16 makes 44 + 256 = 300 of it
// again.
void SendSiteInfo(s16 x, s16 z, u8 tag)
{
    const u8 data[kEntryBytes] = { static_cast<u8>(x), static_cast<u8>(static_cast<u16>(x) >> 8), static_cast<u8>(z),
        static_cast<u8>(static_cast<u16>(z) >> 8), tag, 0 };
    Link().sendServer(UNDERGROUND_CMD_SITE_INFO, data, sizeof data);
}

// The counter rises by one per call while a connected player is not busy, and a busy moment starts
// it over. Past the last hint it stands still until the player has been busy again.
void SendHints()
{
    for (u32 i = 0; i < PlayerCount(); i++) {
        if (Link().isConnected(i) == 0) {
            continue;
        }
        if (Busy(i)) {
            sDig->hintCounter[i] = 0;
            continue;
        }
        if (sDig->hintCounter[i] > kHintLast) {
            continue;
        }
        const u32 counter = ++sDig->hintCounter[i];
        if (counter <= kHintStart) {
            continue;
        }
        // The low four bits name the receiver and the rest number the hint from 1: player 3 at
        // counter 20 gets 3 + 16 = 19, at counter 21 gets 35. Player ids must therefore stay below
        // 16.
        const u8 tag = static_cast<u8>(i + 16 * (counter - kHintStart));
        const s32 n = UndergroundDig_PickSiteNear(CommPlayer_GetX(i), CommPlayer_GetZ(i));
        if (n >= 0) {
            SendSiteInfo(sDig->sites[n].x, sDig->sites[n].z, tag);
        } else {
            // An empty position is sent too, so that it replaces a hint left from an earlier
            // round.
            SendSiteInfo(0, 0, tag);
        }
    }
}

// Sends at most one site per player and call, which spreads the list over many frames. Cursor 1
// looks at entry 0; sending it leaves cursor 3, so the next call begins at entry 2. If that is
// free, the search goes on to entry 5. Running past the end sets the cursor to 0.
void SendSiteLists()
{
    for (u32 i = 0; i < kPlayers; i++) {
        const u32 k = sDig->listCursor[i];
        if (k == 0) {
            continue;
        }
        u32 s = k - 1;
        while (s < DIG_SITE_COUNT && IsFree(sDig->sites[s])) {
            s += 3;
        }
        if (s >= DIG_SITE_COUNT) {
            sDig->listCursor[i] = 0;
            continue;
        }
        SendSiteInfo(sDig->sites[s].x, sDig->sites[s].z, static_cast<u8>(i));
        sDig->listCursor[i] = static_cast<u8>(s + 3);
    }
}

s16 ReadS16(const u8 *bytes)
{
    return static_cast<s16>(bytes[0] | bytes[1] << 8);
}

} // namespace

// Scales the upper 16 bits of the state to 0 up to n - 1: with 32768 there and n = 20 the result
// is 655360 >> 16 = 10. Only the low 16 bits of n count, and if they are 0 the unscaled 16-bit
// value comes back.
u32 SiteRandom_Next(SiteRandom *random, u32 n)
{
    random->state = random->state * 0x5D588B65u + 2'531'011u;
    const u32 high = random->state >> 16;
    const u32 range = n & 0xFFFF;
    return range == 0 ? high : (high * range) >> 16;
}

void UndergroundDig_Init()
{
    if (sDig != nullptr) {
        return;
    }
    auto *record = static_cast<DigRecord *>(Heap_AllocFromHead(UNDERGROUND_VISIT_HEAP_ID, sizeof(DigRecord)));
    if (record == nullptr) {
        return;
    }
    std::memset(record, 0, sizeof *record);
    // Set before the rest is filled in, because ClearSites, Block and the site functions reach the
    // record through sDig.
    sDig = record;
    UndergroundVisit *visit = UndergroundVisit_Get();
    record->fieldSystem = visit != nullptr ? visit->fieldSystem : nullptr;
    // The wall's random starts from the clock, apart from the sites' random, which starts from the
    // block's seed.
    LinkRandom clock {};
    Comm_SetRandomSeedFromClock(&clock);
    record->wall.random.state = clock.state;
    ClearSites();
    DigWall_Reset(&record->wall);
    // The zeroes from above would read as waiting strikes at 0, 0.
    std::memset(record->remoteX, DIG_NO_STRIKE, sizeof record->remoteX);
    std::memset(record->remoteY, DIG_NO_STRIKE, sizeof record->remoteY);
    UndergroundBlock *block = Block();
    if (UndergroundBlock_NeedsRegeneration(block)) {
        UndergroundDig_GenerateSites(block);
    } else {
        LoadSites(block);
        TrapManager_LoadNaturalTraps();
    }
}

// Everything is drawn from one random in a fixed order, so an added or dropped draw changes all
// sites and traps after it. Saved sites and traps are cleared first, and the regeneration mark
// last, so the next Init loads instead of drawing. Returns the number of live sites.
u32 UndergroundDig_GenerateSites(UndergroundBlock *block)
{
    if (sDig == nullptr || block == nullptr) {
        return 0;
    }
    ClearSites();
    sDig->trapsPlaced = 0;
    SiteRandom random { block->seed };
    UndergroundBlock_ClearDigSites(block);
    UndergroundBlock_ClearNaturalTraps(block);
    TrapManager_ClearNaturalTraps();
    // The spheres come before the clusters, while the array still has room for their sites.
    for (u32 i = 0; i < UNDERGROUND_BURIED_SPHERES; i++) {
        const BuriedSphereSlot sphere = UndergroundBlock_GetBuriedSphere(block, i);
        if (sphere.kind != 0 && sphere.kind <= UNDERGROUND_SPHERE_KINDS) {
            PlaceSiteNear(block, sphere.x, sphere.z, &random);
        }
    }
    for (u32 i = 0; i < DIG_CLUSTERS; i++) {
        PlaceCluster(block, &random);
    }
    UndergroundBlock_ClearRegeneration(block);
    return UndergroundDig_CountSites();
}

// An open offer is taken down first: its task goes, then the box and menu, and the input it had
// stopped comes back.
void UndergroundDig_Free()
{
    if (sDig == nullptr) {
        return;
    }
    if (sDig->offerTask != nullptr) {
        RemoveOfferTask();
        UndergroundMessageBox_Close(Box());
        FreeMenu();
        CommPlayer_RestartInput();
    }
    UndergroundDig_StopSiteList();
    // The wall lies inside the record, so a running screen must end before the memory is freed.
    DigScreen_Abort();
    Heap_Free(sDig);
    sDig = nullptr;
}

// A site needs a blocked tile with at least one open neighbour among the four beside it, so that a
// player can face it. The range tests come first and keep Blocked from being asked about tiles
// outside.
u32 UndergroundDig_IsSiteSpot(s32 x, s32 z)
{
    if (sDig == nullptr || Underground_IsOutsideInterior(x, z) != 0 || x > 478 || z > 478 || !Blocked(x, z)) {
        return 0;
    }
    const bool enclosed = Blocked(x, z + 1) && Blocked(x, z - 1) && Blocked(x + 1, z) && Blocked(x - 1, z);
    return enclosed ? 0 : 1;
}

u32 UndergroundDig_CountSites()
{
    u32 n = 0;
    for (u32 i = 0; sDig != nullptr && i < DIG_SITE_COUNT; i++) {
        n += IsFree(sDig->sites[i]) ? 0 : 1;
    }
    return n;
}

// Free entries are returned as well, with x and z of -1.
const DigSite *UndergroundDig_GetSite(u32 n)
{
    return sDig != nullptr && n < DIG_SITE_COUNT ? &sDig->sites[n] : nullptr;
}

u32 UndergroundDig_HasSiteAt(u16 x, u16 z)
{
    // Every site lies inside the interior, where the key is one tile's.
    if (sDig == nullptr || Underground_IsOutsideInterior(x, z) != 0) {
        return 0;
    }
    if (sDig->keysStale != 0) {
        sDig->sortedCount = 0;
        for (const DigSite &site : sDig->sites) {
            if (!IsFree(site)) {
                sDig->sortedKeys[sDig->sortedCount++] = Key(site.x, site.z);
            }
        }
        std::sort(sDig->sortedKeys, sDig->sortedKeys + sDig->sortedCount);
        sDig->keysStale = 0;
    }
    return std::binary_search(sDig->sortedKeys, sDig->sortedKeys + sDig->sortedCount, Key(x, z)) ? 1 : 0;
}

u32 UndergroundDig_IsDigging()
{
    return sDig != nullptr && sDig->screenTask != nullptr ? 1 : 0;
}

void UndergroundDig_SetScreenTask(void *task)
{
    if (sDig != nullptr) {
        sDig->screenTask = task;
    }
}

u32 UndergroundDig_IsPlayerDigging(u32 id)
{
    return sDig != nullptr && id < kPlayers ? sDig->playerDigging[id] : 0;
}

void UndergroundDig_SetPlayerDigging(u32 id, u32 digging)
{
    if (sDig != nullptr && id < kPlayers) {
        sDig->playerDigging[id] = digging != 0 ? 1 : 0;
    }
}

// With the hint counter at 0, 20 more counts must pass before the next hint.
void UndergroundDig_ResetPlayer(u32 id)
{
    if (sDig != nullptr && id < kPlayers) {
        sDig->playerDigging[id] = 0;
        sDig->hintCounter[id] = 0;
    }
}

void UndergroundDig_ClearStartFlags()
{
    if (sDig != nullptr) {
        std::memset(sDig->startedDigging, 0, sizeof sDig->startedDigging);
    }
}

// Reports one player per call, lowest id first. The flag drops before the text is made, so a start
// is announced at most once.
u32 UndergroundDig_PollTicker(String *out)
{
    if (sDig == nullptr) {
        return 0;
    }
    for (u32 i = 0; i < kPlayers; i++) {
        if (sDig->startedDigging[i] != 0) {
            sDig->startedDigging[i] = 0;
            return UndergroundVisit_FormatName(Link().profile(i), 0, kMsgStarted, out);
        }
    }
    return 0;
}

// Returns 1 when the tile holds a site, also if the player's action is refused, and 0 when there
// is nothing to dig. The player's input state goes to 0 with the offer.
u32 UndergroundDig_OfferDig(u32 id, u16 x, u16 z)
{
    if (sDig == nullptr || id >= kPlayers) {
        return 0;
    }
    DigSite *site = FindSite(x, z);
    if (site == nullptr || site->marker != kMarker) {
        return 0;
    }
    if (UndergroundFlags_RefuseAction(id) != 0) {
        return 1;
    }
    const u8 player = static_cast<u8>(id);
    Link().sendServer(UNDERGROUND_CMD_DIG_OFFER, &player, 1);
    CommPlayer_SetPlayerInputState(id, 0);
    sDig->offered[id] = { site, site->x, site->z };
    return 1;
}

// Works only while the question is open, so a second answer is ignored. A no gives the input back
// and ends the offer at once; a yes keeps the task and the stopped input.
void UndergroundDig_AnswerOffer(u32 answer)
{
    if (UndergroundDig_IsOfferOpen() == 0) {
        return;
    }
    if (answer == 0) {
        CommPlayer_RestartInput();
    }
    const u8 data = static_cast<u8>(answer != 0 ? 1 : 0);
    Link().send(UNDERGROUND_CMD_DIG_ANSWER, &data, 1);
    FreeMenu();
    UndergroundMessageBox_Close(Box());
    if (answer == 0) {
        EndOffer();
        return;
    }
    // Still busy (the close hook stays) until the dig starts or the wait
    // runs out.
    sDig->offerStep = kOfferJudged;
    sDig->judgementWait = kJudgementFrames;
}

u32 UndergroundDig_IsOfferOpen()
{
    return sDig != nullptr && sDig->offerTask != nullptr && sDig->offerStep != kOfferJudged ? 1 : 0;
}

u32 UndergroundDig_IsAwaitingDigStart()
{
    return sDig != nullptr && sDig->offerTask != nullptr && sDig->offerStep == kOfferJudged ? 1 : 0;
}

void UndergroundDig_UpdateHost()
{
    if (sDig == nullptr || OwnId() != 0) {
        return;
    }
    SendHints();
    SendSiteLists();
}

void UndergroundDig_StartSiteList()
{
    if (sDig == nullptr) {
        return;
    }
    // A second start begins the list afresh.
    UndergroundDig_StopSiteList();
    auto *list = static_cast<SiteList *>(Heap_AllocFromTail(UNDERGROUND_HEAP_ID, sizeof(SiteList)));
    if (list == nullptr) {
        return;
    }
    std::memset(list, 0, sizeof *list);
    list->rotation = kListRotationStart;
    sDig->siteList = list;
    // Sent after siteList is set, because HandleSiteInfo drops list entries when there is no list
    // to hold them.
    Link().send(UNDERGROUND_CMD_SITE_LIST, nullptr, 0);
    sDig->listTask = SysTask_Create(ListTick, nullptr, 100);
}

void UndergroundDig_StopSiteList()
{
    if (sDig == nullptr) {
        return;
    }
    if (sDig->listTask != nullptr) {
        SysTask_Remove(sDig->listTask);
        sDig->listTask = nullptr;
    }
    if (sDig->siteList != nullptr) {
        Heap_Free(sDig->siteList);
        sDig->siteList = nullptr;
    }
}

u32 UndergroundDig_IsSiteListOn()
{
    return sDig != nullptr && sDig->siteList != nullptr ? 1 : 0;
}

u32 UndergroundDig_GetSiteListCount()
{
    return sDig != nullptr && sDig->siteList != nullptr ? sDig->siteList->count : 0;
}

u16 UndergroundDig_GetHintX(u32 n)
{
    return sDig != nullptr && n < DIG_HINTS ? static_cast<u16>(sDig->hints[n].x) : 0;
}

u16 UndergroundDig_GetHintZ(u32 n)
{
    return sDig != nullptr && n < DIG_HINTS ? static_cast<u16>(sDig->hints[n].z) : 0;
}

u16 UndergroundDig_GetListX(u32 n)
{
    if (sDig == nullptr || sDig->siteList == nullptr) {
        return 0;
    }
    // The rotation runs from 0 to 83 and shifts which entry n names: with rotation 80, n = 5 reads
    // entry 85 % 83 = 2. Entries not yet received read as 0.
    return static_cast<u16>(ReadS16(sDig->siteList->entries[(n + sDig->siteList->rotation) % kListShown]));
}

u16 UndergroundDig_GetListZ(u32 n)
{
    if (sDig == nullptr || sDig->siteList == nullptr) {
        return 0;
    }
    return static_cast<u16>(ReadS16(sDig->siteList->entries[(n + sDig->siteList->rotation) % kListShown] + 2));
}

// Returns the index of a random live site within 80 tiles on both axes, or -1. Near an edge the
// window is cut, not moved: x = 100, z = 200 gives x from 65 to 179 and z from 120 to 280, as the
// x bounds are exclusive and the z bounds inclusive.
s32 UndergroundDig_PickSiteNear(s32 x, s32 z)
{
    if (sDig == nullptr || Underground_IsOutsideInterior(x, z) != 0) {
        return -1;
    }
    const s32 x0 = x >= 144 ? x - 80 : 64;
    const s32 x1 = x <= 432 ? x + 80 : 512;
    const s32 z0 = z >= 112 ? z - 80 : 32;
    const s32 z1 = z <= 400 ? z + 80 : 480;
    const auto inWindow = [&](const DigSite &s) {
        return !IsFree(s) && s.z >= z0 && s.z <= z1 && s.x > x0 && s.x < x1;
    };
    u32 count = 0;
    for (const DigSite &s : sDig->sites) {
        count += inWindow(s) ? 1 : 0;
    }
    if (count == 0) {
        return -1;
    }
    u32 pick = Random_Next() % count;
    for (u32 i = 0; i < DIG_SITE_COUNT; i++) {
        // The test order matters: pick counts down only at sites inside the window, so pick = 2
        // returns the third of them.
        if (inWindow(sDig->sites[i]) && pick-- == 0) {
            return static_cast<s32>(i);
        }
    }
    return -1;
}

DigWall *UndergroundDig_GetWall()
{
    return sDig != nullptr ? &sDig->wall : nullptr;
}

// Returns 1 if at least one strike changed hands from the record to the wall. Distance is taken
// per axis from the players' positions at this moment, not from those at the time of the strike.
u32 UndergroundDig_ApplyRemoteStrikes()
{
    if (sDig == nullptr) {
        return 0;
    }
    const u32 own = OwnId();
    const s32 ownX = CommPlayer_GetX(own);
    const s32 ownZ = CommPlayer_GetZ(own);
    u32 applied = 0;
    for (u32 i = 0; i < kPlayers; i++) {
        if (sDig->remoteX[i] == DIG_NO_STRIKE) {
            continue;
        }
        const s32 dx = std::abs(static_cast<s32>(CommPlayer_GetX(i)) - ownX);
        const s32 dz = std::abs(static_cast<s32>(CommPlayer_GetZ(i)) - ownZ);
        if (dx > static_cast<s32>(DIG_STRIKE_RANGE) || dz > static_cast<s32>(DIG_STRIKE_RANGE)) {
            continue;
        }
        // The relayed message carries no tool, so a neighbour's strike counts as the light one.
        const DigStrike strike = DigWall_Strike(&sDig->wall, sDig->remoteX[i], sDig->remoteY[i], DIG_TOOL_LIGHT);
        DigScreen_ShowStrike(strike, DIG_TOOL_LIGHT);
        sDig->remoteX[i] = DIG_NO_STRIKE;
        sDig->remoteY[i] = DIG_NO_STRIKE;
        ++applied;
    }
    return applied != 0 ? 1 : 0;
}

// The host names the asked player in the first byte, and the others ignore it. The offerTask test
// also covers the wait after a yes, so one offer runs at a time.
void UndergroundDig_HandleOffer(u32 netId, u32 size, const void *data, void *)
{
    const auto *bytes = static_cast<const u8 *>(data);
    if (!FromHost(netId) || size < 1 || bytes == nullptr || bytes[0] != OwnId() || CommPlayer_IsReady() == 0
        || sDig->offerTask != nullptr) {
        return;
    }
    UndergroundMessageBox_ShowEntry(Box(), kMsgOffer, 0, nullptr);
    sDig->offerStep = kOfferPrinting;
    sDig->offerTask = SysTask_Create(OfferTask, nullptr, 0);
    UndergroundVisit *visit = UndergroundVisit_Get();
    if (visit != nullptr) {
        visit->closeHookTask = sDig->offerTask;
        visit->closeHookFunction = CloseOffer;
        visit->closeHookArgument = nullptr;
    }
    CommPlayer_StopInput();
}

void UndergroundDig_HandleOfferAnswer(u32 netId, u32 size, const void *data, void *)
{
    const auto *bytes = static_cast<const u8 *>(data);
    if (!FromPlayerOnHost(netId) || size < 1 || bytes == nullptr) {
        return;
    }
    Offered &offer = sDig->offered[netId];
    // The site must still be the one offered: another player may have taken
    // it since (its entry is then free or holds another site).
    DigSite *site = offer.site;
    const bool standing = site != nullptr && site->marker == kMarker && !IsFree(*site) && site->x == offer.x
        && site->z == offer.z;
    // The start goes to the players and the site leaves both the save block and the array, so a
    // later yes to the same site fails the test above.
    if (bytes[0] == 1 && standing) {
        const u8 player = static_cast<u8>(netId);
        Link().sendServer(UNDERGROUND_CMD_DIG_START, &player, 1);
        UndergroundBlock *block = Block();
        if (site->slot != UNDERGROUND_NO_SLOT) {
            UndergroundBlock_SetDigSite(block, site->slot, 0, 0);
        }
        *site = { kFree, kFree, kMarker, UNDERGROUND_NO_SLOT };
        sDig->keysStale = 1;
        sDig->playerDigging[netId] = 1;
    } else {
        sDig->playerDigging[netId] = 0;
    }
    // An offer is good for one answer; with the pointer cleared, a repeated yes takes no site.
    offer = {};
}

void UndergroundDig_HandleDigStart(u32 netId, u32 size, const void *data, void *)
{
    const auto *bytes = static_cast<const u8 *>(data);
    if (!FromHost(netId) || size < 1 || bytes == nullptr || bytes[0] >= kPlayers) {
        return;
    }
    if (bytes[0] == OwnId() && sDig->screenTask == nullptr) {
        if (UndergroundDig_IsAwaitingDigStart() != 0) {
            EndOffer();
        }
        // Needed even after an offer, since a start that arrives after the wait ran out finds the
        // input already given back.
        CommPlayer_StopInput();
        UndergroundDig_StartScreen(sDig->fieldSystem);
    }
    // Set for the own player as well as for others, and read by PollTicker.
    sDig->startedDigging[bytes[0]] = 1;
}

void UndergroundDig_HandleDigEnd(u32 netId, u32, const void *, void *)
{
    if (FromPlayerOnHost(netId)) {
        UndergroundDig_ResetPlayer(netId);
    }
}

// Puts the sender's id in front of the two coordinates, so that receivers can tell whose strike it
// is and skip their own.
void UndergroundDig_HandleStrike(u32 netId, u32 size, const void *data, void *)
{
    const auto *bytes = static_cast<const u8 *>(data);
    if (!FromPlayerOnHost(netId) || size < 2 || bytes == nullptr) {
        return;
    }
    const u8 relay[3] = { static_cast<u8>(netId), bytes[0], bytes[1] };
    Link().sendServer(UNDERGROUND_CMD_DIG_REMOTE_STRIKE, relay, sizeof relay);
}

void UndergroundDig_HandleRemoteStrike(u32 netId, u32 size, const void *data, void *)
{
    const auto *bytes = static_cast<const u8 *>(data);
    if (!FromHost(netId) || size < 3 || bytes == nullptr || bytes[0] >= kPlayers || bytes[0] == OwnId()) {
        return;
    }
    sDig->remoteX[bytes[0]] = bytes[1];
    sDig->remoteY[bytes[0]] = bytes[2];
}

// Cursor 1 stands for entry 0, so a repeated request starts the list again.
void UndergroundDig_HandleSiteListRequest(u32 netId, u32, const void *, void *)
{
    if (FromPlayerOnHost(netId)) {
        sDig->listCursor[netId] = 1;
    }
}

void UndergroundDig_HandleSiteInfo(u32 netId, u32 size, const void *data, void *)
{
    const auto *bytes = static_cast<const u8 *>(data);
    if (!FromHost(netId) || size < kEntryBytes || bytes == nullptr || (bytes[4] & 0x0F) != OwnId()) {
        return;
    }
    // While the list is on, hints for this player land in it too. Without it, a late list entry
    // has a tag below 16 and is dropped further down.
    if (sDig->siteList != nullptr) {
        SiteList &list = *sDig->siteList;
        std::memcpy(list.entries[list.count], bytes, kEntryBytes);
        // After the last entry the index returns to 0, so further messages overwrite the oldest
        // and stay inside the array.
        list.count = static_cast<u8>(list.count + 1u >= DIG_SITE_COUNT ? 0 : list.count + 1);
        return;
    }
    const u8 tag = bytes[4];
    // Tags 16 to 143 give indexes 0 to 7: player 3's first hint has tag 19, and 19 >> 4 is 1, less
    // 1 is 0.
    if (tag >= 16 && tag <= 143) {
        sDig->hints[(tag >> 4) - 1] = { ReadS16(bytes), ReadS16(bytes + 2), tag, 0 };
    }
}

/*
 * Keeps the player's buried spheres in memory during an underground visit and handles burying,
 * merging, digging up, sparkles and the radar. Init copies the spheres from the save, and each
 * change is written back at once. One array holds the records and a second holds pointers to them
 * sorted by tile, so a tile is found by bisection; moving records means rebuilding that index.
 * Digging up starts with a message from the link and stops the player's input, and a task restarts
 * it after the last message closes. Init must come before the rest, which otherwise does nothing
 * or reports empty results.
 */
#include "game/underground/buried_spheres.h"

#include "game/data/records/game_records.h"
#include "game/data/underground/underground_block.h"
#include "game/data/underground/underground_goods.h"
#include "game/link/room/comm_player.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/underground/underground_field_access.h"
#include "game/underground/underground_link.h"
#include "game/underground/underground_message_box.h"
#include "game/underground/underground_visit.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr u32 kCount = UNDERGROUND_BURIED_SPHERES;
constexpr u32 kPlayers = 8;
// Equal to 960 * 960, one more than the largest key of a tile with both coordinates below 960.
// Empty index entries therefore sort behind all real ones.
constexpr u32 kNullKey = 921'600;
constexpr u32 kSparkleStep = 20;
constexpr u32 kRadarTurn = 100;
constexpr u32 kNameBank = 629;
constexpr u32 kMsgBuried = 58;
constexpr u32 kMsgObject = 55;
constexpr u32 kMsgOtherKind = 59;
constexpr u32 kMsgBlocked = 60;
constexpr u32 kMsgDugUp = 69;
constexpr u32 kMsgGrowth = 75;
constexpr u32 kMsgListFull = 83;
constexpr u32 kMsgOutside = 84;
constexpr u32 kMsgTicker = 95;
constexpr u32 kSoundBury = 1585;
constexpr u32 kSoundDug = 1507;
constexpr u32 kSoundRadar = 1354;
constexpr u32 kFlagBuried = 2416;
constexpr u32 kRecordBuried = 47;
constexpr u32 kFullList = 40;

// Both step tables are indexed by facing: 0 lowers z, 1 raises it, 2 lowers x and 3 raises x.
constexpr s32 kStepX[4] = { 0, 0, -1, 1 };
constexpr s32 kStepZ[4] = { -1, 1, 0, 0 };

// Names the message now on show; None means that no dig-up is running and a new one may start.
enum class DigUpStep : u8 { None, ListFull, Found, Growth };

struct Spheres {
    BuriedSphere spheres[kCount];
    // Pointers into spheres in ascending key order, with the null entries at the end.
    BuriedSphere *index[kCount];
    FieldSystem *fieldSystem;
    SysTask *radarTask;
    u32 radarCounter;
    u8 radarOn;
    // The kind a player has dug up and the ticker has not yet announced, or 0.
    u8 dugKind[kPlayers];
    u32 sparkleCounter;
    u8 paused;
    DigUpStep digUp;
    // The growth named in the second message; 0 skips that message.
    u8 growthShown;
    SysTask *digUpTask;
};

Spheres *sSpheres;

// Numbers the tiles row by row, so x 5, z 2 gives 1925. Keys are unique as long as x is below 960.
u32 Key(u16 x, u16 z)
{
    return x + 960u * z;
}

u32 KeyAt(u32 n)
{
    const BuriedSphere *s = sSpheres->index[n];
    return s != nullptr ? Key(s->x, s->z) : kNullKey;
}

// The lower bound by bisection; the last index is never examined.
u32 FindInsertIndex(u32 key)
{
    u32 low = 0;
    // Starting at the last index keeps the result inside the array even when every examined key is
    // smaller. The price is that a result does not prove a match, so FindRecord compares the key
    // again.
    u32 high = kCount - 1;
    while (low < high) {
        const u32 middle = (low + high) / 2;
        if (KeyAt(middle) < key) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

// The shift pushes out the last entry, so that entry must be null beforehand. This holds because
// Add first makes sure a record is free, and Rebuild starts from an empty index.
void Insert(BuriedSphere *sphere)
{
    const u32 p = FindInsertIndex(Key(sphere->x, sphere->z));
    for (u32 i = kCount - 1; i > p; i--) {
        sSpheres->index[i] = sSpheres->index[i - 1];
    }
    sSpheres->index[p] = sphere;
}

// Needed after records move, because the old pointers then lead to other spheres and the sort
// order no longer holds.
void Rebuild()
{
    for (BuriedSphere *&entry : sSpheres->index) {
        entry = nullptr;
    }
    for (BuriedSphere &s : sSpheres->spheres) {
        if (s.kind != 0) {
            Insert(&s);
        }
    }
}

BuriedSphere *FindRecord(u16 x, u16 z)
{
    const u32 key = Key(x, z);
    const u32 p = FindInsertIndex(key);
    // The search returns the place where the key would go, which may hold a neighbouring sphere or
    // nothing.
    return KeyAt(p) == key ? sSpheres->index[p] : nullptr;
}

UndergroundBlock *Block()
{
    return UndergroundBlock_Get(UndergroundField_GetSaveData(sSpheres->fieldSystem));
}

// Later records move down one place, which keeps their order and frees the last one. Add relies on
// both when the list is full. A pointer to a record may refer to a different sphere afterwards.
void Remove(BuriedSphere *sphere)
{
    const u32 at = static_cast<u32>(sphere - sSpheres->spheres);
    for (u32 i = at; i + 1 < kCount; i++) {
        sSpheres->spheres[i] = sSpheres->spheres[i + 1];
    }
    sSpheres->spheres[kCount - 1].kind = 0;
    Rebuild();
}

UndergroundMessageBox *Box()
{
    UndergroundVisit *visit = UndergroundVisit_Get();
    return visit != nullptr ? visit->boxes[0] : nullptr;
}

void ShowMessage(u32 entry)
{
    UndergroundMessageBox_ShowEntry(Box(), entry, 1, nullptr);
}

// The tile the player faces: standing at (10, 7) with facing 2 gives (9, 7). A facing outside 0 to
// 3 is refused because it would read past the step tables.
bool FrontTile(u16 *x, u16 *z)
{
    s32 px = 0;
    s32 pz = 0;
    s32 facing = 0;
    if (!UndergroundField_GetAvatarTile(sSpheres->fieldSystem, &px, &pz, &facing) || facing < 0 || facing > 3) {
        return false;
    }
    *x = static_cast<u16>(px + kStepX[facing]);
    *z = static_cast<u16>(pz + kStepZ[facing]);
    return true;
}

void RadarTask(SysTask *, void *)
{
    if (sSpheres == nullptr) {
        return;
    }
    // The counter runs from 0 to 100 and then wraps, so the sound plays once in 101 runs. The
    // radar getters read the same counter.
    if (++sSpheres->radarCounter > kRadarTurn) {
        sSpheres->radarCounter = 0;
        Sound_PlayEffect(kSoundRadar);
    }
}

void StepDigUp();

void DigUpTask(SysTask *, void *)
{
    StepDigUp();
}

// Runs from the dig-up's own task as well as from Free. It does not restart the player's input, so
// both callers do that themselves.
void EndDigUp()
{
    sSpheres->digUp = DigUpStep::None;
    if (sSpheres->digUpTask != nullptr) {
        SysTask_Remove(sSpheres->digUpTask);
        sSpheres->digUpTask = nullptr;
    }
}

u32 Clamp99(u32 value)
{
    return value > UNDERGROUND_MAX_SPHERE_SIZE ? UNDERGROUND_MAX_SPHERE_SIZE : value;
}

} // namespace

void UndergroundSpheres_Init()
{
    // A second call keeps the current records and does not load the save again.
    if (sSpheres != nullptr) {
        return;
    }
    auto *spheres = static_cast<Spheres *>(Heap_AllocFromHead(UNDERGROUND_VISIT_HEAP_ID, sizeof(Spheres)));
    if (spheres == nullptr) {
        return;
    }
    std::memset(spheres, 0, sizeof *spheres);
    // Published before the loading starts, because Block and Rebuild work through sSpheres.
    sSpheres = spheres;
    UndergroundVisit *visit = UndergroundVisit_Get();
    spheres->fieldSystem = visit != nullptr ? visit->fieldSystem : nullptr;
    const UndergroundBlock *block = Block();
    for (u32 i = 0; i < kCount; i++) {
        const BuriedSphereSlot slot = UndergroundBlock_GetBuriedSphere(block, i);
        // A kind the list does not know is an empty slot.
        if (slot.kind == 0 || slot.kind > UNDERGROUND_SPHERE_KINDS) {
            continue;
        }
        // Each sphere keeps its index from the save, and size and growth are capped so that they
        // fit their bytes.
        spheres->spheres[i] = { slot.x, slot.z, static_cast<u8>(Clamp99(slot.size)),
            static_cast<u8>(Clamp99(slot.growth)), slot.kind };
    }
    Rebuild();
}

void UndergroundSpheres_Free()
{
    if (sSpheres == nullptr) {
        return;
    }
    // The radar and dig-up tasks use the record, so both are removed before it is freed.
    UndergroundSpheres_StopRadar();
    if (sSpheres->digUp != DigUpStep::None) {
        EndDigUp();
        // A dig-up cut short here would otherwise leave the player unable to move, since its task
        // can no longer restart the input.
        CommPlayer_RestartInput();
    }
    Heap_Free(sSpheres);
    sSpheres = nullptr;
}

void UndergroundSpheres_Save()
{
    if (sSpheres == nullptr) {
        return;
    }
    UndergroundBlock *block = Block();
    // Empty records are written as well, so that a removed sphere also disappears from the save.
    for (u32 i = 0; i < kCount; i++) {
        const BuriedSphere &s = sSpheres->spheres[i];
        UndergroundBlock_SetBuriedSphere(block, i, { s.x, s.z, s.size, s.growth, s.kind });
    }
}

// Holds back the sparkles alone; the radar and a running dig-up have their own tasks and carry on.
void UndergroundSpheres_Pause()
{
    if (sSpheres != nullptr) {
        sSpheres->paused = 1;
    }
}

void UndergroundSpheres_Resume()
{
    if (sSpheres != nullptr) {
        sSpheres->paused = 0;
    }
}

void UndergroundSpheres_Update()
{
    if (sSpheres == nullptr || sSpheres->paused != 0) {
        return;
    }
    sSpheres->sparkleCounter = (sSpheres->sparkleCounter + 1) % SPHERE_SPARKLE_CYCLE;
    // Each sphere has a span of 20 updates and sparkles in the middle of it: counter 10 serves
    // sphere 0, 30 serves sphere 1 and 50 serves sphere 2.
    if (sSpheres->sparkleCounter % kSparkleStep != kSparkleStep / 2) {
        return;
    }
    const BuriedSphere &s = sSpheres->spheres[sSpheres->sparkleCounter / kSparkleStep];
    if (s.x != 0 && s.z != 0 && Underground_IsOutsideInterior(s.x, s.z) == 0) {
        UndergroundField_AddSparkle(sSpheres->fieldSystem, s.x, s.z);
    }
}

u32 UndergroundSpheres_GetSparkleCounter()
{
    return sSpheres != nullptr ? sSpheres->sparkleCounter : 0;
}

// The pointer leads into the live records, so do not keep it across a removal, which can put
// another sphere in its place.
const BuriedSphere *UndergroundSpheres_Find(u16 x, u16 z)
{
    return sSpheres != nullptr ? FindRecord(x, z) : nullptr;
}

u32 UndergroundSpheres_HasSphereAt(u16 x, u16 z)
{
    return UndergroundSpheres_Find(x, z) != nullptr ? 1 : 0;
}

u32 UndergroundSpheres_Count()
{
    u32 n = 0;
    for (u32 i = 0; sSpheres != nullptr && i < kCount; i++) {
        n += sSpheres->spheres[i].kind != 0 ? 1 : 0;
    }
    return n;
}

// Returns a copy, and an empty sphere of kind 0 when n is out of range or nothing is loaded.
BuriedSphere UndergroundSpheres_Get(u32 n)
{
    return sSpheres != nullptr && n < kCount ? sSpheres->spheres[n] : BuriedSphere {};
}

// An empty record reads as 0, whatever coordinates it still holds.
u16 UndergroundSpheres_GetX(u32 n)
{
    const BuriedSphere s = UndergroundSpheres_Get(n);
    return s.kind != 0 ? s.x : 0;
}

u16 UndergroundSpheres_GetZ(u32 n)
{
    const BuriedSphere s = UndergroundSpheres_Get(n);
    return s.kind != 0 ? s.z : 0;
}

// Does not look for a sphere already on the tile; Bury checks that first. Two records with the
// same key would leave one of them out of reach for the search.
void UndergroundSpheres_Add(const BuriedSphere &sphere)
{
    if (sSpheres == nullptr) {
        return;
    }
    BuriedSphere *free = nullptr;
    for (BuriedSphere &s : sSpheres->spheres) {
        if (s.kind == 0) {
            free = &s;
            break;
        }
    }
    // With no free record the first one is dropped, and the move that follows leaves the last one
    // free.
    if (free == nullptr) {
        Remove(&sSpheres->spheres[0]);
        free = &sSpheres->spheres[kCount - 1];
    }
    *free = sphere;
    Insert(free);
    UndergroundSpheres_Save();
}

// The checks run from the tile to the sphere already there, and a refusal returns before anything
// is changed or counted. A bad kind is refused without a message.
SphereBurial UndergroundSpheres_Bury(u32 kind, u32 size, u16 x, u16 z)
{
    if (sSpheres == nullptr || kind == 0 || kind > UNDERGROUND_SPHERE_KINDS) {
        return SphereBurial::NoRecord;
    }
    size = Clamp99(size);
    if (Underground_IsOutsideInterior(x, z) != 0) {
        ShowMessage(kMsgOutside);
        return SphereBurial::Outside;
    }
    if (CommPlayer_IsObjectEventAt(x, z) != 0) {
        ShowMessage(kMsgObject);
        return SphereBurial::Object;
    }
    if (UndergroundField_IsBlocked(sSpheres->fieldSystem, x, z)) {
        ShowMessage(kMsgBlocked);
        return SphereBurial::Blocked;
    }
    BuriedSphere *there = FindRecord(x, z);
    SphereBurial result = SphereBurial::Buried;
    if (there == nullptr) {
        UndergroundSpheres_Add({ x, z, static_cast<u8>(size), 0, static_cast<u8>(kind) });
    } else if (there->kind == kind) {
        const u32 s = there->size;
        // The larger size gains a fifth of the smaller one plus 1, whichever of them was there
        // first: 20 onto 50 and 50 onto 20 both give 55. The cap keeps the sum within the byte,
        // and the growth so far is kept.
        there->size = static_cast<u8>(Clamp99(size < s ? size / 5 + s + 1 : size + s / 5 + 1));
        UndergroundSpheres_Save();
        result = SphereBurial::Merged;
    } else {
        ShowMessage(kMsgOtherKind);
        return SphereBurial::OtherKind;
    }
    // New and merged burials both arrive here. The message names the size just buried, not the
    // merged total.
    UndergroundMessageBox *box = Box();
    UndergroundMessageBox_SetItemName(box, 0, kind);
    UndergroundMessageBox_SetNumber(box, 1, size, 2);
    ShowMessage(kMsgBuried);
    Sound_PlayEffect(kSoundBury);
    UndergroundField_SetFlag(sSpheres->fieldSystem, kFlagBuried);
    SaveData *save = UndergroundField_GetSaveData(sSpheres->fieldSystem);
    if (save != nullptr) {
        GameRecords_Increment(SaveData_GetGameRecords(save), kRecordBuried);
    }
    UndergroundField_AddSparkle(sSpheres->fieldSystem, x, z);
    return result;
}

void UndergroundSpheres_HandleDigUp(u32 netId, u32 size, const void *data, void *)
{
    const auto *bytes = static_cast<const u8 *>(data);
    // Accepts the message only from net id 0 and only when its first byte names this player. One
    // that arrives during a dig-up is ignored, so the running messages are not disturbed.
    if (sSpheres == nullptr || netId != 0 || size < 1 || bytes == nullptr
        || bytes[0] != UndergroundLink_Get().ownId() || sSpheres->digUp != DigUpStep::None) {
        return;
    }
    u16 x = 0;
    u16 z = 0;
    BuriedSphere *sphere = FrontTile(&x, &z) ? FindRecord(x, z) : nullptr;
    if (sphere == nullptr) {
        // The host saw a sphere the own save no longer holds: free again.
        CommPlayer_RestartInput();
        return;
    }
    // Input stays off from here until StepDigUp or Free restarts it.
    CommPlayer_StopInput();
    SaveData *save = UndergroundField_GetSaveData(sSpheres->fieldSystem);
    UndergroundData *goods = save != nullptr ? reinterpret_cast<UndergroundData *>(UndergroundBlock_Get(save)) : nullptr;
    const u32 worth = Clamp99(sphere->size + sphere->growth);
    // The sphere is removed further down, so when the goods have no room it stays buried.
    if (goods == nullptr || Underground_CountSpheres(goods) >= kFullList
        || Underground_AddSphere(goods, sphere->kind, worth) == 0) {
        ShowMessage(kMsgListFull);
        sSpheres->digUp = DigUpStep::ListFull;
        // This task just waits for the message to close and then gives the player control again.
        sSpheres->digUpTask = SysTask_Create(DigUpTask, nullptr, 0);
        return;
    }
    const u32 own = UndergroundLink_Get().ownId();
    if (own < kPlayers) {
        // Leaves the kind for PollTicker, which announces it and clears the entry.
        sSpheres->dugKind[own] = sphere->kind;
    }
    Sound_PlayEffect(kSoundDug);
    UndergroundMessageBox *box = Box();
    UndergroundMessageBox_SetNumber(box, 1, worth, 2);
    UndergroundMessageBox_SetBank629Word(box, 2, sphere->kind);
    // The growth shown is what really counted towards the worth. With a maximum of 99, size 90 and
    // growth 20 give a worth of 99 and a shown growth of 9.
    s32 extra = sphere->growth;
    if (sphere->size + sphere->growth > UNDERGROUND_MAX_SPHERE_SIZE) {
        extra = static_cast<s32>(UNDERGROUND_MAX_SPHERE_SIZE) - sphere->size;
    }
    sSpheres->growthShown = static_cast<u8>(extra > 0 ? extra : 0);
    ShowMessage(kMsgDugUp);
    sSpheres->digUp = DigUpStep::Found;
    sSpheres->digUpTask = SysTask_Create(DigUpTask, nullptr, 0);
    // Comes after the last use of sphere, because the removal moves the next record into its
    // place.
    Remove(sphere);
    UndergroundSpheres_Save();
    // The messages' end frees the player (the dig-up's task).
}

bool UndergroundSpheres_IsDiggingUp()
{
    return sSpheres != nullptr && sSpheres->digUp != DigUpStep::None;
}

namespace {

// The dig-up's messages after box 0 closed: the growth, then the player is
// free.
void StepDigUp()
{
    // Polled by the task on each run; nothing happens until the player has closed the current
    // message.
    if (sSpheres == nullptr || sSpheres->digUp == DigUpStep::None || UndergroundMessageBox_IsOpen(Box()) != 0) {
        return;
    }
    if (sSpheres->digUp == DigUpStep::Found && sSpheres->growthShown > 0) {
        UndergroundMessageBox_SetNumber(Box(), 0, sSpheres->growthShown, 2);
        ShowMessage(kMsgGrowth);
        sSpheres->digUp = DigUpStep::Growth;
        // With the growth message open the task keeps waiting. If the box did not open, the dig-up
        // ends right away.
        if (UndergroundMessageBox_IsOpen(Box()) != 0) {
            return;
        }
    }
    EndDigUp();
    CommPlayer_RestartInput();
}

} // namespace

// Announces at most one dig-up per call, so several waiting kinds come out over several calls.
// Returns 1 only when out has been filled.
u32 UndergroundSpheres_PollTicker(String *out)
{
    if (sSpheres == nullptr || out == nullptr) {
        return 0;
    }
    for (u32 i = 0; i < kPlayers; i++) {
        if (sSpheres->dugKind[i] == 0) {
            continue;
        }
        const u32 kind = sSpheres->dugKind[i];
        // Cleared before the text is built, so a failure drops this announcement instead of trying
        // it again on every poll.
        sSpheres->dugKind[i] = 0;
        MessageLoader *loader = MessageLoader_New(0, ARCHIVE_ID_MESSAGES, UNDERGROUND_MESSAGE_BANK, UNDERGROUND_HEAP_ID);
        StringTemplate *words = StringTemplate_New(UNDERGROUND_HEAP_ID);
        u32 done = 0;
        if (loader != nullptr && words != nullptr) {
            StringTemplate_SetFromBank(words, 2, kind, kNameBank);
            StringTemplate_CapitalizeSlot(words, 2);
            String *text = MessageLoader_GetNewFormattedString(words, loader, kMsgTicker, UNDERGROUND_HEAP_ID);
            // The length must stay below the capacity: a capacity of 32 takes a text of 31 and
            // refuses one of 32.
            if (text != nullptr && String_GetLength(text) < out->capacity) {
                String_Copy(out, text);
                done = 1;
            }
            if (text != nullptr) {
                String_Free(text);
            }
        }
        // Either allocation may have failed alone, so each is checked and freed separately.
        if (words != nullptr) {
            StringTemplate_Free(words);
        }
        if (loader != nullptr) {
            MessageLoader_Free(loader);
        }
        return done;
    }
    return 0;
}

void UndergroundSpheres_StartRadar()
{
    if (sSpheres == nullptr || sSpheres->radarTask != nullptr) {
        return;
    }
    // Starting at the limit makes the first run of the task wrap the counter and play the sound at
    // once.
    sSpheres->radarCounter = kRadarTurn;
    sSpheres->radarTask = SysTask_Create(RadarTask, nullptr, 100);
    // Stays 0 when the task could not be created, and the radar getters then report 0.
    sSpheres->radarOn = sSpheres->radarTask != nullptr ? 1 : 0;
}

void UndergroundSpheres_StopRadar()
{
    if (sSpheres == nullptr || sSpheres->radarTask == nullptr) {
        return;
    }
    SysTask_Remove(sSpheres->radarTask);
    sSpheres->radarTask = nullptr;
    sSpheres->radarOn = 0;
}

u32 UndergroundSpheres_IsRadarOn()
{
    return sSpheres != nullptr && sSpheres->radarOn != 0 ? 1 : 0;
}

u16 UndergroundSpheres_GetRadarX(u32 n)
{
    if (sSpheres == nullptr || sSpheres->radarOn == 0) {
        return 0;
    }
    // The starting sphere moves on by one for every two counter steps: with counter 10, n 3 reads
    // sphere 8. The remainder wraps the index round to the first record.
    return UndergroundSpheres_GetX((n + sSpheres->radarCounter / 2) % kCount);
}

u16 UndergroundSpheres_GetRadarZ(u32 n)
{
    if (sSpheres == nullptr || sSpheres->radarOn == 0) {
        return 0;
    }
    // Uses the same index as GetRadarX, so x and z belong to one sphere when both are read before
    // the radar task runs again.
    return UndergroundSpheres_GetZ((n + sSpheres->radarCounter / 2) % kCount);
}

/*
 * Builds, updates and tears down the record that one plaza visit runs on. LobbySystem_Create ties
 * it to the lobby client by callbacks, and LobbySystem_Update then refreshes the clock, the timers
 * and the timetable. Room queries go from slot to user id to profile, with the own user answered
 * from the record once its id is confirmed. Entered, left and changed marks wait as one bit per
 * slot until taken. LobbySystem_Delete saves the visit's questionnaire answer before it releases
 * the parts, the client and the record.
 */
#include "game/plaza_lobby/system/lobby_system.h"

#include "game/data/blocks/block_access.h"
#include "game/data/link/questionnaire_block.h"
#include "game/data/records/game_records.h"
#include "game/data/records/journal.h"
#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/system/lobby_system_record.h"
#include "game/plaza_lobby/system/lobby_talk.h"
#include "game/plaza_lobby/timetable/lobby_timetable.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/random.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/phrase.h"

#include <cstring>

namespace {

// marks is one byte with the answered mark in its low half and the visited mark in its high half:
// 0x12 reads as answered 2, visited 1.
constexpr u8 kAnsweredMask = 0x0F;
constexpr u8 kVisitedMask = 0xF0;
constexpr u32 kRecordPlazaA = 46;
constexpr u32 kRecordPlazaB = 118;
constexpr u32 kGuideLastOfEvent15 = 2;
constexpr u32 kGuideLastOfClosing = 5;
constexpr u32 kGuideLights = 6;

// Held outside the record, so they outlast a visit. While sPresenceNew is null,
// LobbySystem_PublishPresence creates nothing.
LobbyPresenceNewFn sPresenceNew = nullptr;
LobbyPresenceFreeFn sPresenceFree = nullptr;

// The record arrives zeroed, so what counts here are the starts other than 0: the three lights,
// and -1 for the countdown, the delays and a seat without a holder.
void InitEvents(LobbySystem *lobby)
{
    LobbyEventState &events = lobby->events;
    events.flags = 0;
    events.lightA = LOBBY_LIGHT_A_START;
    events.lightB = LOBBY_LIGHT_B_START;
    events.lightC = LOBBY_LIGHT_C_START;
    events.closingCountdown = -1;
    events.lightDelay = -1;
    events.showDelay = -1;
    events.finaleDelay = -1;
    events.musicLock = 0;
    events.volumeMode = 0;
    for (s32 &holder : lobby->rides.seatHolder) {
        holder = -1;
    }
}

// Has to cope with a half-built record, because LobbySystem_Create deletes one whose allocations
// failed; hence the null tests. The word list may be absent even in a complete visit.
void FreeParts(LobbySystem *lobby)
{
    if (lobby->ownTrainer != nullptr) {
        Heap_Free(lobby->ownTrainer);
    }
    if (lobby->passphrases != nullptr) {
        PassphraseList_Free(lobby->passphrases);
    }
    if (lobby->news != nullptr) {
        LobbyNews_Free(lobby->news);
    }
    for (TrainerInfo *&buffer : lobby->conversion) {
        if (buffer != nullptr) {
            Heap_Free(buffer);
            buffer = nullptr;
        }
    }
}

bool IsSlot(u32 slot)
{
    if (slot >= LOBBY_SLOTS) {
        Debug_AssertFailed();
        return false;
    }
    return true;
}

// Taking is a one-time read: bits 0101 with slot 2 give 1 and leave 0001, and a second call gives
// 0. The slot is tested before it serves as a shift count.
u32 TakeBit(u32 *bits, u32 slot)
{
    if (!IsSlot(slot) || (*bits & (1u << slot)) == 0) {
        return 0;
    }
    *bits &= ~(1u << slot);
    return 1;
}

void AddJournal(LobbySystem *lobby, JournalEntry *entry)
{
    if (entry == nullptr) {
        return;
    }
    Journal_AddEntry(Journal_GetTodayPage(SaveData_GetJournal(lobby->save), 1), entry, JOURNAL_ENTRY_INTERACTION);
}

void JournalTalk(LobbySystem *lobby, u32 slot, u32 type)
{
    const LobbyProfile *profile = LobbySystem_GetProfile(lobby, slot);
    if (profile == nullptr) {
        return;
    }
    TrainerInfo *info = TrainerInfo_New(LOBBY_JOURNAL_HEAP_ID);
    if (info == nullptr) {
        return;
    }
    LobbyProfile_ToTrainerInfo(profile, info, LOBBY_JOURNAL_HEAP_ID);
    AddJournal(lobby, JournalEntry_NewWithName(TrainerInfo_GetNameChars(info), LobbyProfile_GetGender(profile),
                          LOBBY_JOURNAL_HEAP_ID, type));
    // The name handed to the entry comes from info, so info may go only after the entry is made.
    Heap_Free(info);
}

} // namespace

void LobbySystem_SetPresenceCalls(LobbyPresenceNewFn make, LobbyPresenceFreeFn free)
{
    sPresenceNew = make;
    sPresenceFree = free;
}

LobbySystem *LobbySystem_Create(SaveData *save, u32 heapId)
{
    auto *lobby = static_cast<LobbySystem *>(Heap_AllocFromHead(heapId, sizeof(LobbySystem)));
    if (lobby == nullptr) {
        return nullptr;
    }
    // Later code relies on zero as the start: no pending bits, no marks, no presence and no stored
    // board.
    std::memset(lobby, 0, sizeof *lobby);
    lobby->save = save;
    lobby->heapId = heapId;
    const LobbySystemCallbacks callbacks = {
        LobbySystem_OnUserEntered,
        LobbySystem_OnUserLeft,
        LobbySystem_OnProfileChanged,
        LobbySystem_OnScheduledEvent,
        LobbySystem_OnProfileApproved,
    };
    // On failure the record is freed directly, since LobbySystem_Delete would also take down a
    // client that was not created.
    if (LobbyClient_Create(heapId, save, LOBBY_PROFILE_SIZE, &callbacks, lobby) == nullptr) {
        Heap_Free(lobby);
        return nullptr;
    }
    lobby->news = LobbyNews_New(heapId);
    for (TrainerInfo *&buffer : lobby->conversion) {
        buffer = TrainerInfo_New(heapId);
    }
    LobbyProfile_BuildOwn(&lobby->own.profile, lobby->own.localName, save);
    std::memset(lobby->own.approvedName, 0, sizeof lobby->own.approvedName);
    LobbySystem_UpdateOwnChecksum(lobby);
    LobbyClient_SetRoomMessageKinds(LobbySystem_GetRoomMessageKinds(), LOBBY_ROOM_MESSAGE_KINDS, lobby);
    InitEvents(lobby);
    std::memset(lobby->itemWeights, LOBBY_ITEM_WEIGHT_START, sizeof lobby->itemWeights);
    // Without the word list VIPs simply have no phrase.
    lobby->passphrases = Archive_Exists(ARCHIVE_ID_PASSPHRASES) ? PassphraseList_New(heapId) : nullptr;
    LobbyActivityLog_Init(&lobby->log, save);
    lobby->ownTrainer = TrainerInfo_New(heapId);
    // The parts are tested together at the end, so one LobbySystem_Delete undoes whichever of them
    // were made.
    bool complete = lobby->news != nullptr && lobby->ownTrainer != nullptr;
    for (TrainerInfo *buffer : lobby->conversion) {
        complete = complete && buffer != nullptr;
    }
    if (!complete) {
        LobbySystem_Delete(lobby);
        return nullptr;
    }
    return lobby;
}

void LobbySystem_Delete(LobbySystem *lobby)
{
    if (lobby == nullptr) {
        return;
    }
    // Only an answer given in this visit replaces the saved one: a visit
    // without one keeps the last questionnaire taken part in.
    QuestionnaireBlock *block = SaveData_GetQuestionnaireBlock(lobby->save);
    if (block != nullptr && LobbySystem_GetAnsweredMark(lobby) != 0) {
        QuestionnaireBlock_SetNumber(block, lobby->own.profile.questionnaireNumber);
        QuestionnaireBlock_SetAnswer(block, static_cast<s32>(lobby->own.profile.questionnaireAnswer));
    }
    // The client and the room message kinds were both given the record's address, so both are
    // withdrawn before the record is freed.
    LobbySystem_FreePresence(lobby);
    LobbyClient_ClearRoomMessageKinds();
    FreeParts(lobby);
    LobbyClient_Delete();
    Heap_Free(lobby);
}

void LobbySystem_Update(LobbySystem *lobby)
{
    LobbyNews_Update(lobby->news);
    LobbyClient_GetServerTime(&lobby->serverTime);
    LobbyTime_FromSeconds(&lobby->timeOfDay, lobby->serverTime);
    LobbyTalk &talk = lobby->talk;
    // The timer stops at LOBBY_TALK_REPLY_FRAMES instead of running on, so a finished wait stays
    // recognisable.
    if (talk.timerRunning != 0 && talk.timerFrames < LOBBY_TALK_REPLY_FRAMES) {
        talk.timerFrames++;
    }
    // Cleared ahead of the timetable's turn, so change bits set during LobbyTimetable_Update last
    // until the next update.
    std::memset(lobby->itemUsed, 0, sizeof lobby->itemUsed);
    lobby->eventChangeBits = 0;
    LobbyTimetable_Update(lobby);
    if (lobby->cooldown > 0) {
        lobby->cooldown--;
    }
    // Copied one way: this update does not set corrupted back to 0, so a broken log seen once
    // keeps the visit marked.
    if (lobby->log.broken != 0) {
        lobby->corrupted = 1;
    }
}

void LobbySystem_VBlank(LobbySystem *)
{
}

// Null stands for a bad slot, an empty one, or a user whose profile is not stored in full. The
// pointer leads into the record or the client's store, so the caller must not free it.
const LobbyProfile *LobbySystem_GetProfile(LobbySystem *lobby, u32 slot)
{
    if (!IsSlot(slot)) {
        return nullptr;
    }
    const s32 userId = LobbyClient_GetRoomUser(slot);
    if (userId < 0) {
        return nullptr;
    }
    // The own id is -1 until confirmed; before that, even the own slot is looked up in the
    // client's store.
    if (lobby->own.profile.userId >= 0 && userId == lobby->own.profile.userId) {
        return &lobby->own.profile;
    }
    u32 size = 0;
    const u8 *stored = LobbyClient_GetUserProfile(userId, &size);
    // The store keeps every profile at the full size, zero-filled.
    return stored != nullptr && size >= LOBBY_PROFILE_SIZE ? reinterpret_cast<const LobbyProfile *>(stored) : nullptr;
}

const LobbyProfile *LobbySystem_GetOwnProfile(LobbySystem *lobby)
{
    LobbySystem_CheckOwnProfile(lobby);
    return &lobby->own.profile;
}

u32 LobbySystem_IsSlotUsed(u32 slot)
{
    return slot < LOBBY_SLOTS && LobbyClient_GetRoomUser(slot) >= 0 ? 1 : 0;
}

s32 LobbySystem_GetOwnSlot()
{
    return LobbyClient_FindUserInRoom(LobbyClient_GetOwnUserId());
}

s32 LobbySystem_GetOwnUserId()
{
    return LobbyClient_GetOwnUserId();
}

u32 LobbySystem_TakePlayerEntered(LobbySystem *lobby, u32 slot)
{
    return TakeBit(&lobby->enteredBits, slot);
}

u32 LobbySystem_TakePlayerLeft(LobbySystem *lobby, u32 slot)
{
    return TakeBit(&lobby->leftBits, slot);
}

u32 LobbySystem_TakeProfileChanged(LobbySystem *lobby, u32 slot)
{
    return TakeBit(&lobby->profileChangedBits, slot);
}

u32 LobbySystem_IsDataCorrupted(const LobbySystem *lobby)
{
    return lobby->corrupted;
}

SaveData *LobbySystem_GetSaveData(LobbySystem *lobby)
{
    return lobby->save;
}

LobbyNews *LobbySystem_GetNews(LobbySystem *lobby)
{
    return lobby->news;
}

LobbyTimeOfDay *LobbySystem_GetTimeOfDay(LobbySystem *lobby)
{
    return &lobby->timeOfDay;
}

s64 LobbySystem_GetServerTime(const LobbySystem *lobby)
{
    return lobby->serverTime;
}

// The list lives in the record, so a new call overwrites the earlier result. The own place goes in
// first, even when the own user has no slot yet; the last argument is 0 for visitors and 1 for the
// client's world places.
LobbyPlaceList *LobbySystem_BuildPlaceList(LobbySystem *lobby)
{
    std::memset(&lobby->placeList, 0, sizeof lobby->placeList);
    const LobbyProfile *own = &lobby->own.profile;
    LobbyPlaceList_Add(&lobby->placeList, LobbyProfile_GetCountry(own), LobbyProfile_GetRegion(own), 0);
    for (u32 slot = 0; slot < LOBBY_SLOTS; slot++) {
        const LobbyProfile *profile = LobbySystem_GetProfile(lobby, slot);
        if (profile != nullptr) {
            LobbyPlaceList_Add(&lobby->placeList, LobbyProfile_GetCountry(profile), LobbyProfile_GetRegion(profile), 0);
        }
    }
    for (u32 entry = 0; entry < LOBBY_WORLD_PLACES; entry++) {
        LobbyPlaceList_Add(&lobby->placeList, LobbyClient_GetWorldPlaceCountry(entry),
            LobbyClient_GetWorldPlaceRegion(entry), 1);
    }
    return &lobby->placeList;
}

u32 LobbySystem_GetAnsweredMark(const LobbySystem *lobby)
{
    return lobby->marks & kAnsweredMask;
}

u32 LobbySystem_GetVisitedMark(const LobbySystem *lobby)
{
    return (lobby->marks & kVisitedMask) >> 4;
}

// Replaces the high half with 1 and keeps the answered half: 0x03 becomes 0x13.
void LobbySystem_SetVisitedMark(LobbySystem *lobby)
{
    lobby->marks = static_cast<u8>((lobby->marks & kAnsweredMask) | 0x10);
}

u32 LobbySystem_GetSubAppResult(const LobbySystem *lobby)
{
    return lobby->subAppResult;
}

void LobbySystem_SetSubAppResult(LobbySystem *lobby, u32 result)
{
    lobby->subAppResult = result;
}

// A cleared position holds 0, which is a slot number too, so the array does not tell how many
// positions are filled.
void LobbySystem_ClearMinigameMembers(LobbySystem *lobby)
{
    std::memset(lobby->minigameMembers, 0, sizeof lobby->minigameMembers);
}

// Stores the room slot, not the user id, so the user must be in the room at this moment; otherwise
// the position keeps its old value.
void LobbySystem_SetMinigameMember(LobbySystem *lobby, s32 userId, u32 position)
{
    const s32 slot = LobbyClient_FindUserInRoom(userId);
    if (position >= LOBBY_MINIGAME_POSITIONS || slot < 0 || static_cast<u32>(slot) >= LOBBY_SLOTS) {
        Debug_AssertFailed();
        return;
    }
    lobby->minigameMembers[position] = static_cast<u8>(slot);
}

void LobbySystem_SetOwnMinigameMember(LobbySystem *lobby, u32 position)
{
    LobbySystem_SetMinigameMember(lobby, lobby->own.profile.userId, position);
}

void LobbySystem_GetMinigameMembers(const LobbySystem *lobby, u8 *out)
{
    std::memcpy(out, lobby->minigameMembers, sizeof lobby->minigameMembers);
}

void LobbySystem_SetClosedInSubApp(LobbySystem *lobby)
{
    lobby->closedInSubApp = 1;
}

u32 LobbySystem_WasClosedInSubApp(const LobbySystem *lobby)
{
    return lobby->closedInSubApp;
}

void LobbySystem_StartCooldown(LobbySystem *lobby)
{
    lobby->cooldown = LOBBY_COOLDOWN_FRAMES;
}

u32 LobbySystem_IsCooldownRunning(const LobbySystem *lobby)
{
    return lobby->cooldown > 0 ? 1 : 0;
}

u32 LobbySystem_IsVip(const LobbySystem *lobby, u32 slot)
{
    return IsSlot(slot) ? lobby->vipFlags[slot] : 0;
}

void LobbySystem_GetVipFlags(const LobbySystem *lobby, u8 *out)
{
    std::memcpy(out, lobby->vipFlags, sizeof lobby->vipFlags);
}

u32 LobbySystem_HasVipPhrase(const LobbySystem *lobby, u32 slot)
{
    return IsSlot(slot) ? lobby->hasPhrase[slot] : 0;
}

const u16 *LobbySystem_GetVipPhrase(const LobbySystem *lobby, u32 slot)
{
    if (!IsSlot(slot) || lobby->hasPhrase[slot] == 0) {
        return nullptr;
    }
    return lobby->phrases[slot];
}

const TrainerInfo *LobbySystem_GetOwnTrainerInfo(const LobbySystem *lobby)
{
    return lobby->ownTrainer;
}

void LobbySystem_SetGuideDone(LobbySystem *lobby, u32 topic)
{
    if (topic >= LOBBY_GUIDE_TOPICS) {
        Debug_AssertFailed();
        return;
    }
    lobby->guideDone[topic] = 1;
}

// Returns the lowest topic that is neither done nor out of date. With topic 0 done, event 15 in
// state 1 and no closing yet, 1 and 2 are passed over and 3 is returned. Topics passed over are
// not marked done, so they can still come up if the state changes.
u32 LobbySystem_GetNextGuide(const LobbySystem *lobby)
{
    for (u32 topic = 0; topic < LOBBY_GUIDE_TOPICS; topic++) {
        if (lobby->guideDone[topic] != 0) {
            continue;
        }
        bool current = true;
        if (topic <= kGuideLastOfEvent15) {
            current = LobbySystem_GetEvent15State(lobby) != 1;
        } else if (topic <= kGuideLastOfClosing) {
            current = LobbySystem_IsClosing(lobby) == 0;
        } else if (topic == kGuideLights) {
            current = LobbySystem_IsLightsSettled(lobby) == 0;
        }
        if (current) {
            return topic;
        }
    }
    return LOBBY_GUIDE_NONE;
}

void LobbySystem_GetSubRoomUsers(LobbySystem *, LobbyUserList *out)
{
    LobbyClient_GetSubRoomUsers(out);
}

// Goes from a place in the sub-room to a user id and on to that user's room slot; an empty place
// gives LOBBY_NO_SLOT.
s32 LobbySystem_GetSubRoomSlot(LobbySystem *, u32 index)
{
    if (index >= LOBBY_SUBROOM_USERS) {
        Debug_AssertFailed();
        return LOBBY_NO_SLOT;
    }
    const s32 userId = LobbyClient_GetSubRoomUser(index);
    return userId < 0 ? LOBBY_NO_SLOT : LobbyClient_FindUserInRoom(userId);
}

void LobbySystem_SetBoardCache(LobbySystem *lobby, const u64 *words)
{
    std::memcpy(lobby->boardCache, words, sizeof lobby->boardCache);
    lobby->boardCacheStored = 1;
}

// The stored flag, not the contents, tells whether there is a cache; without one, out is left
// untouched.
u32 LobbySystem_GetBoardCache(const LobbySystem *lobby, u64 *out)
{
    if (lobby->boardCacheStored == 0) {
        return 0;
    }
    std::memcpy(out, lobby->boardCache, sizeof lobby->boardCache);
    return 1;
}

void LobbySystem_PublishPresence(LobbySystem *lobby)
{
    // There is one presence at a time: a second call before LobbySystem_FreePresence asserts and
    // keeps the first, whose pointer would otherwise be lost.
    if (lobby->presence != nullptr) {
        Debug_AssertFailed();
        return;
    }
    if (sPresenceNew != nullptr) {
        lobby->presence = sPresenceNew(SaveData_GetTrainerInfo(lobby->save), lobby->heapId);
    }
}

// Clears the pointer as well, so a repeated call does nothing and a new presence can be published.
void LobbySystem_FreePresence(LobbySystem *lobby)
{
    if (lobby->presence != nullptr && sPresenceFree != nullptr) {
        sPresenceFree(lobby->presence);
    }
    lobby->presence = nullptr;
}

u32 LobbySystem_TakeServiceNotice(LobbySystem *)
{
    return LobbyClient_TakeNotice();
}

void LobbySystem_JournalTalkA(LobbySystem *lobby, u32 slot)
{
    JournalTalk(lobby, slot, JOURNAL_INTERACTION_PLAZA_TALK_A);
}

void LobbySystem_JournalTalkB(LobbySystem *lobby, u32 slot)
{
    JournalTalk(lobby, slot, JOURNAL_INTERACTION_PLAZA_TALK_B);
}

void LobbySystem_JournalMinigame(LobbySystem *lobby, u32 kind)
{
    // Kinds 0-2 the minigames, 3-4 the footprint boards, 5 the world clock, 6 the news board.
    static constexpr u8 kInteraction[] = { 24, 24, 24, 25, 25, 26, 27 };
    if (kind >= sizeof kInteraction) {
        return;
    }
    // The minigames share one interaction and record their kind with it, so the first three table
    // entries only keep the later ones at their index: kind 5 finds 26.
    if (kind <= 2) {
        AddJournal(lobby, JournalEntry_NewWithKind(kind, LOBBY_JOURNAL_HEAP_ID, JOURNAL_INTERACTION_PLAZA_MINIGAME));
        return;
    }
    AddJournal(lobby, JournalEntry_NewInteraction(kInteraction[kind], LOBBY_JOURNAL_HEAP_ID));
}

void LobbySystem_JournalVisit(LobbySystem *lobby)
{
    AddJournal(lobby, JournalEntry_NewInteraction(28, LOBBY_JOURNAL_HEAP_ID));
}

void LobbySystem_CountRecord46(LobbySystem *lobby)
{
    GameRecords_Increment(SaveData_GetGameRecords(lobby->save), kRecordPlazaA);
}

void LobbySystem_CountRecord118(LobbySystem *lobby)
{
    GameRecords_Increment(SaveData_GetGameRecords(lobby->save), kRecordPlazaB);
}

u32 LobbySystem_DrawItem(LobbySystem *lobby)
{
    u32 sum = 0;
    for (u8 weight : lobby->itemWeights) {
        sum += weight;
    }
    // At most 20 halvings happen in a visit, so the sum never reaches 0; kept safe all the same.
    if (sum == 0) {
        return 0;
    }
    // r lies in 0 to sum - 1, and the loop finds the stretch it falls in. With weights 8, 4, 8 the
    // sum is 20, and r = 9 lies in the second stretch, 8 to 11, so kind 1 is drawn.
    const u32 r = RandomMT_Next() % sum;
    u32 total = 0;
    u32 kind = 0;
    for (u32 k = 0; k < LOBBY_ITEM_KINDS; k++) {
        if (r >= total && r < total + lobby->itemWeights[k]) {
            kind = k;
            break;
        }
        total += lobby->itemWeights[k];
    }
    const s32 ownSlot = LobbyClient_FindUserInRoom(lobby->own.profile.userId);
    const bool vip = lobby->own.profile.userId >= 0 && ownSlot >= 0 && ownSlot < static_cast<s32>(LOBBY_SLOTS)
        && lobby->vipFlags[ownSlot] != 0;
    // Item numbers run three to a kind: kind 4 gives 12, or 14 for a VIP.
    return kind * 3 + (vip ? 2 : 0);
}

void LobbySystem_CountItem(LobbySystem *lobby, u32 slot, u32 item)
{
    // Items come from peers: one outside 0-26 is not counted.
    if (!IsSlot(slot) || item > LOBBY_ITEM_MAX) {
        return;
    }
    // One count per slot, so further items from it leave the weights alone.
    if (lobby->itemCounted[slot] != 0) {
        return;
    }
    // Dividing by 3 undoes the numbering of LobbySystem_DrawItem: item 14 belongs to kind 4, and a
    // weight of 8 there would drop to 4, making that kind rarer in later draws.
    lobby->itemWeights[item / 3] = static_cast<u8>(lobby->itemWeights[item / 3] >> 1);
    lobby->itemCounted[slot] = 1;
}

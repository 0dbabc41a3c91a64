// The own profile's upkeep: every change is checked against the profile's
// checksum first and sent to the others after.
#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/system/lobby_system_record.h"
#include "game/system/frame/debug_assert.h"

#include <cstring>

namespace {

// Applies changes to the own profile in one fixed pattern: range check, checksum check, store,
// then a commit that renews the checksum and sends the profile. The send merges in the activity
// log and swaps in the approved name just for the transmission. A status change also ends a
// running talk and logs the attraction being left.
constexpr u32 kTalkAbortKind = 2;
constexpr u32 kStatusLeftLogBase = 14;
constexpr u32 kAnswerMax = 2;
constexpr u32 kGuideQuestionnaire = 6;

// The checksum must be renewed first, because the send checks it and would flag the fresh change
// as corruption.
void Commit(LobbySystem *lobby)
{
    LobbySystem_UpdateOwnChecksum(lobby);
    LobbySystem_SendOwnProfile(lobby);
}

// A status other than talking ends a running talk; the requester tells the partner.
void EndTalkForStatus(LobbySystem *lobby)
{
    LobbyTalk &talk = lobby->talk;
    if (talk.role == 0) {
        return;
    }
    // A responder (role 2) sends nothing and just clears its own side.
    if (talk.role != 2) {
        const s32 partner = LobbyClient_GetRoomUser(talk.partner < LOBBY_SLOTS ? talk.partner : 0);
        u8 message[4];
        message[0] = static_cast<u8>(talk.sentValue);
        message[1] = static_cast<u8>(static_cast<u16>(talk.sentValue) >> 8);
        // State 4 in bytes 2-3 is what the partner's OnTalkTurn takes as an abort; bytes 0-1
        // repeat the last value sent.
        message[2] = LOBBY_TALK_ENDED;
        message[3] = 0;
        if (partner >= 0) {
            LobbyClient_SendToUser(kTalkAbortKind, partner, message, sizeof message);
        }
    }
    talk.partner = 0;
    talk.state = LOBBY_TALK_ENDED;
    talk.role = 0;
    talk.timerRunning = 0;
    talk.timerFrames = 0;
}

} // namespace

u32 LobbySystem_CheckOwnProfile(LobbySystem *lobby)
{
    if (LobbyProfile_ComputeChecksum(&lobby->own.profile) != lobby->own.checksum) {
        lobby->corrupted = 1;
        return 0;
    }
    return 1;
}

void LobbySystem_UpdateOwnChecksum(LobbySystem *lobby)
{
    lobby->own.checksum = LobbyProfile_ComputeChecksum(&lobby->own.profile);
}

void LobbySystem_SendOwnProfile(LobbySystem *lobby)
{
    if (LobbySystem_CheckOwnProfile(lobby) == 0) {
        return;
    }
    LobbyProfile &own = lobby->own.profile;
    // A log that fails its check is left out, but the profile still goes out.
    if (LobbyActivityLog_Check(&lobby->log) != 0) {
        LobbyActivityLog_CopyToProfile(&lobby->log, &own);
    }
    // The others see the approved name; before approval, the player's own.
    std::memcpy(own.name, lobby->own.approvedName, sizeof own.name);
    if (LobbyProfile_HasTerminatedName(&own) == 0) {
        std::memcpy(own.name, lobby->own.localName, sizeof own.name);
    }
    LobbyClient_SendProfile(reinterpret_cast<const u8 *>(&own));
    lobby->sentProfiles++;
    // The stored profile keeps the local name between sends, so it is put back before the checksum
    // is renewed; the copied log changed the checksummed data as well.
    std::memcpy(own.name, lobby->own.localName, sizeof own.name);
    LobbySystem_UpdateOwnChecksum(lobby);
}

void LobbySystem_SetStatus(LobbySystem *lobby, u32 status)
{
    if (status > LOBBY_STATUS_MAX) {
        Debug_AssertFailed();
        return;
    }
    if (LobbySystem_CheckOwnProfile(lobby) == 0) {
        return;
    }
    const u32 old = lobby->own.profile.status;
    if (status == old) {
        return;
    }
    // Runs while the old status is still stored; a change to talking leaves the talk state alone.
    if (status != LOBBY_STATUS_TALKING) {
        EndTalkForStatus(lobby);
    }
    // Leaving attraction status 5 logs kind 14 + 5 = 19, so statuses 2-8 give kinds 16-22. The
    // entry is added before the commit so that the same send carries it.
    if (old >= LOBBY_STATUS_BUSY_FIRST && old <= LOBBY_STATUS_BUSY_LAST) {
        LobbyActivityLog_Add(&lobby->log, kStatusLeftLogBase + old, LOBBY_LOG_NO_USER);
    }
    lobby->own.profile.status = static_cast<u8>(status);
    Commit(lobby);
}

void LobbySystem_LogActivity(LobbySystem *lobby, u32 kind, s32 value)
{
    if (kind > LOBBY_LOG_KIND_MAX) {
        Debug_AssertFailed();
        return;
    }
    LobbyActivityLog_Add(&lobby->log, kind, value);
    LobbySystem_SendOwnProfile(lobby);
}

void LobbySystem_SetItem(LobbySystem *lobby, u32 item)
{
    if (item > LOBBY_ITEM_MAX) {
        Debug_AssertFailed();
        return;
    }
    if (LobbySystem_CheckOwnProfile(lobby) == 0) {
        return;
    }
    lobby->own.profile.item = static_cast<u8>(item);
    Commit(lobby);
}

void LobbySystem_SetTypes(LobbySystem *lobby, u32 typeA, u32 typeB)
{
    if (typeA >= LOBBY_TYPE_COUNT || typeB >= LOBBY_TYPE_COUNT) {
        Debug_AssertFailed();
        return;
    }
    if (LobbySystem_CheckOwnProfile(lobby) == 0) {
        return;
    }
    u16 *types = lobby->own.profile.types;
    // Packs a lone type into the first place: (0, 5) is stored as (5, 0), while (3, 5) stays as it
    // is.
    types[0] = static_cast<u16>(typeA != 0 ? typeA : typeB);
    types[1] = static_cast<u16>(typeA != 0 ? typeB : 0);
    Commit(lobby);
}

void LobbySystem_SetQuestionnaireAnswer(LobbySystem *lobby, s32 number, u32 answer)
{
    if (answer > kAnswerMax) {
        Debug_AssertFailed();
        return;
    }
    if (LobbySystem_CheckOwnProfile(lobby) == 0) {
        return;
    }
    lobby->own.profile.questionnaireNumber = number;
    lobby->own.profile.questionnaireAnswer = answer;
    // Replaces just the low nibble, so the visited mark in the high one survives: 0x10 becomes
    // 0x11.
    lobby->marks = static_cast<u8>((lobby->marks & 0xF0) | 1);
    lobby->guideDone[kGuideQuestionnaire] = 1;
    Commit(lobby);
}

/*
 * Keeps a ring of recent activities, each a kind and a value, guarded by a checksum, and copies
 * the newest into a player's profile. Init must come first, as it writes the checksum that Check
 * compares. Add and ReplaceUser run Check before they change anything and recompute the checksum
 * afterwards; the getters test only the indices.
 */
#include "game/plaza_lobby/system/lobby_profile.h"

#include "game/system/frame/debug_assert.h"
#include "game/system/save/save_data.h"

#include <cstring>

namespace {

// The checksum covers the fields before it, serialised so that padding
// never takes part.
u16 ComputeChecksum(const LobbyActivityLog *log)
{
    u8 bytes[sizeof log->values + sizeof log->kinds + 2 + sizeof log->save];
    u32 at = 0;
    std::memcpy(bytes + at, log->values, sizeof log->values);
    at += sizeof log->values;
    std::memcpy(bytes + at, log->kinds, sizeof log->kinds);
    at += sizeof log->kinds;
    bytes[at++] = log->readIndex;
    bytes[at++] = log->writeIndex;
    // These are the bytes of the pointer, not of the save data behind it, so giving a log another
    // save means computing its checksum again.
    std::memcpy(bytes + at, &log->save, sizeof log->save);
    at += sizeof log->save;
    return SaveData_ComputeCrc(log->save, bytes, at);
}

// Slot of the i-th newest entry, 0 being the latest. writeIndex is the next slot to write, hence
// the extra 1. The two added ring lengths keep the subtraction from going below zero: writeIndex 0
// and i 0 give LOBBY_LOG_RING - 1.
u32 EntryIndex(const LobbyActivityLog *log, u32 i)
{
    return (log->writeIndex + LOBBY_LOG_RING * 2 - i - 1) % LOBBY_LOG_RING;
}

} // namespace

void LobbyActivityLog_Init(LobbyActivityLog *log, SaveData *save)
{
    std::memset(log, 0, sizeof *log);
    for (s32 &value : log->values) {
        value = LOBBY_LOG_NO_USER;
    }
    std::memset(log->kinds, LOBBY_LOG_KIND_EMPTY, sizeof log->kinds);
    log->save = save;
    log->checksum = ComputeChecksum(log);
}

u32 LobbyActivityLog_Check(LobbyActivityLog *log)
{
    // Indices outside the ring are damage as much as a wrong checksum.
    if (ComputeChecksum(log) != log->checksum || log->readIndex >= LOBBY_LOG_RING
        || log->writeIndex >= LOBBY_LOG_RING) {
        Debug_AssertFailed();
        log->broken = 1;
        return 0;
    }
    return 1;
}

void LobbyActivityLog_Add(LobbyActivityLog *log, u32 kind, s32 value)
{
    if (kind > LOBBY_LOG_KIND_MAX) {
        Debug_AssertFailed();
        return;
    }
    if (LobbyActivityLog_Check(log) == 0) {
        return;
    }
    // Equal indices mean an empty ring, so one slot stays unused and the ring holds LOBBY_LOG_RING
    // - 1 entries. When this write would make the indices meet, the oldest entry is cleared and
    // dropped first.
    if ((log->writeIndex + 1) % LOBBY_LOG_RING == log->readIndex) {
        log->kinds[log->readIndex] = LOBBY_LOG_KIND_EMPTY;
        log->values[log->readIndex] = LOBBY_LOG_NO_USER;
        log->readIndex = static_cast<u8>((log->readIndex + 1) % LOBBY_LOG_RING);
    }
    log->kinds[log->writeIndex] = static_cast<u8>(kind);
    log->values[log->writeIndex] = value;
    log->writeIndex = static_cast<u8>((log->writeIndex + 1) % LOBBY_LOG_RING);
    log->checksum = ComputeChecksum(log);
}

u32 LobbyActivityLog_GetKind(const LobbyActivityLog *log, u32 i)
{
    if (i >= LOBBY_PROFILE_LOG_ENTRIES || log->writeIndex >= LOBBY_LOG_RING) {
        Debug_AssertFailed();
        return LOBBY_LOG_KIND_EMPTY;
    }
    return log->kinds[EntryIndex(log, i)];
}

s32 LobbyActivityLog_GetValue(const LobbyActivityLog *log, u32 i)
{
    if (i >= LOBBY_PROFILE_LOG_ENTRIES || log->writeIndex >= LOBBY_LOG_RING) {
        Debug_AssertFailed();
        return LOBBY_LOG_NO_USER;
    }
    return log->values[EntryIndex(log, i)];
}

u32 LobbyActivityLog_ReplaceUser(LobbyActivityLog *log, s32 oldValue, s32 newValue)
{
    if (LobbyActivityLog_Check(log) == 0) {
        return 0;
    }
    u32 changed = 0;
    // Covers the whole ring, including unused slots, which hold LOBBY_LOG_NO_USER.
    for (s32 &value : log->values) {
        if (value == oldValue) {
            value = newValue;
            changed = 1;
        }
    }
    log->checksum = ComputeChecksum(log);
    return changed;
}

// Index 0 in the profile is the newest entry. Unused slots are copied as empty ones.
void LobbyActivityLog_CopyToProfile(const LobbyActivityLog *log, LobbyProfile *profile)
{
    for (u32 i = 0; i < LOBBY_PROFILE_LOG_ENTRIES; i++) {
        profile->logKinds[i] = static_cast<u8>(LobbyActivityLog_GetKind(log, i));
        profile->logUsers[i] = LobbyActivityLog_GetValue(log, i);
    }
}

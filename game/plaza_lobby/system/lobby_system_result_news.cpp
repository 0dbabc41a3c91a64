// The minigames' winners as plaza news (message kind 4), sent to everyone
// in the room.
#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/system/lobby_system.h"

namespace {

// Turns the winners' slots into user ids, packs them into a fixed 20-byte message and broadcasts
// it; OnNews in lobby_system_talk.cpp is the reader of this layout.
constexpr u32 kNewsKind = 4;
constexpr u8 kMinigameResultSubKind = 8;
constexpr u32 kMinigames = 3;

void PutS32(u8 *out, s32 value)
{
    const u32 v = static_cast<u32>(value);
    out[0] = static_cast<u8>(v);
    out[1] = static_cast<u8>(v >> 8);
    out[2] = static_cast<u8>(v >> 16);
    out[3] = static_cast<u8>(v >> 24);
}

} // namespace

// Reads four ids whatever the count is, and needs 20 writable bytes at out. A minigame of 3 or
// more returns 0 with out untouched.
u32 LobbySystem_BuildMinigameResultNews(u32 minigame, u32 count, const s32 *userIds, u8 *out)
{
    if (minigame >= kMinigames) {
        return 0;
    }
    for (u32 i = 0; i < 4; i++) {
        PutS32(out + 4 * i, userIds[i]);
    }
    out[16] = static_cast<u8>(count);
    out[17] = kMinigameResultSubKind;
    out[18] = 0;
    out[19] = static_cast<u8>(minigame);
    return 1;
}

void LobbySystem_SendMinigameResultNews(LobbySystem *, u32 minigame, u32 count, u8 slot0, u8 slot1, u8 slot2,
    u8 slot3)
{
    const u8 slots[4] = { slot0, slot1, slot2, slot3 };
    s32 users[4];
    for (u32 i = 0; i < 4; i++) {
        // A slot of 20 or more, such as 255 for an unused place, becomes id -1 without asking the
        // client.
        users[i] = slots[i] < LOBBY_SLOTS ? LobbyClient_GetRoomUser(slots[i]) : -1;
    }
    u8 message[LOBBY_NEWS_MESSAGE_SIZE];
    if (LobbySystem_BuildMinigameResultNews(minigame, count, users, message) != 0) {
        LobbyClient_SendToAll(kNewsKind, message, sizeof message);
    }
}

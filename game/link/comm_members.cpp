/*
 * Turns player info and connections into bitmaps by link id, and compares the current bitmap with
 * the last one to announce the children that went.
 */
#include "game/link/comm_members.h"
#include "game/link/comm_command.h"
#include "game/link/comm_info.h"

u32 CommMembers_GetProfileBits(u32 players)
{
    u32 bits = 0;
    for (u32 id = 0; id < players && id < COMM_LINK_IDS; id++) {
        // With 3 players and profiles for ids 0 and 2, the result is 5.
        bits |= CommInfo_GetPlayerProfile(id) != nullptr ? 1u << id : 0;
    }
    return bits;
}

u32 CommMembers_GetConnectedBitmap()
{
    u32 bitmap = 0;
    for (u32 id = 0; id < COMM_LINK_IDS; id++) {
        bitmap |= Comm_IsPlayerConnected(id) != 0 ? 1u << id : 0;
    }
    return bitmap;
}

void CommMembers_AnnounceVanished(
    CommMembersWatch *watch, u32 bits, bool announcing, u32 players, CommMembersAnnounceFn announce, void *context)
{
    // A player new in a slot may go unannounced no more.
    watch->noticed &= ~(bits & ~watch->members);
    // Members 0b0111 and bits 0b0011 leave 0b0100. With announcing off this is 0, so lost ids
    // leave the members without a notice.
    const u32 vanished = announcing ? watch->members & ~bits & ~watch->noticed & ~1u : 0;
    u32 announced = 0;
    for (u32 id = 1; id < players && id < COMM_LINK_IDS; id++) {
        if ((vanished & 1u << id) != 0 && announce(id, context) != 0) {
            watch->noticed |= 1u << id;
            announced |= 1u << id;
        }
    }
    // If the notice for id 2 fails, its bit stays in members and the next call tries again.
    watch->members = bits | (vanished & ~announced);
}

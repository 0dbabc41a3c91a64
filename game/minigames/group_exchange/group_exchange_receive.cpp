// The receivers of command 130. Every kind checks its sender and payload
// here, before anything is stored or raised.
#include "game/minigames/group_exchange/group_exchange_link.h"
#include "game/minigames/group_exchange/group_gather.h"


#include <bit>
#include <cstring>

namespace {

// The leader always has link id 0, so comparing a sender or the own id with this decides the role.
constexpr u32 kLeader = 0;
constexpr u32 kPartySlots = 6;

// Null while no game has installed its receivers. Game() then returns null as well, so a non-null
// game in the switch below also proves that this pointer can be used.
const GroupExchangeGameCalls *sGameCalls;

// Assembles the value byte by byte, so neither alignment nor the host's byte order matters: bytes
// 34 12 (hex) give 0x1234.
u16 ReadU16(const u8 *p)
{
    return static_cast<u16>(p[0] | (p[1] << 8));
}

u32 ReadU32(const u8 *p)
{
    // Each byte is widened to u32 before its shift, since a top byte of 0x80 or more moved up 24
    // bits would not fit a signed int.
    return static_cast<u32>(p[0]) | (static_cast<u32>(p[1]) << 8) | (static_cast<u32>(p[2]) << 16)
        | (static_cast<u32>(p[3]) << 24);
}

GroupGather *Gather(const GroupExchangeLink *link)
{
    return link->args != nullptr ? link->args->gather : nullptr;
}

void *Game(const GroupExchangeLink *link)
{
    return link->args != nullptr && sGameCalls != nullptr ? link->args->game : nullptr;
}

// Kinds accepted from link id 0 alone. Those in neither this list nor ChildKind, such as the leave
// request or the offered slot, may come from anyone.
bool LeaderKind(u32 kind)
{
    switch (kind) {
    case GROUP_MSG_NEW_MEMBER:
    case GROUP_MSG_DISSOLVED:
    case GROUP_MSG_START:
    case GROUP_MSG_LEADER_BUSY:
    case GROUP_MSG_FLAGS:
    case GROUP_MSG_SPIN_STATE:
    case GROUP_MSG_SEAT_ASSIGN:
    case GROUP_MSG_PARTICIPANTS:
    case GROUP_MSG_FINAL_LAYOUT:
        return true;
    default:
        return false;
    }
}

bool ChildKind(u32 kind)
{
    return kind == GROUP_MSG_ARRIVED || kind == GROUP_MSG_CHILD_READY;
}

// Handles both directions of the same kind. A child's request is answered by the leader alone and
// ignored by the other children; the leader's answer reaches everyone and is sorted by its phase
// and linkId.
void OnLeaveRequest(GroupExchangeLink *link, u32 sender, const u8 *payload)
{
    GroupLeaveRequest request;
    std::memcpy(&request, payload, sizeof request);
    const u32 own = GroupExchange_LinkOps().ownId();
    if (sender != kLeader) {
        if (own != kLeader) {
            return;
        }
        GroupLeaveRequest reply = request;
        // The id is taken from the sender, not from the payload, so a child can only ask for
        // itself. Phase 1 skips the check below and is passed on with its answer byte unchanged.
        reply.linkId = static_cast<u8>(sender);
        reply.memberCount = static_cast<u8>(link->expectedMembers);
        if (request.phase == 0) {
            const u32 connected = GroupExchange_LinkOps().connectedCount();
            // Leaving is allowed only when four counts agree: expected members, connections,
            // profiles and bits in the connection bitmap. With 4 expected and 4 connected but only
            // 3 profiles, someone is still joining or going, and the answer is 0.
            const bool settled = link->expectedMembers == connected
                && link->expectedMembers == GroupExchangeLink_CountProfiles()
                && link->expectedMembers == static_cast<u32>(std::popcount(GroupExchange_LinkOps().connectedBitmap()));
            reply.answer = settled ? 1 : 0;
            if (settled) {
                link->leavingMask |= 1u << sender;
                // No one joins while one leaves.
                GroupExchange_LinkOps().setLimit(connected);
            }
        }
        GroupExchangeLink_Send(link, GROUP_MSG_LEAVE_REQUEST, &reply, sizeof reply);
        return;
    }
    // The leader's answer names a child: no seat past the five.
    if (request.linkId >= GROUP_EXCHANGE_MEMBERS) {
        return;
    }
    GroupGather *gather = Gather(link);
    if (request.phase == 0) {
        // Permission concerns just the child that asked; the others, and the leader receiving its
        // own answer, stop here.
        if (request.linkId != own) {
            return;
        }
        if (request.answer == 0) {
            if (gather != nullptr) {
                GroupGather_OnEvent(gather, GROUP_EVENT_LEAVE_REFUSED, request.linkId);
            }
        } else {
            link->permittedCount = request.memberCount;
            if (gather != nullptr) {
                GroupGather_OnEvent(gather, GROUP_EVENT_LEAVE_ALLOWED, request.linkId);
            }
        }
    } else if (request.phase == 1 && gather != nullptr) {
        // Phase 1 has no own-id test, so every player with a gathering screen hears of the
        // departure, the leaver included.
        GroupGather_OnEvent(gather, GROUP_EVENT_MEMBER_LEAVES, request.linkId);
    }
}

} // namespace

void GroupExchange_SetGameCalls(const GroupExchangeGameCalls *calls)
{
    sGameCalls = calls;
}

// Entry point for every typed message: the block is copied, its kind and sender are checked, and
// the switch then updates the link record or calls the gathering screen or the game. Events for a
// screen that is not attached are dropped, while flags and masks in the link record are kept
// regardless.
void GroupExchangeLink_OnMessage(u32 sender, u32 size, const void *data, void *context)
{
    auto *link = static_cast<GroupExchangeLink *>(context);
    // Fewer than four bytes cannot hold a kind.
    if (link == nullptr || data == nullptr || sender >= GROUP_EXCHANGE_MEMBERS || size < sizeof(u32)) {
        return;
    }
    // A short block reads as zeros behind its end.
    u8 bytes[GROUP_EXCHANGE_MESSAGE_SIZE] {};
    std::memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
    const u32 kind = ReadU32(bytes);
    const u8 *payload = bytes + 4;
    // A peer's unknown kind is dropped, not asserted on.
    if (kind >= GROUP_EXCHANGE_KINDS) {
        return;
    }
    if ((LeaderKind(kind) && sender != kLeader) || (ChildKind(kind) && sender == kLeader)) {
        return;
    }
    const u32 own = GroupExchange_LinkOps().ownId();
    GroupGather *gather = Gather(link);
    void *game = Game(link);
    switch (kind) {
    case GROUP_MSG_NEW_MEMBER:
        if (payload[0] < GROUP_EXCHANGE_MEMBERS && gather != nullptr) {
            GroupGather_OnMemberArrived(gather, payload[0]);
        }
        break;
    case GROUP_MSG_LEAVE_REQUEST:
        OnLeaveRequest(link, sender, payload);
        break;
    case GROUP_MSG_DISSOLVED:
        if (own != kLeader && gather != nullptr) {
            GroupGather_OnEvent(gather, GROUP_EVENT_DISSOLVED, sender);
        }
        break;
    case GROUP_MSG_ARRIVED:
        if (own == kLeader) {
            const u8 id = static_cast<u8>(sender);
            // The leader turns an arrival into an announcement to the whole group. Its own copy
            // comes back through this function as GROUP_MSG_NEW_MEMBER, so the leader's screen
            // learns of the member the same way as the others.
            GroupExchangeLink_Send(link, GROUP_MSG_NEW_MEMBER, &id, 1);
        }
        break;
    case GROUP_MSG_START:
        if (own != kLeader) {
            // Stored even without a gathering screen, so the start is not lost when no event can
            // be raised.
            link->startFlag = 1;
            if (gather != nullptr) {
                GroupGather_OnEvent(gather, GROUP_EVENT_START, sender);
            }
        }
        break;
    case GROUP_MSG_LEADER_BUSY:
        // Overwritten rather than combined, so a later message with 0 clears it.
        link->leaderBusy = payload[0];
        break;
    case GROUP_MSG_FLAGS:
        // Bits only accumulate: 1 followed by 4 leaves 5, and a message of 0 changes nothing.
        link->flagBits |= ReadU16(payload);
        break;
    case GROUP_MSG_CHILD_READY:
        // Sender 3 sets bit 3, value 8; a repeated message changes nothing, so duplicates are not
        // counted twice.
        link->readyMask |= static_cast<u16>(1u << sender);
        break;
    case GROUP_MSG_PLATE_PRESSED:
        if (game != nullptr && payload[0] != 0 && sGameCalls->pressed != nullptr) {
            sGameCalls->pressed(game, payload[0]);
        }
        break;
    case GROUP_MSG_SPIN_STATE:
        if (game != nullptr && own != kLeader && sGameCalls->spinState != nullptr) {
            sGameCalls->spinState(game, payload);
        }
        break;
    case GROUP_MSG_SEAT_ASSIGN: {
        // Bytes 0-1 hold the seat and bytes 2-3 the link id; both must be below five before the
        // game sees them.
        const u16 seat = ReadU16(payload);
        const u16 id = ReadU16(payload + 2);
        if (game != nullptr && seat < GROUP_EXCHANGE_MEMBERS && id < GROUP_EXCHANGE_MEMBERS
            && sGameCalls->seatAssign != nullptr) {
            sGameCalls->seatAssign(game, seat, id);
        }
        break;
    }
    case GROUP_MSG_PARTICIPANTS: {
        const u32 count = ReadU32(payload);
        if (game != nullptr && count >= 2 && count <= GROUP_EXCHANGE_MEMBERS && sGameCalls->participants != nullptr) {
            sGameCalls->participants(game, count);
        }
        break;
    }
    case GROUP_MSG_OFFERED_SLOT: {
        const u32 slot = ReadU32(payload);
        if (game != nullptr && slot < kPartySlots && sGameCalls->offeredSlot != nullptr) {
            // The player is identified by the sender, so the payload carries the slot alone.
            sGameCalls->offeredSlot(game, sender, slot);
        }
        break;
    }
    case GROUP_MSG_FINAL_LAYOUT:
        if (game != nullptr && sGameCalls->finalLayout != nullptr) {
            sGameCalls->finalLayout(game, payload);
        }
        break;
    case GROUP_MSG_DAMAGED_EGG:
        // Recorded per sender in the link record, not passed to the game, so it is kept even when
        // no game is attached.
        link->damagedMask |= static_cast<u16>(1u << sender);
        break;
    case GROUP_MSG_CHECK_PASSED:
        link->passedMask |= static_cast<u16>(1u << sender);
        break;
    default:
        // Kinds 1 and 6 are never sent.
        break;
    }
}

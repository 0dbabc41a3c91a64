/*
 * Plays the second player of a linked room by putting messages on the link seam. Commands from the
 * game reach Answer through the callback handed to battle_, and the blocks it returns are the
 * replies. Respond is the polled half: it remembers whether the present players have had this
 * figure's tile and whether the partner has left.
 */
#include "support/battle_room_partner.h"

#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link/comm_timing.h"
#include "game/link/room/comm_player.h"
#include "game/link/room/field_comm.h"

#include <algorithm>
#include <cstring>

namespace test {

BattleRoomPartner::BattleRoomPartner(u32 service, u16 x, u16 z, u8 direction)
    : battle_(service, [this](u32 command, const std::vector<u8> &data) { return Answer(command, data); }), x_(x),
      z_(z), direction_(direction)
{
    card_.assign(FIELD_COMM_CARD_SIZE, 0xC3);
    // As it went out from the other game: its live-time bits on.
    card_[4] = 0x3;
}

void BattleRoomPartner::Join(const std::vector<u16> &name, u16 trainerId, u8 key)
{
    LinkSeam &seam = battle_.Link();
    seam.Join(1);
    CommPlayerInfo info {};
    std::copy(name.begin(), name.end(), info.trainer.name);
    info.trainer.id = trainerId;
    info.trainer.gender = 1;
    info.owner = 1;
    std::memset(info.friendKey, key, sizeof info.friendKey);
    // Kept in a member because the send below goes by reference: info itself is gone once Join
    // returns.
    info_.assign(reinterpret_cast<const u8 *>(&info), reinterpret_cast<const u8 *>(&info) + COMM_INFO_SIZE);
    seam.PeerSendByRef(1, COMM_CMD_OWN_INFO, info_.data(), COMM_INFO_SIZE);
}

void BattleRoomPartner::Respond()
{
    LinkSeam &seam = battle_.Link();
    seam.Respond();
    // The partner's own players report its tile as they start.
    if (CommPlayer_GetMan() == nullptr) {
        // With no players there is nobody to tell, so the next set gets a fresh report.
        playersSeen_ = false;
    } else if (!playersSeen_) {
        u8 report[5];
        CommPlayer_EncodeReport(report, x_, z_, direction_, 0);
        // Set only when the send returns 1; otherwise the report is tried again on the next call.
        playersSeen_ = seam.PeerSend(1, COMM_CMD_PLAYER_POSITION, report, sizeof report) == 1;
    }
    // left_ limits the leaving to once, however many frames the state stays at EndWait.
    if (!left_ && CommState_Exists() != 0 && CommState_GetState() == CommStateId::EndWait) {
        seam.Leave(1);
        left_ = true;
    }
}

std::vector<std::vector<u8>> BattleRoomPartner::Sent(u32 command) const
{
    return BlocksOf(battle_.Blocks(), command);
}

std::vector<LinkBlock> BattleRoomPartner::Answer(u32 command, const std::vector<u8> &data)
{
    switch (command) {
    case COMM_CMD_PLAYER_SYNC_NO: return MeetAnnouncedSync(command, data);
    case COMM_CMD_ROOM_CARD: return { { COMM_CMD_ROOM_CARD, card_ } };
    case COMM_CMD_PLAYER_POSITION: {
        std::vector<u8> report(5);
        CommPlayer_EncodeReport(report.data(), x_, z_, direction_, 0);
        return { { COMM_CMD_PLAYER_POSITION, report } };
    }
    default: return {};
    }
}

} // namespace test

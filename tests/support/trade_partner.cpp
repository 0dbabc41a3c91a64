/*
 * Plays the far side of a two-player trade by reacting to the blocks the game sends. Link or
 * JoinReception first sends the partner's player info, then installs a reply callback on the seam
 * that passes game blocks to Answer. Answer and PlayMove read the public fields at that moment, so
 * a test may change them after linking. Scripted moves are used up from the front of the queue.
 */
#include "support/trade_partner.h"

#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_info.h"
#include "game/link/comm_system.h"
#include "game/link/comm_timing.h"

#include <cstring>

namespace test {

namespace {

// Copies the record's bytes as they lie in memory, padding included, so Record has to be a plain,
// trivially copyable struct.
template <typename Record>
std::vector<u8> Bytes(const Record &record)
{
    const auto *bytes = reinterpret_cast<const u8 *>(&record);
    return std::vector<u8>(bytes, bytes + sizeof record);
}

} // namespace

TradeContact MakeTradeContact(const std::vector<u16> &name, u32 trainerId)
{
    TradeContact contact {};
    // Shorter names are padded with 0xFFFF and longer ones cut: two codes leave six 0xFFFF, while
    // eight or more leave no end code among the eight.
    for (u32 i = 0; i < 8; i++) {
        contact.name[i] = i < name.size() ? name[i] : 0xFFFF;
    }
    contact.trainerId = trainerId;
    contact.language = 2;
    contact.gameVersion = 10;
    for (u32 &id : contact.metIds) {
        id = 0;
    }
    return contact;
}

TradePartner::TradePartner()
    : seam_(std::make_unique<LinkSeam>(0, 1))
{
    Party_Init(&party);
}

TradePartner::~TradePartner()
{
    // The players' infos live on the link's heap, which the seam ends.
    CommInfo_Delete();
    seam_.reset();
}

bool TradePartner::Link(SaveData *save, const std::vector<u16> &name, u32 trainerId)
{
    Comm_ClearCommandError();
    seam_->Start();
    Comm_RequestRelayMode();
    seam_->Frames(3);
    CommInfo_Init(save, nullptr);
    CommPlayerInfo info {};
    // The loop runs one past TRAINER_NAME_LENGTH, so a name of up to that many codes keeps a
    // closing 0xFFFF.
    for (u32 i = 0; i <= TRAINER_NAME_LENGTH; i++) {
        info.trainer.name[i] = i < name.size() ? name[i] : 0xFFFF;
    }
    info.trainer.id = trainerId;
    info.trainer.gender = 1;
    std::memset(info.friendKey, friendKeyByte, sizeof info.friendKey);
    // A failed send returns before the reply callback is installed, so the partner then answers
    // nothing.
    if (seam_->PeerSend(1, COMM_CMD_OWN_INFO, &info, COMM_INFO_SIZE) != 1) {
        return false;
    }
    seam_->Frames(4);
    // A contact the test filled beforehand is kept; a first name code of 0 counts as not filled.
    if (contact.name[0] == 0) {
        contact = MakeTradeContact(name, trainerId);
    }
    seam_->SetTakeServices(true);
    // The callback holds `this`, which is valid only while this object lives at the same address.
    seam_->SetReply([this](u32 command, const std::vector<u8> &data) { return Answer(command, data); });
    return CommInfo_GetPlayerProfile(1) != nullptr && Comm_GetConnectedCount() == 2;
}

std::vector<std::vector<u8>> TradePartner::Sent(u32 command) const
{
    return BlocksOf(seam_->Received(), command);
}

void TradePartner::Send(u32 command, const std::vector<u8> &data)
{
    seam_->PeerSend(1, command, data.data(), static_cast<u32>(data.size()));
}

void TradePartner::PlayMove(std::vector<LinkBlock> &blocks)
{
    if (moves.empty()) {
        return;
    }
    // Copied, since pop_front destroys the element a reference would point to. A move with neither
    // byte set still uses up its turn.
    const TradeMove move = moves.front();
    moves.pop_front();
    if (move.cursor) {
        blocks.push_back({ TRADE_CMD_CURSOR, { *move.cursor } });
    }
    if (move.decision) {
        blocks.push_back({ TRADE_CMD_DECISION, { *move.decision } });
    }
}

void TradePartner::JoinReception(const std::vector<u16> &name, u32 trainerId)
{
    seam_->Join(1);
    CommPlayerInfo info {};
    for (u32 i = 0; i <= TRAINER_NAME_LENGTH; i++) {
        info.trainer.name[i] = i < name.size() ? name[i] : 0xFFFF;
    }
    info.trainer.id = trainerId;
    info.trainer.gender = 1;
    info.owner = 1;
    std::memset(info.friendKey, friendKeyByte, sizeof info.friendKey);
    seam_->PeerSend(1, COMM_CMD_OWN_INFO, &info, COMM_INFO_SIZE);
    if (contact.name[0] == 0) {
        contact = MakeTradeContact(name, trainerId);
    }
    seam_->SetTakeServices(true);
    seam_->SetReply([this](u32 command, const std::vector<u8> &data) {
        // The parent's start sync is announced with its number; the
        // partner reaches it at once.
        std::vector<LinkBlock> sync = MeetAnnouncedSync(command, data);
        // When the announced sync gives blocks, Answer is not asked, so silent and unreachedSyncs
        // have no effect on that reply.
        return sync.empty() ? Answer(command, data) : sync;
    });
}

std::vector<LinkBlock> TradePartner::Answer(u32 command, const std::vector<u8> &data)
{
    std::vector<LinkBlock> blocks;
    if (silent) {
        return blocks;
    }
    switch (command) {
    case COMM_CMD_SYNC_NO:
        // The other screen reaches every point the game starts.
        if (data.empty() || unreachedSyncs.count(data[0]) == 0) {
            // Echoes the payload unchanged. An empty payload is echoed too, as it has no number to
            // look up in unreachedSyncs.
            blocks.push_back({ COMM_CMD_SYNC_NO, data });
        }
        break;
    case COMM_CMD_SYNC_REACHED:
        // The child's party goes out once both passed sync point 81.
        if (!data.empty() && data[0] == TRADE_SYNC_PARTIES && answerParty) {
            blocks.push_back({ TRADE_CMD_PARTY, Bytes(party) });
        }
        break;
    case TRADE_CMD_PARTY:
        blocks.push_back({ TRADE_CMD_PARTIES_IN, { 0 } });
        break;
    case TRADE_CMD_CONTACT:
        blocks.push_back({ TRADE_CMD_CONTACT, Bytes(contact) });
        break;
    case TRADE_CMD_VOICE:
        // The voice goes in ahead of the first move, so one reply can hold voice, cursor and
        // decision in that order.
        blocks.push_back({ TRADE_CMD_VOICE, voice });
        PlayMove(blocks);
        break;
    case TRADE_CMD_RIBBONS:
        blocks.push_back({ TRADE_CMD_RIBBONS, ribbons });
        break;
    case TRADE_CMD_DECISION:
        PlayMove(blocks);
        break;
    default:
        break;
    }
    return blocks;
}

} // namespace test

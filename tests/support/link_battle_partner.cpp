#include "support/link_battle_partner.h"

#include "game/battle/battle_comm.h"
#include "game/battle/battle_setup_access.h"
#include "game/data/blocks/link_records.h"
#include "game/data/storage/party.h"
#include "game/data/trainers/trainer_data.h"
#include "game/link/comm_command.h"
#include "game/link/comm_session.h"
#include "game/system/records/trainer_info.h"
#include "support/creature_builder.h"
#include "support/message_bank_builder.h"

#include <cstring>

namespace test {

namespace {

constexpr u32 kSyncCommand = 17;
constexpr u16 kRivalName[8] = { 0x012C, 0x0133, 0x0140, 0x012B, 0x0136, 0xFFFF, 0, 0 };
constexpr u32 kRivalId = 0x0102'0304;
const char *const kFourNames[4] = { "ANNE", "RIVAL", "MAYA", "TOBI" };
constexpr u32 kFourClasses[4] = { 5, 5, 5, 3 };

void CopyName(u16 *out, u32 netId)
{
    const Codes name = GameText(kFourNames[netId & 3]);
    for (size_t i = 0; i < 8; i++) {
        out[i] = i < name.size() ? name[i] : 0;
    }
}

} // namespace

LinkBattlePartner::LinkBattlePartner(u32 ownNetId, u32 players) : players_(players), link_(ownNetId, players)
{
    link_.SetReply([this](u32 command, const std::vector<u8> &data) { return Answer(command, data); });
    if (players_ > 2) {
        answered_ = {};
        for (u32 id : link_.PlayedNetIds()) {
            answered_.insert(id);
        }
    }
}

void LinkBattlePartner::SendProfiles(u8 gameVersion)
{
    for (u32 id : link_.PlayedNetIds()) {
        const std::vector<u8> trainer = players_ > 2 ? TrainerInfoBlockOf(id) : TrainerInfoBlock();
        CommSessionInfo info {};
        std::memcpy(&info.trainer, trainer.data(), sizeof info.trainer);
        info.trainer.gameVersion = gameVersion;
        Comm_ReceiveCommand(id, COMM_CMD_PLAYER_INFO, &info, sizeof info);
    }
}

std::vector<u8> LinkBattlePartner::TrainerInfoBlockOf(u32 netId)
{
    std::vector<u8> block = TrainerInfoBlock();
    auto *info = reinterpret_cast<TrainerInfo *>(block.data());
    CopyName(info->name, netId);
    info->id = kRivalId + netId;
    return block;
}

std::vector<u8> LinkBattlePartner::TrainerRecordBlockOf(u32 netId)
{
    std::vector<u8> record = TrainerRecordBlock();
    auto *data = reinterpret_cast<TrainerDataRecord *>(record.data());
    data->trainerClass = static_cast<u8>(TrainerClassOf(netId));
    u16 name[8];
    CopyName(name, netId);
    std::memcpy(record.data() + sizeof(TrainerDataRecord), name, sizeof name);
    return record;
}

std::vector<u8> LinkBattlePartner::LinkRecordBlockOf(u32 netId)
{
    std::vector<u8> record = LinkRecordBlock();
    u16 name[8];
    CopyName(name, netId);
    std::memcpy(record.data(), name, sizeof name);
    const u32 id = kRivalId + netId;
    std::memcpy(record.data() + LINK_RECORD_ID, &id, sizeof id);
    return record;
}

u32 LinkBattlePartner::TrainerClassOf(u32 netId)
{
    return kFourClasses[netId & 3];
}

std::vector<u8> LinkBattlePartner::StartUpBlock(u32 command, u32 netId) const
{
    const bool four = players_ > 2;
    switch (command) {
    // Of four players a lower word than the game's: the game runs the
    // engine whatever its id.
    case BATTLE_COMM_VALUE: return { static_cast<u8>(four ? 0x3F : 0x40), 0x01, 0, 0 };
    case BATTLE_COMM_TRAINER_INFO: return four ? TrainerInfoBlockOf(netId) : TrainerInfoBlock();
    case BATTLE_COMM_TRAINER_RECORD: return four ? TrainerRecordBlockOf(netId) : TrainerRecordBlock();
    case BATTLE_COMM_PARTY: return PartyBlock(four ? 24 + netId : 25);
    case BATTLE_COMM_VOICE: return std::vector<u8>(BATTLE_COMM_VOICE_SIZE, 0x11);
    case BATTLE_COMM_LINK_RECORD: return four ? LinkRecordBlockOf(netId) : LinkRecordBlock();
    default: return {};
    }
}

void LinkBattlePartner::ReleaseSync(u32 point)
{
    held_.erase(point);
    const u8 bytes[2] = { static_cast<u8>(point), static_cast<u8>(point >> 8) };
    for (u32 id : link_.PlayedNetIds()) {
        Comm_ReceiveCommand(id, kSyncCommand, bytes, sizeof bytes);
    }
}

std::vector<u32> LinkBattlePartner::Commands() const
{
    std::vector<u32> commands;
    for (const LinkBlock &block : link_.Received()) {
        commands.push_back(block.command);
    }
    return commands;
}

std::vector<u32> LinkBattlePartner::SyncPoints() const
{
    std::vector<u32> points;
    for (const LinkBlock &block : link_.Received()) {
        if (block.command == kSyncCommand && block.data.size() >= 2) {
            points.push_back(block.data[0] | (block.data[1] << 8));
        }
    }
    return points;
}

std::vector<u8> LinkBattlePartner::TrainerInfoBlock()
{
    TrainerInfo info {};
    std::memcpy(info.name, kRivalName, sizeof kRivalName);
    info.id = kRivalId;
    info.gender = 1;
    info.language = 2;
    info.gameVersion = 11;
    const auto *bytes = reinterpret_cast<const u8 *>(&info);
    return { bytes, bytes + sizeof info };
}

std::vector<u8> LinkBattlePartner::TrainerRecordBlock()
{
    std::vector<u8> record(BATTLE_TRAINER_RECORD_SIZE, 0);
    TrainerDataRecord data {};
    data.trainerClass = 5;
    data.partySize = 1;
    std::memcpy(record.data(), &data, sizeof data);
    std::memcpy(record.data() + sizeof data, kRivalName, sizeof kRivalName);
    return record;
}

std::vector<u8> LinkBattlePartner::PartyBlock(u32 species)
{
    Party party {};
    party.capacity = PARTY_CAPACITY;
    party.count = 1;
    party.creatures[0] = MakeCreature({ .species = species });
    const auto *bytes = reinterpret_cast<const u8 *>(&party);
    return { bytes, bytes + sizeof party };
}

std::vector<u8> LinkBattlePartner::LinkRecordBlock()
{
    std::vector<u8> record(BATTLE_COMM_LINK_RECORD_SIZE, 0);
    std::memcpy(record.data(), kRivalName, sizeof kRivalName);
    std::memcpy(record.data() + LINK_RECORD_ID, &kRivalId, sizeof kRivalId);
    record[LINK_RECORD_GENDER] = 1;
    return record;
}

std::vector<LinkBlock> LinkBattlePartner::Answer(u32 command, const std::vector<u8> &data)
{
    std::vector<LinkBlock> blocks;
    if (withheld_.count(command) != 0) {
        return blocks;
    }
    switch (command) {
    case kSyncCommand: {
        const u32 point = data.size() >= 2 ? data[0] | (data[1] << 8) : 0;
        if (data.size() < 2 || held_.count(point) != 0) {
            return blocks;
        }
        for (u32 id : link_.PlayedNetIds()) {
            blocks.push_back({ command, data, id });
        }
        // The parent's blocks for slots 1 and 3 follow its points 57-60.
        if (link_.PartnerNetId() == 0 && players_ == 2 && point >= BATTLE_SYNC_PARTNER_RECORD_1
            && point <= BATTLE_SYNC_PARTNER_PARTY_3) {
            const u32 n = point - BATTLE_SYNC_PARTNER_RECORD_1;
            blocks.push_back({ BATTLE_COMM_PARTNER_RECORD_1 + n, n < 2 ? TrainerRecordBlock() : PartyBlock(30 + n) });
        }
        return blocks;
    }
    case BATTLE_COMM_DISPLAY: return AnswerDisplay(data);
    case BATTLE_COMM_VALUE:
    case BATTLE_COMM_TRAINER_INFO:
    case BATTLE_COMM_TRAINER_RECORD:
    case BATTLE_COMM_PARTY:
    case BATTLE_COMM_VOICE:
    case BATTLE_COMM_LINK_RECORD:
        for (u32 id : link_.PlayedNetIds()) {
            blocks.push_back({ command, StartUpBlock(command, id), id });
            if (twice_) {
                blocks.push_back(blocks.back());
            }
        }
        return blocks;
    default: return blocks;
    }
}

// A display command on the partner's machine: its display of that battler
// answers a request for its own battlers, then acknowledges as its link id.
std::vector<LinkBlock> LinkBattlePartner::AnswerDisplay(const std::vector<u8> &data)
{
    std::vector<LinkBlock> blocks;
    if (data.size() < 5 || data[0] != 1 || !acknowledging_) {
        return blocks;
    }
    const u8 battler = data[1];
    const u8 command = data[4];
    displayCommands_.push_back({ battler, command });
    const u32 answer = Request(command);
    if (answer != 0 && answered_.count(battler) != 0) {
        // Of four players each battler is its own machine's.
        const u32 from = players_ > 2 ? battler : link_.PartnerNetId();
        blocks.push_back({ BATTLE_COMM_DISPLAY,
            { 0, battler, 4, 0, static_cast<u8>(answer), static_cast<u8>(answer >> 8), 0, 0 }, from });
    }
    for (u32 id : link_.PlayedNetIds()) {
        blocks.push_back({ BATTLE_COMM_DISPLAY, { 2, battler, 4, 0, command, static_cast<u8>(id), 0, 0 }, id });
    }
    return blocks;
}

// The partner's player fights with its first move at the game's battler
// 0, takes no item, sends in its second creature, says yes, and keeps its
// moves.
u32 LinkBattlePartner::Request(u32 command)
{
    switch (command) {
    case 14:
    case 15:
    case 16:
    case 19:
    case 37: return 1;
    case 17:
    case 43: return 255;
    case 18: return 2;
    default: return 0;
    }
}

} // namespace test

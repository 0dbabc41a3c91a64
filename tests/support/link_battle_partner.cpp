/*
 * Plays the other machines of a link battle inside the test. The seam calls Answer with what the
 * game sent, and the blocks it returns go back as those machines' replies; AnswerBattle sorts the
 * commands into start-up blocks, sync points and display commands. Settings made by the test (held
 * points, withheld commands, answered battlers) steer the replies, while ReleaseSync, Send and
 * SendProfiles send on their own. The two-player blocks are the base, and the functions ending in
 * Of put one id's name and number over them.
 */
#include "support/link_battle_partner.h"

#include "game/battle/battle_comm.h"
#include "game/battle/battle_setup_access.h"
#include "game/data/blocks/link_records.h"
#include "game/data/creature/creature_init.h"
#include "game/data/storage/party.h"
#include "game/data/trainers/trainer_data.h"
#include "game/link/comm_command.h"
#include "game/link/comm.h"
#include "game/link/comm_info.h"
#include "game/link/comm_system.h"
#include "game/link/comm_timing.h"
#include "game/system/records/trainer_info.h"
#include "support/creature_builder.h"
#include "support/message_bank_builder.h"

#include <cstddef>
#include <cstring>
#include <utility>

namespace test {

namespace {

constexpr u16 kRivalName[8] = { 0x012C, 0x0133, 0x0140, 0x012B, 0x0136, 0xFFFF, 0, 0 };
constexpr u32 kRivalId = 0x0102'0304;
const char *const kFourNames[4] = { "ANNE", "RIVAL", "MAYA", "TOBI" };
constexpr u32 kFourClasses[4] = { 5, 5, 5, 3 };

// Writes all eight codes, with zeros after the end of the name, and cuts a longer name. The mask
// keeps the table index within 0-3.
void CopyName(u16 *out, u32 netId)
{
    const Codes name = GameText(kFourNames[netId & 3]);
    for (size_t i = 0; i < 8; i++) {
        out[i] = i < name.size() ? name[i] : 0;
    }
}

// The partner made last. A destructor sets it to null, not back to an earlier partner.
LinkBattlePartner *sCurrent = nullptr;

// The link's service of the player count: 4 of a battle two a side.
u32 ServiceOf(u32 players)
{
    return players > 2 ? 4 : 1;
}

} // namespace

// The player count becomes 2 or 4, so 3 counts as 4. The reply is set only after the frames that
// bring the link into relay mode, so Answer sees none of that traffic.
LinkBattlePartner::LinkBattlePartner(u32 ownNetId, u32 players, u32 service)
    : ownNetId_(ownNetId), players_(players > 2 ? 4 : 2), seam_(ownNetId, service != 0 ? service : ServiceOf(players))
{
    sCurrent = this;
    Comm_ClearCommandError();
    seam_.Start();
    // With two players on a link of four, ids 2 and 3 leave here.
    for (u32 id = players_; id < seam_.Players(); id++) {
        seam_.Leave(id);
    }
    // A link battle's machines relay: each sees every machine's display
    // commands, its own too.
    Comm_RequestRelayMode();
    // The limit of 30 frames keeps a link that does not reach relay mode from looping forever.
    for (u32 i = 0; i < 30 && Comm_IsRelayMode() == 0; i++) {
        seam_.Frame();
    }
    seam_.Frames(2);
    seam_.SetTakeServices(true);
    seam_.SetReply([this](u32 command, const std::vector<u8> &data) { return Answer(command, data); });
    if (players_ > 2) {
        // Of four players a battler's number is its machine's link id, so the default of battler 1
        // gives way to the played ids: 0, 2 and 3 when the game is id 1.
        answered_ = {};
        for (u32 id : PlayedIds()) {
            answered_.insert(id);
        }
    }
}

// Own id 0 of two players makes PlayedIds give just id 1, so the battle's answers all come from
// that child.
LinkBattlePartner::LinkBattlePartner(u32 service, LinkSeam::Reply more)
    : ownNetId_(0), players_(2), seam_(0, service), more_(std::move(more))
{
    sCurrent = this;
    seam_.SetTakeServices(true);
    seam_.SetReply([this](u32 command, const std::vector<u8> &data) { return Answer(command, data); });
}

LinkBattlePartner::~LinkBattlePartner()
{
    // The infos live on the link's heap, which the seam ends.
    if (madeInfos_) {
        // Done only when SendProfiles made the infos itself; infos that existed before are left
        // alone.
        CommInfo_Delete();
    }
    sCurrent = nullptr;
}

LinkBattlePartner *LinkBattlePartner::Current()
{
    return sCurrent;
}

std::vector<u32> LinkBattlePartner::PlayedIds() const
{
    std::vector<u32> ids;
    for (u32 id = 0; id < players_; id++) {
        if (id != ownNetId_) {
            ids.push_back(id);
        }
    }
    return ids;
}

// Sends the infos, then runs the link until the game holds a profile of each played id, or for 30
// frames at most.
void LinkBattlePartner::SendProfiles(u8 gameVersion)
{
    if (CommInfo_Exists() == 0) {
        CommInfo_Init(nullptr, nullptr);
        madeInfos_ = true;
    }
    for (u32 id : PlayedIds()) {
        const std::vector<u8> trainer = players_ > 2 ? TrainerInfoBlockOf(id) : TrainerInfoBlock();
        // The seam gets a pointer to these bytes. A deque leaves its earlier elements in place as
        // it grows, so later sends do not disturb the ones before.
        std::vector<u8> &info = sent_.emplace_back(COMM_INFO_SIZE, 0);
        std::memcpy(info.data() + offsetof(CommPlayerInfo, trainer), trainer.data(), sizeof(TrainerInfo));
        // Replaces the version 11 that TrainerInfoBlock wrote. The offset is that of the trainer
        // info in the player info plus the field's own.
        info[offsetof(CommPlayerInfo, trainer) + offsetof(TrainerInfo, gameVersion)] = gameVersion;
        info[offsetof(CommPlayerInfo, owner)] = static_cast<u8>(id);
        // A child's info goes to the parent; the parent relays each.
        if (ownNetId_ == 0) {
            seam_.PeerSendByRef(id, COMM_CMD_OWN_INFO, info.data(), COMM_INFO_SIZE);
        } else {
            seam_.PeerBroadcastByRef(COMM_CMD_RELAYED_INFO, info.data(), COMM_INFO_SIZE);
        }
    }
    // The check comes before the frame, so profiles that are already there cost no frame.
    for (u32 i = 0; i < 30; i++) {
        bool all = true;
        for (u32 id : PlayedIds()) {
            all = all && CommInfo_GetPlayerProfile(id) != nullptr;
        }
        if (all) {
            break;
        }
        seam_.Frame();
    }
}

// The data is copied first because it is sent by reference: the caller's vector may be gone when
// the link reads it.
void LinkBattlePartner::Send(u32 netId, u32 command, const std::vector<u8> &data)
{
    std::vector<u8> &bytes = sent_.emplace_back(data);
    seam_.PeerSendByRef(netId, command, bytes.data(), static_cast<u32>(bytes.size()));
}

// The name and id replace those of the two-player block, and the other fields stay. Id 2 gets
// 0x01020304 + 2 = 0x01020306.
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

// Gives an empty block for a command that is not a start-up one. The value is stored low byte
// first: 0x40, 0x01 is 320 and 0x3F, 0x01 is 319.
std::vector<u8> LinkBattlePartner::StartUpBlock(u32 command, u32 netId) const
{
    const bool four = players_ > 2;
    switch (command) {
    // Of four players a lower word than the game's: the game runs the
    // engine whatever its id.
    case BATTLE_COMM_VALUE: return { static_cast<u8>(four ? 0x3F : 0x40), 0x01, 0, 0 };
    case BATTLE_COMM_TRAINER_INFO: return four ? TrainerInfoBlockOf(netId) : TrainerInfoBlock();
    case BATTLE_COMM_TRAINER_RECORD: return four ? TrainerRecordBlockOf(netId) : TrainerRecordBlock();
    case BATTLE_COMM_PARTY:
        // A level of 0 means that SendCreature set nothing, and the bare party of kind 25 is sent.
        if (!four && level_ != 0) {
            return LeveledPartyBlock(species_, level_);
        }
        return PartyBlock(four ? 24 + netId : 25);
    case BATTLE_COMM_VOICE: return std::vector<u8>(BATTLE_COMM_VOICE_SIZE, 0x11);
    case BATTLE_COMM_LINK_RECORD: return four ? LinkRecordBlockOf(netId) : LinkRecordBlock();
    default: return {};
    }
}

// Lifts the hold and sends what AnswerSync kept back. Played children report the point at once,
// wherever the game is. A played parent speaks only if the game's last point is this one;
// otherwise AnswerSync replies when the game arrives. The start value 0x100 equals no byte, so
// nothing goes out before the game's first point.
void LinkBattlePartner::ReleaseSync(u32 point)
{
    held_.erase(point & 0xFF);
    const u8 byte = static_cast<u8>(point);
    if (ownNetId_ == 0) {
        for (u32 id : PlayedIds()) {
            seam_.PeerSend(id, COMM_CMD_SYNC_NO, &byte, 1);
        }
    } else if (gamePoint_ == byte) {
        seam_.PeerBroadcast(COMM_CMD_SYNC_REACHED, &byte, 1);
    }
}

// Leaves out the blocks with ids below the first feature command, which belong to the link itself,
// such as the sync points.
std::vector<LinkBlock> LinkBattlePartner::Blocks() const
{
    std::vector<LinkBlock> blocks;
    for (const LinkBlock &block : seam_.Received()) {
        if (block.command >= COMM_FIRST_TABLE_ID) {
            blocks.push_back(block);
        }
    }
    return blocks;
}

std::vector<u32> LinkBattlePartner::Commands() const
{
    std::vector<u32> commands;
    for (const LinkBlock &block : Blocks()) {
        commands.push_back(block.command);
    }
    return commands;
}

// A sync block counts only with exactly one byte of data, the point.
std::vector<u32> LinkBattlePartner::SyncPoints() const
{
    std::vector<u32> points;
    for (const LinkBlock &block : seam_.Received()) {
        if (block.command == COMM_CMD_SYNC_NO && block.data.size() == 1) {
            points.push_back(block.data[0]);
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

// The name lies directly behind the struct in a zeroed record. TrainerRecordBlockOf writes over
// the same places, so the two must change together.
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

std::vector<u8> LinkBattlePartner::LeveledPartyBlock(u32 species, u32 level)
{
    Party party {};
    party.capacity = PARTY_CAPACITY;
    party.count = 1;
    // The owner id is the one in TrainerInfoBlock, so the creature and the trainer info agree.
    Creature_Init(&party.creatures[0], species, level, 10, 1, 0x12345678, CREATURE_OWNER_ID_GIVEN, kRivalId);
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

// The extra reply is asked about every command, even one that AnswerBattle withholds.
std::vector<LinkBlock> LinkBattlePartner::Answer(u32 command, const std::vector<u8> &data)
{
    std::vector<LinkBlock> blocks = AnswerBattle(command, data);
    if (more_) {
        for (LinkBlock &block : more_(command, data)) {
            blocks.push_back(std::move(block));
        }
    }
    return blocks;
}

std::vector<LinkBlock> LinkBattlePartner::AnswerBattle(u32 command, const std::vector<u8> &data)
{
    std::vector<LinkBlock> blocks;
    // Tested before the command is looked at, so a withheld sync or display command is neither
    // answered nor noted in gamePoint_ or displayCommands_.
    if (withheld_.count(command) != 0) {
        return blocks;
    }
    switch (command) {
    case COMM_CMD_SYNC_NO: return data.size() == 1 ? AnswerSync(data[0]) : blocks;
    case BATTLE_COMM_DISPLAY: return AnswerDisplay(data);
    case BATTLE_COMM_VALUE:
    case BATTLE_COMM_TRAINER_INFO:
    case BATTLE_COMM_TRAINER_RECORD:
    case BATTLE_COMM_PARTY:
    case BATTLE_COMM_VOICE:
    case BATTLE_COMM_LINK_RECORD:
        for (u32 id : PlayedIds()) {
            blocks.push_back({ command, StartUpBlock(command, id), id });
            if (twice_) {
                // Copies the block just added, so both come from the same id, one right after the
                // other.
                blocks.push_back(blocks.back());
            }
        }
        return blocks;
    default: return blocks;
    }
}

// The game came to a point: a played child reports the same point to the
// game, a played parent (its children there too) says all reached it.
std::vector<LinkBlock> LinkBattlePartner::AnswerSync(u32 point)
{
    std::vector<LinkBlock> blocks;
    // Noted before the hold is tested, so that ReleaseSync can tell that the game already waits at
    // this point.
    gamePoint_ = point;
    if (held_.count(point) != 0) {
        return blocks;
    }
    const u8 byte = static_cast<u8>(point);
    if (ownNetId_ == 0) {
        for (u32 id : PlayedIds()) {
            blocks.push_back({ COMM_CMD_SYNC_NO, { byte }, id });
        }
    } else {
        blocks.push_back({ COMM_CMD_SYNC_REACHED, { byte }, 0 });
    }
    // The parent's blocks for slots 1 and 3 follow its points 57-60.
    if (ownNetId_ != 0 && players_ == 2 && point >= BATTLE_SYNC_PARTNER_RECORD_1 && point <= BATTLE_SYNC_PARTNER_PARTY_3) {
        // n runs from 0 to 3. Points 0 and 1 bring trainer records, 2 and 3 bring parties of kinds
        // 32 and 33.
        const u32 n = point - BATTLE_SYNC_PARTNER_RECORD_1;
        blocks.push_back({ BATTLE_COMM_PARTNER_RECORD_1 + n, n < 2 ? TrainerRecordBlock() : PartyBlock(30 + n), 0 });
    }
    return blocks;
}

// A display command on the partner's machine: its display of that battler
// answers a request for its own battlers, then acknowledges as its link id.
std::vector<LinkBlock> LinkBattlePartner::AnswerDisplay(const std::vector<u8> &data)
{
    std::vector<LinkBlock> blocks;
    // The command is at index 4, so five bytes are needed. Only kind 1 goes on; the kinds 0 and 2
    // that this function itself sends are passed over. With acknowledging off the command is not
    // recorded either.
    if (data.size() < 5 || data[0] != 1 || !acknowledging_) {
        return blocks;
    }
    const u8 battler = data[1];
    const u8 command = data[4];
    displayCommands_.push_back({ battler, command });
    const u32 answer = Request(command);
    // An answer of 0 means that the command asks for nothing, and then only the acknowledgements
    // go out.
    if (answer != 0 && answered_.count(battler) != 0) {
        // Of four players each battler is its own machine's.
        const u32 from = players_ > 2 ? battler : seam_.PartnerId();
        blocks.push_back({ BATTLE_COMM_DISPLAY,
            { 0, battler, 4, 0, static_cast<u8>(answer), static_cast<u8>(answer >> 8), 0, 0 }, from });
    }
    // Every played id acknowledges, whichever battler is meant: three blocks for one command of
    // four players.
    for (u32 id : PlayedIds()) {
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
    // No request may be answered with 0, since AnswerDisplay takes it as no answer.
    default: return 0;
    }
}

} // namespace test

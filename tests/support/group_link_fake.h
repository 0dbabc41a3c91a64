#pragma once
// A fake link for the group exchange's tests: the own id, the connected
// players and their profiles, what was sent, the limit, the beacon and the
// sync points, installed as the group's link operations while it lives.
// Messages sent may be delivered back to a link record as the link would
// (every player receives its own). Header only: the program links the
// group exchange.
#include "game/minigames/group_exchange/group_exchange_link.h"
#include "game/system/records/trainer_info.h"

#include <cstring>

#include <set>
#include <vector>

namespace test {

struct SentCommand {
    u32 command;
    std::vector<u8> bytes;
};

class GroupLinkFake {
public:
    GroupLinkFake();
    ~GroupLinkFake();
    GroupLinkFake(const GroupLinkFake &) = delete;
    GroupLinkFake &operator=(const GroupLinkFake &) = delete;

    // Ids 0..count-1 connected with profiles (ids in noProfile connected
    // without one).
    void SetMembers(u32 count, std::set<u32> noProfile = {});
    void SetProfile(u32 id, bool present);
    // Sent kind-2..17 messages of command 130, in order.
    std::vector<GroupExchangeMessage> Messages() const;
    std::vector<GroupExchangeMessage> MessagesOfKind(u32 kind) const;
    // Delivers every message sent since the last call to the record, as
    // from the own id.
    void Loop(GroupExchangeLink *link);

    u32 own = 0;
    u32 connected = 1;
    u32 bitmap = 1;
    bool leaderConnected = true;
    bool sendOk = true;
    TrainerInfo profiles[GROUP_EXCHANGE_MEMBERS] {};
    bool hasProfile[GROUP_EXCHANGE_MEMBERS] {};
    std::vector<u32> limits;
    std::vector<u32> beacons;
    std::vector<SentCommand> sent;
    std::vector<u32> syncsStarted;
    std::set<u32> syncsReached;
    std::vector<std::pair<u32, u32>> errorChecks;
    size_t looped = 0;
};



namespace group_link_fake_detail {

inline GroupLinkFake *sFake;

inline u32 OwnId() { return sFake->own; }
inline u32 Connected() { return sFake->connected; }
inline u32 Bitmap() { return sFake->bitmap; }
inline u32 IsConnected(u32 id) { return id == 0 ? (sFake->leaderConnected ? 1 : 0) : ((sFake->bitmap >> id) & 1); }
inline const TrainerInfo *Profile(u32 id)
{
    return id < GROUP_EXCHANGE_MEMBERS && sFake->hasProfile[id] ? &sFake->profiles[id] : nullptr;
}
inline void SetLimit(u32 limit) { sFake->limits.push_back(limit); }
inline void SetBeacon(u32 activity) { sFake->beacons.push_back(activity); }
inline u32 Send(u32 command, const void *data, u32 size)
{
    if (!sFake->sendOk) {
        return 0;
    }
    const auto *bytes = static_cast<const u8 *>(data);
    sFake->sent.push_back({ command, std::vector<u8>(bytes, bytes + size) });
    return 1;
}
inline void StartSync(u32 point) { sFake->syncsStarted.push_back(point); }
inline u32 SyncReached(u32 point) { return sFake->syncsReached.count(point) != 0 ? 1 : 0; }
inline void ErrorCheck(u32 on, u32 autoCheck) { sFake->errorChecks.emplace_back(on, autoCheck); }

inline const GroupExchangeLinkOps kOps = { OwnId, Connected, Bitmap, IsConnected, Profile, SetLimit, SetBeacon, Send,
    StartSync, SyncReached, ErrorCheck };

} // namespace group_link_fake_detail


inline GroupLinkFake::GroupLinkFake()
{
    group_link_fake_detail::sFake = this;
    for (u32 id = 0; id < GROUP_EXCHANGE_MEMBERS; id++) {
        profiles[id].name[0] = static_cast<u16>(0x2B + id);
        profiles[id].name[1] = 0xFFFF;
        profiles[id].id = 10000 + id;
        profiles[id].gender = static_cast<u8>(id & 1);
    }
    GroupExchange_SetLinkOps(&group_link_fake_detail::kOps);
}

inline GroupLinkFake::~GroupLinkFake()
{
    GroupExchange_SetLinkOps(nullptr);
    group_link_fake_detail::sFake = nullptr;
}

inline void GroupLinkFake::SetMembers(u32 count, std::set<u32> noProfile)
{
    connected = count;
    bitmap = count >= 32 ? 0xFFFFFFFFu : (1u << count) - 1;
    for (u32 id = 0; id < GROUP_EXCHANGE_MEMBERS; id++) {
        hasProfile[id] = id < count && noProfile.count(id) == 0;
    }
}

inline void GroupLinkFake::SetProfile(u32 id, bool present)
{
    hasProfile[id] = present;
}

inline std::vector<GroupExchangeMessage> GroupLinkFake::Messages() const
{
    std::vector<GroupExchangeMessage> out;
    for (const SentCommand &c : sent) {
        if (c.command == GROUP_EXCHANGE_CMD_MESSAGE && c.bytes.size() == sizeof(GroupExchangeMessage)) {
            GroupExchangeMessage m;
            std::memcpy(&m, c.bytes.data(), sizeof m);
            out.push_back(m);
        }
    }
    return out;
}

inline std::vector<GroupExchangeMessage> GroupLinkFake::MessagesOfKind(u32 kind) const
{
    std::vector<GroupExchangeMessage> out;
    for (const GroupExchangeMessage &m : Messages()) {
        if (m.kind == kind) {
            out.push_back(m);
        }
    }
    return out;
}

inline void GroupLinkFake::Loop(GroupExchangeLink *link)
{
    while (looped < sent.size()) {
        const SentCommand c = sent[looped++];
        if (c.command == GROUP_EXCHANGE_CMD_MESSAGE) {
            GroupExchangeLink_OnMessage(own, static_cast<u32>(c.bytes.size()), c.bytes.data(), link);
        }
    }
}

} // namespace test

#pragma once
// A link partner for tests: attached as the link's peer, it answers each
// command the game sends with the blocks its reply function gives (none,
// one, or several, of any size), sent back from the other link id (or, of
// more than two players, from the id a block names). A garbage mode
// answers with random blocks: short ones, wrong commands and right-sized
// noise, from a seed.
#include "support/link_seam.h"
#include "zul/types.h"

#include <functional>
#include <random>
#include <vector>

namespace test {


class FakeLinkPartner {
public:
    using Reply = std::function<std::vector<LinkBlock>(u32 command, const std::vector<u8> &data)>;

    // ownNetId: the game's link id; the partner is the other one. With
    // more players (up to 4) the partner plays every id but the game's.
    explicit FakeLinkPartner(u32 ownNetId = 0, u32 players = 2);
    ~FakeLinkPartner();
    FakeLinkPartner(const FakeLinkPartner &) = delete;
    FakeLinkPartner &operator=(const FakeLinkPartner &) = delete;

    void SetReply(Reply reply) { reply_ = std::move(reply); }
    // Echo: answers a command with the same command and the given data.
    void EchoWith(const std::vector<u8> &data);
    void SendGarbage(u32 seed);
    // Blocks the game sent, in order.
    const std::vector<LinkBlock> &Received() const { return received_; }
    u32 PartnerNetId() const { return partnerNetId_; }
    // Every id the partner plays, lowest first.
    std::vector<u32> PlayedNetIds() const;

private:
    static void Receive(void *self, u32 command, const void *data, u32 size);
    std::vector<LinkBlock> Garbage(u32 command, u32 size);

    u32 ownNetId_;
    u32 players_;
    u32 partnerNetId_;
    Reply reply_;
    std::vector<LinkBlock> received_;
    std::mt19937 random_;
    bool garbage_ = false;
};

} // namespace test

/*
 * Plays the other side of the link inside the game's own send call. Receive records the block,
 * asks the garbage generator or the reply function for answers, and feeds them back before it
 * returns, so no thread or frame is needed. The link holds a pointer to the object from
 * constructor to destructor.
 */
#include "support/fake_link_partner.h"

#include "game/link/comm_command.h"

namespace test {

FakeLinkPartner::FakeLinkPartner(u32 ownNetId, u32 players)
    : ownNetId_(ownNetId), players_(players), partnerNetId_(ownNetId == 0 ? 1 : 0)
{
    const CommPeer peer { Receive, this };
    Comm_AttachPeer(&peer, ownNetId, players);
}

std::vector<u32> FakeLinkPartner::PlayedNetIds() const
{
    std::vector<u32> ids;
    for (u32 id = 0; id < players_; id++) {
        if (id != ownNetId_) {
            ids.push_back(id);
        }
    }
    return ids;
}

FakeLinkPartner::~FakeLinkPartner()
{
    // Detach first: the peer holds this object's address.
    Comm_AttachPeer(nullptr, 0);
    CommCmd_SetTable(nullptr, 0, nullptr);
}

void FakeLinkPartner::EchoWith(const std::vector<u8> &data)
{
    reply_ = [data](u32 command, const std::vector<u8> &) { return std::vector<LinkBlock> { { command, data } }; };
}

// The same seed and the same sends give the same blocks. The mode stays on for the object's life
// and takes precedence over a reply function.
void FakeLinkPartner::SendGarbage(u32 seed)
{
    random_.seed(seed);
    garbage_ = true;
}

std::vector<LinkBlock> FakeLinkPartner::Garbage(u32 command, u32 size)
{
    std::vector<LinkBlock> blocks;
    // Up to three noise blocks: kind 0 has a length from 0 to size, kind 1 a command from 0 to
    // 159, kind 2 the right command and size.
    const u32 count = random_() % 4;
    for (u32 i = 0; i < count; ++i) {
        const u32 kind = random_() % 3;
        LinkBlock block { kind == 1 ? static_cast<u32>(random_() % 160) : command, {} };
        block.data.resize(kind == 0 ? random_() % (size + 1) : size);
        for (u8 &byte : block.data) {
            byte = static_cast<u8>(random_());
        }
        blocks.push_back(block);
    }
    // The answer a waiting side needs comes too, full-sized and random.
    LinkBlock answer { command, std::vector<u8>(size) };
    for (u8 &byte : answer.data) {
        byte = static_cast<u8>(random_());
    }
    blocks.push_back(answer);
    return blocks;
}

void FakeLinkPartner::Receive(void *self, u32 command, const void *data, u32 size)
{
    auto *partner = static_cast<FakeLinkPartner *>(self);
    const auto *bytes = static_cast<const u8 *>(data);
    std::vector<u8> copy(bytes, bytes + size);
    // Recorded before the reply is made, so a reply function that reads Received() finds the
    // current block last.
    partner->received_.push_back({ command, copy });
    std::vector<LinkBlock> replies;
    if (partner->garbage_) {
        replies = partner->Garbage(command, size);
    } else if (partner->reply_) {
        replies = partner->reply_(command, copy);
    }
    for (const LinkBlock &reply : replies) {
        const u32 from = reply.from != kFromPartner ? reply.from : partner->partnerNetId_;
        // A full-sized command 20 goes in as shared data; a shorter one takes the ordinary command
        // path.
        if (reply.command == 20 && reply.data.size() >= COMM_SHARED_BLOCK_SIZE) {
            CommTiming_ReceiveSharedData(from, reply.data.data());
        } else {
            Comm_ReceiveCommand(from, reply.command, reply.data.data(), static_cast<u32>(reply.data.size()));
        }
    }
}

} // namespace test

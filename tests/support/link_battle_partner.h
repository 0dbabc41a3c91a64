#pragma once
// The other player of a two-player link battle for tests: a fake link
// partner (link id 1 when the game is 0) that meets the game at every sync
// point and answers each start-up block with its own: the value 320, a
// trainer info and trainer record named "RIVAL", a party of one creature,
// a voice recording and a link record. As the parent (the game a child)
// it also sends the records and parties of slots 1 and 3 of a battle with
// type bit 0x80 when it comes to their points. A point or an answer can be
// held back to test the waits.
#include "support/fake_link_partner.h"
#include "zul/types.h"

#include <set>
#include <vector>

namespace test {

class LinkBattlePartner {
public:
    explicit LinkBattlePartner(u32 ownNetId = 0);

    // The partner does not come to this point until released.
    void HoldSync(u32 point) { held_.insert(point); }
    void ReleaseSync(u32 point);
    // Answers every start-up block twice (a partner sending twice).
    void SendTwice(bool twice) { twice_ = twice; }
    // Never answers this command (its wait goes on).
    void Withhold(u32 command) { withheld_.insert(command); }
    // The commands the game sent, sync points as 17, in order.
    std::vector<u32> Commands() const;
    std::vector<u32> SyncPoints() const;
    FakeLinkPartner &Link() { return link_; }
    // The partner's blocks as it sends them.
    static std::vector<u8> TrainerInfoBlock();
    static std::vector<u8> TrainerRecordBlock();
    static std::vector<u8> PartyBlock(u32 species);
    static std::vector<u8> LinkRecordBlock();

private:
    std::vector<LinkBlock> Answer(u32 command, const std::vector<u8> &data);

    FakeLinkPartner link_;
    std::set<u32> held_;
    std::set<u32> withheld_;
    bool twice_ = false;
};

} // namespace test

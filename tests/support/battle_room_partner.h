#pragma once
// The other player of the link battle room, played on the link seam below
// the real link system: child 1 of the two-player link the game's
// reception hosts. It joins with its info, meets every sync point the
// game reaches (unless held), answers the game's trainer card (88) with
// its own and reports its figure standing at its seat (22) each time the
// game's linked players start; a battle from the table is answered by its
// battle partner (link_battle_partner.h). It leaves the radio once the
// game ends the link.
//
// Respond() runs once a game frame, after the game's own link update.
#include "support/link_battle_partner.h"
#include "zul/types.h"

#include <vector>

namespace test {

class BattleRoomPartner {
public:
    // Of the service (its player count); the figure stands at (x, z).
    BattleRoomPartner(u32 service, u16 x, u16 z, u8 direction);
    BattleRoomPartner(const BattleRoomPartner &) = delete;
    BattleRoomPartner &operator=(const BattleRoomPartner &) = delete;

    // The partner joins the listing host and sends its info, every byte
    // of its friend key `key` (0: no key).
    void Join(const std::vector<u16> &name, u16 trainerId, u8 key);
    void Respond();
    LinkBattlePartner &Battle() { return battle_; }
    // The game's blocks of one command, in order.
    std::vector<std::vector<u8>> Sent(u32 command) const;

private:
    std::vector<LinkBlock> Answer(u32 command, const std::vector<u8> &data);

    LinkBattlePartner battle_;
    u16 x_;
    u16 z_;
    u8 direction_;
    std::vector<u8> card_;
    std::vector<u8> info_;
    bool playersSeen_ = false;
    bool left_ = false;
};

} // namespace test

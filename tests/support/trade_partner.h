#pragma once
// The second trade screen, played over the link seam by a script: the
// partner console answers what the game's trade screen sends as the other
// screen would (sync points, its party after the game's parent party or
// before it, command 27, its contact, voice and ribbons), then plays its
// cursor and decision bytes from a list: each time the game sends a
// decision the next move goes out. A test may also queue any block itself.
#include "game/data/storage/party.h"
#include "game/scenes/trade_screen/trade_screen.h"
#include "support/link_seam.h"

#include <deque>
#include <set>
#include <optional>
#include <vector>

namespace test {

struct TradeMove {
    std::optional<u8> cursor;    // command 23 first, when given
    std::optional<u8> decision;  // then command 24
};

class TradePartner {
public:
    // The game is the parent (link id 0) of a two-player link.
    TradePartner();
    ~TradePartner();
    TradePartner(const TradePartner &) = delete;
    TradePartner &operator=(const TradePartner &) = delete;

    // The link started in relay mode and the partner's info sent, named
    // `name` (codes ended by 0xFFFF).
    bool Link(SaveData *save, const std::vector<u16> &name, u32 trainerId);
    // Over the link the game's reception made as parent (the seam's own
    // context destroyed before it started): the partner joins, sends its
    // info, meets the reception's start sync and then answers the trade.
    void JoinReception(const std::vector<u16> &name, u32 trainerId);

    Party party {};
    TradeContact contact {};
    std::vector<u8> voice = std::vector<u8>(TRADE_VOICE_SLOT_SIZE, 0);
    std::vector<u8> ribbons = std::vector<u8>(TRADE_RIBBONS_SIZE, 0);
    // Moves played in turn: the first once the voices crossed, each later
    // one after the game's next decision.
    std::deque<TradeMove> moves;
    // The party goes as it is, even with a count a real screen never sends.
    bool answerParty = true;
    // Stops answering anything (a partner that hangs).
    bool silent = false;
    // Sync points the partner never reaches.
    std::set<u32> unreachedSyncs;
    // Every byte of the friend key its info carries (0: no key).
    u8 friendKeyByte = 0x5A;

    LinkSeam &Seam() { return *seam_; }
    // The game's blocks of one command, in order.
    std::vector<std::vector<u8>> Sent(u32 command) const;
    // A block from the partner at once, outside the script.
    void Send(u32 command, const std::vector<u8> &data);

private:
    std::vector<LinkBlock> Answer(u32 command, const std::vector<u8> &data);
    void PlayMove(std::vector<LinkBlock> &blocks);

    std::unique_ptr<LinkSeam> seam_;
};

// A contact record for a trainer of this name and id, with an empty list.
TradeContact MakeTradeContact(const std::vector<u16> &name, u32 trainerId);

} // namespace test

#pragma once
// The other player of a two-player link battle for tests, played on the
// link seam (link_seam.h) below the real link system in relay mode: it
// meets the game at every sync point and answers each start-up block with
// its own: the value 320, a trainer info and trainer record named "RIVAL",
// a party of one creature, a voice recording and a link record. As the
// parent (the game a child) it also sends the records and parties of
// slots 1 and 3 of a battle with type bit 0x80 when it comes to their
// points. A point or an answer can be held back to test the waits. While
// a link battle runs it is the other machine's displays: it acknowledges
// every display command (command 23 of kind 1) as its own link id and
// answers the requests of the battlers it plays (battler 1 unless told
// otherwise).
//
// Of four players it is the three other machines: every block, point and
// acknowledgement comes from each id but the game's, each with its own
// name ("ANNE", "RIVAL", "MAYA", "TOBI" for ids 0-3), trainer class (5,
// 5, 5, 3 by id) and party (kind 24 + id), and it answers the requests
// of the battlers of its ids (each from its own id). Its exchange word
// (319) is below the game's, so the game runs the engine whatever its own
// id. It can also send each played id's player info with a given game
// version.
//
// The link runs only in frames: every loop of a test calls Frame() once
// a game frame (or Respond() after a frame whose link update the game's
// own frame wait ran).
#include "support/link_seam.h"
#include "zul/types.h"

#include <deque>
#include <set>
#include <vector>

namespace test {

class LinkBattlePartner {
public:
    // The link's service names the player count unless given (1 for two
    // players, 4 for four); ids of a bigger service beyond the players
    // leave at once.
    explicit LinkBattlePartner(u32 ownNetId = 0, u32 players = 2, u32 service = 0);
    // Child 1 of a two-player link the game makes itself as parent (a
    // reception it hosts): the seam starts nothing and the partner joins
    // when told. `more` answers what comes before the battle; its blocks
    // follow the battle's own answers.
    LinkBattlePartner(u32 service, LinkSeam::Reply more);
    ~LinkBattlePartner();
    LinkBattlePartner(const LinkBattlePartner &) = delete;
    LinkBattlePartner &operator=(const LinkBattlePartner &) = delete;

    // One game frame of the link: its update, the V-blank send, the other
    // machines' answers.
    void Frame() { seam_.Frame(); }
    // The answers alone, after the game's frame wait ran the link update.
    void Respond() { seam_.Respond(); }
    // The partner that the running test made, null without one.
    static LinkBattlePartner *Current();

    // Each played id's player info, with this game version byte.
    void SendProfiles(u8 gameVersion);

    // The partner does not come to this point until released.
    void HoldSync(u32 point) { held_.insert(point & 0xFF); }
    void ReleaseSync(u32 point);
    // Answers every start-up block twice (a partner sending twice).
    void SendTwice(bool twice) { twice_ = twice; }
    // Never answers this command (its wait goes on).
    void Withhold(u32 command) { withheld_.insert(command); }
    // Sends a block from a played id now, as its machine would.
    void Send(u32 netId, u32 command, const std::vector<u8> &data);
    // The feature commands the game sent (id 22 up), in order.
    std::vector<u32> Commands() const;
    std::vector<LinkBlock> Blocks() const;
    // The sync points the game started, in order.
    std::vector<u32> SyncPoints() const;
    LinkSeam &Link() { return seam_; }
    // The battlers whose requests the partner answers.
    void AnswerFor(std::set<u32> battlers) { answered_ = std::move(battlers); }
    // Stops acknowledging (the game then waits on the partner).
    void Acknowledge(bool on) { acknowledging_ = on; }
    // A two-player partner sends one creature of this kind and level, made
    // from the game's data (stats, moves, HP), instead of its bare record
    // of kind 25; it then lasts more than a hit.
    void SendCreature(u32 species, u32 level)
    {
        species_ = species;
        level_ = level;
    }
    struct DisplayCommand {
        u32 battler;
        u32 command;
        bool operator==(const DisplayCommand &) const = default;
    };
    // The display commands the game sent over the link, in order.
    const std::vector<DisplayCommand> &DisplayCommands() const { return displayCommands_; }
    // The partner's blocks as it sends them.
    static std::vector<u8> TrainerInfoBlock();
    static std::vector<u8> TrainerRecordBlock();
    static std::vector<u8> PartyBlock(u32 species);
    // Made from the game's data: needs the game's archives.
    static std::vector<u8> LeveledPartyBlock(u32 species, u32 level);
    static std::vector<u8> LinkRecordBlock();
    // A four-player partner's blocks of one id.
    static std::vector<u8> TrainerInfoBlockOf(u32 netId);
    static std::vector<u8> TrainerRecordBlockOf(u32 netId);
    static std::vector<u8> LinkRecordBlockOf(u32 netId);
    static u32 TrainerClassOf(u32 netId);

private:
    std::vector<LinkBlock> Answer(u32 command, const std::vector<u8> &data);
    std::vector<LinkBlock> AnswerBattle(u32 command, const std::vector<u8> &data);
    std::vector<LinkBlock> AnswerSync(u32 point);
    std::vector<LinkBlock> AnswerDisplay(const std::vector<u8> &data);
    // The start-up block of a command as one played id sends it.
    std::vector<u8> StartUpBlock(u32 command, u32 netId) const;
    std::vector<u32> PlayedIds() const;
    static u32 Request(u32 command);

    u32 ownNetId_;
    u32 players_;
    LinkSeam seam_;
    std::set<u32> held_;
    std::set<u32> withheld_;
    bool twice_ = false;
    bool acknowledging_ = true;
    bool madeInfos_ = false;
    // The last point the game started (0x100: none yet).
    u32 gamePoint_ = 0x100;
    std::set<u32> answered_ { 1 };
    u32 species_ = 0;
    u32 level_ = 0;
    std::vector<DisplayCommand> displayCommands_;
    // Blocks sent by reference stay here until the partner ends.
    std::deque<std::vector<u8>> sent_;
    LinkSeam::Reply more_;
};

} // namespace test

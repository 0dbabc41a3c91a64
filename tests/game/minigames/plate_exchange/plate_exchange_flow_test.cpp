// The plate exchange's states played by two to five games in one process
// over the group's fake link: every message a game sends reaches every
// game (its sender too) between frames, and a sync point is met as the
// link's parent decides it: once every game's last started number is that
// one, so a number met last counts at once when started again. The games
// run from their arguments
// with a linked group set up here; what reaches the parties, the records
// and the screens is checked against the rules.
#include "game/data/creature/box_creature.h"
#include "game/data/records/game_records.h"
#include "game/data/records/journal.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/minigames/plate_exchange/plate_exchange.h"
#include "game/system/numbers/random.h"
#include "game/system/memory/heap.h"
#include "support/creature_builder.h"
#include "support/game_heaps.h"
#include "support/group_link_fake.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr u32 kRecordGroupExchanges = 119;

u32 SpeciesOf(const CreatureRecord &creature)
{
    return Creature_GetValue(&creature, CREATURE_VALUE_SPECIES, nullptr);
}

CreatureRecord Creature(u32 species, bool egg = false, bool bad = false)
{
    CreatureRecord record = test::MakeCreature({ species });
    if (egg) {
        const u32 one = 1;
        Creature_SetValue(&record, CREATURE_VALUE_EGG_FLAG, &one);
    }
    if (bad) {
        record = test::EncodeCreature(test::DecodeCreature(record), true);
    }
    return record;
}

struct Player {
    u32 id = 0;
    GroupExchangeArgs args {};
    GroupExchangeLink link {};
    std::vector<u8> receive = std::vector<u8>(GROUP_EXCHANGE_AREA_SIZE);
    std::vector<u8> stored = std::vector<u8>(GROUP_EXCHANGE_AREA_SIZE);
    Party party {};
    GameRecords records {};
    JournalPage page {};
    std::unique_ptr<PlateExchange> game = std::make_unique<PlateExchange>();
    u32 syncs = 0;
    u32 syncStarted = 0xFF;
    u32 syncReached = 0xFF;
    bool ended = false;
    std::vector<u32> messages;
    std::set<u32> states;
};

struct Pending {
    u32 sender;
    test::SentCommand command;
};

class PlateGroupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        ASSERT_TRUE(Heap_Create(HEAP_ID_APPLICATION, PLATE_EXCHANGE_HEAP, PLATE_EXCHANGE_HEAP_SIZE));
        PlateExchange_SetPartySend(GroupExchange_LinkOps().sendCommand);
    }

    void TearDown() override
    {
        for (auto &p : players_) {
            PlateExchange_EndWork(p->game.get());
        }
        players_.clear();
        PlateExchange_SetPartySend(nullptr);
        Heap_Destroy(PLATE_EXCHANGE_HEAP);
        Random_SetSeed(seed_);
    }

    // Player i offers the creature of species 100 + i in slot offered[i]
    // of a party of three.
    void Start(u32 count, std::vector<u32> offered = {})
    {
        fake_.SetMembers(count);
        for (u32 i = 0; i < count; i++) {
            auto p = std::make_unique<Player>();
            p->id = i;
            Party_Init(&p->party);
            const u32 slot = i < offered.size() ? offered[i] : i % 3;
            for (u32 s = 0; s < 3; s++) {
                const CreatureRecord c = Creature(s == slot ? 100 + i : 200 + i * 3 + s);
                Party_AddCreature(&p->party, &c);
            }
            p->args.offeredSlot = slot;
            p->args.memberCount = count;
            p->args.memberMask = (1u << count) - 1;
            p->args.groupFormed = 1;
            p->args.gameRecords = &p->records;
            p->args.journal = &p->page;
            p->args.link = &p->link;
            p->link.args = &p->args;
            p->link.receiveArea = p->receive.data();
            p->link.storedArea = p->stored.data();
            players_.push_back(std::move(p));
        }
        for (auto &p : players_) {
            fake_.own = p->id;
            PlateExchange_InitWork(p->game.get(), &p->args, p->id);
            p->game->party = &p->party;
        }
    }

    PlateExchange &Game(u32 i) { return *players_[i]->game; }

    // What the link's parent does with a started number: once every game
    // holds it, every game has it reached.
    void TakeSyncNumber(Player &p, u32 point)
    {
        p.syncStarted = point & 0xFF;
        for (const auto &q : players_) {
            if (q->syncStarted != p.syncStarted) {
                return;
            }
        }
        for (auto &q : players_) {
            q->syncReached = p.syncStarted;
        }
    }

    void Frame()
    {
        std::vector<Pending> pending;
        for (auto &p : players_) {
            if (p->ended) {
                continue;
            }
            fake_.own = p->id;
            if (hold_ && hold_(*p)) {
                continue;
            }
            fake_.syncsReached = { p->syncReached };
            const size_t sent = fake_.sent.size();
            const size_t syncs = fake_.syncsStarted.size();
            if (beforeStep_) {
                beforeStep_(*p);
            }
            p->ended = PlateExchange_RunStates(p->game.get()) != 0;
            p->syncs += static_cast<u32>(fake_.syncsStarted.size() - syncs);
            for (size_t i = syncs; i < fake_.syncsStarted.size(); i++) {
                TakeSyncNumber(*p, fake_.syncsStarted[i]);
            }
            p->states.insert(p->game->state);
            if (p->messages.empty() || p->messages.back() != p->game->message) {
                p->messages.push_back(p->game->message);
            }
            for (size_t i = sent; i < fake_.sent.size(); i++) {
                pending.push_back({ p->id, fake_.sent[i] });
            }
        }
        for (Pending &m : pending) {
            if (filter_ && !filter_(m)) {
                continue;
            }
            for (auto &q : players_) {
                fake_.own = q->id;
                const u32 size = static_cast<u32>(m.command.bytes.size());
                if (m.command.command == GROUP_EXCHANGE_CMD_MESSAGE) {
                    GroupExchangeLink_OnMessage(m.sender, size, m.command.bytes.data(), &q->link);
                } else if (m.command.command == GROUP_EXCHANGE_CMD_PARTY) {
                    void *buffer = GroupExchangeLink_GetPartyBuffer(m.sender, &q->link, size);
                    ASSERT_NE(buffer, nullptr);
                    std::memcpy(buffer, m.command.bytes.data(), size);
                    GroupExchangeLink_OnParty(m.sender, size, buffer, &q->link);
                }
            }
        }
        ScreenWipe_Update();
        bool closing = true;
        for (auto &p : players_) {
            closing = closing && (p->ended || p->game->state >= 50);
        }
        fake_.connected = closing ? 1 : static_cast<u32>(players_.size());
    }

    bool PlayUntil(const std::function<bool()> &done, u32 limit = 4000)
    {
        for (u32 i = 0; i < limit; i++) {
            if (done()) {
                return true;
            }
            Frame();
        }
        return done();
    }

    bool AllEnded()
    {
        return std::all_of(players_.begin(), players_.end(), [](const auto &p) { return p->ended; });
    }

    // Where each game stands, for a failure's message.
    std::string Where() const
    {
        std::string out;
        for (const auto &p : players_) {
            out += " [" + std::to_string(p->id) + ": state " + std::to_string(p->game->state) + " syncs "
                + std::to_string(p->syncs) + " ready " + std::to_string(p->link.readyMask) + " parties "
                + std::to_string(p->link.partyMask) + " n " + std::to_string(p->game->participants) + "]";
        }
        return out;
    }

    u32 OfferedSpecies(u32 id) const { return 100 + id; }
    u32 HeldSpecies(u32 id) const
    {
        const Player &p = *players_[id];
        return SpeciesOf(p.party.creatures[p.args.offeredSlot]);
    }

    test::GroupLinkFake fake_;
    std::vector<std::unique_ptr<Player>> players_;
    std::function<void(Player &)> beforeStep_;
    // A game it answers true for skips its step this frame.
    std::function<bool(Player &)> hold_;
    std::function<bool(Pending &)> filter_;
    u32 seed_ = Random_GetSeed();
};

// What every finished exchange leaves: each player holds another's
// offered creature, each offered creature went to exactly one player, and
// all agree on the layout and the bonus mask.
void ExpectExchanged(PlateGroupTest &t, u32 count, const std::vector<std::unique_ptr<Player>> &players)
{
    std::set<u32> received;
    for (u32 i = 0; i < count; i++) {
        const Player &p = *players[i];
        const u32 owner = p.game->result->owner;
        EXPECT_NE(owner, i) << "player " << i << " keeps nothing of its own";
        EXPECT_EQ(SpeciesOf(p.party.creatures[p.args.offeredSlot]), 100 + owner) << "player " << i;
        EXPECT_EQ(p.party.count, 3u);
        received.insert(owner);
        EXPECT_EQ(p.game->bonusMask, players[0]->game->bonusMask) << "player " << i;
        EXPECT_EQ(p.game->plateAngle >> 12, players[0]->game->plateAngle >> 12) << "player " << i;
        EXPECT_EQ(GameRecords_Get(&p.records, kRecordGroupExchanges), 1u) << "player " << i;
        EXPECT_EQ(p.syncs, 5u) << "five meetings";
        EXPECT_EQ(p.page.interactions[0][0], JOURNAL_INTERACTION_GROUP_EXCHANGE) << "player " << i;
        EXPECT_TRUE(p.states.count(45)) << "saved in step";
        EXPECT_FALSE(p.states.count(PLATE_STATE_DAMAGED));
        EXPECT_NE(std::find(p.messages.begin(), p.messages.end(), PLATE_MSG_RESULT), p.messages.end());
    }
    EXPECT_EQ(received.size(), count) << "each offered creature received once";
}

TEST_F(PlateGroupTest, TwoPlayersSwapTheirOfferedCreatures)
{
    Start(2, { 1, 2 });
    ASSERT_TRUE(PlayUntil([&] { return AllEnded(); })) << Where();
    EXPECT_EQ(HeldSpecies(0), OfferedSpecies(1));
    EXPECT_EQ(HeldSpecies(1), OfferedSpecies(0));
    ExpectExchanged(*this, 2, players_);
    EXPECT_EQ(Game(0).seats[1].linkId, 1u);
    EXPECT_EQ(Game(1).ownSeat, 1u);
    EXPECT_EQ(Game(0).plateModel, 1u);
    // The other slots are untouched.
    EXPECT_EQ(SpeciesOf(players_[0]->party.creatures[0]), 200u);
    EXPECT_EQ(fake_.errorChecks.back(), std::make_pair(0u, 0u)) << "error checks off at the shutdown";
}

TEST_F(PlateGroupTest, FivePlayersEachReceiveTheCreatureNearestBehindTheirTarget)
{
    Start(5);
    ASSERT_TRUE(PlayUntil([&] { return AllEnded(); }, 6000)) << Where();
    ExpectExchanged(*this, 5, players_);
    for (u32 i = 0; i < 5; i++) {
        const PlateExchange &g = Game(i);
        // The result rests on the own target after the alignment.
        EXPECT_EQ(g.result->angle >> 12, PlateExchange_GetTargetAngle(5, g.ownSeat)) << i;
        // Its name opens the result windows, the next seats' follow.
        const u32 bonus = (g.bonusMask >> g.result->owner) & 1;
        if (bonus != 0) {
            EXPECT_GE(g.bonusItem, 175u);
            EXPECT_LE(g.bonusItem, 183u);
            EXPECT_NE(std::find(players_[i]->messages.begin(), players_[i]->messages.end(), PLATE_MSG_BAG_FULL),
                players_[i]->messages.end())
                << "no bag here: message 4, and the save goes on";
        } else {
            EXPECT_EQ(g.bonusItem, 0u) << "only a receiver in a zone draws";
        }
    }
}

// One player held just before a meeting: nobody else gets past it until
// that player comes. With one number for every meeting the later ones
// counted as met at once, and a leader went on to the save while a child
// was still turning the plate.
TEST_F(PlateGroupTest, EachMeetingHoldsTheOthersUntilTheLastPlayerComes)
{
    struct Case {
        const char *meeting;
        u32 startState; // where the held player stops
        u32 held;
    };
    const Case cases[] = {
        { "before the parties", 10, 2 },
        { "before the spin", 22, 2 },
        { "after the alignment", 32, 2 },
        { "before the save", 43, 2 },
        { "before the shutdown", 48, 2 },
        { "before the spin, the leader held", 22, 0 },
        { "before the save, the leader held", 43, 0 },
    };
    constexpr u32 kHeldFrames = 200;
    for (const Case &c : cases) {
        TearDown();
        SetUp();
        Start(3);
        u32 heldFor = 0;
        u32 furthest = 0;
        hold_ = [&](Player &p) {
            if (p.id != c.held || p.game->state != c.startState || heldFor >= kHeldFrames) {
                return false;
            }
            heldFor++;
            for (const auto &q : players_) {
                if (q->id != c.held) {
                    furthest = std::max(furthest, q->game->state);
                }
            }
            return true;
        };
        ASSERT_TRUE(PlayUntil([&] { return AllEnded(); })) << c.meeting << Where();
        EXPECT_EQ(heldFor, kHeldFrames) << c.meeting;
        EXPECT_EQ(furthest, c.startState + 1) << c.meeting << ": the others wait at the meeting";
        ExpectExchanged(*this, 3, players_);
    }
    hold_ = nullptr;
}

std::vector<const void *> sPartySources;

u32 RecordPartySource(u32 command, const void *data, u32 size)
{
    sPartySources.push_back(data);
    return GroupExchange_LinkOps().sendCommand(command, data, size);
}

// The own party leaves by reference from a copy of the work's, which
// stays as sent while the party itself changes (decoding, the received
// creature).
TEST_F(PlateGroupTest, TheOwnPartyLeavesFromACopyThatOutlivesTheExchange)
{
    sPartySources.clear();
    PlateExchange_SetPartySend(RecordPartySource);
    Start(2, { 0, 1 });
    ASSERT_TRUE(PlayUntil([&] { return AllEnded(); })) << Where();
    ASSERT_EQ(sPartySources.size(), 2u);
    for (u32 i = 0; i < 2; i++) {
        const Player &p = *players_[i];
        EXPECT_NE(sPartySources[i], &p.party) << "not the party itself";
        EXPECT_EQ(sPartySources[i], &p.game->sentParty);
        // The party now holds the other's creature; the bytes sent still
        // hold the own.
        EXPECT_EQ(SpeciesOf(p.game->sentParty.creatures[p.args.offeredSlot]), OfferedSpecies(i));
        EXPECT_NE(HeldSpecies(i), OfferedSpecies(i));
    }
}

// A press still running when the timer reaches 600 keeps the plate
// spinning until the press has ended.
TEST_F(PlateGroupTest, APressAtTheLastSpinFrameExtendsTheSpin)
{
    Start(2);
    u32 endTimer = 0;
    beforeStep_ = [&](Player &p) {
        PlateExchange &g = *p.game;
        g.touchNew = 0;
        if (p.id == 1 && g.state == 28 && g.spinTimer == 590) {
            g.touchNew = 1;
            g.touchLastX = 128;
            g.touchLastY = 96;
        }
        if (p.id == 0 && g.state == 27) {
            endTimer = g.spinTimer + 1;
        }
    };
    ASSERT_TRUE(PlayUntil([&] { return Game(0).state > 28 && Game(1).state > 28; }));
    // Pressed near 592: 12 frames of dip, then 30 of hops.
    EXPECT_GE(endTimer, 630u) << "the press ran to its end first";
    EXPECT_LE(endTimer, 640u);
    EXPECT_FALSE(Game(0).press.inProgress);
    beforeStep_ = nullptr;
    ASSERT_TRUE(PlayUntil([&] { return AllEnded(); })) << Where();
    ExpectExchanged(*this, 2, players_);
}

// A damaged creature in any party checked, offered or not, egg or not,
// cancels the exchange for every player: message 12, nothing received, no
// save, the orderly end.
TEST_F(PlateGroupTest, ADamagedCreatureAnywhereCancelsForAll)
{
    struct Case {
        const char *what;
        u32 player;
        bool egg;
    };
    const Case cases[] = { { "damaged egg in a child's spare slot", 2, true },
        { "damaged non-egg in the leader's spare slot", 0, false } };
    for (const Case &c : cases) {
        TearDown();
        SetUp();
        Start(3, { 0, 0, 0 });
        const CreatureRecord bad = Creature(300, c.egg, true);
        players_[c.player]->party.creatures[2] = bad;
        ASSERT_TRUE(PlayUntil([&] { return AllEnded(); })) << c.what << Where();
        for (u32 i = 0; i < 3; i++) {
            const Player &p = *players_[i];
            EXPECT_TRUE(p.states.count(PLATE_STATE_DAMAGED)) << c.what << " player " << i;
            EXPECT_FALSE(p.states.count(45)) << c.what << ": no save";
            EXPECT_EQ(HeldSpecies(i), OfferedSpecies(i)) << c.what << ": nothing exchanged";
            EXPECT_EQ(GameRecords_Get(&p.records, kRecordGroupExchanges), 0u);
            EXPECT_EQ(p.page.interactions[0][0], 0u);
            EXPECT_NE(std::find(p.messages.begin(), p.messages.end(), PLATE_MSG_DAMAGED), p.messages.end());
            EXPECT_EQ(p.syncs, 2u) << "before the parties and before the shutdown";
        }
    }
}

// A party that arrives with a count or capacity no party has, or with its
// offered slot past the count, counts as damaged alike on every player.
TEST_F(PlateGroupTest, AMalformedPartyOnTheLinkCancelsForAll)
{
    struct Case {
        const char *what;
        u32 offset;
        u32 value;
    };
    const Case cases[] = { { "count 7", 4, 7 }, { "capacity 5", 0, 5 }, { "count 1 under slot 2", 4, 1 } };
    for (const Case &c : cases) {
        TearDown();
        SetUp();
        Start(3, { 0, 0, 2 });
        filter_ = [&](Pending &m) {
            if (m.sender == 2 && m.command.command == GROUP_EXCHANGE_CMD_PARTY) {
                std::memcpy(m.command.bytes.data() + c.offset, &c.value, 4);
            }
            return true;
        };
        ASSERT_TRUE(PlayUntil([&] { return AllEnded(); })) << c.what << Where();
        for (u32 i = 0; i < 3; i++) {
            EXPECT_TRUE(players_[i]->states.count(PLATE_STATE_DAMAGED)) << c.what << " player " << i;
            EXPECT_EQ(HeldSpecies(i), OfferedSpecies(i)) << c.what;
        }
    }
    filter_ = nullptr;
}

// A child that never got a valid seat does not play on: it cancels with
// the others and every sync stays in step.
TEST_F(PlateGroupTest, AChildWithoutAValidSeatCancelsForAll)
{
    Start(3);
    filter_ = [](Pending &m) {
        GroupExchangeMessage msg;
        std::memcpy(&msg, m.command.bytes.data(), std::min<size_t>(sizeof msg, m.command.bytes.size()));
        return !(m.command.command == GROUP_EXCHANGE_CMD_MESSAGE && msg.kind == GROUP_MSG_SEAT_ASSIGN
            && msg.payload[2] == 2);
    };
    ASSERT_TRUE(PlayUntil([&] { return AllEnded(); })) << Where();
    EXPECT_EQ(Game(2).seatInvalid, 1u);
    for (u32 i = 0; i < 3; i++) {
        EXPECT_TRUE(players_[i]->states.count(PLATE_STATE_DAMAGED)) << i;
        EXPECT_EQ(players_[i]->syncs, 2u) << i;
        EXPECT_EQ(HeldSpecies(i), OfferedSpecies(i));
    }
}

// Layout and spin angles of a full turn or more: the layout is taken
// modulo a turn (and the bonus mask to five ids), a spin state dropped.
TEST_F(PlateGroupTest, HostileAnglesFromTheLeaderStayWithinATurn)
{
    Start(2);
    PlateExchange &child = Game(1);
    u8 layout[16] = {};
    const u16 words[8] = { 400, 0xFFFF, 360, 719, 1000, 0xFFFF, 0xFFFF, 0 };
    std::memcpy(layout, words, sizeof layout);
    PlateExchange_AdoptFinalLayout(&child, layout);
    EXPECT_EQ(child.plateAngle >> 12, 40u);
    EXPECT_EQ(child.bonusMask, 0x1Fu);
    EXPECT_EQ(child.creatures[0].angle >> 12, 0u);
    EXPECT_EQ(child.creatures[1].angle >> 12, 359u);
    for (const PlateExchangeCreature &c : child.creatures) {
        EXPECT_LT(c.angle, PLATE_FULL_TURN);
    }
    struct Case {
        u16 speed;
        u16 angle;
        bool taken;
    };
    const Case cases[] = { { 14, 359, true }, { 360, 10, false }, { 4, 360, false }, { 0xFFFF, 0xFFFF, false } };
    for (const Case &c : cases) {
        child.spinStateFlag = 0;
        const u16 state[4] = { 0, 12, c.speed, c.angle };
        gPlateExchangeCalls.spinState(&child, reinterpret_cast<const u8 *>(state));
        EXPECT_EQ(child.spinStateFlag != 0, c.taken) << c.speed << "/" << c.angle;
    }
}

// Random bytes in the leader's spin states and layout, in presses and in
// the parties: every game still ends, nothing is read or written past a
// record (ASan), and each offered slot holds one of the offered
// creatures, never a made-up one.
TEST_F(PlateGroupTest, RandomBytesInGameMessagesAndPartiesEndEveryGameSoundly)
{
    for (u32 seed = 1; seed <= 24; seed++) {
        TearDown();
        SetUp();
        Start(3);
        std::mt19937 random(seed);
        filter_ = [&](Pending &m) {
            std::vector<u8> &bytes = m.command.bytes;
            if (random() % 6 != 0 || bytes.size() < 4) {
                return true;
            }
            const u32 kind = bytes[0];
            const bool party = m.command.command == GROUP_EXCHANGE_CMD_PARTY;
            if (!party && kind != GROUP_MSG_PLATE_PRESSED && kind != GROUP_MSG_SPIN_STATE
                && kind != GROUP_MSG_FINAL_LAYOUT) {
                return true;
            }
            for (u32 i = 0; i < 4; i++) {
                bytes[4 + random() % (bytes.size() - 4)] = static_cast<u8>(random());
            }
            return true;
        };
        ASSERT_TRUE(PlayUntil([&] { return AllEnded(); }, 8000)) << "seed " << seed << Where();
        for (u32 i = 0; i < 3; i++) {
            const u32 held = HeldSpecies(i);
            EXPECT_TRUE(held >= 100 && held < 103) << "seed " << seed << " player " << i << " holds " << held;
        }
    }
    filter_ = nullptr;
}

} // namespace

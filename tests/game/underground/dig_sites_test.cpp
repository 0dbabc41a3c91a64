// The dig sites of a visit: the generator over the land (near spheres, the
// clusters, the bounded searches), saving and loading with the slot rules,
// the host's offer and its answers (one digger per site), the hints and
// site lists, the strikes passed between digging players, and peers that
// send anything at all.
#include "game/data/underground/underground_block.h"
#include "game/link/room/comm_player.h"
#include "game/link/room/underground_comm_hooks.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/string.h"
#include "game/underground/buried_spheres.h"
#include "game/underground/dig_screen.h"
#include "game/underground/dig_sites.h"
#include "game/underground/dig_wall.h"
#include "game/underground/trap_manager.h"
#include "game/underground/underground_cycle.h"
#include "game/underground/underground_visit.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/underground_seam.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <random>
#include <set>
#include <cstring>
#include <vector>

namespace {

// Every fourth column is wall with walkable tiles on both sides.
bool Striped(s32 x, s32)
{
    return x % 4 == 0;
}

// Sites written into block_ before GoDown are loaded by the visit; tests of the generator set the
// land in s_ and the seed instead. The tests then play the peers themselves: Place puts a player
// on a tile, Send hands raw bytes to a handler as if a peer had sent them, and s_ collects what
// the code sends in reply. Results are checked in the site table and in the saved slots, which
// must agree.
class DigSitesTest : public testing::Test {
protected:
    void SetUp() override
    {
        save_ = test::StartSaveContainer();
        ASSERT_NE(save_, nullptr);
        seam_.Install();
        s_.save = save_;
        s_.flags.insert(UNDERGROUND_FEATURE_FLAG);
        block_ = UndergroundBlock_Get(save_);
        // With 0 the visit loads the saved sites as they are; a test that wants new ones sets 1
        // before it goes down.
        block_->flags = 0;
    }
    void GoDown()
    {
        seam_.GoDown();
        // man_ is null until this line has run, so Place may be used only after GoDown.
        man_ = CommPlayer_GetMan();
        ASSERT_NE(man_, nullptr);
        ASSERT_NE(UndergroundVisit_Get(), nullptr);
    }
    void Place(u32 id, u16 x, u16 z, u8 direction)
    {
        man_->present[id] = 1;
        man_->ruling[id] = { x, z, direction, 0, 0, 0 };
        // Both positions are set to the same tile, and the two flags below make the player free to
        // act, as a player must be to get hints.
        man_->shown[id] = man_->ruling[id];
        man_->inputState[id] = 1;
        man_->movable[id] = 1;
    }
    // netId is the sender, and 0 is the host. An empty vector may pass a null pointer, always with
    // a length of 0.
    void Send(u32 netId, void (*handler)(u32, u32, const void *, void *), const std::vector<u8> &data)
    {
        handler(netId, static_cast<u32>(data.size()), data.data(), nullptr);
    }
    std::vector<std::pair<s16, s16>> Sites() const
    {
        std::vector<std::pair<s16, s16>> out;
        for (u32 i = 0; i < DIG_SITE_COUNT; i++) {
            const DigSite *site = UndergroundDig_GetSite(i);
            // Unused entries have an x of -1. The rest are returned in the order of the table, so
            // two runs can be compared directly.
            if (site->x != -1) {
                out.push_back({ site->x, site->z });
            }
        }
        return out;
    }
    test::TempDir dir_;
    test::UndergroundSeam seam_;
    test::UndergroundSeamState &s_ = seam_.State();
    SaveData *save_ = nullptr;
    UndergroundBlock *block_ = nullptr;
    CommPlayerMan *man_ = nullptr;
};

TEST_F(DigSitesTest, TheSiteGeneratorIsTheThirtyTwoBitOne)
{
    SiteRandom random { 9 };
    // The product wraps at 32 bits, as unsigned arithmetic does. For seed 9 the state becomes
    // 1212384592, and its upper half, 18499, is what a limit of 0 returns.
    const u32 state = 9u * 0x5D588B65u + 2'531'011u;
    EXPECT_EQ(SiteRandom_Next(&random, 0), state >> 16);
    const u32 next = state * 0x5D588B65u + 2'531'011u;
    // With a limit n the upper 16 bits are scaled to 0 up to n - 1: a half-way value of 32768 with
    // n = 20 gives 32768 * 20 >> 16 = 10.
    EXPECT_EQ(SiteRandom_Next(&random, 20), ((next >> 16) * 20) >> 16);
    // n counts as 16 bits.
    SiteRandom a { 3 };
    SiteRandom b { 3 };
    // Only the low 16 bits of 0x10014 count, which are 0x14.
    EXPECT_EQ(SiteRandom_Next(&a, 0x10014), SiteRandom_Next(&b, 0x14));
}

TEST_F(DigSitesTest, ASiteTileIsWallInsideTheInteriorWithAWalkableNeighbour)
{
    GoDown();
    struct Case {
        const char *name;
        std::set<std::pair<s32, s32>> blocked;
        s32 x;
        s32 z;
        u32 spot;
    };
    // The tile and its four direct neighbours. The diagonal ones are open, and the tile is still
    // refused, so they do not count as a way to reach it.
    const std::set<std::pair<s32, s32>> enclosed { { 100, 100 }, { 101, 100 }, { 99, 100 }, { 100, 101 }, { 100, 99 } };
    // The edge rows show the limits: a site is refused at x 32 and at z 64, x 478 is still
    // accepted, and 479 is refused in both directions.
    const Case cases[] = {
        { "wall with open sides", { { 100, 100 } }, 100, 100, 1 },
        { "walkable tile", {}, 100, 100, 0 },
        { "wall enclosed by wall", enclosed, 100, 100, 0 },
        { "left edge of the interior", { { 32, 100 } }, 32, 100, 0 },
        { "top edge of the interior", { { 100, 64 } }, 100, 64, 0 },
        { "x 478", { { 478, 100 } }, 478, 100, 1 },
        { "x 479", { { 479, 100 } }, 479, 100, 0 },
        { "z 479", { { 100, 479 } }, 100, 479, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        s_.blocked = c.blocked;
        EXPECT_EQ(UndergroundDig_IsSiteSpot(c.x, c.z), c.spot);
    }
}

TEST_F(DigSitesTest, NewSitesComeNearEverySphereAndInFourteenClustersFromTheSeed)
{
    GoDown();
    // Set after GoDown, which loads the empty saved table; the sites come from the direct call
    // below.
    s_.blockedAt = Striped;
    s_.matrixWidth = 16;
    s_.matrixHeight = 16;
    block_->seed = 1234;
    const u32 clustersOnly = UndergroundDig_GenerateSites(block_);
    // Fourteen clusters of 6 to 11 sites each give 84 to 154 sites, which stays below the size of
    // the table.
    EXPECT_GE(clustersOnly, DIG_CLUSTERS * 6);
    EXPECT_LE(clustersOnly, DIG_CLUSTERS * 11);
    const auto first = Sites();
    for (const auto &site : first) {
        EXPECT_EQ(site.first % 4, 0);
        EXPECT_EQ(Underground_IsOutsideInterior(site.first, site.second), 0u);
    }
    // Saved, each with its own slot.
    std::set<u32> slots;
    for (u32 i = 0; i < DIG_SITE_COUNT; i++) {
        const DigSite *site = UndergroundDig_GetSite(i);
        if (site->x == -1) {
            continue;
        }
        ASSERT_NE(site->slot, UNDERGROUND_NO_SLOT);
        // The insertion fails if another site already has this slot. Two sites sharing one would
        // overwrite each other in the save, and taking one would erase both.
        EXPECT_TRUE(slots.insert(site->slot).second);
        u16 x = 0;
        u16 z = 0;
        UndergroundBlock_GetDigSite(block_, site->slot, &x, &z);
        EXPECT_EQ(x, site->x);
        EXPECT_EQ(z, site->z);
    }
    EXPECT_FALSE(UndergroundBlock_NeedsRegeneration(block_));

    // The same seed gives the same sites; a sphere adds one near it first.
    block_->seed = 1234;
    // The seed is written back before each run, so the comparison does not depend on what a run
    // leaves in it.
    EXPECT_EQ(UndergroundDig_GenerateSites(block_), clustersOnly);
    EXPECT_EQ(Sites(), first);
    block_->seed = 1234;
    UndergroundBlock_SetBuriedSphere(block_, 3, { 200, 300, 10, 0, 2 });
    UndergroundDig_GenerateSites(block_);
    const auto withSphere = Sites();
    bool near = false;
    for (const auto &site : withSphere) {
        // Near means up to 10 tiles away in each direction: x 190 to 210 and z 290 to 310 for the
        // sphere at (200, 300).
        near = near || (std::abs(site.first - 200) <= 10 && std::abs(site.second - 300) <= 10);
    }
    EXPECT_TRUE(near);
    EXPECT_NE(withSphere, first);
}

TEST_F(DigSitesTest, ALandWithoutSiteTilesOrATooSmallMatrixEndsTheSearchWithNoSites)
{
    GoDown();
    struct Case {
        const char *name;
        u32 width;
        u32 height;
        bool (*blocked)(s32, s32);
    };
    // The first two lands have no tile that fits, since a site needs a wall with a walkable
    // neighbour. In the other three the matrix leaves no room to draw from.
    const Case cases[] = {
        { "nothing is wall", 16, 16, [](s32, s32) { return false; } },
        { "everything is wall", 16, 16, [](s32, s32) { return true; } },
        { "two blocks wide", 2, 16, Striped },
        { "one block high", 16, 1, Striped },
        { "no matrix", 0, 0, Striped },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        s_.blockedAt = c.blocked;
        s_.matrixWidth = c.width;
        s_.matrixHeight = c.height;
        block_->seed = 77;
        // The search draws tiles at random and must give up after a bounded number of tries;
        // without that bound this call would never return.
        EXPECT_EQ(UndergroundDig_GenerateSites(block_), 0u);
    }
}

TEST_F(DigSitesTest, ARegenerationAtTheVisitsStartClearsTheOldSitesAndTraps)
{
    s_.blockedAt = Striped;
    s_.matrixWidth = 16;
    s_.matrixHeight = 16;
    // Slot 254 is the last one. A site at this end shows that the whole table is cleared, not just
    // the part that new sites refill.
    UndergroundBlock_SetDigSite(block_, 254, 44, 80);
    block_->naturalTrapKinds[5] = 3;
    // A packed position takes three bytes, so trap 5 starts at 5 * 3 = 15.
    UndergroundBlock_PackPosition(block_->naturalTrapPositions + 15, 45, 81);
    block_->flags = 1;
    GoDown();
    EXPECT_GT(UndergroundDig_CountSites(), 0u);
    EXPECT_EQ(UndergroundDig_HasSiteAt(44, 80), 0u);
    EXPECT_EQ(TrapManager_HasTrapAt(45, 81), 0u);
    u16 x = 0;
    u16 z = 0;
    UndergroundBlock_UnpackPosition(block_->naturalTrapPositions + 15, &x, &z);
    // A new trap may use entry 5 again and may even have kind 3, so the entry counts as old only
    // if kind and tile both match.
    EXPECT_FALSE(block_->naturalTrapKinds[5] == 3 && x == 45 && z == 81);
    // The new day's natural traps are saved and lie on the map.
    u32 saved = 0;
    for (u32 n = 0; n < UNDERGROUND_NATURAL_TRAPS; n++) {
        if (block_->naturalTrapKinds[n] == 0) {
            continue;
        }
        ++saved;
        UndergroundBlock_UnpackPosition(block_->naturalTrapPositions + 3 * n, &x, &z);
        EXPECT_EQ(TrapManager_HasTrapAt(x, z), 1u);
        // Wall columns are those with x % 4 == 0. A trap lies where a player can step on it, a
        // site where nobody can.
        EXPECT_NE(x % 4, 0) << "on walkable land";
    }
    EXPECT_GT(saved, 0u);
    // Equal counts mean that no trap lies on the map without a place in the save.
    EXPECT_EQ(TrapManager_CountIndexed(), saved);
    EXPECT_FALSE(UndergroundBlock_NeedsRegeneration(block_));
}

TEST_F(DigSitesTest, LoadingTakesTheSavedSlotsRefusesWhatDoesNotFitAndSkipsTilesOffTheMap)
{
    // 255 saved sites, two of them off the map, the later ones further
    // left: each comes before all the others in the table's order.
    const auto xOf = [](u32 slot) { return static_cast<u16>(40 + UNDERGROUND_DIG_SITES - slot); };
    for (u32 slot = 0; slot < UNDERGROUND_DIG_SITES; slot++) {
        UndergroundBlock_SetDigSite(block_, slot, xOf(slot), 100);
    }
    UndergroundBlock_SetDigSite(block_, 3, 4'000, 100);
    UndergroundBlock_SetDigSite(block_, 4, 100, 4'000);
    // Copied before the visit starts, to show that loading clears neither the slots off the map
    // nor those the full table refused.
    const std::vector<u8> saved(block_->digSites, block_->digSites + sizeof block_->digSites);
    GoDown();
    EXPECT_EQ(UndergroundDig_CountSites(), DIG_SITE_COUNT);
    EXPECT_EQ(UndergroundDig_HasSiteAt(4'000, 100), 0u);
    // The first 250 that fit, each with its own slot, the save untouched.
    for (u32 slot = 0; slot < 252; slot++) {
        if (slot == 3 || slot == 4) {
            continue;
        }
        EXPECT_EQ(UndergroundDig_HasSiteAt(xOf(slot), 100), 1u) << slot;
    }
    EXPECT_EQ(UndergroundDig_HasSiteAt(xOf(252), 100), 0u);
    EXPECT_EQ(std::vector<u8>(block_->digSites, block_->digSites + sizeof block_->digSites), saved);
}

TEST_F(DigSitesTest, TheHostOffersADigTakesTheSiteOnYesAndGivesItToOnePlayerOnly)
{
    UndergroundBlock_SetDigSite(block_, 0, 50, 100);
    UndergroundBlock_SetDigSite(block_, 1, 60, 100);
    GoDown();
    // Direction 3 looks towards larger x and direction 1 towards larger z, so the two players face
    // the same tile from two sides.
    Place(1, 49, 100, 3);
    Place(2, 50, 99, 1);
    // Both face the site at (50, 100).
    ASSERT_EQ(UndergroundDig_OfferDig(1, 50, 100), 1u);
    // An offer reserves nothing: the second player is asked as well, and the first yes to arrive
    // decides who gets the site.
    ASSERT_EQ(UndergroundDig_OfferDig(2, 50, 100), 1u);
    EXPECT_EQ(UndergroundDig_OfferDig(1, 51, 100), 0u) << "no site there";
    const auto offers = s_.Sent(UNDERGROUND_CMD_DIG_OFFER);
    ASSERT_EQ(offers.size(), 2u);
    EXPECT_EQ(offers[0].data, std::vector<u8> { 1 });
    // The host holds the player still from the offer on, so it cannot walk away before it answers.
    EXPECT_EQ(man_->inputState[1], 0);
    // Player 1 says yes first: the site is gone from memory and save.
    Send(1, UndergroundDig_HandleOfferAnswer, { 1 });
    const auto starts = s_.Sent(UNDERGROUND_CMD_DIG_START);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].data, std::vector<u8> { 1 });
    EXPECT_EQ(UndergroundDig_IsPlayerDigging(1), 1u);
    EXPECT_EQ(UndergroundDig_HasSiteAt(50, 100), 0u);
    // Starting at 1 proves that the zeros below were read from the cleared slot and are not left
    // over from here.
    u16 x = 1;
    u16 z = 1;
    UndergroundBlock_GetDigSite(block_, 0, &x, &z);
    EXPECT_EQ(x + z, 0);
    UndergroundBlock_GetDigSite(block_, 1, &x, &z);
    EXPECT_EQ(x, 60) << "the other site's slot stays";
    // Player 2's yes comes too late: only its digging flag is cleared.
    UndergroundDig_SetPlayerDigging(2, 1);
    Send(2, UndergroundDig_HandleOfferAnswer, { 1 });
    EXPECT_EQ(s_.Sent(UNDERGROUND_CMD_DIG_START).size(), 1u);
    EXPECT_EQ(UndergroundDig_IsPlayerDigging(2), 0u);
    // An answer without any offer does the same.
    UndergroundDig_SetPlayerDigging(3, 1);
    Send(3, UndergroundDig_HandleOfferAnswer, { 1 });
    EXPECT_EQ(UndergroundDig_IsPlayerDigging(3), 0u);
    EXPECT_EQ(s_.Sent(UNDERGROUND_CMD_DIG_START).size(), 1u);
}

// The other side of a lost race, on the player: frozen from the question
// on, a yes the host no longer honours brings no dig start (or one naming
// another player, which the ticker tells); 60 frames later the player is
// free and reports it may move again, so it is neither stuck nor busy.
TEST_F(DigSitesTest, AYesThatBringsNoDigStartFreesThePlayerAfterSixtyFrames)
{
    // Written before the visit starts, because the ticker's lines are built from this text.
    test::WriteUndergroundArrivalBank();
    GoDown();
    // The cycle searching, as it is while the player walks about.
    ASSERT_TRUE(seam_.FramesUntil([] { return UndergroundCycle_GetState() == UndergroundCycleState::Search; }));
    // From here the code runs as a player who is not the host, so sender 0 below is someone else.
    s_.ownId = 2;
    test::SeamPlayerArrives(1, "ANN");
    // -1 stands for a host that sends no dig start at all, and 1 for one that gives the site to
    // player 1.
    for (const int startFor : { -1, 1 }) {
        SCOPED_TRACE(startFor);
        Send(0, UndergroundDig_HandleOffer, { 2 });
        ASSERT_EQ(UndergroundDig_IsOfferOpen(), 1u);
        EXPECT_EQ(CommPlayer_GetOwnInputState(), 0u) << "frozen by the question";
        UndergroundDig_AnswerOffer(1);
        ASSERT_FALSE(s_.Sent(UNDERGROUND_CMD_DIG_ANSWER).empty());
        EXPECT_EQ(s_.Sent(UNDERGROUND_CMD_DIG_ANSWER).back().data, std::vector<u8> { 1 });
        EXPECT_EQ(UndergroundDig_IsOfferOpen(), 0u);
        EXPECT_EQ(UndergroundDig_IsAwaitingDigStart(), 1u);
        if (startFor >= 0) {
            Send(0, UndergroundDig_HandleDigStart, { static_cast<u8>(startFor) });
            String *line = String_New(64, HEAP_ID_APPLICATION);
            EXPECT_EQ(UndergroundDig_PollTicker(line), 1u) << "the other's dig is told";
            String_Free(line);
        }
        // One run of the task list is one frame of waiting. After 59 the player must still be
        // held, and the single run further down is the sixtieth.
        for (int frame = 0; frame < 59; frame++) {
            SysTask_RunList(SysTask_GetMainList());
        }
        EXPECT_EQ(CommPlayer_GetOwnInputState(), 0u) << "still waiting for the host";
        // While this hook is set, the visit counts the player as busy. It must be gone at the end,
        // or the player could walk but would still be taken as occupied.
        EXPECT_NE(UndergroundVisit_Get()->closeHookTask, nullptr) << "busy while waiting";
        SysTask_RunList(SysTask_GetMainList());
        EXPECT_EQ(CommPlayer_GetOwnInputState(), 1u);
        EXPECT_EQ(UndergroundDig_IsAwaitingDigStart(), 0u);
        EXPECT_EQ(UndergroundVisit_Get()->closeHookTask, nullptr);
        EXPECT_EQ(UndergroundDig_IsDigging(), 0u);
    }
}

// A dense land (a wall tile every 4 x 4) makes clusters draw some tiles
// twice; each tile holds one site, and taking it leaves none there, in
// memory or in the save. Two saved slots of one tile load as one site.
TEST_F(DigSitesTest, ATileDrawnTwiceHoldsOneSiteWhichOneDigTakesForGood)
{
    // Set before GoDown, since new sites are made as the visit starts.
    block_->flags = 1;
    block_->seed = 5;
    s_.blockedAt = [](s32 x, s32 z) { return x % 4 == 2 && z % 4 == 2; };
    s_.matrixWidth = 16;
    s_.matrixHeight = 16;
    GoDown();
    std::vector<std::pair<s16, s16>> sites = Sites();
    ASSERT_GT(sites.size(), 20u);
    std::sort(sites.begin(), sites.end());
    // After sorting, equal tiles stand side by side, so a single comparison of neighbours finds
    // any repeat.
    EXPECT_EQ(std::adjacent_find(sites.begin(), sites.end()), sites.end()) << "a tile with two sites";
    u32 saved = 0;
    for (u32 slot = 0; slot < UNDERGROUND_DIG_SITES; slot++) {
        u16 x = 0;
        u16 z = 0;
        UndergroundBlock_GetDigSite(block_, slot, &x, &z);
        // A free slot reads as x 0, and no site can lie there.
        saved += x != 0 ? 1 : 0;
    }
    EXPECT_EQ(saved, sites.size()) << "one slot a site";
    const auto [sx, sz] = sites.front();
    Place(1, static_cast<u16>(sx - 1), static_cast<u16>(sz), 3);
    ASSERT_EQ(UndergroundDig_OfferDig(1, static_cast<u16>(sx), static_cast<u16>(sz)), 1u);
    Send(1, UndergroundDig_HandleOfferAnswer, { 1 });
    EXPECT_EQ(UndergroundDig_HasSiteAt(static_cast<u16>(sx), static_cast<u16>(sz)), 0u);
    // The whole save is searched: a second slot with the same tile would bring the site back on
    // the next visit.
    for (u32 slot = 0; slot < UNDERGROUND_DIG_SITES; slot++) {
        u16 x = 0;
        u16 z = 0;
        UndergroundBlock_GetDigSite(block_, slot, &x, &z);
        EXPECT_FALSE(x == sx && z == sz) << "slot " << slot;
    }
}

TEST_F(DigSitesTest, TwoSavedSlotsOfOneTileLoadAsOneSiteAndTheSecondSlotGoes)
{
    UndergroundBlock_SetDigSite(block_, 0, 50, 100);
    UndergroundBlock_SetDigSite(block_, 1, 50, 100);
    GoDown();
    EXPECT_EQ(UndergroundDig_CountSites(), 1u);
    u16 x = 1;
    u16 z = 1;
    // Loading itself has cleared slot 1. Had it stayed, taking the site would free slot 0 only,
    // and slot 1 would bring the site back later.
    UndergroundBlock_GetDigSite(block_, 1, &x, &z);
    EXPECT_EQ(x + z, 0);
    Place(1, 49, 100, 3);
    ASSERT_EQ(UndergroundDig_OfferDig(1, 50, 100), 1u);
    Send(1, UndergroundDig_HandleOfferAnswer, { 1 });
    EXPECT_EQ(UndergroundDig_HasSiteAt(50, 100), 0u);
    UndergroundBlock_GetDigSite(block_, 0, &x, &z);
    EXPECT_EQ(x + z, 0);
}

TEST_F(DigSitesTest, DecliningLeavesTheSiteForLater)
{
    UndergroundBlock_SetDigSite(block_, 0, 50, 100);
    GoDown();
    Place(1, 49, 100, 3);
    ASSERT_EQ(UndergroundDig_OfferDig(1, 50, 100), 1u);
    // The answer byte is 0 for no and 1 for yes. A no ends the offer without touching the site, so
    // the same tile can be offered again at once.
    Send(1, UndergroundDig_HandleOfferAnswer, { 0 });
    EXPECT_TRUE(s_.Sent(UNDERGROUND_CMD_DIG_START).empty());
    EXPECT_EQ(UndergroundDig_HasSiteAt(50, 100), 1u);
    ASSERT_EQ(UndergroundDig_OfferDig(1, 50, 100), 1u);
    Send(1, UndergroundDig_HandleOfferAnswer, { 1 });
    EXPECT_EQ(s_.Sent(UNDERGROUND_CMD_DIG_START).size(), 1u);
}

TEST_F(DigSitesTest, ASiteWithoutASavedSlotClearsNoOtherSitesSlotWhenTaken)
{
    UndergroundBlock_SetDigSite(block_, 0, 50, 100);
    UndergroundBlock_SetDigSite(block_, 1, 60, 100);
    GoDown();
    // A site the full slot table had no room for.
    DigSite *slotless = nullptr;
    for (u32 i = 0; i < DIG_SITE_COUNT; i++) {
        // The getter returns a const site; the cast lets the test build by hand the state that a
        // full save would cause.
        auto *site = const_cast<DigSite *>(UndergroundDig_GetSite(i));
        if (site->x == 60) {
            slotless = site;
        }
    }
    ASSERT_NE(slotless, nullptr);
    slotless->slot = UNDERGROUND_NO_SLOT;
    // The save must agree with the change above: the site now exists in memory only.
    UndergroundBlock_SetDigSite(block_, 1, 0, 0);
    const std::vector<u8> saved(block_->digSites, block_->digSites + sizeof block_->digSites);
    Place(1, 59, 100, 3);
    ASSERT_EQ(UndergroundDig_OfferDig(1, 60, 100), 1u);
    Send(1, UndergroundDig_HandleOfferAnswer, { 1 });
    // The site leaves the table as usual, but with no slot of its own it must not write to the
    // save at all.
    EXPECT_EQ(UndergroundDig_HasSiteAt(60, 100), 0u);
    EXPECT_EQ(std::vector<u8>(block_->digSites, block_->digSites + sizeof block_->digSites), saved)
        << "slot 0 still holds the other site";
}

TEST_F(DigSitesTest, AFreePlayerGetsNineHintsTwentyFramesLaterAndEightAreKept)
{
    UndergroundBlock_SetDigSite(block_, 0, 120, 150);
    GoDown();
    s_.connected = 0x03;
    Place(0, 100, 150, 1);
    Place(1, 300, 300, 1);
    // Hints start after 20 updates with the player free, and one goes out per update: frames 20 to
    // 28 carry the numbers 1 to 9.
    for (u32 frame = 1; frame <= 40; frame++) {
        s_.sent.clear();
        UndergroundDig_UpdateHost();
        const auto info = s_.Sent(UNDERGROUND_CMD_SITE_INFO);
        if (frame < 20 || frame > 28) {
            EXPECT_TRUE(info.empty()) << frame;
            continue;
        }
        ASSERT_EQ(info.size(), 2u) << frame;
        const u8 number = static_cast<u8>(frame - 19);
        // The bytes are x and z, low byte first, then the hint number in the upper four bits with
        // the player in the lower four, then 0. The first hint for player 1 therefore has 0x11.
        EXPECT_EQ(info[0].data, (std::vector<u8> { 120, 0, 150, 0, static_cast<u8>(number << 4), 0 }));
        EXPECT_EQ(info[1].data, (std::vector<u8> { 0, 0, 0, 0, static_cast<u8>(number << 4 | 1), 0 })) << "none near";
        for (const auto &sent : info) {
            Send(0, UndergroundDig_HandleSiteInfo, sent.data);
        }
    }
    // Hint number n is kept at index n - 1, so numbers 1 to 8 fill the eight places and number 9
    // has none.
    for (u32 n = 0; n < DIG_HINTS; n++) {
        EXPECT_EQ(UndergroundDig_GetHintX(n), 120);
        EXPECT_EQ(UndergroundDig_GetHintZ(n), 150);
    }
    // The radar's first mode shows them as points 0-7.
    UndergroundVisit_SetRadarMode(1);
    EXPECT_EQ(UndergroundVisit_GetRadarPointX(7), 120);
    EXPECT_EQ(UndergroundVisit_GetRadarPointZ(7), 150);
    EXPECT_EQ(UndergroundVisit_GetRadarPointKind(7), 12u);
    EXPECT_EQ(UndergroundVisit_GetRadarPointX(8), 0) << "the spheres' rotation is off";
    // Busy restarts the count.
    man_->inputState[0] = 0;
    UndergroundDig_UpdateHost();
    man_->inputState[0] = 1;
    s_.sent.clear();
    for (u32 frame = 0; frame < 19; frame++) {
        UndergroundDig_UpdateHost();
    }
    EXPECT_TRUE(s_.Sent(UNDERGROUND_CMD_SITE_INFO).empty());
}

TEST_F(DigSitesTest, NearTheLeftEdgeHintsComeFromSixtyFourUpToEightyRightOfThePlayer)
{
    struct Case {
        s32 siteX;
        bool picked;
    };
    // For a player at x 100 the sites from x 65 to x 179 qualify. The right limit is 100 + 80 =
    // 180, and neither end is included.
    const Case cases[] = { { 64, false }, { 65, true }, { 179, true }, { 180, false } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.siteX);
        // The slots outlive the visit, so the site of the row before has to be removed first.
        UndergroundBlock_ClearDigSites(block_);
        UndergroundBlock_SetDigSite(block_, 0, static_cast<u16>(c.siteX), 200);
        GoDown();
        const s32 n = UndergroundDig_PickSiteNear(100, 200);
        // The result is an index into the table, and -1 means that no site is near.
        EXPECT_EQ(n >= 0, c.picked);
        EXPECT_EQ(UndergroundDig_PickSiteNear(20, 200), -1) << "outside the interior";
        Underground_Leave();
        seam_.Frames(UNDERGROUND_END_FRAMES + 1);
    }
}

TEST_F(DigSitesTest, HintNineIsDroppedUnlessAListIsHeldWhichTakesEveryEntry)
{
    GoDown();
    s_.ownId = 2;
    // The fifth byte 0x92 is hint 9 for player 2, who is the own player here; 0x12 is hint 1, 0x13
    // belongs to player 3 and 0x82 is hint 8.
    Send(0, UndergroundDig_HandleSiteInfo, { 90, 0, 100, 0, 0x92, 0 });
    Send(0, UndergroundDig_HandleSiteInfo, { 90, 0, 100, 0, 0x12, 0 });
    Send(0, UndergroundDig_HandleSiteInfo, { 91, 0, 100, 0, 0x13, 0 }); // another player's
    Send(0, UndergroundDig_HandleSiteInfo, { 92, 0, 100, 0, 0x82, 0 });
    EXPECT_EQ(UndergroundDig_GetHintX(0), 90);
    EXPECT_EQ(UndergroundDig_GetHintX(7), 92);
    for (u32 n = 1; n < 7; n++) {
        EXPECT_EQ(UndergroundDig_GetHintX(n), 0);
    }
    // From here until the list is stopped, site messages for the own player go to the list
    // whatever their number, and the hints are left alone.
    UndergroundDig_StartSiteList();
    EXPECT_EQ(s_.Sent(UNDERGROUND_CMD_SITE_LIST).size(), 1u);
    Send(0, UndergroundDig_HandleSiteInfo, { 93, 0, 100, 0, 0x92, 0 });
    Send(0, UndergroundDig_HandleSiteInfo, { 94, 0, 100, 0, 0x02, 0 });
    EXPECT_EQ(UndergroundDig_GetSiteListCount(), 2u);
    EXPECT_EQ(UndergroundDig_GetHintX(0), 90) << "hints stay as they were";
    UndergroundDig_StopSiteList();
    EXPECT_EQ(UndergroundDig_GetListX(0), 0);
}

TEST_F(DigSitesTest, TheHostSendsTheListEveryThirdEntryUntilItPassesTheEnd)
{
    for (u32 slot = 0; slot < 10; slot++) {
        UndergroundBlock_SetDigSite(block_, slot, static_cast<u16>(40 + slot), 100);
    }
    GoDown();
    // The request has no bytes; the host takes the player from the sender.
    Send(1, UndergroundDig_HandleSiteListRequest, {});
    std::vector<u8> xs;
    for (u32 frame = 0; frame < 200; frame++) {
        s_.sent.clear();
        UndergroundDig_UpdateHost();
        for (const auto &sent : s_.Sent(UNDERGROUND_CMD_SITE_INFO)) {
            // Number 0 together with player 1 marks a list entry. Hints carry numbers from 1 up,
            // so they are passed over here.
            if (sent.data[4] == 1) {
                xs.push_back(sent.data[0]);
            }
        }
    }
    // Entries 0, 2, 4, ... as the cursor moves: s, then s + 2.
    EXPECT_EQ(xs, (std::vector<u8> { 40, 42, 44, 46, 48 }));
}

TEST_F(DigSitesTest, StrikesOfPlayersWithinNineTilesThinTheOwnWallWithoutGaugeCost)
{
    GoDown();
    s_.ownId = 1;
    Place(1, 100, 200, 1);
    // Player 2 is 9 tiles away in both directions, which still counts as near. Player 3 is 10 away
    // in x, which does not.
    Place(2, 109, 191, 1);
    Place(3, 110, 200, 1);
    DigWall *wall = UndergroundDig_GetWall();
    ASSERT_NE(wall, nullptr);
    DigWall_Reset(wall);
    std::memset(wall->layerGrid, 6, sizeof wall->layerGrid);
    struct Case {
        const char *name;
        u32 from;
        std::vector<u8> data;
    };
    // The first byte names the striking player, the other two are the touched pixel. Refused are a
    // sender that is not the host, player numbers above 7, a message without its third byte, and
    // the own strike, which the wall has already taken.
    const Case dropped[] = {
        { "from a player", 2, { 2, 40, 100 } },
        { "player 8", 0, { 8, 40, 100 } },
        { "player 255", 0, { 255, 40, 100 } },
        { "too short", 0, { 2, 40 } },
        { "the own strike", 0, { 1, 40, 100 } },
    };
    for (const Case &c : dropped) {
        SCOPED_TRACE(c.name);
        Send(c.from, UndergroundDig_HandleRemoteStrike, c.data);
        // The return value is the number of strikes applied, so 0 shows that nothing was stored
        // for later either.
        EXPECT_EQ(UndergroundDig_ApplyRemoteStrikes(), 0u);
    }
    Send(0, UndergroundDig_HandleRemoteStrike, { 2, 40, 100 }); // cell (2, 4)
    // Pixel (72, 100) is column 72 / 16 = 4 and row (100 - 32) / 16 = 4.
    Send(0, UndergroundDig_HandleRemoteStrike, { 3, 72, 100 }); // 10 away
    EXPECT_EQ(UndergroundDig_ApplyRemoteStrikes(), 1u);
    // A light strike takes two layers from its cell, 6 - 2 = 4, and one from the cell beside it.
    EXPECT_EQ(wall->layerGrid[4][2], 4);
    EXPECT_EQ(wall->layerGrid[4][3], 5) << "a light strike";
    EXPECT_EQ(wall->layerGrid[4][4], 6) << "the far one stays remembered";
    EXPECT_EQ(wall->gauge, DIG_GAUGE_FULL);
    // One tile closer, player 3 is in reach, and its strike, kept from before, is applied without
    // being sent again.
    Place(3, 109, 200, 1);
    EXPECT_EQ(UndergroundDig_ApplyRemoteStrikes(), 1u);
    EXPECT_EQ(wall->layerGrid[4][4], 4);
    EXPECT_EQ(UndergroundDig_ApplyRemoteStrikes(), 0u) << "each applied once";
}

TEST_F(DigSitesTest, TheHostPassesEveryStrikeOnAndTheDigsEndFreesThePlayer)
{
    GoDown();
    Send(3, UndergroundDig_HandleStrike, { 40, 100 });
    const auto relayed = s_.Sent(UNDERGROUND_CMD_DIG_REMOTE_STRIKE);
    ASSERT_EQ(relayed.size(), 1u);
    // The host puts the sender's number in front, so that the other players can judge the
    // distance.
    EXPECT_EQ(relayed[0].data, (std::vector<u8> { 3, 40, 100 }));
    EXPECT_TRUE(relayed[0].server);
    // A sender above 7 and a strike of one byte are dropped, so the number of messages stays at
    // one.
    Send(9, UndergroundDig_HandleStrike, { 40, 100 });
    Send(3, UndergroundDig_HandleStrike, { 40 });
    EXPECT_EQ(s_.Sent(UNDERGROUND_CMD_DIG_REMOTE_STRIKE).size(), 1u);
    UndergroundDig_SetPlayerDigging(3, 1);
    Send(3, UndergroundDig_HandleDigEnd, { 1 });
    EXPECT_EQ(UndergroundDig_IsPlayerDigging(3), 0u);
    // A player whose presence the linked players clear digs no more.
    UndergroundDig_SetPlayerDigging(4, 1);
    // The hook runs when a linked player is cleared. Without it, a player who left in the middle
    // of a dig would stay marked as digging.
    UndergroundComm_GetHooks().cleared(4);
    EXPECT_EQ(UndergroundDig_IsPlayerDigging(4), 0u);
}

TEST_F(DigSitesTest, ThePingFindsTheSitesAroundTheTouchedTile)
{
    UndergroundBlock_SetDigSite(block_, 0, 101, 200);
    UndergroundBlock_SetDigSite(block_, 1, 100, 203);
    UndergroundBlock_SetDigSite(block_, 2, 120, 200);
    GoDown();
    Place(1, 100, 200, 1);
    // The touched tile (100, 200), each coordinate with its low byte first.
    const u8 ping[4] = { 100, 0, 200, 0 };
    UndergroundVisit_HandlePing(1, sizeof ping, ping, nullptr);
    const auto sites = s_.Sent(UNDERGROUND_CMD_PING_SITES);
    ASSERT_EQ(sites.size(), 1u);
    // The player, then the packed offsets (dx + 6) + 16 (dz + 6), nearest first.
    EXPECT_EQ(sites[0].data, (std::vector<u8> { 1, 7 + 16 * 6, 6 + 16 * 9 }));
    // A tile whose key is a site's is not that site.
    EXPECT_EQ(UndergroundDig_HasSiteAt(101 + 960, 199), 0u);
    // Both tiles share a key: 960 * 200 + 101 and 960 * 199 + 1061 are each 192101. The lookup has
    // to compare the coordinates as well.
    EXPECT_EQ(UndergroundDig_HasSiteAt(101, 200), 1u);
    // Taken, it is gone from the answers at once.
    Place(2, 100, 200, 3);
    ASSERT_EQ(UndergroundDig_OfferDig(2, 101, 200), 1u);
    Send(2, UndergroundDig_HandleOfferAnswer, { 1 });
    EXPECT_EQ(UndergroundDig_HasSiteAt(101, 200), 0u);
}

TEST_F(DigSitesTest, AFuzzingPeerGetsDefinedAnswersAndLosesNoSave)
{
    for (u32 slot = 0; slot < 30; slot++) {
        UndergroundBlock_SetDigSite(block_, slot, static_cast<u16>(40 + 3 * slot), 100);
    }
    UndergroundBlock_SetBuriedSphere(block_, 0, { 70, 120, 20, 3, 2 });
    GoDown();
    const std::vector<u8> spheres(block_->buriedKinds, block_->buriedKinds + 600);
    using Handler = void (*)(u32, u32, const void *, void *);
    const Handler handlers[] = { UndergroundSpheres_HandleDigUp, UndergroundDig_HandleOffer,
        UndergroundDig_HandleOfferAnswer, UndergroundDig_HandleDigEnd, UndergroundDig_HandleStrike,
        UndergroundDig_HandleRemoteStrike, UndergroundDig_HandleSiteListRequest, UndergroundDig_HandleSiteInfo };
    // A fixed seed gives the same messages on each run, so a failure can be repeated.
    std::mt19937 random(5);
    // The same flood is sent once to the host and once to player 3, since the handlers act
    // differently for the two.
    for (u32 ownId : { 0u, 3u }) {
        s_.ownId = ownId;
        for (u32 i = 0; i < 6'000; i++) {
            std::vector<u8> data(random() % 9);
            for (u8 &b : data) {
                // About one byte in four is forced to 0 to 7, so that valid player numbers come up
                // often enough to get past the first checks.
                b = static_cast<u8>(random() % 4 == 0 ? random() % 8 : random());
            }
            // Two thirds of the senders are real player numbers, the rest anything from 0 to 255.
            const u32 from = random() % 3 == 0 ? random() % 256 : random() % 8;
            const Handler handler = handlers[random() % std::size(handlers)];
            handler(from, static_cast<u32>(data.size()), data.empty() ? nullptr : data.data(), nullptr);
            // The host's update and the strikes run in between, so they work on whatever state the
            // messages have just left.
            if (i % 7 == 0) {
                UndergroundDig_UpdateHost();
                UndergroundDig_ApplyRemoteStrikes();
            }
            if (UndergroundDig_IsOfferOpen() != 0) {
                // An open offer is declined at once, so that later messages can open another.
                UndergroundDig_AnswerOffer(0);
            }
        }
        for (u32 id = 0; id < 8; id++) {
            EXPECT_LE(UndergroundDig_IsPlayerDigging(id), 1u);
        }
    }
    // No sphere was lost or made: the own front tile holds none.
    EXPECT_EQ(std::vector<u8>(block_->buriedKinds, block_->buriedKinds + 600), spheres);
    // Sites can be taken here but not added, so the 30 saved ones are the upper bound.
    EXPECT_LE(UndergroundDig_CountSites(), 30u);
    EXPECT_LE(UndergroundDig_GetSiteListCount(), DIG_SITE_COUNT);
}

} // namespace

// The five-spot viewing run by command 518 on the running home field,
// traced frame by frame: the first spot's map from matrix 240, the next
// four from the matrix then loaded, the return to the player's tile, A or
// 60 frames a spot, the watch away from the first warp to the return warp,
// the warp hooks off throughout, and every block given back. The guards: a
// short spot list and maps with no (or no real) land species.
#include "game/field_effects/scenes/location_viewing.h"

#include "game/data/kinds/base_stats.h"
#include "game/field/player/player_step.h"
#include "game/field_effects/progress/map_entry_hooks.h"
#include "game/field_effects/progress/system_flags.h"
#include "game/field_events/facilities/creature_view.h"
#include "game/field_events/facilities/view_tour.h"
#include "game/scripts/engine/script_fixture.h"
#include "support/creature_data_tree.h"
#include "support/encounter_builder.h"
#include "support/scene_field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

constexpr u16 kMark = 0x4040;
constexpr s32 kHomeMap = 415;
constexpr s32 kTourMap = 164;
constexpr u32 kHomeSpecies = 7;
constexpr u32 kTourSpecies = 101;
constexpr u32 kZoneSpecies = 300;

// What the task saw each time it ran, with the field around it.
struct Seen {
    u32 state;
    u32 visit;
    u32 timer;
    u32 species;
    u32 viewSpecies;
    bool viewRunning;
    bool viewTask;
    ViewTourSpot spots[VIEW_TOUR_STOPS + 1];
    s32 mapId;
    bool watchAway;
    bool hooksOff;
    bool playerHidden;
    s32 playerX;
    s32 playerZ;
};

std::vector<Seen> sSeen;
std::vector<u32> sSounds;
FieldSystem *sField = nullptr;

void Observe(const LocationViewing *viewing)
{
    Seen seen {};
    seen.state = viewing->state;
    seen.visit = viewing->visit;
    seen.timer = viewing->timer;
    seen.species = viewing->species;
    seen.viewSpecies = viewing->cutIn->species;
    seen.viewRunning = viewing->cutIn->running != 0;
    seen.viewTask = viewing->cutIn->task != nullptr;
    std::copy(std::begin(viewing->spots->spots), std::end(viewing->spots->spots), seen.spots);
    seen.mapId = sField->location->mapId;
    seen.watchAway = SystemFlags_IsWatchSuspended(SaveData_GetVarsFlags(sField->saveData));
    seen.hooksOff = FieldSystem_IsMapEntryHookSuppressed();
    if (MapObject *player = PlayerAvatar_GetMapObject(FieldSystem_GetPlayerAvatar(sField))) {
        seen.playerHidden = MapObject_HasStatus(player, MAP_OBJECT_HIDDEN);
        seen.playerX = player->x;
        seen.playerZ = player->z;
    }
    sSeen.push_back(seen);
}

struct Maps {
    std::vector<u32> spots;
    u32 homeSpecies = kHomeSpecies;
    u32 tourSpecies = kTourSpecies;
    u32 zoneSpecies = kZoneSpecies;
    u16 encounterMember = 1; // of home and the tour's map; 0xFFFF: none
};

class LocationViewingTest : public test::SceneField {
protected:
    void SetUp() override
    {
        sSeen.clear();
        sSounds.clear();
        LocationViewing_SetObserver(Observe);
        FieldSound_SetObserver([](u32 effect) { sSounds.push_back(effect); });
        for (u32 i = 0; i < VIEW_TOUR_SPOT_COUNT; i++) {
            maps_.spots.push_back((3 + i) | (2 + i) << 16); // across all four cells of the 2 x 2 matrices
        }
    }
    void TearDown() override
    {
        LocationViewing_SetObserver(nullptr);
        FieldSound_SetObserver(nullptr);
        FieldSystem_SetMapEntryHookSuppressed(nullptr, 0);
        test::SceneField::TearDown();
    }
    // Matrix 240 names map 164 in every cell and home's matrix names home,
    // so the first spot is on 164 and the others at home. Both use home's
    // land; each has its own land species.
    void EditTree(test::FieldDataTree &tree) override
    {
        test::MapHeaderRow other;
        other.matrixId = 2;
        test::MapHeaderRow home = other;
        home.matrixId = 1;
        home.eventDataId = 1;
        home.initScriptFileId = 1;
        home.placeNameId = 9;
        home.bits = 4 | 1 << 7;
        home.encounterDataId = maps_.encounterMember;
        test::MapHeaderRow tour = home;
        tour.encounterDataId = maps_.encounterMember == 0xFFFF ? 0xFFFF : 2;
        tree.headerTable = test::BuildMapHeaderTable(other, { { kHomeMap, home }, { kTourMap, tour } });
        tree.matrices[1] = test::BuildMatrixMember({ 2, 2, "home", std::vector<u16>(4, kHomeMap), { 1, 2, 3, 4 },
            { 10, 11, 12, 13 } });
        tree.matrices.resize(241, test::BuildMatrixMember({ 1, 1, "x", {}, {}, { 20 } }));
        tree.matrices[240] = test::BuildMatrixMember({ 2, 2, "tour", std::vector<u16>(4, kTourMap), {},
            { 10, 11, 12, 13 } });
        tree.encounters = { std::vector<u8>(424, 0), Encounters(maps_.homeSpecies),
            Encounters(maps_.tourSpecies) };
    }
    static std::vector<u8> Encounters(u32 species)
    {
        test::EncounterTableParts parts;
        std::fill(std::begin(parts.landSpecies), std::end(parts.landSpecies), species);
        std::fill(std::begin(parts.landLevel), std::end(parts.landLevel), 5);
        std::fill(std::begin(parts.day), std::end(parts.day), species);
        std::fill(std::begin(parts.night), std::end(parts.night), species);
        return test::BuildEncounterTable(parts);
    }
    void WriteExtraData() override
    {
        test::SpeciesFields fields;
        fields.genderRatio = 255;
        test::WriteCreatureDataTree(fields);
        std::vector<std::vector<u8>> lists(12, test::BuildWordList({}));
        lists[VIEW_TOUR_SPOT_MEMBER] = test::BuildWordList(maps_.spots);
        lists[9] = lists[10] = test::BuildWordList(std::vector<u32>(32, maps_.zoneSpecies));
        test::WriteGameArchive(106, lists);
    }
    // Command 518 from person 1's script, then a mark; A held on the frames
    // the press function asks for.
    int Run(const std::function<bool(const Seen &)> &pressA, int limit = 1200)
    {
        ScriptBuilder b;
        test::HomeScripts(b);
        b.Op(ScriptOp::RunSpecialEncounterSetup);
        b.Op(ScriptOp::SetVar).Var(kMark).U16(1).Op(ScriptOp::End);
        Open(b.Build(), test::SceneTexts());
        sField = fieldSystem_;
        startX_ = Player()->x;
        startZ_ = Player()->z;
        SystemFlags_Set(vars_, SYSFLAG_FIELD_MOVE_EFFECT);
        blocks_ = Heap_GetBlockCount(LOCATION_VIEWING_HEAP);
        ScriptManager_Start(fieldSystem_, 100, nullptr);
        int frames = 0;
        for (; frames < limit && Var(kMark) == 0; ++frames) {
            const bool press = !sSeen.empty() && pressA(sSeen.back());
            Frame(press ? std::vector<SimButton> { SIM_BUTTON_A } : std::vector<SimButton> {});
        }
        return frames;
    }
    // The task's calls in the wait state, per visit 1-5.
    std::vector<int> WaitFrames() const
    {
        std::vector<int> counts(LOCATION_VIEWING_LAST_VISIT + 1, 0);
        for (const Seen &s : sSeen) {
            if (s.state == LOCATION_VIEWING_WAIT && s.visit <= LOCATION_VIEWING_LAST_VISIT) {
                counts[s.visit]++;
            }
        }
        return { counts.begin() + 1, counts.end() };
    }
    void ExpectEndedClean()
    {
        EXPECT_EQ(Var(kMark), 1);
        ASSERT_FALSE(sSeen.empty());
        EXPECT_EQ(sSeen.back().state, LOCATION_VIEWING_END);
        EXPECT_FALSE(FieldSystem_IsMapEntryHookSuppressed()) << "the hooks are back on";
        EXPECT_FALSE(SystemFlags_IsWatchSuspended(vars_));
        EXPECT_EQ(Heap_GetBlockCount(LOCATION_VIEWING_HEAP), blocks_) << "the record, spots and cut-in are freed";
        EXPECT_EQ(fieldSystem_->location->mapId, kHomeMap);
        ASSERT_NE(Player(), nullptr);
        EXPECT_EQ(Player()->x, startX_);
        EXPECT_EQ(Player()->z, startZ_);
        EXPECT_FALSE(MapObject_HasStatus(Player(), MAP_OBJECT_HIDDEN));
        EXPECT_TRUE(FieldSystem_IsMapActive(fieldSystem_));
    }

    Maps maps_;
    s32 startX_ = 0;
    s32 startZ_ = 0;
    u32 blocks_ = 0;
};

TEST_F(LocationViewingTest, FiveSpotsThenTheReturnWithAOr60FramesEach)
{
    // A on the tenth frame of the second spot and the second of the fourth.
    const int frames = Run([](const Seen &s) {
        return s.state == LOCATION_VIEWING_WAIT && ((s.visit == 2 && s.timer == 8) || (s.visit == 4 && s.timer == 0));
    });
    ASSERT_LT(frames, 1200);
    ExpectEndedClean();
    EXPECT_EQ(WaitFrames(), (std::vector<int> { 60, 10, 60, 2, 60 }));
    EXPECT_EQ(std::count(sSounds.begin(), sSounds.end(), LOCATION_VIEWING_SOUND), 10);
    EXPECT_TRUE(SystemFlags_Check(vars_, SYSFLAG_FIELD_MOVE_EFFECT)) << "no warp hook cleared it";

    // The states in order: the opening, five spots, the return.
    std::vector<u32> states;
    for (const Seen &s : sSeen) {
        if (states.empty() || states.back() != s.state) {
            states.push_back(s.state);
        }
    }
    std::vector<u32> expected { LOCATION_VIEWING_START };
    for (u32 visit = 0; visit <= LOCATION_VIEWING_LAST_VISIT; visit++) {
        expected.insert(expected.end(), { LOCATION_VIEWING_CLOSE_MAP, LOCATION_VIEWING_WARP, LOCATION_VIEWING_OPEN_MAP,
                                            LOCATION_VIEWING_SHOW });
        if (visit < LOCATION_VIEWING_LAST_VISIT) {
            expected.insert(expected.end(), { LOCATION_VIEWING_WAIT, LOCATION_VIEWING_STOP,
                                                LOCATION_VIEWING_WAIT_STOPPED });
        }
    }
    expected.push_back(LOCATION_VIEWING_END);
    EXPECT_EQ(states, expected);

    // Each spot's map and tile, and the creature over it.
    const ViewTourSpot *spots = sSeen.back().spots;
    bool warpedFirst = false;
    bool warpedBack = false;
    for (const Seen &s : sSeen) {
        EXPECT_EQ(s.watchAway, warpedFirst && !warpedBack) << "state " << s.state << " visit " << s.visit;
        EXPECT_TRUE(s.hooksOff || s.state == LOCATION_VIEWING_START);
        if (s.state == LOCATION_VIEWING_WARP) {
            warpedFirst = warpedFirst || s.visit == 0;
            warpedBack = warpedBack || s.visit == LOCATION_VIEWING_LAST_VISIT;
        }
        if (s.state == LOCATION_VIEWING_SHOW) {
            EXPECT_FALSE(s.viewTask) << "the last spot's cut-in was released";
        }
        if (s.state == LOCATION_VIEWING_SHOW && s.visit <= LOCATION_VIEWING_LAST_VISIT) {
            const bool back = s.visit == LOCATION_VIEWING_LAST_VISIT;
            EXPECT_EQ(s.mapId, s.visit == 0 ? kTourMap : kHomeMap) << "visit " << s.visit;
            EXPECT_EQ(s.playerX, back ? startX_ : spots[s.visit].x) << "visit " << s.visit;
            EXPECT_EQ(s.playerZ, back ? startZ_ : spots[s.visit].z) << "visit " << s.visit;
        }
        if (s.state == LOCATION_VIEWING_WAIT) {
            const u32 own = s.visit == 1 ? kTourSpecies : kHomeSpecies;
            EXPECT_TRUE(s.species == own || s.species == kZoneSpecies) << s.species << " visit " << s.visit;
            EXPECT_EQ(s.viewSpecies, s.species);
            EXPECT_TRUE(s.viewRunning && s.viewTask);
            EXPECT_TRUE(s.playerHidden);
        }
    }
    EXPECT_TRUE(warpedBack);
}

// Nothing shows where a map lists no land species or one outside the
// species table, and a member of three spots leaves the others at (0, 0);
// each viewing still shows five spots for their time and returns.
struct GuardCase {
    const char *name;
    std::vector<u32> spots;
    u16 encounterMember;
    u32 species;
    u32 zoneSpecies;
    bool shown;
};

void PrintTo(const GuardCase &c, std::ostream *os)
{
    *os << c.name;
}

class LocationViewingGuardTest : public LocationViewingTest, public testing::WithParamInterface<GuardCase> {};

TEST_P(LocationViewingGuardTest, ShortSpotListsAndMapsWithoutRealSpeciesStillEnd)
{
    const GuardCase &c = GetParam();
    if (!c.spots.empty()) {
        maps_.spots = c.spots;
    }
    maps_.encounterMember = c.encounterMember;
    maps_.homeSpecies = maps_.tourSpecies = c.species;
    maps_.zoneSpecies = c.zoneSpecies;
    ASSERT_LT(Run([](const Seen &) { return false; }), 1200);
    ExpectEndedClean();
    EXPECT_EQ(WaitFrames(), (std::vector<int> { 60, 60, 60, 60, 60 }));
    for (const Seen &s : sSeen) {
        if (s.state == LOCATION_VIEWING_WAIT) {
            EXPECT_EQ(s.species != 0, c.shown) << s.species;
            EXPECT_EQ(s.viewTask, c.shown);
        }
    }
    if (!c.spots.empty()) {
        for (u32 stop = 0; stop < VIEW_TOUR_STOPS; stop++) {
            const ViewTourSpot spot = sSeen.back().spots[stop];
            const u32 packed = spot.x | spot.z << 16;
            EXPECT_TRUE(packed == 0 || std::find(c.spots.begin(), c.spots.end(), packed) != c.spots.end()) << packed;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LocationViewingGuardTest,
    testing::Values(GuardCase { "NoLandSpecies", {}, 0xFFFF, 0, 0, false },
        GuardCase { "SpeciesOutsideTheTable", {}, 1, SPECIES_COUNT + 1, 0xFFFF, false },
        GuardCase { "ThreeSpots", { 5 | 6 << 16, 7 | 8 << 16, 9 | 10 << 16 }, 1, kHomeSpecies, kHomeSpecies, true }),
    [](const testing::TestParamInfo<GuardCase> &info) { return std::string(info.param.name); });

} // namespace

namespace {

class LocationViewingClosedMapTest : public test::ScriptFixture {
protected:
    void SetUp() override
    {
        test::ScriptFixture::SetUp();
        sSeen.clear();
        LocationViewing_SetObserver(Observe);
    }
    void TearDown() override
    {
        LocationViewing_SetObserver(nullptr);
        test::ScriptFixture::TearDown();
    }
};

// With no open map there is nothing to close and return to: the command
// starts nothing, opens no file and the script goes straight on.
TEST_F(LocationViewingClosedMapTest, CommandStartsNothingWithoutAnOpenMap)
{
    ScriptBuilder b;
    b.Script();
    b.Op(ScriptOp::RunSpecialEncounterSetup);
    b.Op(ScriptOp::SetVar).Var(kMark).U16(1).Op(ScriptOp::End);
    WriteMapScripts(b);
    const u32 blocks = Heap_GetBlockCount(LOCATION_VIEWING_HEAP);
    ScriptManager_Start(&field_, 1, nullptr);
    EXPECT_LT(RunUntilDone(20), 20);
    EXPECT_EQ(Var(kMark), 1);
    EXPECT_TRUE(sSeen.empty());
    EXPECT_FALSE(FieldSystem_IsMapEntryHookSuppressed());
    EXPECT_EQ(Heap_GetBlockCount(LOCATION_VIEWING_HEAP), blocks);
    EXPECT_FALSE(LocationViewing_Start(nullptr));
}

} // namespace

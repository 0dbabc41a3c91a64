// The recorder's battle-video search (top state 13) reached as the game
// does, from host kind 2's S menu (entry 106), against tools/online-service
// seeded with nine videos of known modes, places and creatures: the three
// condition pickers and what each search sends, the refusals, the results
// list and its icon grid, the detail page, the playback and come-back, and
// saving. Each case runs in a forked child; the service runs in the parent.
#include "game/recorder/recorder_online_video.h"
#include "game/recorder/recorder_index_groups.h"

#include "game/battle/battle_setup_access.h"
#include "game/data/blocks/block_access.h"
#include "game/field_events/battles/battle_start.h"
#include "game/sound/sound.h"
#include "game/system/records/index_progress.h"
#include "game/system/save/save_data.h"
#include "game/system/text/font.h"
#include "game/system/text/text_printer.h"
#include "support/archive_builder.h"
#include "support/creature_builder.h"
#include "support/game_data_builder.h"
#include "support/online_service.h"
#include "support/recorder_online_run.h"
#include "support/recorder_station_data.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using gdstest::kToken;
using test::RecorderOnlineRun;

constexpr u16 kStation = 44001;
constexpr u16 kStationRefusing = 44002;
constexpr u16 kStationHostile = 44003;
constexpr u16 kStationPlay = 44004;

constexpr u32 kSearchKind = 2;
constexpr u8 kOwnCountry = 9;
constexpr u8 kOwnRegion = 2;

// Oldest first; ids from kStationFirstId, so Gus (k = 6) has the id of
// the video the save keeps in slot 3. Species: `each` creatures a side
// from species 1 up (side 2 going on), Cyd's header as a four-trainer
// battle's (0, 2, 3, then the partner's 7, 8 from position 3).
std::vector<test::StationVideo> SearchVideos()
{
    return {
        { "Ann", 3, 1, 0, false },
        { "Bob", 2, 5, 0, false, kOwnCountry, 0 },
        { "Cyd", 6, 14, 0, true, kOwnCountry, kOwnRegion },
        { "Dee", 2, 20, 0, false, 12, 1 },
        { "Eve", 3, 0, 0, false, kOwnCountry, kOwnRegion },
        { "Fay", 3, 2, 0, false },
        { "Gus", 2, 1, 0, false },
        { "Hal", 2, 3, 0, false },
        { "Ivy", 3, 12, 0, false },
    };
}

test::ChildResult RunInChild(const std::function<int()> &body, int timeoutSeconds = 60)
{
    return test::RunRecorderOnlineChild(body, timeoutSeconds);
}

void ExpectChildPassed(const test::ChildResult &r)
{
    EXPECT_TRUE(r.exited) << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

OnlineVideoWork *Work(RecorderOnlineRun &run)
{
    return OnlineVideo_GetWork(run.App());
}

// The S menu's second entry: the conditions screen.
int OpenSearch(RecorderOnlineRun &run)
{
    CHECK(test::TouchRecorderMenu(run, 0) == 0);
    CHECK(run.At(1, 0) && run.App()->currentMenu[1].labelMessage == 106);
    CHECK(test::TouchRecorderMenu(run, 1) == 0);
    CHECK(run.Until([&] { return run.At(13, 3); }));
    CHECK(run.App()->chosenParam == ONLINE_VIDEO_PARAM_SEARCH);
    CHECK(run.App()->shownMessage == 124);
    return 0;
}

// Back to the menu and in again: the conditions start unset.
int ReopenSearch(RecorderOnlineRun &run)
{
    run.Touch(80, 168);
    CHECK(run.Until([&] { return run.At(1, 0) && run.App()->screenWork == nullptr; }));
    CHECK(test::TouchRecorderMenu(run, 1) == 0);
    CHECK(run.Until([&] { return run.At(13, 3); }));
    return 0;
}

bool InStep(RecorderOnlineRun &run, s32 sub, s32 step)
{
    return run.At(13, sub) && run.App()->step == step;
}

// Scrolls a picker's list until its top is `top`.
int ScrollPicker(RecorderOnlineRun &run, s16 top)
{
    RecorderAppContext *app = run.App();
    for (int n = 0; n < 8 && app->listWindow.top != top; n++) {
        for (int k = 0, y = 64; k < 8; k++, y += 4) {
            test::SetTouch(20, static_cast<u16>(y), 1);
            run.Frame();
        }
        test::ReleaseAllInput();
        run.Frame();
    }
    CHECK(app->listWindow.top == top);
    return 0;
}

// The mode picker's visible row (after scrolling to top), or its back area.
int PickMode(RecorderOnlineRun &run, s32 row, s16 top = 0, u32 rows = 0)
{
    run.Touch(128, 32);
    CHECK(run.Until([&] { return InStep(run, 6, 2); }));
    CHECK(rows == 0 || run.App()->listWindow.count == rows);
    CHECK(Work(run)->mode == ONLINE_VIDEO_ANY);
    CHECK(ScrollPicker(run, top) == 0);
    run.Touch(128, row < 0 ? 168 : static_cast<u16>(40 + 32 * row));
    CHECK(run.Until([&] { return run.At(13, 3); }));
    return 0;
}

u16 GroupX(u32 group)
{
    return static_cast<u16>(56 + 72 * (group % 3));
}

u16 GroupY(u32 group)
{
    return static_cast<u16>(36 + 32 * (group / 3));
}

int PickSpecies(RecorderOnlineRun &run, u32 group, u32 row)
{
    run.Touch(128, 72);
    CHECK(run.Until([&] { return InStep(run, 8, 2); }));
    run.Touch(GroupX(group), GroupY(group));
    CHECK(run.Until([&] { return InStep(run, 9, 2); }));
    run.Touch(128, static_cast<u16>(32 + 16 * row));
    CHECK(run.Until([&] { return run.At(13, 3); }));
    return 0;
}

int PickPlace(RecorderOnlineRun &run)
{
    run.Touch(128, 112);
    CHECK(run.Until([&] { return InStep(run, 10, 2); }));
    run.Touch(128, 40);
    CHECK(run.Until([&] { return run.At(13, 3); }));
    return 0;
}

// Search; the results list when there are any, else the conditions again.
int Search(RecorderOnlineRun &run, u32 expected)
{
    run.Touch(176, 168);
    CHECK(run.Until([&] { return run.Sub() == 12; }));
    CHECK(run.Until([&] { return run.At(13, 15) || run.At(13, 3); }));
    CHECK(run.App()->receivedCount == expected);
    CHECK(expected == 0 ? run.At(13, 3) : run.At(13, 15));
    return 0;
}

class RecorderSearch : public testing::Test {
protected:
    test::TempDir dir_;
    SaveData *save_ = nullptr;
    std::string seed_;
    const BattleSetupAccess *door_ = nullptr;

    void SetUp() override
    {
        test::ResetDisplayHardware();
        test::ResetGameHeaps();
        Font_InitManager();
        test::ReleaseAllInput();
        Input_Init();
        SysTask_InitSystemLists();
        TextPrinter_ResetSlots();
        ScreenWipe_Abort();
        save_ = test::StartSaveContainer();
        SaveData_InitExtraAreas(save_);
        test::WriteRecorderOnlineData();
        Font_Load(0, HEAP_ID_APPLICATION);
        seed_ = dir_.file("videos.bin");
        // The seed first: its builder uses slot 3 as scratch, which the
        // fixture's shelf then fills.
        ASSERT_TRUE(test::WriteStationVideos(save_, seed_, SearchVideos()));
        ASSERT_TRUE(test::BuildStationFixture(save_, dir_.file("unused.bin")));
        test::WriteRecorderPlaybackData();
        door_ = Battle_GetSetupAccess();
        Battle_RegisterSetupAccess(&BattleStart_SetupAccess);
        WriteIndexOrder(493);
        // Seen: three of group 0, one of group 1, one of group 2.
        for (u16 species : { 1, 5, 6, 100, 150 }) {
            CreatureRecord creature = test::MakeCreature({ .species = species });
            IndexProgress_MarkSeen(SaveData_GetIndexProgress(save_), &creature);
        }
        SetOwnPlace(kOwnCountry, kOwnRegion);
    }
    void TearDown() override { Battle_RegisterSetupAccess(door_); }

    // The creature index's order list: position i holds species i + 1.
    static void WriteIndexOrder(u32 count)
    {
        std::vector<u8> order(2 * count);
        for (u32 i = 0; i < count; ++i) {
            test::PutU16(order, 2 * i, static_cast<u16>(i + 1));
        }
        std::vector<test::Bytes> members(RECORDER_INDEX_ORDER_MEMBER + 1);
        members[RECORDER_INDEX_ORDER_MEMBER] = order;
        test::WriteGameArchive(RECORDER_INDEX_ARCHIVE, members);
    }
    // The globe's own place, which the player's profile carries.
    void SetOwnPlace(u8 country, u8 region)
    {
        auto *globe = reinterpret_cast<u8 *>(SaveData_GetGlobeData(save_));
        globe[5] = country;
        globe[6] = region;
    }
};

// Each condition alone and together: what the search sends decides what
// the station lists. An unset mode is any mode with arrival flag 53 and
// the base modes' group (254, modes below 14) without it; the picker
// offers 23 modes or 5.
TEST_F(RecorderSearch, EachConditionSearchesTheStationForWhatMatches)
{
    struct Row {
        const char *name;
        u32 fullMenu;
        s32 modeRow; // -2: not picked
        s16 modeTop;
        s32 speciesRow; // group 0's seen species 1, 5, 6; -1: not picked
        bool place;
        u32 expected;
        u8 mode, country, region;
        u16 species;
    };
    // Species 1 is in every video but Cyd's; Dee's mode is 20, Cyd's 14.
    const Row rows[] = {
        { "species 1, flag clear: modes below 14", 0, -2, 0, 0, false, 7, 255, 255, 255, 1 },
        { "species 1, flag set: any mode", 1, -2, 0, 0, false, 8, 255, 255, 255, 1 },
        { "base group 250", 0, 0, 0, -1, false, 5, 250, 255, 255, 0xFFFF },
        { "base mode 14", 0, 2, 2, -1, false, 1, 14, 255, 255, 0xFFFF },
        { "full mode 20", 1, 2, 8, -1, false, 1, 20, 255, 255, 0xFFFF },
        { "species 5", 1, -2, 0, 1, false, 4, 255, 255, 255, 5 },
        { "own place", 1, -2, 0, -1, true, 2, 255, kOwnCountry, kOwnRegion, 0xFFFF },
        { "all three", 1, 0, 0, 1, true, 1, 250, kOwnCountry, kOwnRegion, 5 },
    };
    test::OnlineService service(test::StationServiceArgs(kStation, kToken, seed_));
    ASSERT_TRUE(service.Ready());
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ExpectChildPassed(RunInChild([&] {
            RecorderOnlineRun run;
            CHECK(test::StartRecorderOnline(run, save_, kStation, kSearchKind, row.fullMenu) == 0);
            CHECK(OpenSearch(run) == 0);
            if (row.modeRow >= -1) {
                CHECK(PickMode(run, row.modeRow, row.modeTop, row.fullMenu != 0 ? 23 : 5) == 0);
            }
            if (row.speciesRow >= 0) {
                CHECK(PickSpecies(run, 0, static_cast<u32>(row.speciesRow)) == 0);
            }
            if (row.place) {
                CHECK(PickPlace(run) == 0);
            }
            const OnlineVideoWork *w = Work(run);
            CHECK(w->mode == row.mode && w->country == row.country && w->region == row.region);
            CHECK(w->species == row.species);
            CHECK(Search(run, row.expected) == 0);
            return test::StopRecorderOnline(run);
        }));
    }
}

// What the screen refuses, with sound 1380: a search without a condition
// (entry 116, no request), the place without a country in the player's
// profile (entry 128), a group with nothing seen (drawn grey). The species
// list's back area returns to the groups, the groups' to the conditions.
TEST_F(RecorderSearch, RefusalsAndTheWaysBack)
{
    test::OnlineService service(test::StationServiceArgs(kStation, kToken, seed_));
    ASSERT_TRUE(service.Ready());
    SetOwnPlace(0, 0);
    ExpectChildPassed(RunInChild([&] {
        RecorderOnlineRun run;
        CHECK(test::StartRecorderOnline(run, save_, kStation, kSearchKind, 1) == 0);
        CHECK(OpenSearch(run) == 0);
        RecorderAppContext *app = run.App();
        Sound_ResetEffectLog();
        run.Touch(176, 168);
        for (int i = 0; i < 5; i++) {
            run.Frame();
        }
        CHECK(run.At(13, 3) && app->shownMessage == 116);
        CHECK(Sound_CountLoggedEffect(RECORDER_SE_REFUSED) == 1);
        CHECK(RecorderStation_IsIdle(app) == 1 && app->receivedCount == 0);
        run.Touch(128, 112);
        for (int i = 0; i < 5; i++) {
            run.Frame();
        }
        CHECK(run.At(13, 3) && app->shownMessage == 128);
        CHECK(Sound_CountLoggedEffect(RECORDER_SE_REFUSED) == 2);
        CHECK(Work(run)->country == ONLINE_VIDEO_ANY);
        // The groups: 0-2 seen, 3-8 grey and refusing.
        run.Touch(128, 72);
        CHECK(run.Until([&] { return InStep(run, 8, 2); }));
        OnlineVideoWork *w = Work(run);
        for (u32 g = 0; g < RECORDER_SPECIES_GROUPS; g++) {
            CHECK(w->groupSeen[g] == (g < 3));
        }
        CHECK(w->touchWindowCount == RECORDER_SPECIES_GROUPS);
        run.Touch(GroupX(5), GroupY(5));
        run.Frame();
        CHECK(InStep(run, 8, 2) && w->speciesListReady == 0);
        CHECK(Sound_CountLoggedEffect(RECORDER_SE_REFUSED) == 3);
        // Group 1's list holds its one seen species; its back area leads to
        // the groups with the species unset, and the groups' to the
        // conditions.
        run.Touch(GroupX(1), GroupY(1));
        CHECK(run.Until([&] { return InStep(run, 9, 2); }));
        CHECK(app->listWindow.count == 1 && w->groupSpecies[0] == 100);
        run.Touch(128, 168);
        CHECK(run.Until([&] { return InStep(run, 8, 2); }));
        CHECK(w->species == ONLINE_VIDEO_ANY_SPECIES && w->speciesListReady == 0 && w->speciesItems == nullptr);
        run.Touch(128, 168);
        CHECK(run.Until([&] { return run.At(13, 3); }));
        CHECK(w->species == ONLINE_VIDEO_ANY_SPECIES && app->shownMessage == 124);
        return test::StopRecorderOnline(run);
    }));
}

// No video matches: the conditions stay up with entry 118 and sound 1380.
// A station refusing the search: request type 7's error text in the
// screen's own window, no error screen. Coming back from the results keeps
// all four conditions and shows them again.
TEST_F(RecorderSearch, NoResultsFailuresAndComingBackKeepTheConditions)
{
    test::OnlineService service(test::StationServiceArgs(kStation, kToken, seed_));
    test::OnlineService refusing(
        test::StationServiceArgs(kStationRefusing, kToken, seed_, { "--gds-reply", "23001=result:1" }));
    ASSERT_TRUE(service.Ready() && refusing.Ready());
    ExpectChildPassed(RunInChild([&] {
        RecorderOnlineRun run;
        CHECK(test::StartRecorderOnline(run, save_, kStation, kSearchKind, 1) == 0);
        CHECK(OpenSearch(run) == 0);
        RecorderAppContext *app = run.App();
        OnlineVideoWork *w = Work(run);
        // Species 5 in the own place: Eve alone, whose mode 0 is not 251's.
        CHECK(PickMode(run, 1) == 0);
        CHECK(PickSpecies(run, 0, 1) == 0);
        CHECK(PickPlace(run) == 0);
        Sound_ResetEffectLog();
        CHECK(Search(run, 0) == 0);
        CHECK(app->shownMessage == 118 && Sound_CountLoggedEffect(RECORDER_SE_REFUSED) == 1);
        CHECK(w->mode == 251 && w->species == 5 && w->country == kOwnCountry && w->region == kOwnRegion);
        // Mode 250 finds Eve; back from her list, all four kept and shown.
        CHECK(PickMode(run, 0) == 0);
        CHECK(Search(run, 1) == 0);
        CHECK(Sound_CountLoggedEffect(1375) == 1);
        CHECK(test::RecorderOwnerIs(app->receivedEntries[0], "Eve"));
        run.Touch(128, 168);
        CHECK(run.Until([&] { return run.At(13, 3); }));
        CHECK(w->mode == 250 && w->species == 5 && w->country == kOwnCountry && w->region == kOwnRegion);
        CHECK(w->conditionWindowCount == ONLINE_VIDEO_CONDITION_WINDOWS && app->shownMessage == 124);
        CHECK(w->conditionButtons != nullptr && w->groupButtons != nullptr);
        return test::StopRecorderOnline(run);
    }));
    ExpectChildPassed(RunInChild([&] {
        RecorderOnlineRun run;
        CHECK(test::StartRecorderOnline(run, save_, kStationRefusing, kSearchKind, 1) == 0);
        CHECK(OpenSearch(run) == 0);
        RecorderAppContext *app = run.App();
        CHECK(PickMode(run, 0) == 0);
        bool errorScreen = false;
        run.Touch(176, 168);
        CHECK(run.Until([&] {
            errorScreen = errorScreen || run.Top() == RECORDER_TOP_ERROR;
            return run.Sub() == 12;
        }));
        CHECK(run.Until([&] {
            errorScreen = errorScreen || run.Top() == RECORDER_TOP_ERROR;
            return run.At(13, 3);
        }));
        CHECK(!errorScreen && app->receivedCount == 0);
        CHECK(app->errorMessage != 118 && app->errorMessage != 0 && app->shownMessage == app->errorMessage);
        CHECK(Work(run)->mode == 250);
        return test::StopRecorderOnline(run);
    }));
}

// The results' icon grid: five rows of six numbered cells; a list under
// five rows never scrolls and its rows below the last video stay empty;
// the four-trainer video's partner starts at column 3; scrolling down and
// up again keeps five rows and releases every deleted icon's characters.
TEST_F(RecorderSearch, TheResultsIconGridFollowsTheList)
{
    test::OnlineService service(test::StationServiceArgs(kStation, kToken, seed_));
    ASSERT_TRUE(service.Ready());
    ExpectChildPassed(RunInChild([&] {
        RecorderOnlineRun run;
        CHECK(test::StartRecorderOnline(run, save_, kStation, kSearchKind, 1) == 0);
        CHECK(OpenSearch(run) == 0);
        RecorderAppContext *app = run.App();
        // The own place: Eve, then Cyd (newest first).
        CHECK(PickPlace(run) == 0);
        CHECK(Search(run, 2) == 0);
        CHECK(test::RecorderOwnerIs(app->receivedEntries[1], "Cyd"));
        // Eve's three from column 0; Cyd's 2 and 3, then the partner's 7
        // and 8 from column 3; rows without a video take no numbers.
        const bool cyd[6] = { true, true, false, true, true, false };
        for (u32 r = 0; r < 5; r++) {
            for (u32 c = 0; c < 6; c++) {
                bool sprite = false;
                const s32 number = VideoSearch_GetIconNumber(app, r, c, &sprite);
                CHECK(number == (r < 2 ? 500 + static_cast<s32>(6 * r + c) : 0));
                CHECK(sprite == (r == 0 ? c < 3 : (r == 1 ? cyd[c] : false)));
            }
        }
        CHECK(test::DragRecorderList(run, 1));
        CHECK(!test::DragRecorderList(run, 1));
        CHECK(app->listWindow.cursor == 1 && app->listWindow.top == 0);
        CHECK(VideoSearch_GetIconNumber(app, 0, 0, nullptr) == 500);
        // Eight results of species 1: scroll to the end and back, twice.
        run.Touch(128, 168);
        CHECK(run.Until([&] { return run.At(13, 3); }));
        CHECK(ReopenSearch(run) == 0);
        CHECK(PickSpecies(run, 0, 0) == 0);
        CHECK(Search(run, 8) == 0);
        for (int round = 0; round < 2; round++) {
            for (int dir : { 1, -1 }) {
                for (int n = 0; n < 7; n++) {
                    CHECK(test::DragRecorderList(run, dir));
                    u32 shown = 0;
                    for (u32 r = 0; r < 5; r++) {
                        for (u32 c = 0; c < 6; c++) {
                            bool sprite = false;
                            const s32 number = VideoSearch_GetIconNumber(app, r, c, &sprite);
                            CHECK(number >= 500);
                            CHECK(test::RecorderIconCharsLoaded(app, number) == sprite);
                            shown += sprite ? 1 : 0;
                        }
                    }
                    CHECK(shown > 0);
                }
            }
        }
        // Every number handed out and no longer in the grid was released.
        const s32 next = Work(run)->grid.nextIcon;
        CHECK(next > 500 + 30);
        for (s32 number = 500; number < next; number++) {
            bool inGrid = false;
            for (u32 r = 0; r < 5; r++) {
                for (u32 c = 0; c < 6; c++) {
                    inGrid = inGrid || VideoSearch_GetIconNumber(app, r, c, nullptr) == number;
                }
            }
            CHECK(inGrid || !test::RecorderIconCharsLoaded(app, number));
        }
        return test::StopRecorderOnline(run);
    }));
}

// A hostile station: counts beyond the entries, names without an end,
// species outside 1-493 (empty cells); nothing is read outside a reply.
TEST_F(RecorderSearch, AHostileStationsResultsShowEmptyCells)
{
    test::OnlineService hostile(test::StationServiceArgs(kStationHostile, kToken, seed_, { "--gds-hostile", "1" }));
    ASSERT_TRUE(hostile.Ready());
    ExpectChildPassed(RunInChild([&] {
        RecorderOnlineRun run;
        CHECK(test::StartRecorderOnline(run, save_, kStationHostile, kSearchKind, 1) == 0);
        CHECK(OpenSearch(run) == 0);
        RecorderAppContext *app = run.App();
        CHECK(PickSpecies(run, 0, 0) == 0);
        run.Touch(176, 168);
        CHECK(run.Until([&] { return run.At(13, 15); }));
        CHECK(app->receivedCount == 8);
        for (u32 r = 0; r < 5; r++) {
            for (u32 c = 0; c < 6; c++) {
                bool sprite = true;
                CHECK(VideoSearch_GetIconNumber(app, r, c, &sprite) >= 500 && !sprite);
            }
        }
        CHECK(test::DragRecorderList(run, 4));
        run.Touch(128, 64);
        CHECK(run.Until([&] { return run.At(13, 18); }));
        run.Touch(80, 168);
        CHECK(run.Until([&] { return run.At(13, 15); }));
        return test::StopRecorderOnline(run);
    }));
}

// Play downloads the video, the host plays it and the recorder comes back
// into the page (sub-state 30) with the list's cursor, the conditions
// reset; back reaches the results with the same cursor. The watched mark
// of the playback is stored with the video saved after it (downloaded
// again: the results let the recording go); a video kept in a slot
// already gives entry 277 and returns to the page.
TEST_F(RecorderSearch, PlayingComesBackAndSavingKeepsTheWatchedMark)
{
    test::OnlineService service(test::StationServiceArgs(kStationPlay, kToken, seed_));
    ASSERT_TRUE(service.Ready());
    ExpectChildPassed(RunInChild([&] {
        RecorderOnlineRun run;
        CHECK(test::StartRecorderOnline(run, save_, kStationPlay, kSearchKind, 1) == 0);
        CHECK(OpenSearch(run) == 0);
        RecorderAppContext *app = run.App();
        CHECK(PickMode(run, 0) == 0);
        // 250: Hal, Gus, Fay, Eve, Ann (newest first).
        CHECK(Search(run, 5) == 0);
        // Gus, kept in slot 3: downloaded for the save, then 277, the page.
        CHECK(test::DragRecorderList(run, 1));
        CHECK(test::RecorderOwnerIs(app->receivedEntries[1], "Gus"));
        run.Touch(128, 64);
        CHECK(run.Until([&] { return run.At(13, 18); }));
        CHECK(Work(run)->page.detailView == 0 && Work(run)->page.panelMade);
        run.Touch(176, 168);
        CHECK(run.Until([&] { return run.Sub() == 29; }));
        CHECK(run.Until([&] { return run.Sub() == 22 && app->shownMessage == 277; }));
        run.Touch(128, 96);
        CHECK(run.Until([&] { return run.At(13, 18); }));
        CHECK(app->storedProfiles[2] == nullptr && test::RecorderOwnerIs(app->storedProfiles[1], "Keeper"));
        // Back to the results, then Fay: played to its end.
        run.Touch(80, 168);
        CHECK(run.Until([&] { return run.At(13, 15); }));
        CHECK(app->listWindow.cursor == 1 && !BattleRecording_Exists());
        CHECK(test::DragRecorderList(run, 1));
        run.Touch(128, 64);
        CHECK(run.Until([&] { return run.At(13, 18); }));
        run.Touch(128, 88);
        CHECK(run.Until([&] { return run.Sub() == 29; }));
        CHECK(run.Until([&] { return run.At(13, 30); }, 20000));
        CHECK(run.Until([&] { return run.At(13, 18) && app->resumeRequested == 0; }));
        OnlineVideoWork *w = Work(run);
        CHECK(app->listWindow.cursor == 2 && BattleRecording_Exists());
        CHECK(app->receivedFlags[2] == 1 && w->watchedToSave == 1);
        CHECK(w->mode == ONLINE_VIDEO_ANY && w->species == ONLINE_VIDEO_ANY_SPECIES);
        CHECK(w->country == ONLINE_VIDEO_ANY && w->region == ONLINE_VIDEO_ANY);
        CHECK(test::RecorderOwnerIs(w->page.detailProfile, "Fay"));
        // Back: the results with the same cursor (the recording let go).
        run.Touch(80, 168);
        CHECK(run.Until([&] { return run.At(13, 15); }));
        CHECK(app->listWindow.cursor == 2 && app->receivedCount == 5 && !BattleRecording_Exists());
        CHECK(test::RecorderOwnerIs(app->receivedEntries[2], "Fay"));
        // Fay again, saved into the free slot 2 with the playback's mark.
        run.Touch(128, 64);
        CHECK(run.Until([&] { return run.At(13, 18); }));
        run.Touch(176, 168);
        CHECK(run.Until([&] { return run.At(13, 23); }));
        CHECK(app->shownMessage == 100 && w->watchedToSave == 1);
        run.Touch(128, 77);
        CHECK(run.Until([&] { return app->shownMessage == 281; }));
        run.Touch(128, 96);
        CHECK(run.Until([&] { return run.At(1, 0); }));
        CHECK(app->screenWork == nullptr);
        CHECK(test::RecorderOwnerIs(app->storedProfiles[2], "Fay"));
        CHECK(BattleVideoHeader_GetField(app->storedVideos[2], 5, 0) == 1);
        return test::StopRecorderOnline(run);
    }, 90));
}

} // namespace

// The recorder's box screens (host kind 6: sending a storage box, browsing
// the boxes others sent) and rankings (host kind 4) against
// tools/online-service's data server. Each walk runs in a forked child (the
// data-server transport is one per process); the service runs in the
// parent. The box view's rules are checked directly first.
#include "game/recorder/recorder.h"
#include "game/recorder/recorder_box_view.h"
#include "game/recorder/recorder_internal.h"
#include "game/recorder/recorder_rankings.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/records/game_records.h"
#include "game/data/records/share_profile.h"
#include "game/data/storage/box_storage.h"
#include "game/graphics/display.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/online/station/data_station.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/save/save_data.h"
#include "game/system/text/font.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "lib/gds/gds_fixture.h"
#include "support/creature_builder.h"
#include "support/fork_run.h"
#include "support/input_registers.h"
#include "support/input_script.h"
#include "support/message_bank_builder.h"
#include "support/online_service.h"
#include "support/pxi_channel.h"
#include "support/recorder_data.h"
#include "support/recorder_online_run.h"
#include "support/recorder_station_data.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "support/display_hardware.h"
#include "support/game_heaps.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using gdstest::kToken;

// Each service gets a port of its own, so that tests do not meet on one. The second rankings walk
// uses kStationRankings + 10, which a new constant must not take.
constexpr u16 kStationUpload = 44150;
constexpr u16 kStationUploadFails = 44151;
constexpr u16 kStationBrowse = 44152;
constexpr u16 kStationBrowseFails = 44153;
constexpr u16 kStationRankings = 44154;
constexpr u16 kStationRankingsEmpty = 44155;
constexpr u16 kStationKindsFail = 44156;
constexpr u16 kStationExchangeFails = 44157;
constexpr u16 kStationOddKinds = 44158;

struct HostRun : test::RecorderOnlineRun {
    // Null until the application exists. The pointer belongs to one visit and has to be fetched
    // again after a new start.
    BoxViewWork *Box() { return App() != nullptr ? BoxView_WorkOf(App()) : nullptr; }
};

// transport false: a second visit over the transport already started.
int StartRecorder(HostRun &run, SaveData *save, u16 port, u32 kind, u32 fullMenu = 1, bool transport = true)
{
    // The helpers that walk the screens return 0 on success, so a caller wraps them in CHECK and a
    // failure deep in a walk becomes the child's exit code.
    if (transport) {
        CHECK(gdstest::Start("127.0.0.1", port) == 0);
        GDS_Finish();
    }
    DataStation_SetServer("127.0.0.1", port);
    run.args.save = save;
    run.args.fullMenu = fullMenu;
    run.host = Process_Create(RecorderHost_GetTemplate(kind), &run.args, HEAP_ID_APPLICATION);
    CHECK(run.host != nullptr);
    // The touch may come no earlier than step 6 of the opening screen. It leads to the menu, state
    // (1, 0), from which the tests start.
    CHECK(run.Until([&] { return run.App() != nullptr && run.Top() == 0 && run.Sub() == 0 && run.App()->step == 6; }));
    run.Touch(128, 96);
    CHECK(run.Until([&] { return run.At(1, 0); }));
    CHECK(RecorderStation_IsActive(run.App()) == 1);
    return 0;
}

int TouchMenu(HostRun &run, u32 entry)
{
    // The position is taken from the button's sprite, so the walk follows the menu's real layout
    // for the host kind and menu size in use.
    const MenuButtonSprite &b = run.App()->menuButtons[entry];
    run.Touch(static_cast<u16>(b.x + 40), static_cast<u16>(b.y));
    return 0;
}

// One box change: an arrow held until the change starts, then let go.
int StepBox(HostRun &run, u16 x)
{
    test::SetTouch(x, 48, 1);
    // Sub-state 4 is the change itself. The arrow must be let go as soon as it shows, because a
    // held arrow changes the box again once the blends are through.
    CHECK(run.Until([&] { return run.Sub() == 4; }, 2000));
    test::ReleaseAllInput();
    CHECK(run.Until([&] { return run.At(6, 3); }));
    return 0;
}

int EndVisit(HostRun &run)
{
    // Quitting is requested by writing the top state, which works from whatever screen the test
    // stopped on. The tests on ended and on the pointers cover a visit that is already over or
    // never got its application.
    if (!run.ended && run.App() != nullptr && run.App()->topState != nullptr) {
        *run.App()->topState = RECORDER_TOP_QUIT;
    }
    CHECK(run.Until([&] { return run.ended; }));
    Process_Free(run.host);
    // The recorder's heap must be gone after the visit; a heap left behind would mean an exit path
    // that skipped its cleanup.
    CHECK(!Heap_Exists(RECORDER_HEAP));
    return 0;
}

int StopRecorder(HostRun &run)
{
    // The visit is ended while the server and the transport are still there. Use EndVisit alone
    // when another visit follows, since this also stops the one transport of the process.
    CHECK(EndVisit(run) == 0);
    DataStation_SetServer(nullptr, GDS_DEFAULT_PORT);
    return gdstest::Stop();
}

int PassError(HostRun &run, u32 message)
{
    // Phase 1 is when the error screen can be touched away. Where the recorder goes afterwards
    // differs from case to case, so the caller checks it.
    CHECK(run.Until([&] { return run.Top() == RECORDER_TOP_ERROR && run.App()->errorPhase == 1; }));
    CHECK(run.App()->errorMessage == message);
    run.Touch(128, 96);
    CHECK(run.Until([&] { return run.Top() != RECORDER_TOP_ERROR; }));
    return 0;
}

test::ChildResult RunInChild(const std::function<int()> &body, int timeoutSeconds = 30)
{
    // The channel is started inside the child. Since the body runs in a forked process, what it
    // changes in the save or in globals does not reach the parent, and results come back through
    // the exit code and the output.
    return test::ForkRun([&] {
        test::StartPxiChannel();
        return body();
    }, timeoutSeconds);
}

void ExpectChildPassed(const test::ChildResult &r)
{
    // The child's output is attached to both checks because a failed CHECK inside it is otherwise
    // invisible here.
    EXPECT_TRUE(r.exited) << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

void PutCreature(BoxStorage *boxes, s32 box, u32 slot, u32 species, bool egg = false, u32 form = 0)
{
    // The egg flag is set on the full record before the box form is taken from it, so that the
    // stored copy carries it.
    CreatureRecord creature = test::MakeCreature({ .species = species, .form = form });
    if (egg) {
        const u32 one = 1;
        Creature_SetValue(&creature, CREATURE_VALUE_EGG_FLAG, &one);
    }
    BoxStorage_SetCreature(boxes, box, slot, Creature_GetBoxForm(&creature));
}

void PutU16(u8 *at, u16 v)
{
    // The low byte goes first, the order in which the station's records hold their numbers.
    at[0] = static_cast<u8>(v);
    at[1] = static_cast<u8>(v >> 8);
}

// A data-station profile of an owner with the look, month and favourite.
std::vector<u8> OwnerProfile(const std::string &owner, u8 look = 3, u8 month = 4, u16 species = 25)
{
    // The name field has eight codes and is filled up with 0xFFFF, the end mark. A three-letter
    // name leaves five marks; a name of eight codes or more would leave none.
    std::vector<u8> profile(DATA_STATION_PROFILE_SIZE, 0);
    const test::Codes name = test::GameText(owner);
    for (u32 i = 0; i < 8; i++) {
        PutU16(profile.data() + 2 * i, i < name.size() ? name[i] : 0xFFFF);
    }
    profile[SHARE_PROFILE_MONTH] = month;
    profile[SHARE_PROFILE_LOOK] = look;
    PutU16(profile.data() + SHARE_PROFILE_SPECIES, species);
    return profile;
}

// Byte offsets into a snapshot: 20 name codes fill bytes 0 to 39, 30 species of two bytes start at
// 40, and 30 form bytes from 344 end just before the wallpaper at 374. The egg bits hold one bit a
// slot, lowest first.
constexpr u32 kSnapSpecies = 40;
constexpr u32 kSnapEggs = 340;
constexpr u32 kSnapForms = 344;
constexpr u32 kSnapWallpaper = 374;
constexpr u32 kSnapCategory = 375;

std::vector<u8> Snapshot(const std::vector<std::pair<u32, u16>> &slots, u8 category, u8 wallpaper = 0,
    const std::string &name = "Box")
{
    // Slots that are not listed keep species 0, which reads as empty. Eggs and forms are left at 0
    // too, and a test that needs them writes them in afterwards.
    std::vector<u8> s(DATA_STATION_BOX_SNAPSHOT_SIZE, 0);
    const test::Codes codes = test::GameText(name);
    for (u32 i = 0; i < 20; i++) {
        PutU16(s.data() + 2 * i, i < codes.size() ? codes[i] : 0xFFFF);
    }
    for (const auto &[slot, species] : slots) {
        PutU16(s.data() + kSnapSpecies + 2 * slot, species);
    }
    s[kSnapWallpaper] = wallpaper;
    s[kSnapCategory] = category;
    return s;
}

bool WriteBoxSeed(const std::string &path, const std::vector<std::vector<u8>> &records)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return false;
    }
    bool ok = true;
    for (const std::vector<u8> &r : records) {
        // Once a record has the wrong size or fails to write, ok stays false and nothing more is
        // written. The file is still closed below, and a failure in closing counts as well, since
        // buffered data may be written just then.
        ok = ok && r.size() == 540 && std::fwrite(r.data(), 1, r.size(), f) == r.size();
    }
    return std::fclose(f) == 0 && ok;
}

std::vector<u8> Record(const std::vector<u8> &profile, const std::vector<u8> &snapshot)
{
    // The profile comes first and the snapshot follows at once; together they must give the 540
    // bytes that WriteBoxSeed insists on.
    std::vector<u8> r = profile;
    r.insert(r.end(), snapshot.begin(), snapshot.end());
    return r;
}

// This lives outside the test because the score observer is a lambda without captures and can
// reach nothing local.
u32 sLastScoreEvent = 0;

class RecorderBoxes : public testing::Test {
protected:
    test::TempDir dir_;
    SaveData *save_ = nullptr;
    std::string seed_;

    void SetUp() override
    {
        // The display, heaps, input, tasks and text slots are globals of the process, so each test
        // puts them back before it builds its own save.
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
        Font_InitManager();
        // The data files are written before the font is loaded from them.
        test::WriteRecorderOnlineData();
        Font_Load(0, HEAP_ID_APPLICATION);
        seed_ = dir_.file("videos.bin");
        ASSERT_TRUE(test::BuildStationFixture(save_, seed_));
        // Three filled boxes: 0 an egg of 490 in slot 3 and species 25 in
        // slot 7 on the unlocked extra wallpaper 1; 1 one creature on the
        // locked extra wallpaper 2; 17 one creature.
        auto *boxes = static_cast<BoxStorage *>(SaveData_GetBoxStorage(save_));
        // The egg is in the lower slot of box 0, so it is the creature the view opens on; the
        // tests then step from it to species 25.
        PutCreature(boxes, 0, 3, 490, true);
        PutCreature(boxes, 0, 7, 25);
        PutCreature(boxes, 1, 0, 150);
        PutCreature(boxes, 17, 12, 133);
        BoxStorage_UnlockWallpaper(boxes, 1);
        // Wallpapers from 16 up are the extra ones: 17 is extra 1, shown as 24 + 1 = 25 once
        // unlocked, and 18 is extra 2, which stays locked and falls back to 0.
        BoxStorage_SetWallpaper(boxes, 0, 17);
        BoxStorage_SetWallpaper(boxes, 1, 18);
    }
    BoxStorage *Boxes() { return static_cast<BoxStorage *>(SaveData_GetBoxStorage(save_)); }
};

// The rules of the view, without the station.
TEST(BoxViewRules, WallpapersOutsideTheDrawnOnesShowTheFirst)
{
    // The storage is a zeroed block of the right size, so these rules need no save.
    std::vector<u8> storage(sizeof(BoxStorage), 0);
    auto *boxes = reinterpret_cast<BoxStorage *>(storage.data());
    BoxStorage_InitEmpty(boxes);
    BoxStorage_UnlockWallpaper(boxes, 3);
    const struct {
        u32 byte;
        u32 drawn;
    } cases[] = { { 0, 0 }, { 5, 5 }, { 15, 15 }, { 16, 0 }, { 23, 0 }, { 24, 0 }, { 27, 27 }, { 31, 0 }, { 32, 0 },
        { 200, 0 }, { 255, 0 } };
    // Numbers 0 to 15 are taken as they are. Of the extras from 24 up just 27 = 24 + 3 is kept,
    // because extra 3 is the one unlocked; everything else in the table falls back to 0.
    for (const auto &c : cases) {
        EXPECT_EQ(BoxView_ResolveWallpaper(boxes, c.byte), c.drawn) << c.byte;
    }
    // Without a storage nothing counts as unlocked, so even 27 gives the first wallpaper.
    EXPECT_EQ(BoxView_ResolveWallpaper(nullptr, 27), 0u);
}

TEST(BoxViewRules, AReceivedSnapshotIsMadeSafeOnceWhenTakenIn)
{
    std::vector<u8> s = Snapshot({ { 0, 25 }, { 1, 600 }, { 2, 490 }, { 3, 201 }, { 4, 25 }, { 5, 700 }, { 6, 494 } },
        1, 0, "");
    // The bits mark slots 2 and 5 as eggs. Slot 2 holds species 490, for which an egg picture
    // exists, and slot 5 holds 700, which is beyond the table even as an egg.
    s[kSnapEggs] = (1u << 2) | (1u << 5);
    s[kSnapForms + 3] = 2; // a form 201 has
    s[kSnapForms + 4] = 9; // a form 25 lacks
    // The 20 codes are filled without an end mark. Taking the snapshot in must replace the last
    // one, code 19 at bytes 38 and 39, which leaves a name of 19 codes.
    for (u32 i = 0; i < 20; i++) {
        PutU16(s.data() + 2 * i, 0x0123); // no terminator
    }
    BoxViewWork w {};
    // The corrections are made here, on the copy in w.shown, so the functions called below can
    // read that copy as it stands.
    BoxView_TakeSnapshot(&w, s.data());
    const struct {
        u32 slot;
        bool creature;
        u32 pictureSpecies;
        u32 pictureForm;
    } cases[] = {
        { 0, true, 25, 0 },
        { 1, false, 0, 0 }, // not an egg, beyond the table
        { 2, true, BOX_VIEW_EGG, 1 }, // an egg of 490
        { 3, true, 201, 2 },
        { 4, true, 25, 0 },
        { 5, false, 0, 0 }, // an egg of nothing known
        { 6, false, 0, 0 }, // the egg's own number without the egg bit
    };
    for (const auto &c : cases) {
        // The odd starting values show that the function writes both results for an empty slot
        // too, where 0 and 0 are expected.
        u32 species = 99;
        u32 form = 99;
        BoxView_PictureOf(w.shown, c.slot, &species, &form);
        EXPECT_EQ(BoxView_HasCreature(w.shown, c.slot), c.creature) << c.slot;
        EXPECT_EQ(species, c.pictureSpecies) << c.slot;
        EXPECT_EQ(form, c.pictureForm) << c.slot;
    }
    // Slots 0, 2, 3 and 4 remain; the rejected slots 1, 5 and 6 must not be counted.
    EXPECT_EQ(BoxView_CountCreatures(w.shown), 4u);
    EXPECT_EQ(w.shown[2 * 19] | w.shown[2 * 19 + 1] << 8, 0xFFFF);
}

TEST(BoxViewRules, TheNextSlotWrapsAndAOneCreatureBoxKeepsItsSlot)
{
    const struct {
        std::vector<std::pair<u32, u16>> slots;
        s32 from;
        s32 next;
    } cases[] = {
        { { { 4, 1 } }, 4, 4 },
        { { { 4, 1 }, { 9, 2 } }, 4, 9 },
        { { { 4, 1 }, { 9, 2 } }, 9, 4 },
        { { { 0, 1 }, { 29, 2 } }, 29, 0 },
    };
    for (const auto &c : cases) {
        BoxViewWork w {};
        const std::vector<u8> s = Snapshot(c.slots, 0);
        BoxView_TakeSnapshot(&w, s.data());
        // The search begins at the cursor's own slot, so the cursor is moved on by one first. From
        // 29 it becomes (29 + 1) % 30 = 0, and slot 0 is filled, so it stays there. With one
        // creature in slot 4 the search starts at 5, wraps round and ends at 4 again.
        w.cursorSlot = (c.from + 1) % 30;
        BoxView_NextSlot(&w);
        EXPECT_EQ(w.cursorSlot, c.next) << c.from;
    }
}

// Host kind 6: the upload entry (58, parameter 100) opens box 0 on its
// first creature, the arrows step through the boxes, an empty box is not
// sent, and a sent box refuses a second upload; the browse entry (59) then
// lists it and opens it with the cries of its creatures.
TEST_F(RecorderBoxes, SendingABoxThenFindingItAmongTheReceived)
{
    const std::string boxes = dir_.file("boxes.bin");
    // The service starts with no boxes, so the single box found later must be the one sent here.
    ASSERT_TRUE(WriteBoxSeed(boxes, {}));
    test::OnlineService service(test::StationServiceArgs(kStationUpload, kToken, seed_, { "--gds-boxes", boxes }));
    ASSERT_TRUE(service.Ready());
    ExpectChildPassed(RunInChild(
        [&] {
            HostRun run;
            CHECK(StartRecorder(run, save_, kStationUpload, 6) == 0);
            GameRecords_SetScoreObserver([](u32 event) { sLastScoreEvent = event; });
            CHECK(TouchMenu(run, 1) == 0);
            CHECK(run.Until([&] { return run.At(6, 3); }));
            BoxViewWork *w = run.Box();
            // Box 0 opens on slot 3, the lower of its two filled slots. The egg has a picture
            // number of its own, and form 1 picks the picture for an egg of 490.
            CHECK(w->boxNumber == 0 && w->cursorSlot == 3);
            CHECK(w->pictureSpecies == BOX_VIEW_EGG && w->pictureForm == 1);
            CHECK(w->shownSpeciesName == BOX_VIEW_EGG);
            CHECK(w->wallpaper == 25);
            CHECK(w->viewMessage == 270);
            // Hold the previous arrow: box 17, and no further change until
            // the blends are through.
            test::SetTouch(48, 48, 1);
            CHECK(run.Until([&] { return run.Sub() == 4; }, 2000));
            CHECK(w->boxNumber == 17);
            // The arrow stays pressed through the blends, yet the number may not move on until
            // they end. After that the same press carries the view from 17 to 16.
            while (run.Sub() == 4) {
                CHECK(w->boxNumber == 17);
                run.Frame();
            }
            CHECK(w->cursorSlot == 12 && w->pictureSpecies == 133);
            CHECK(run.Until([&] { return w->boxNumber == 16; }, 2000));
            test::ReleaseAllInput();
            CHECK(run.Until([&] { return run.At(6, 3); }));
            // Next, one change a touch, round past 17 to 1 (the locked
            // wallpaper) and 2 (empty).
            CHECK(w->boxNumber >= 3 && w->boxNumber <= 16);
            // From box 16 the steps go to 17, then (17 + 1) % 18 = 0, then 1 and 2. The wanted
            // number is worked out before the step, because StepBox changes boxNumber.
            while (w->boxNumber != 2) {
                const s32 want = (w->boxNumber + 1) % 18;
                CHECK(StepBox(run, 200) == 0);
                CHECK(w->boxNumber == want);
                if (want == 1) {
                    CHECK(w->wallpaper == 0 && w->pictureSpecies == 150);
                }
            }
            CHECK(w->pictureSpecies == 0 && w->shownSpeciesName == 0);
            run.Touch(176, 168);
            // Message 271 appears without leaving state (6, 3), and the station being free to
            // start shows that no request went out for the empty box.
            CHECK(w->viewMessage == 271 && run.At(6, 3));
            CHECK(DataStation_CanStart(RecorderStation_Get(run.App())) == 1);
            for (s32 want : { 1, 0 }) {
                CHECK(StepBox(run, 48) == 0);
                CHECK(w->boxNumber == want);
            }
            CHECK(w->wallpaper == 25);
            run.Touch(176, 168);
            CHECK(run.Until([&] { return run.At(6, 6); }));
            CHECK(w->viewMessage == 272 && w->categoryShown);
            // The categories lie in two columns at x 64 and 176, with rows 40 apart from y 32.
            // Second row, left column is category 2.
            run.Touch(64, 72); // category 2
            CHECK(run.Until([&] { return run.Top() == 1; }, 15000));
            CHECK(run.App()->uploadDone == 1);
            // The score event is raised in the child, where the observer was set, so it has to be
            // checked here and not in the parent.
            CHECK(sLastScoreEvent == 48);
            GameRecords_SetScoreObserver(nullptr);
            CHECK(run.Until([&] { return run.At(1, 0); }));
            // A second upload is refused.
            CHECK(TouchMenu(run, 1) == 0);
            // The refusal is a message on the menu itself; the top state stays 1 and the box view
            // is not opened.
            CHECK(run.Until([&] { return run.App()->shownMessage == 273; }, 3000));
            CHECK(run.Top() == 1);
            // The visit ends without stopping the transport, which the second visit goes on using.
            CHECK(EndVisit(run) == 0);
            // Another visit browses category 2 and finds it.
            run = HostRun {};
            CHECK(StartRecorder(run, save_, kStationUpload, 6, 1, false) == 0);
            CHECK(TouchMenu(run, 0) == 0);
            CHECK(run.Until([&] { return run.At(7, 3); }));
            // The first visit's work went with its heap, so the old pointer must be replaced
            // before it is used again.
            w = run.Box();
            CHECK(w->viewMessage == 275 && !w->barTwoButtons);
            run.Touch(64, 72);
            CHECK(run.Until([&] { return run.At(7, 5); }));
            CHECK(w->receivedCount == 1 && run.App()->listWindow.count == 1);
            CHECK(w->sideEntry == 121);
            run.Touch(128, 88); // open the box
            CHECK(run.Until([&] { return run.At(7, 10); }));
            CHECK(w->cursorSlot == 3 && w->cries == 0); // an egg has no cry
            CHECK(w->viewMessage == 30); // the owner's line of category 2
            CHECK((Display_GetMainLayers() & DISPLAY_LAYER_BG2) != 0); // the names and the owner's line
            // A touch on the box moves to the next creature and lets it cry. From slot 3 it goes
            // to species 25 in slot 7, then back round to the egg, which leaves the count at 1.
            run.Touch(128, 64);
            CHECK(w->cursorSlot == 7 && w->cries == 1 && w->lastCrySpecies == 25);
            run.Touch(128, 64);
            CHECK(w->cursorSlot == 3 && w->cries == 1);
            // The same button leads back one level at a time: from the open box to the list, to
            // the categories and then to the menu.
            run.Touch(128, 168);
            CHECK(run.Until([&] { return run.At(7, 5); }));
            run.Touch(128, 168);
            CHECK(run.Until([&] { return run.At(7, 3); }));
            run.Touch(128, 168);
            CHECK(run.Until([&] { return run.At(1, 0); }));
            return StopRecorder(run);
        },
        60));
}

// A refused upload shows the error of request type 2 and leaves to the
// menu without counting as sent.
TEST_F(RecorderBoxes, AFailedUploadGoesBackToTheMenuUnsent)
{
    // The service is told to answer request 21000 with result 1, so the refusal comes from the far
    // side while the connection itself works.
    test::OnlineService service(
        test::StationServiceArgs(kStationUploadFails, kToken, seed_, { "--gds-reply", "21000=result:1" }));
    ASSERT_TRUE(service.Ready());
    ExpectChildPassed(RunInChild([&] {
        HostRun run;
        CHECK(StartRecorder(run, save_, kStationUploadFails, 6) == 0);
        CHECK(TouchMenu(run, 1) == 0);
        CHECK(run.Until([&] { return run.At(6, 3); }));
        run.Touch(176, 168);
        CHECK(run.Until([&] { return run.At(6, 6); }));
        // Cancel once, then send.
        run.Touch(128, 168);
        CHECK(run.Until([&] { return run.At(6, 3); }));
        // Cancelling must restore both the message and the two-button bar, or the box could not be
        // sent on the second try.
        CHECK(run.Box()->viewMessage == 270 && run.Box()->barTwoButtons);
        run.Touch(176, 168);
        CHECK(run.Until([&] { return run.At(6, 6); }));
        run.Touch(176, 32);
        CHECK(PassError(run, 205) == 0);
        CHECK(run.Until([&] { return run.At(1, 0); }, 15000));
        // The flag stays 0 after the error, so the upload entry opens the box view again below
        // instead of showing the refusal for a box already sent.
        CHECK(run.App()->uploadDone == 0);
        CHECK(TouchMenu(run, 1) == 0);
        CHECK(run.Until([&] { return run.At(6, 3); }));
        *run.App()->topState = RECORDER_TOP_QUIT;
        return StopRecorder(run);
    }));
}

// Twenty-two boxes of category 1 give the twenty newest; the newest is
// hostile (a species beyond the table, a form its species lacks, a name
// without an end, wallpaper 200). The profile toggle, the one-creature
// box and an empty category.
TEST_F(RecorderBoxes, BrowsingTheNewestTwentyWithTheProfileAndAnEmptyCategory)
{
    std::vector<std::vector<u8>> seeds;
    for (u32 k = 0; k < 21; k++) {
        // Box k holds species k + 1 in slot 5. Later records are newer, so the number of the
        // species tells which box is shown.
        seeds.push_back(Record(OwnerProfile("Own" + std::to_string(k)), Snapshot({ { 5, 1 + k } }, 1, 3)));
    }
    std::vector<u8> hostile = Snapshot({ { 0, 600 }, { 1, 25 }, { 2, 4 } }, 1, 200);
    hostile[kSnapForms + 1] = 9;
    for (u32 i = 0; i < 20; i++) {
        PutU16(hostile.data() + 2 * i, 0x0123);
    }
    // Added last, this record is the newest and heads the list. Look 20, month 13 and species 900
    // are out of range as well, so the profile panel is tested with them too.
    seeds.push_back(Record(OwnerProfile("Zed", 20, 13, 900), hostile));
    const std::string boxes = dir_.file("boxes.bin");
    ASSERT_TRUE(WriteBoxSeed(boxes, seeds));
    test::OnlineService service(test::StationServiceArgs(kStationBrowse, kToken, seed_, { "--gds-boxes", boxes }));
    ASSERT_TRUE(service.Ready());
    ExpectChildPassed(RunInChild(
        [&] {
            HostRun run;
            CHECK(StartRecorder(run, save_, kStationBrowse, 6) == 0);
            CHECK(TouchMenu(run, 0) == 0);
            CHECK(run.Until([&] { return run.At(7, 3); }));
            BoxViewWork *w = run.Box();
            // Category 3 has none: 294, then the categories with 275.
            run.Touch(176, 72);
            CHECK(run.Until([&] { return run.App()->shownMessage == 294 && run.App()->messageShown == 1; }));
            CHECK(run.Until([&] { return run.At(7, 3); }));
            // Left alone, the message stands for 60 frames. The next case touches it away and
            // expects a smaller count.
            CHECK(w->viewMessage == 275 && w->receivedCount == 0 && w->frames == 60);
            // Category 4 has none either; a touch ends the message early.
            run.Touch(64, 112);
            CHECK(run.Until([&] { return run.App()->shownMessage == 294 && run.App()->messageShown == 1; }));
            run.Touch(128, 96);
            CHECK(run.Until([&] { return run.At(7, 3); }));
            CHECK(w->frames < 60 && w->viewMessage == 275);
            run.Touch(176, 32); // category 1
            CHECK(run.Until([&] { return run.At(7, 5); }));
            // The 22 boxes are cut to 20, which drops the two oldest, k = 0 and k = 1.
            CHECK(w->receivedCount == 20);
            // The endless name was cut to 19 codes when it was taken in.
            CHECK(String_GetLength(w->rowBox[0]) == 19);
            // The profile toggle: 122 while shown; dragging moves nothing.
            run.Touch(128, 32);
            CHECK(run.Until([&] { return run.At(7, 5) && w->profileShown == 1; }));
            CHECK(w->sideEntry == 122 && w->panel.created);
            // The cursor is remembered so that a drag over the open profile can be shown to leave
            // the list behind it alone.
            const u32 cursor = run.App()->listWindow.cursor;
            for (int y = 40; y <= 90; y += 4) {
                test::SetTouch(20, static_cast<u16>(y), 1);
                run.Frame();
            }
            test::ReleaseAllInput();
            // One frame with the stylus up lets the release be noticed before the next check or
            // touch.
            run.Frame();
            CHECK(run.App()->listWindow.cursor == cursor);
            run.Touch(128, 32);
            CHECK(run.Until([&] { return run.At(7, 5) && w->profileShown == 0 && run.App()->step == 0; }));
            CHECK(w->sideEntry == 121);
            // The hostile box: an empty slot 0, species 25 in form 0.
            run.Touch(128, 88);
            CHECK(run.Until([&] { return run.At(7, 10); }));
            // Slot 0 held species 600 and was emptied, so the cursor starts at slot 1. Form 9 of
            // species 25 became 0, and wallpaper 200 became 0.
            CHECK(w->cursorSlot == 1 && w->pictureSpecies == 25 && w->pictureForm == 0 && w->wallpaper == 0);
            CHECK(w->cries == 1 && w->lastCrySpecies == 25);
            run.Touch(128, 168);
            CHECK(run.Until([&] { return run.At(7, 5); }));
            // The second newest holds one creature: next keeps it and cries again.
            run.Frame();
            // With the profile closed the same kind of drag must move the cursor. It stops at the
            // first change, so the cursor ends on row 1 and not further down.
            for (int y = 64, k = 0; k < 8 && run.App()->listWindow.cursor == 0; k++, y += 4) {
                test::SetTouch(20, static_cast<u16>(y), 1);
                run.Frame();
            }
            test::ReleaseAllInput();
            run.Frame();
            CHECK(run.App()->listWindow.cursor == 1);
            run.Touch(128, 88);
            CHECK(run.Until([&] { return run.At(7, 10); }));
            // The count is read after opening, since that has already played one cry. Box k = 20
            // holds species 21 alone, so the next touch returns to slot 5 and adds one more.
            const u32 cries = w->cries;
            CHECK(w->cursorSlot == 5 && w->lastCrySpecies == 21);
            run.Touch(128, 64);
            CHECK(w->cursorSlot == 5 && w->cries == cries + 1 && w->lastCrySpecies == 21);
            return StopRecorder(run);
        },
        60));
}

// A refused fetch: the error of request type 3, then the categories.
TEST_F(RecorderBoxes, AFailedFetchGoesBackToTheCategories)
{
    // Request 21001 is the fetch. The recorder must come back to the categories with nothing
    // received and still be able to leave for the menu.
    test::OnlineService service(
        test::StationServiceArgs(kStationBrowseFails, kToken, seed_, { "--gds-reply", "21001=result:1" }));
    ASSERT_TRUE(service.Ready());
    ExpectChildPassed(RunInChild([&] {
        HostRun run;
        CHECK(StartRecorder(run, save_, kStationBrowseFails, 6) == 0);
        CHECK(TouchMenu(run, 0) == 0);
        CHECK(run.Until([&] { return run.At(7, 3); }));
        run.Touch(64, 32);
        CHECK(PassError(run, 212) == 0);
        CHECK(run.Until([&] { return run.At(7, 3); }));
        CHECK(run.Box()->viewMessage == 275 && run.Box()->receivedCount == 0);
        run.Touch(128, 168);
        CHECK(run.Until([&] { return run.At(1, 0); }));
        return StopRecorder(run);
    }));
}

// Rankings: the kind-to-record table, the scores and the rows.
TEST(RankingRules, KindsScoreTheirRecordsAndOutsideKindsReadAsTheFirst)
{
    const struct {
        u32 kind;
        s32 record;
    } cases[] = { { 1, 73 }, { 2, 76 }, { 4, 79 }, { 5, -1 }, { 14, -1 }, { 15, 90 }, { 25, 100 }, { 26, 4 },
        { 27, 0 }, { 28, 7 }, { 29, 8 }, { 33, 12 }, { 37, 21 }, { 44, 29 }, { 52, 116 }, { 54, 117 }, { 55, 46 },
        { 78, 69 }, { 79, 118 }, { 81, 70 }, { 82, -1 }, { 87, -1 }, { 0, 73 }, { 88, 73 }, { 255, 73 } };
    // The pairs sample the table at the ends of its runs. Kinds 0, 88 and 255 lie outside it and
    // read as kind 1, record 73, whereas -1 marks a valid kind that has no record.
    for (const auto &c : cases) {
        EXPECT_EQ(Rankings_RecordOfKind(c.kind), c.record) << c.kind;
    }
    // A zeroed block stands in for the save's records, so a score other than 0 can come from the
    // two set here alone.
    std::vector<u8> bytes(sizeof(GameRecords), 0);
    auto *records = reinterpret_cast<GameRecords *>(bytes.data());
    GameRecords_Set(records, 73, 1234);
    GameRecords_Set(records, 8, 77);
    EXPECT_EQ(Rankings_ScoreOfKind(records, 1), 1234u);
    // Kind 200 reads as kind 1 and gives its 1234. Kind 10 has no record and gives 0, so the two
    // cases must not be treated alike.
    EXPECT_EQ(Rankings_ScoreOfKind(records, 200), 1234u);
    EXPECT_EQ(Rankings_ScoreOfKind(records, 29), 77u);
    EXPECT_EQ(Rankings_ScoreOfKind(records, 10), 0u);
    EXPECT_EQ(Rankings_ScoreOfKind(records, 85), 0u);
}

void PutU64(u8 *at, u64 v)
{
    // Bytes go out lowest first; the shift is done on the full 64 bits, so sums beyond 32 bits
    // keep their upper half.
    for (int i = 0; i < 8; i++) {
        at[i] = static_cast<u8>(v >> (8 * i));
    }
}

TEST(RankingRules, RowsAreBoundedAndValuesClampedToNineteenDigits)
{
    // In a values record the 16 looks start at byte 4 and their 64-bit sums at 24. The sums end at
    // 24 + 16 * 8 = 152, where the 12 months begin; the 20 species start at 264.
    std::vector<u8> values(RANKING_VALUES_RECORD, 0);
    values[0] = 1;
    const u8 looks[3] = { 5, 20, 15 };
    // The first sum has twenty digits and is cut to the largest value of nineteen. The second lies
    // one below that limit and must pass unchanged, and the third is the largest 64-bit number.
    const u64 sums[3] = { 10'000'000'000'000'000'000ull, 9'999'999'999'999'999'998ull, ~0ull };
    for (u32 i = 0; i < 3; i++) {
        values[4 + i] = looks[i];
        PutU64(values.data() + 24 + 8 * i, sums[i]);
    }
    values[152] = 13;
    values[153] = 0;
    values[154] = 12;
    PutU16(values.data() + 264, 600);
    PutU16(values.data() + 266, 493);
    ListItem rows[RANKING_ROWS_MOST] = {};
    EXPECT_EQ(Rankings_BuildRows(values.data(), 1, 0, rows), 16u);
    // A look's label is 316 plus its number, so look 5 gives 321 and look 15 gives 331.
    EXPECT_EQ(rows[0].label, 321u);
    EXPECT_EQ(rows[0].value, RANKING_VALUE_MOST);
    EXPECT_EQ(rows[1].label, 316u); // a look outside 0-15
    EXPECT_EQ(rows[1].value, 9'999'999'999'999'999'998ull);
    EXPECT_EQ(rows[2].label, 331u);
    EXPECT_EQ(rows[2].value, RANKING_VALUE_MOST);
    EXPECT_EQ(Rankings_BuildRows(values.data(), 1, 1, rows), 12u);
    // Months 13 and 0 are both outside 1 to 12 and read as month 1.
    EXPECT_EQ(rows[0].label, 1u);
    EXPECT_EQ(rows[1].label, 1u);
    EXPECT_EQ(rows[2].label, 12u);
    EXPECT_EQ(Rankings_BuildRows(values.data(), 1, 2, rows), 20u);
    // Species 600 is out of range and becomes 0, while 493 is still accepted.
    EXPECT_EQ(rows[0].label, 0u); // shown as no favourite
    EXPECT_EQ(rows[1].label, 493u);
    // Positions: the places in the order received.
    std::vector<u8> positions(RANKING_POSITIONS_RECORD, 0);
    // A positions record holds no sums, so its groups lie closer together: looks from byte 4 and
    // months at 4 + 16 = 20. Look 9 gives the label 316 + 9 = 325.
    positions[0] = 1;
    positions[4] = 9;
    positions[20] = 7;
    EXPECT_EQ(Rankings_BuildRows(positions.data(), 0, 0, rows), 16u);
    EXPECT_EQ(rows[0].label, 325u);
    for (u32 i = 0; i < 16; i++) {
        EXPECT_EQ(rows[i].value, i);
    }
    u32 ranks[20] = {};
    // The values are the places 0 to 15, and ranking must number them the same way, with no ties
    // and no reversal.
    ListWindow_Ranks(rows, 16, ranks);
    for (u32 i = 0; i < 16; i++) {
        EXPECT_EQ(ranks[i], i);
    }
    EXPECT_EQ(Rankings_BuildRows(positions.data(), 0, 1, rows), 12u);
    EXPECT_EQ(rows[0].label, 7u);
}

RankingWork *Ranking(HostRun &run)
{
    // The screen work is read as ranking work without a check of the screen, so call this on a
    // ranking screen; it is null once that screen has been left.
    return run.App() != nullptr ? static_cast<RankingWork *>(run.App()->screenWork) : nullptr;
}

std::vector<std::string> RankingArgs(const std::string &kinds, const std::vector<std::string> &more = {})
{
    // A ranking entry reads kind, look, month, species and value. The first value has twenty
    // digits to meet the clamp, and the second entry has look, month and species out of range.
    std::vector<std::string> a = { "--gds-ranking-kinds", kinds, "--gds-ranking", "1:5:3:25:10000000000000000000",
        "--gds-ranking", "1:20:13:600:7000", "--gds-ranking", "1:2:6:133:40", "--gds-ranking", "26:1:1:1:9" };
    // Extra arguments go to the end, which lets a test add a forced reply without changing the
    // common entries.
    a.insert(a.end(), more.begin(), more.end());
    return a;
}

// The box fixture's save and station data serve here too; the class exists to give the rankings a
// suite name of their own.
class RecorderRankings : public RecorderBoxes {};

// Host kind 4, entry 79 (parameter 1): values by trainer look, with the
// player's own value added to their look; the group button cycles 16, 12
// and 20 rows, the kind button all three kinds with arrival flag 53.
TEST_F(RecorderRankings, ValuesByLookThenTheGroupsAndKinds)
{
    // Kind 1 is scored from record 73, so this 500 must come back as the first of the three
    // scores.
    GameRecords_Set(SaveData_GetGameRecords(save_), 73, 500);
    test::OnlineService service(test::StationServiceArgs(kStationRankings, kToken, seed_, RankingArgs("1,26,81")));
    ASSERT_TRUE(service.Ready());
    ExpectChildPassed(RunInChild([&] {
        HostRun run;
        CHECK(StartRecorder(run, save_, kStationRankings, 4) == 0);
        CHECK(TouchMenu(run, 1) == 0);
        CHECK(run.Until([&] { return run.At(9, 6); }));
        RankingWork *w = Ranking(run);
        CHECK(w->mode == 1 && w->kindCount == 3);
        CHECK(w->scores[0].category == 1 && w->scores[0].value == 500);
        CHECK(w->scores[1].category == 26 && w->scores[2].category == 81);
        CHECK(w->rowCount == 16 && run.App()->listWindow.count == 16);
        CHECK(w->titleEntry == 0 && w->headingEntry == 91 && w->ownLineEntry == 85);
        const ListItem *rows = w->rows[0];
        CHECK(rows[0].label == 321 && rows[0].value == RANKING_VALUE_MOST);
        CHECK(rows[1].label == 316 && rows[1].value == 7000); // look 20 reads as 0
        // The look comes from the stored profile and is not fixed by the test. Another entry may
        // share that look, so the row is accepted with 500 or more.
        const u32 ownLook = 316 + ShareProfile_GetTrainerLook(run.App()->storedProfiles[0]);
        bool ownFound = false;
        for (u32 i = 0; i < 16; i++) {
            ownFound = ownFound || (rows[i].label == ownLook && rows[i].value >= 500);
        }
        CHECK(ownFound);
        // The walk starts on the 16 looks. Four touches give 12, 20, 16 and 12 rows, so the cycle
        // closes once and ends on group 1, the months.
        const u32 groups[4] = { 12, 20, 16, 12 };
        for (u32 g : groups) {
            run.Touch(128, 96);
            CHECK(run.Until([&] { return run.At(9, 6); }));
            CHECK(w->rowCount == static_cast<s32>(g) && run.App()->listWindow.count == g);
            if (g == 20) {
                // Species 600 comes back second: shown as no favourite.
                CHECK(w->rows[0][1].label == 0 && w->rows[0][1].value == 7000);
                CHECK(w->rows[0][0].label == 25);
            }
        }
        CHECK(w->groupIndex == 1);
        CHECK(w->rows[0][0].label == 3 || w->rows[0][0].label == 1);
        // The kind button is checked after the groups, so the cycle through three kinds and back
        // to 0 runs while a group other than the first is selected.
        for (s32 k : { 1, 2, 0 }) {
            run.Touch(128, 40);
            CHECK(run.Until([&] { return run.At(9, 6); }));
            CHECK(w->kindIndex == k);
        }
        run.Touch(128, 168);
        CHECK(run.Until([&] { return run.At(1, 0); }));
        return StopRecorder(run);
    }));
}

// Entry 78 (parameter 0): places by birth month; without arrival flag 53
// the kind button alternates between the first two kinds.
TEST_F(RecorderRankings, PlacesWithoutTheFlagAlternateTwoKinds)
{
    test::OnlineService service(test::StationServiceArgs(kStationRankings + 10, kToken, seed_, RankingArgs("1,26,81")));
    ASSERT_TRUE(service.Ready());
    ExpectChildPassed(RunInChild([&] {
        HostRun run;
        // The fourth argument, fullMenu 0, is the one difference that leaves two kinds here,
        // although the service offers three.
        CHECK(StartRecorder(run, save_, kStationRankings + 10, 4, 0) == 0);
        CHECK(TouchMenu(run, 0) == 0);
        CHECK(run.Until([&] { return run.At(8, 6); }));
        RankingWork *w = Ranking(run);
        CHECK(w->mode == 0 && w->kindCount == 2 && w->headingEntry == 82);
        // In this mode the value of a row is its place, counted from 0, and not a sum from the
        // service.
        for (u32 i = 0; i < 16; i++) {
            CHECK(w->rows[0][i].value == i);
        }
        run.Touch(128, 96);
        CHECK(run.Until([&] { return run.At(8, 6); }));
        CHECK(w->headingEntry == 83 && w->ownLineEntry == 86);
        CHECK(w->rows[0][0].label == 3 && w->rows[0][1].label == 1); // month 13 read as 1
        // Three touches show the return from kind 1 to 0 and a second turn, which a cycle through
        // three kinds would fail.
        for (s32 k : { 1, 0, 1 }) {
            run.Touch(128, 40);
            CHECK(run.Until([&] { return run.At(8, 6); }));
            CHECK(w->kindIndex == k);
        }
        run.Touch(128, 168);
        CHECK(run.Until([&] { return run.At(1, 0); }));
        return StopRecorder(run);
    }));
}

// An empty reply (a kind number 0) gives entry 300; failures of 22000 and
// 22001 give their request types' errors; each goes back to the menu.
TEST_F(RecorderRankings, EmptyRepliesAndFailuresGoBackToTheMenu)
{
    // A case has a port of its own because it starts its own service and child. The last one takes
    // menu entry 0, so the failing exchange is met from the places screen as well.
    const struct {
        u16 port;
        std::vector<std::string> args;
        u32 entry;
        u32 message;
    } cases[] = {
        { kStationRankingsEmpty, RankingArgs("0,26,81"), 1, 300 },
        { kStationKindsFail, RankingArgs("1,26,81", { "--gds-reply", "22000=result:1" }), 1, 216 },
        { kStationExchangeFails, RankingArgs("1,26,81", { "--gds-reply", "22001=result:1" }), 0, 219 },
    };
    for (const auto &c : cases) {
        test::OnlineService service(test::StationServiceArgs(c.port, kToken, seed_, c.args));
        ASSERT_TRUE(service.Ready());
        ExpectChildPassed(RunInChild([&] {
            HostRun run;
            CHECK(StartRecorder(run, save_, c.port, 4) == 0);
            CHECK(TouchMenu(run, c.entry) == 0);
            CHECK(PassError(run, c.message) == 0);
            CHECK(run.Until([&] { return run.At(1, 0); }));
            // The ranking screen's work must have been released on the way out through the error,
            // with the pointer cleared for the next screen.
            CHECK(run.App()->screenWork == nullptr);
            return StopRecorder(run);
        }));
    }
}

// Kinds outside 1-87 score as kind 1; kinds without a record score 0.
TEST_F(RecorderRankings, OddKindsScoreAsTheTableSays)
{
    GameRecords_Set(SaveData_GetGameRecords(save_), 73, 321);
    test::OnlineService service(test::StationServiceArgs(kStationOddKinds, kToken, seed_, RankingArgs("200,5,86")));
    ASSERT_TRUE(service.Ready());
    ExpectChildPassed(RunInChild([&] {
        HostRun run;
        CHECK(StartRecorder(run, save_, kStationOddKinds, 4) == 0);
        CHECK(TouchMenu(run, 1) == 0);
        CHECK(run.Until([&] { return run.At(9, 6); }));
        RankingWork *w = Ranking(run);
        // The received number 200 is kept as the category, while its value is looked up as kind 1
        // and gives 321. Kinds 5 and 86 lie inside the table without a record and give 0.
        CHECK(w->scores[0].category == 200 && w->scores[0].value == 321);
        CHECK(w->scores[1].category == 5 && w->scores[1].value == 0);
        CHECK(w->scores[2].category == 86 && w->scores[2].value == 0);
        CHECK(w->titleEntry == 0); // shown as kind 1
        return StopRecorder(run);
    }));
}

} // namespace

// The flight arrival on the walking field: the white fade-in, the swoop, the
// player's map object hidden until the landing step's 8th frame, the end only
// once the camera is back at its distance, both genders, an early end and a
// damaged archive 97.
#include "game/field_events/warps/flight_arrival.h"

#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/graphics/sprites/global_oam.h"
#include "game/graphics/scene3d/camera.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/memory/heap.h"
#include "support/assert_counter.h"
#include "support/display_hardware.h"
#include "support/field_cut_in_archive.h"
#include "support/temp_dir.h"
#include "support/walk_field.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Plays the flight arrival on a headless walking field and checks it frame by frame. Play runs the
// field until the arrival reports its end or a limit is reached, and keeps one Frame for each
// field frame; the tests then search that list for the order of events. Camera distance is stored
// relative to the value taken once the field was open, so 0 means the camera is back. The block
// count of heap 4, taken at the same point, is what each run must return to after
// FlightArrival_End.
struct Frame {
    u32 step;
    u32 flyerStep;
    s32 flyerY;
    bool flyerShown;
    bool playerHidden;
    bool wipeDone;
    s32 distance;
};

class FlightArrivalTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetDisplayHardware();
        FlightArrival_ResetAll();
        test::WriteFieldCutInArchive();
        ASSERT_TRUE(walk_.Start());
        // The hook runs after field frames with and without an OAM manager, so it asks before
        // applying.
        walk_.afterFrame = [] {
            if (GlobalOam_Exists()) {
                GlobalOam_ApplyAll();
            }
        };
        ASSERT_LT(walk_.RunUntilOpen(60), 60);
        start_ = Camera_GetDistance(walk_.field->camera);
        // Counted after the field has opened, so the field's own blocks are included and a
        // difference later belongs to the arrival.
        blocks_ = Heap_GetBlockCount(4);
    }
    void TearDown() override { walk_.Close(); }

    bool PlayerHidden()
    {
        return MapObject_HasStatus(PlayerAvatar_GetMapObject(walk_.Avatar()), MAP_OBJECT_HIDDEN);
    }

    // Entry 0 is the first frame after the start, and the last entry is the frame in which the
    // arrival became done. An arrival that hangs stops at the limit, so callers still check
    // FlightArrival_IsDone.
    std::vector<Frame> Play(FlightArrival *arrival, int limit = 400)
    {
        std::vector<Frame> frames;
        for (int i = 0; i < limit && !FlightArrival_IsDone(arrival); ++i) {
            walk_.Frame();
            frames.push_back({ arrival->step, FlightArrival_GetFlyerStep(arrival), arrival->flyer.y,
                arrival->flyer.visible != 0, PlayerHidden(), ScreenWipe_IsDone(),
                Camera_GetDistance(walk_.field->camera) - start_ });
        }
        return frames;
    }

    test::TempDir dir_;
    test::WalkField walk_;
    s32 start_ = 0;
    u32 blocks_ = 0;
};

TEST_F(FlightArrivalTest, FadesInFromWhiteAndShowsThePlayerInTheLandingStepsEighthFrame)
{
    // Both passes use the same field, so the second also depends on the first having left player,
    // camera and heap as they were.
    for (u32 gender : { 0u, 1u }) {
        SCOPED_TRACE(gender);
        test::AssertCounter asserts;
        FlightArrival *arrival = FlightArrival_Start(walk_.field, gender);
        ASSERT_NE(arrival, nullptr);
        const std::vector<Frame> frames = Play(arrival);
        ASSERT_TRUE(FlightArrival_IsDone(arrival));
        EXPECT_EQ(asserts.count(), 0);

        // Frame 1 hides the player, frame 3 launches the creature and the white fade-in.
        ASSERT_GT(frames.size(), 40u);
        EXPECT_TRUE(frames[0].playerHidden);
        EXPECT_FALSE(frames[2].wipeDone) << "the fade from white runs during the approach";
        EXPECT_TRUE(frames[2].flyerShown);
        EXPECT_LT(frames[3].distance, 0) << "the camera moves in";

        // The creature swoops down (step 0), flies off upwards (2) and comes back (5).
        int landing = -1;
        bool flewOff = false;
        for (size_t i = 0; i < frames.size(); ++i) {
            // At a y of -16 or less the creature is above the top edge of the screen, which shows
            // it really left before it returned.
            flewOff = flewOff || (frames[i].flyerStep >= 3 && frames[i - 1].flyerY <= -16);
            // Keeps the first frame of step 6 only; -1 means the landing was never reached.
            if (landing < 0 && frames[i].flyerStep == 6) {
                landing = static_cast<int>(i);
            }
        }
        EXPECT_TRUE(flewOff);
        ASSERT_GT(landing, 0);
        // The step is set in the frame the radius reaches 0; its 8th frame follows.
        for (int i = 0; i < landing + 8; ++i) {
            EXPECT_TRUE(frames[i].playerHidden) << "frame " << i;
        }
        EXPECT_FALSE(frames[landing + 8].playerHidden);
        EXPECT_FALSE(PlayerHidden());
        EXPECT_EQ(frames.back().distance, 0) << "done only with the camera back at its distance";
        EXPECT_TRUE(frames.back().wipeDone);

        // Being done does not release the arrival; the heap count is back only after this call.
        FlightArrival_End(arrival);
        EXPECT_EQ(Heap_GetBlockCount(4), blocks_);
    }
}

TEST_F(FlightArrivalTest, AnEarlyEndReleasesEverythingAndShowsThePlayer)
{
    FlightArrival *arrival = FlightArrival_Start(walk_.field, 0);
    ASSERT_NE(arrival, nullptr);
    // Ten frames are enough for the player to be hidden and the creature and fade to be launched,
    // so the end comes in the middle of a running arrival.
    Play(arrival, 10);
    EXPECT_TRUE(PlayerHidden());
    FlightArrival_End(arrival);
    EXPECT_FALSE(PlayerHidden());
    for (int i = 0; i < 30; ++i) {
        walk_.Frame(); // the camera task went with it: nothing runs on freed records
    }
    EXPECT_EQ(Heap_GetBlockCount(4), blocks_);
    // Null counts as an arrival that is already over, so a caller without one does not wait
    // forever.
    FlightArrival_End(nullptr);
    EXPECT_TRUE(FlightArrival_IsDone(nullptr));
}

TEST_F(FlightArrivalTest, ADamagedArchiveIsReportedAndTheArrivalStillEnds)
{
    for (size_t members : { size_t { 0 }, size_t { 9 }, size_t { 14 } }) {
        SCOPED_TRACE(members);
        // Written again while the field is running but before the start, so each pass plays with
        // its own number of members.
        test::WriteFieldCutInArchive(members);
        test::AssertCounter asserts;
        FlightArrival *arrival = FlightArrival_Start(walk_.field, 1);
        ASSERT_NE(arrival, nullptr);
        Play(arrival);
        EXPECT_TRUE(FlightArrival_IsDone(arrival));
        EXPECT_GT(asserts.count(), 0);
        // Checked before FlightArrival_End, so the arrival itself must show the player again even
        // when its graphics are missing.
        EXPECT_FALSE(PlayerHidden());
        FlightArrival_End(arrival);
        EXPECT_EQ(Heap_GetBlockCount(4), blocks_);
    }
}

} // namespace

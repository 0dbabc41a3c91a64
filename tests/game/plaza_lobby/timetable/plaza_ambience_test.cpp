// The ambience over a recording 3D map: the light fades, the gates, the
// show's phases with their sound, the finale and the closing; then the
// procession's rides: their places, the seats' stages, the riders'
// requests and who hears them.
#include "timetable_fixture.h"

#include "stage_recorder.h"

#include "game/plaza_lobby/plaza/plaza_map.h"
#include "game/plaza_lobby/plaza3d/plaza_map3d.h"
#include "game/plaza_lobby/timetable/plaza_ambience.h"
#include "game/system/files/archive.h"
#include "global3d/global3d.h"
#include "support/assert_counter.h"

namespace {

// Both values serve the fixture's own heap, which holds the ambience, the procession and the map,
// apart from the lobby system's heap made by the base class.
constexpr u32 kHeap = 112;
constexpr u32 kHeapSize = 0x8000;

u16 Light(u32 light)
{
    // The mask keeps the fifteen colour bits, five a part with red lowest, so 0x66F7 reads as (23,
    // 23, 25).
    return static_cast<u16>(Global3D_Get()->lightColors[light] & 0x7FFF);
}

u16 Ambient()
{
    // The ambient colour sits in the upper half of the combined word, so the shift drops the
    // diffuse half.
    return static_cast<u16>(Global3D_Get()->diffuseAmbient >> 16);
}

class AmbienceTest : public test::TimetableTest {
protected:
    void SetUp() override
    {
        // The base class comes first because the lobby it creates goes into the parts handed to
        // the ambience and the procession. The recorder is set before the call table is installed,
        // since the table's functions write through gStage without testing it.
        test::TimetableTest::SetUp();
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, kHeap, kHeapSize), 0);
        test::gStage = &stage_;
        TimetableCalls_SetForTests(&test::kStageCalls);
    }

    void TearDown() override
    {
        // The objects go before the heap they were made on, and while the recording table still
        // has a recorder behind it, so a map call made during deletion has somewhere to land. A
        // test seldom fills all three pointers, so null reaches these functions as a matter of
        // course.
        PlazaAmbience_Delete(ambience_);
        PlazaProcession_Free(procession_);
        PlazaMap_Delete(map_);
        TimetableCalls_SetForTests(nullptr);
        test::gStage = nullptr;
        Heap_Destroy(kHeap);
        test::TimetableTest::TearDown();
    }

    PlazaAmbienceParts Parts(s32 ownSlot = -1) const
    {
        // A test that wants a rider of its own passes a slot number and writes the same number
        // into a seat's holder; -1 matches no such seat.
        return { lobby_, test::FakeMap3D(), nullptr, map_, ownSlot };
    }

    void Create()
    {
        const PlazaAmbienceParts parts = Parts();
        ambience_ = PlazaAmbience_CreateWith(kHeap, &parts);
        ASSERT_NE(ambience_, nullptr);
    }

    // The room's order: the ambience in the screen's step, then the lobby.
    void RoomFrame()
    {
        // The ambience sees the lobby as the previous frame left it, so a change made by the
        // lobby's update reaches the ambience one frame later. The frame counts in the tests
        // depend on this order.
        PlazaAmbience_Update(ambience_);
        Frame();
    }

    void RoomFrames(u32 count)
    {
        for (u32 i = 0; i < count; i++) {
            RoomFrame();
        }
    }

    // A floor whose stage markers 63, 62, 61 stand in columns 25, 17, 9.
    void OpenFloor()
    {
        // A cell is 32 bits with the marker in its upper half. A column is 16 units wide, so
        // column 25 puts marker 63 at x 400, column 17 puts marker 62 at 272 and column 9 puts
        // marker 61 at 144.
        std::vector<u32> cells(PLAZA_MAP_WIDTH * PLAZA_MAP_HEIGHT, 0);
        cells[20 * PLAZA_MAP_WIDTH + 25] = 63u << 16;
        cells[20 * PLAZA_MAP_WIDTH + 17] = 62u << 16;
        cells[21 * PLAZA_MAP_WIDTH + 9] = 61u << 16;
        std::vector<u8> bytes(cells.size() * 4);
        for (size_t i = 0; i < cells.size(); i++) {
            test::PutU32(bytes, i * 4, cells[i]);
        }
        // The archive has to be on disk before the map is created from it.
        test::WriteDataFile(Archive_GetPath(PLAZA_MAP_ARCHIVE), test::BuildArchive({ bytes }));
        map_ = PlazaMap_Create(kHeap);
        ASSERT_NE(map_, nullptr);
    }

    void CreateProcession(s32 ownSlot)
    {
        // A test that skips OpenFloor passes a null map here, which is how it gets a floor without
        // stage markers.
        const PlazaAmbienceParts parts = Parts(ownSlot);
        procession_ = PlazaProcession_Create(&parts, kHeap);
        ASSERT_NE(procession_, nullptr);
    }

    test::StageRecorder stage_;
    PlazaAmbience *ambience_ = nullptr;
    PlazaProcession *procession_ = nullptr;
    PlazaMap *map_ = nullptr;
};

TEST_F(AmbienceTest, ALightAFadeThatIsRestartedStartsFromTheColourReachedSoFar)
{
    // The three zeros start both lights at the first level of their tables: (23, 23, 25) for light
    // 0 and (14, 14, 14) for light 1.
    PlazaLighting *lighting = PlazaLighting_Create(kHeap, 0, 0, 0);
    ASSERT_NE(lighting, nullptr);
    EXPECT_EQ(Light(0), 0x66F7);
    EXPECT_EQ(Light(1), 0x39CE);
    // A fade takes 60 steps, so 30 steps stop it half way. The change is what gets cut: -23 * 30 /
    // 60 gives -11 and 23 - 11 = 12, while -19 * 30 / 60 gives -9 and 25 - 9 = 16.
    PlazaLighting_FadeToA(lighting, 5);
    for (u32 i = 0; i < 30; i++) {
        PlazaLighting_Step(lighting);
    }
    // Half way from (23, 23, 25) to (0, 0, 6), each part cut toward zero.
    EXPECT_EQ(Light(0), 12 | 12 << 5 | 16 << 10);
    // The new fade starts at (12, 12, 16) and again takes 60 steps. After 30 of them 12 + 11 / 2
    // gives 17 and 16 + 9 / 2 gives 20; a restart from the old target would give other numbers.
    PlazaLighting_FadeToA(lighting, 0);
    for (u32 i = 0; i < 30; i++) {
        PlazaLighting_Step(lighting);
    }
    EXPECT_EQ(Light(0), 17 | 17 << 5 | 20 << 10);
    // With the 30 steps above this makes 70, ten more than the fade needs, so the colour must also
    // hold once it has arrived.
    for (u32 i = 0; i < 40; i++) {
        PlazaLighting_Step(lighting);
    }
    EXPECT_EQ(Light(0), 0x66F7);
    // Fade A moved light 0; fade B is read on light 1, which goes from (14, 14, 14) to full white.
    PlazaLighting_FadeToB(lighting, 2);
    for (u32 i = 0; i < 60; i++) {
        PlazaLighting_Step(lighting);
    }
    EXPECT_EQ(Light(1), 0x7FFF);
    // Beyond the tables: the first level, reported.
    test::AssertCounter asserts;
    PlazaLighting_FadeToA(lighting, 6);
    EXPECT_EQ(asserts.count(), 1);
    PlazaLighting_Delete(lighting);
}

TEST_F(AmbienceTest, TheLightEventsFadeTheSceneAfterTheFirstLightsDelayAndLightCChangesNothing)
{
    // The events are fired before the first frame, so their fades share one delay. After 300
    // frames nothing has moved, and 62 more cover the 60 steps of the fade.
    Create();
    Event(0);
    Event(6);
    Event(10);
    RoomFrames(300);
    EXPECT_EQ(Light(0), 0x66F7);
    RoomFrames(62);
    EXPECT_EQ(Light(0), 0x1800);
    EXPECT_EQ(Ambient(), 0x2908);
    EXPECT_EQ(Light(1), 0x2108);
    // The lights settled before any show: the gates opened, once.
    const auto gates = stage_.Of('g');
    ASSERT_EQ(gates.size(), 1u);
    EXPECT_EQ(gates[0].index, PLAZA_GATE_OPEN);

    // The words are read a second time after event 13, so the first reading has to be a copy and
    // not the pointer alone.
    const u32 *words = Global3D_GetWords();
    const std::vector<u32> before(words, words + 64);
    stage_.Clear();
    Event(13);
    RoomFrames(100);
    EXPECT_EQ(std::vector<u32>(words, words + 64), before);
    EXPECT_TRUE(stage_.stage.empty());
}

TEST_F(AmbienceTest, TheShowRunsItsPhasesWithItsSoundStartedOnceAndBurstsOnPhaseFrames11_46_81)
{
    // Event 16 starts the show and event 17 ends it, which gives this show 20 seconds of schedule
    // time.
    SetSchedule(0, 0, { { 100, 16 }, { 120, 17 } });
    Create();
    Event(16);
    RoomFrames(300);
    // The lobby is running by the end of frame 300, but the ambience was updated earlier in that
    // frame. The extra RoomFrame lets it see the new state.
    ASSERT_EQ(LobbySystem_GetShowState(lobby_), LOBBY_SHOW_RUNNING);
    RoomFrame();
    EXPECT_EQ(stage_.Of('l').size(), 1u);
    ASSERT_FALSE(stage_.Of('g').empty());
    EXPECT_EQ(stage_.Of('g').back().index, PLAZA_GATE_SHUT);
    EXPECT_EQ(stage_.Of('5').size(), 1u);
    EXPECT_EQ(stage_.SoundsOf('e').size(), 1u);
    EXPECT_EQ(stage_.SoundsOf('e')[0].id, PLAZA_SHOW_SOUND);
    ASSERT_FALSE(stage_.Of('K').empty());
    EXPECT_EQ(stage_.Of('K').back().on, 1u);

    // Phase 3's first chase step: positions 0, 4, 8, 12, 16 on, 2, 6, 10, 14 off.
    while (LobbySystem_GetShowPhase(lobby_) != 3) {
        RoomFrame();
    }
    // The list is emptied at the phase change so that the first chase calls found afterwards
    // belong to phase 3. The loop below stops at the first frame with such calls, which keeps a
    // second step out of the lists.
    stage_.Clear();
    while (stage_.Of('k').empty()) {
        RoomFrame();
    }
    // Positions are steps along the chase and not light numbers: position 0 is light 6, position 4
    // is light 7 and position 8 is light 1. Both lists keep the call order, so the comparison
    // checks the order too.
    std::vector<u32> on;
    std::vector<u32> off;
    for (const test::StageCall &call : stage_.Of('k')) {
        (call.on != 0 ? on : off).push_back(call.index);
    }
    EXPECT_EQ(on, (std::vector<u32> { 6, 7, 1, 16, 15 }));
    EXPECT_EQ(off, (std::vector<u32> { 5, 8, 2, 4 }));

    // Phase 4's first group step: group 5 off, group 0 on.
    while (LobbySystem_GetShowPhase(lobby_) != 4) {
        RoomFrame();
    }
    stage_.Clear();
    while (stage_.Of('k').empty()) {
        RoomFrame();
    }
    // Light and state are packed into one number to compare both in order: 9 * 2 is light 9 going
    // off, 5 * 2 + 1 is light 5 going on.
    std::vector<u32> groupStep;
    for (const test::StageCall &call : stage_.Of('k')) {
        groupStep.push_back(call.index * 2 + call.on);
    }
    EXPECT_EQ(groupStep, (std::vector<u32> { 9 * 2, 10 * 2, 5 * 2 + 1, 13 * 2 + 1, 6 * 2 + 1, 7 * 2 + 1, 14 * 2 + 1,
                             8 * 2 + 1 }));

    // Phase 5: the sound stops, the show objects hide, three bursts.
    while (LobbySystem_GetShowPhase(lobby_) != 5) {
        RoomFrame();
    }
    // The lobby enters phase 5 after the ambience's update of that frame, so the ambience has not
    // yet acted on it. Clearing here therefore loses none of its calls for the phase.
    stage_.Clear();
    std::vector<u32> burstFrames;
    std::vector<s32> burstSpeeds;
    while (LobbySystem_GetShowPhase(lobby_) == 5) {
        const size_t before = stage_.Of('4').size();
        // The counter is read before the frame because that is the value the ambience will see;
        // the lobby's update then moves it on.
        const u32 frames = LobbySystem_GetShowPhaseFrames(lobby_);
        RoomFrame();
        if (stage_.Of('4').size() != before) {
            burstFrames.push_back(frames);
            burstSpeeds.push_back(stage_.Of('4').back().speed);
        }
    }
    EXPECT_EQ(burstFrames, (std::vector<u32> { 11, 46, 81 }));
    // Speeds are fixed point with 4096 as one, so the third burst runs at half speed.
    EXPECT_EQ(burstSpeeds, (std::vector<s32> { 4096, 4096, 2048 }));
    EXPECT_EQ(stage_.Of('6').size(), 3u);
    ASSERT_EQ(stage_.SoundsOf('s').size(), 1u);
    EXPECT_EQ(stage_.SoundsOf('s')[0].id, PLAZA_SHOW_SOUND);
    EXPECT_EQ(stage_.SoundsOf('e').size(), 3u);
    ASSERT_EQ(stage_.Of('5').size(), 1u);
    EXPECT_EQ(stage_.Of('5')[0].on, 0u);
}

TEST_F(AmbienceTest, TheShowSoundStartsOnceHoweverOftenTheShowStateReturnsToRunning)
{
    // The show lasts 60 seconds of schedule time, long enough for event 16 to come a second time
    // while it is still on.
    SetSchedule(0, 0, { { 100, 16 }, { 160, 17 } });
    Create();
    Event(16);
    RoomFrames(320);
    Event(16);
    RoomFrames(320);
    // Other effects may share the list, so the starts are counted by sound number. The show
    // objects, by contrast, are switched on at both starts, hence the two calls below.
    u32 starts = 0;
    for (const test::SoundCall &call : stage_.SoundsOf('e')) {
        starts += call.id == PLAZA_SHOW_SOUND ? 1 : 0;
    }
    EXPECT_EQ(starts, 1u);
    EXPECT_EQ(stage_.Of('5').size(), 2u);
}

TEST_F(AmbienceTest, TheFinaleAnimatesTheMapUntilTheClosingTurnsLightTwoBlackEveryFrame)
{
    Create();
    Event(18);
    RoomFrames(302);
    EXPECT_EQ(stage_.Of('f').size(), 1u);
    Event(19);
    for (u32 i = 0; i < 3; i++) {
        // Light 2 is made white before each frame; reading black afterwards proves that the
        // closing writes it again every time and not just on the first frame.
        Global3D_SetLightColor(2, 0x7FFF);
        RoomFrame();
        EXPECT_EQ(Light(2), 0);
    }
    EXPECT_EQ(stage_.Of('F').size(), 3u);
}

TEST_F(AmbienceTest, AnAmbienceCreatedLateTakesTheTimetablesStateAtOnce)
{
    SetSchedule(0, 0, { { 100, 16 }, { 120, 17 } });
    Event(0);
    Event(3);
    // These frames run the lobby alone. The ambience made afterwards has missed both events and
    // must read the result from the lobby's state.
    Frames(300);
    Create();
    ASSERT_EQ(stage_.Of('g').size(), 1u);
    // A late arrival asks for PLAZA_GATE_OPENED, where an ambience present at the change asks for
    // PLAZA_GATE_OPEN.
    EXPECT_EQ(stage_.Of('g')[0].index, PLAZA_GATE_OPENED);
    PlazaAmbience_Delete(ambience_);
    // The pointer is cleared so that TearDown cannot delete the same ambience again before Create
    // fills it in.
    ambience_ = nullptr;

    stage_.Clear();
    Event(17);
    Event(18);
    Frames(301);
    Event(19);
    // No frame runs between Create and the checks, so the black light and the calls below come
    // from creation itself.
    Global3D_SetLightColor(2, 0x1234);
    Create();
    EXPECT_EQ(stage_.Of('l').size(), 1u);
    EXPECT_EQ(stage_.Of('f').size(), 1u);
    EXPECT_TRUE(stage_.Of('g').empty());
    EXPECT_EQ(Light(2), 0);
}

TEST_F(AmbienceTest, AChaseOverAPlazaWithTooFewShowLightsSkipsTheMissingOnes)
{
    // With ten lights the recorder answers 0 for numbers from 10 up and records nothing for them,
    // as a map lacking those lights would.
    stage_.kind13Count = 10;
    SetSchedule(0, 0, { { 100, 16 }, { 120, 17 } });
    Create();
    Event(16);
    // The counter stands before the frames because the missing lights are reported while the chase
    // runs. The show must still go through to its end and fall back to phase 0.
    test::AssertCounter asserts;
    RoomFrames(1200);
    EXPECT_GT(asserts.count(), 0);
    for (const test::StageCall &call : stage_.Of('k')) {
        EXPECT_LT(call.index, 10u);
    }
    EXPECT_EQ(LobbySystem_GetShowPhase(lobby_), 0u);
}

TEST_F(AmbienceTest, ARideStandsAt656AtTheStartAndAtMinus128AtTheEndOfItsRun)
{
    CreateProcession(-1);
    // A run covers 784 units in 1200 frames. At frame 600 the ride has moved 784 * 600 / 1200 =
    // 392, and 656 - 392 = 264.
    const s32 cases[][2] = { { 0, 656 }, { 600, 264 }, { 1200, -128 } };
    for (const auto &c : cases) {
        EXPECT_EQ(PlazaProcession_GetRideX(procession_, c[0]), c[1] * 4096) << c[0];
    }
    // No update has run yet, so these positions were set by PlazaProcession_Create.
    for (u32 ride = 0; ride < LOBBY_RIDE_COUNT; ride++) {
        EXPECT_EQ(stage_.rideX[ride], 656 * 4096);
    }
    // The ride's state is written straight into the lobby record, so the procession can be tested
    // at a chosen frame without running the lobby up to it.
    lobby_->rides.rideState[2] = LOBBY_RIDE_MOVING;
    lobby_->rides.rideFrames[2] = 1200;
    PlazaProcession_Update(procession_);
    EXPECT_EQ(stage_.visible[2], 1u);
    EXPECT_EQ(stage_.visible[1], 0u);
    EXPECT_EQ(stage_.rideX[2], -128 * 4096);
}

TEST_F(AmbienceTest, SeatsPassTheStageMarkersAsTheirRideCrossesThem)
{
    OpenFloor();
    CreateProcession(-1);
    lobby_->rides.rideState[0] = LOBBY_RIDE_MOVING;
    // Seat 0 stands at x - 2, seat 2 at x + 30; marker 63 is at 400, so a
    // seat passes it below 416.
    struct Case {
        s32 frames;
        s32 passed[3];
    };
    const Case cases[] = {
        { 0, { 0, 0, 0 } },
        { 364, { 0, 0, 0 } }, // the ride at x 418.2
        { 365, { 1, 0, 0 } }, // x 417.5: seat 0 at 415.5
        { 420, { 1, 1, 1 } }, // x 381.6
        { 1200, { 3, 3, 3 } },
    };
    // The frames jump from 420 to 1200, so the count has to rise by two within one update when a
    // ride crosses two markers at once.
    for (const Case &c : cases) {
        lobby_->rides.rideFrames[0] = c.frames;
        PlazaProcession_Update(procession_);
        for (u32 seat = 0; seat < 3; seat++) {
            EXPECT_EQ(LobbyRides_GetSeatPassed(lobby_, seat), c.passed[seat]) << c.frames << " " << seat;
        }
    }
}

TEST_F(AmbienceTest, AFloorWithoutAStageMarkerNeverPassesThatStage)
{
    // OpenFloor is left out. The ride is put at the end of its run, where seat 0 has gone beyond
    // the places the markers would have had.
    CreateProcession(-1);
    lobby_->rides.rideState[0] = LOBBY_RIDE_MOVING;
    lobby_->rides.rideFrames[0] = 1200;
    PlazaProcession_Update(procession_);
    EXPECT_EQ(LobbyRides_GetSeatPassed(lobby_, 0), 0);
}

TEST_F(AmbienceTest, ARiderOnRideFourHearsNothingOfTheOthersAndHisOwnSeatOnHisOwnPlayer)
{
    SetSchedule(1, 0, {});
    CreateProcession(7);
    for (u32 ride = 0; ride < LOBBY_RIDE_COUNT; ride++) {
        lobby_->rides.rideState[ride] = LOBBY_RIDE_MOVING;
    }
    // Slot 7 is the procession's own slot, and seat 12 is the first seat of ride 4, since a ride
    // has three seats: 12 / 3 = 4. That makes ride 4 the rider's own.
    lobby_->rides.seatHolder[12] = 7;
    for (u32 seat : { 3u, 4u, 5u, 12u, 14u }) {
        lobby_->rides.seatTriggered[seat] = 1;
    }
    PlazaProcession_Update(procession_);
    // Ride 1 reacted, silently.
    EXPECT_EQ(stage_.animA[1], 1u);
    EXPECT_EQ(stage_.animB[1], 1u);
    EXPECT_EQ(PlazaProcession_GetCue(procession_, 1, 1), 1u);
    // Ride 4: his cry and its effect on player 5; the third reaction of
    // another seat of his ride for everyone.
    ASSERT_EQ(stage_.SoundsOf('c').size(), 1u);
    EXPECT_EQ(stage_.SoundsOf('c')[0].id, 393u);
    ASSERT_EQ(stage_.SoundsOf('p').size(), 1u);
    EXPECT_EQ(stage_.SoundsOf('p')[0].id, 1460u);
    EXPECT_EQ(stage_.SoundsOf('p')[0].player, 5u);
    ASSERT_EQ(stage_.SoundsOf('e').size(), 1u);
    EXPECT_EQ(stage_.SoundsOf('e')[0].id, 1462u);
    // A request is taken back even when its reaction was silent; otherwise it would be carried out
    // again in the next update.
    for (u32 seat : { 3u, 4u, 5u, 12u, 14u }) {
        EXPECT_EQ(LobbyRides_IsSeatTriggered(lobby_, seat), 0u) << seat;
    }
}

TEST_F(AmbienceTest, ASwingRequestWhileTheRideSwingsWaitsForTheSwingsEnd)
{
    CreateProcession(-1);
    lobby_->rides.rideState[0] = LOBBY_RIDE_MOVING;
    lobby_->rides.rideState[2] = LOBBY_RIDE_MOVING;
    // Seats 1 and 7 are the middle seats of rides 0 and 2, and the middle seat's request is the
    // one that swings the ride.
    lobby_->rides.seatTriggered[1] = 1;
    lobby_->rides.seatTriggered[7] = 1;
    PlazaProcession_Update(procession_);
    EXPECT_EQ(LobbyRides_IsSeatTriggered(lobby_, 1), 0u);
    EXPECT_EQ(stage_.SoundsOf('e').size(), 2u);
    // The first swing began in the update above. The loop adds 31 more frames of it, and its 32nd
    // update accepts this request, so waited ends at 32. The bound of 100 stops the loop if the
    // request is never taken.
    lobby_->rides.seatTriggered[1] = 1;
    u32 waited = 0;
    u16 highest = 0;
    while (LobbyRides_IsSeatTriggered(lobby_, 1) == 1 && waited < 100) {
        ASSERT_EQ(PlazaProcession_GetCue(procession_, 0, 1), 1u) << waited;
        PlazaProcession_Update(procession_);
        waited++;
        const u16 tilt = stage_.tilt[0];
        // Angles use 65536 for a full turn, so values from 0x8000 up are tilts to the other side.
        // Five degrees come to 65536 * 5 / 360, about 910.
        if (tilt < 0x8000 && tilt > highest) {
            highest = tilt;
        }
    }
    // Four cycles of eight frames (32 in all, the first in the frame it
    // started), tilting up to 5 degrees; the waiting request starts the next.
    EXPECT_EQ(waited, 32u);
    EXPECT_GT(highest, 800);
    EXPECT_LE(highest, 911);
    EXPECT_EQ(PlazaProcession_GetCue(procession_, 0, 1), 1u);
    EXPECT_EQ(stage_.SoundsOf('e').size(), 3u);
}

TEST_F(AmbienceTest, RowTwoPlaysTheCriesAndNoSoundAfterThem)
{
    for (u8 variant : { 2, 200 }) {
        stage_.Clear();
        // Clear leaves the animation flags as they are, and the recorder refuses to start an
        // animation whose flag is set, so the second pass needs them reset by hand.
        stage_.animA.fill(0);
        SetSchedule(variant, 0, {});
        CreateProcession(-1);
        for (u32 ride = 0; ride < LOBBY_RIDE_COUNT; ride++) {
            lobby_->rides.rideState[ride] = LOBBY_RIDE_MOVING;
            lobby_->rides.seatTriggered[ride * 3] = 1;
        }
        PlazaProcession_Update(procession_);
        std::vector<u32> cries;
        // The cries follow the rides in threes: rides 0, 1 and 2 give the pattern and rides 3 to 8
        // repeat it twice.
        for (const test::SoundCall &call : stage_.SoundsOf('c')) {
            cries.push_back(call.id);
        }
        if (variant == 2) {
            EXPECT_EQ(cries, (std::vector<u32> { 25, 25, 462, 25, 25, 462, 25, 25, 462 }));
            EXPECT_TRUE(stage_.SoundsOf('e').empty());
        } else {
            // Past the table: row 0.
            EXPECT_EQ(cries, (std::vector<u32> { 255, 255, 6, 255, 255, 6, 255, 255, 6 }));
            EXPECT_EQ(stage_.SoundsOf('e').size(), 3u);
        }
        // CreateProcession overwrites the pointer, so the first procession has to be freed before
        // the next pass.
        PlazaProcession_Free(procession_);
        procession_ = nullptr;
    }
}

} // namespace

namespace {

// Over the real 3D map (without scene resources): a moving ride stands
// where its progress puts it, its seats beside it.
TEST_F(AmbienceTest, TheProcessionPlacesTheRidesOfTheRealMap)
{
    // Null puts the real calls back in place of the recording ones that SetUp installed.
    TimetableCalls_SetForTests(nullptr);
    OpenFloor();
    PlazaMap3D *map3d = PlazaMap3D_Create(0, 0, map_, kHeap, kHeap);
    ASSERT_NE(map3d, nullptr);
    // The parts are written out here because Parts() would hand over the fake map, an address the
    // real calls could not use.
    const PlazaAmbienceParts parts { lobby_, map3d, nullptr, map_, -1 };
    procession_ = PlazaProcession_Create(&parts, kHeap);
    ASSERT_NE(procession_, nullptr);
    lobby_->rides.rideState[5] = LOBBY_RIDE_MOVING;
    lobby_->rides.rideFrames[5] = 600;
    PlazaProcession_Update(procession_);
    FixedVec3 seat {};
    PlazaMap3D_GetRideSeatPos(map3d, 5, 0, &seat);
    EXPECT_EQ(seat.x, (264 - 2) * 4096);
    EXPECT_EQ(seat.y, 40 * 4096);
    // Ride 4 is not moving, so its third seat is still 30 units beyond the starting place 656.
    PlazaMap3D_GetRideSeatPos(map3d, 4, 2, &seat);
    EXPECT_EQ(seat.x, (656 + 30) * 4096);
    // Seat 0 of ride 5 (x 262) has passed markers 63 and 62 (x 400 and
    // 272, each passed below x + 16), not 61 (x 144).
    EXPECT_EQ(LobbyRides_GetSeatPassed(lobby_, 15), 2);
    // The procession was given the 3D map, so it goes first; TearDown comes too late for that and
    // then finds a null pointer.
    PlazaProcession_Free(procession_);
    procession_ = nullptr;
    PlazaMap3D_Delete(map3d);
}

} // namespace

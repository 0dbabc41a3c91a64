// The timetable on the lobby system record: events as the service fires
// them, the frame countdowns, the show's phases, the rides and their
// seats, forced closing, the music, and timetables a hostile service hands
// out.
#include "timetable_fixture.h"

#include "game/plaza_lobby/news/lobby_news.h"
#include "support/sound_layer.h"

#include <utility>

namespace {

using test::TimetableTest;

// A stretch of consecutive frames spent in one phase. A phase that comes back later gets a run of
// its own.
struct PhaseRun {
    u32 phase;
    u32 frames;
};

// The show's phases as (phase, frames) runs until the show stops.
std::vector<PhaseRun> ShowRuns(LobbySystem *lobby, u32 limit)
{
    std::vector<PhaseRun> runs;
    // The limit ends the loop for a show that does not stop by itself; the caller then sees run
    // lengths that do not match.
    for (u32 i = 0; i < limit && lobby->show.running != 0; i++) {
        // The phase is read before the update, so the frame the show is already in when the
        // function is called counts as the first of its run.
        const u32 phase = LobbySystem_GetShowPhase(lobby);
        if (runs.empty() || runs.back().phase != phase) {
            runs.push_back({ phase, 0 });
        }
        runs.back().frames++;
        LobbySystem_Update(lobby);
    }
    return runs;
}

TEST_F(TimetableTest, LightsOneSevenElevenApplyAtOnceAndTheFirstLightEventHoldsAllThreeFor300Frames)
{
    // Event 0 opens the timetable. The frame after it clears the change bits, so the bits checked
    // below come from the three light events alone.
    Event(0);
    Frame();
    Event(1);
    Event(7);
    Event(11);
    EXPECT_EQ(Bit(LOBBY_CHANGE_LIGHT_A), 1u);
    EXPECT_EQ(Bit(LOBBY_CHANGE_LIGHT_B), 1u);
    EXPECT_EQ(Bit(LOBBY_CHANGE_LIGHT_C), 1u);
    EXPECT_EQ(LobbySystem_IsLightsSettled(lobby_), 0u);
    const u32 newsBefore = LobbyNews_HasItems(LobbySystem_GetNews(lobby_));
    EXPECT_EQ(newsBefore, 0u);
    Frame();

    // These arrive during the hold. They give a news item at once, while the first three light
    // events gave none, but the lights keep the levels 1, 7 and 11 until the hold is over.
    Event(4);
    Event(12);
    EXPECT_EQ(LobbyNews_HasItems(LobbySystem_GetNews(lobby_)), 1u);
    // One frame already ran before events 4 and 12, so these 299 bring the hold to 300 frames. The
    // new levels show on the frame after that.
    for (u32 frame = 1; frame < 300; frame++) {
        Frame();
        ASSERT_EQ(LobbySystem_GetLightA(lobby_), 1u) << frame;
        ASSERT_EQ(LobbySystem_GetLightB(lobby_), 7u) << frame;
        ASSERT_EQ(LobbySystem_GetLightC(lobby_), 11u) << frame;
        ASSERT_EQ(Bit(LOBBY_CHANGE_LIGHT_A), 0u) << frame;
        ASSERT_EQ(LobbySystem_IsLightsSettled(lobby_), 0u);
    }
    Frame();
    EXPECT_EQ(Bit(LOBBY_CHANGE_LIGHT_A), 1u);
    // Light B is reported as changed although no event for it was waiting: the end of the hold
    // raises the bits of all three lights together.
    EXPECT_EQ(Bit(LOBBY_CHANGE_LIGHT_B), 1u);
    EXPECT_EQ(Bit(LOBBY_CHANGE_LIGHT_C), 1u);
    EXPECT_EQ(LobbySystem_GetLightA(lobby_), 4u);
    EXPECT_EQ(LobbySystem_GetLightC(lobby_), 12u);
    EXPECT_EQ(LobbySystem_IsLightsSettled(lobby_), 1u);
    // Later light events apply at once.
    Event(9);
    EXPECT_EQ(LobbySystem_GetLightB(lobby_), 9u);
    Frame();
    EXPECT_EQ(Bit(LOBBY_CHANGE_LIGHT_B), 0u);
}

TEST_F(TimetableTest, AShowOfTwentySecondsRunsItsPhasesThenPhaseFiveFor120Frames)
{
    // The records are (seconds, event kind) pairs. The show lasts from event 16 to event 17, here
    // 120 - 100 = 20 seconds, which at 30 frames a second gives the duration of 600 checked below.
    SetSchedule(0, 0, { { 0, 0 }, { 100, 16 }, { 120, 17 } });
    Event(0);
    Event(16);
    // Event 16 only starts a delay: for 299 frames no show is reported, and the 300th frame sets
    // it running and raises the change bit.
    for (u32 frame = 1; frame < 300; frame++) {
        Frame();
        ASSERT_EQ(LobbySystem_GetShowState(lobby_), LOBBY_SHOW_NONE);
    }
    Frame();
    EXPECT_EQ(LobbySystem_GetShowState(lobby_), LOBBY_SHOW_RUNNING);
    EXPECT_EQ(Bit(LOBBY_CHANGE_SHOW), 1u);
    EXPECT_EQ(lobby_->show.duration, 600u);

    const std::vector<PhaseRun> runs = ShowRuns(lobby_, 2000);
    // The first five runs add up to the duration: 189 + 5 + 333 + 5 + 68 = 600. Phase 1 appears
    // twice, as a five-frame gap on each side of phase 3, and the 120 frames of phase 5 come on
    // top of the duration.
    const std::vector<std::pair<u32, u32>> expected = { { 2, 189 }, { 1, 5 }, { 3, 333 }, { 1, 5 }, { 4, 68 },
        { 5, 120 } };
    ASSERT_EQ(runs.size(), expected.size());
    for (size_t i = 0; i < runs.size(); i++) {
        EXPECT_EQ(runs[i].phase, expected[i].first) << i;
        EXPECT_EQ(runs[i].frames, expected[i].second) << i;
    }
    EXPECT_EQ(LobbySystem_GetShowPhase(lobby_), 0u);
    // Event 17 has no delay: the state and the change bit are checked straight after it, with no
    // frame in between.
    Event(17);
    EXPECT_EQ(LobbySystem_GetShowState(lobby_), LOBBY_SHOW_ENDED);
    EXPECT_EQ(Bit(LOBBY_CHANGE_SHOW), 1u);
}

TEST_F(TimetableTest, AShowThatFellBehindCatchesUpWithTheServiceClock)
{
    SetSchedule(0, 0, { { 100, 16 }, { 120, 17 } });
    Event(16);
    Frames(300);
    ASSERT_EQ(LobbySystem_GetShowPhase(lobby_), 2u);
    // The frame that starts the show already counts as its first, which is why the later counts
    // are one more than the seconds times 30.
    EXPECT_EQ(lobby_->show.frames, 1u);
    // A clock that went back holds nothing up and takes nothing back.
    SetTime(999'000);
    Frame();
    EXPECT_EQ(lobby_->show.frames, 2u);
    // Ten seconds went by in one frame: 300 frames of 600, progress 128.
    SetTime(1'000'010);
    Frame();
    // Frame 1 at the start plus 10 * 30 frames of clock time gives 301, not the 3 that counting
    // updates would give.
    EXPECT_EQ(lobby_->show.frames, 301u);
    // The jump passes over the short phase 1 between phases 2 and 3. The frame count of the new
    // phase starts again at 1 and does not include the skipped frames.
    EXPECT_EQ(LobbySystem_GetShowPhase(lobby_), 3u);
    EXPECT_EQ(LobbySystem_GetShowPhaseFrames(lobby_), 1u);
    // A clock far ahead ends the show, never past its duration.
    SetTime(1'100'000);
    Frame();
    EXPECT_EQ(lobby_->show.frames, 600u);
    EXPECT_EQ(LobbySystem_GetShowPhase(lobby_), 5u);
}

TEST_F(TimetableTest, RidesLeaveAtTheirTimesAndRideThreeRunsFrom1200For1200Frames)
{
    Event(18);
    // The finale waits out 300 full frames and comes on with the next one. Ride 0 leaves on that
    // same frame, so its own count already reads 1.
    Frames(300);
    EXPECT_EQ(LobbySystem_IsFinaleOn(lobby_), 0u);
    Frame();
    EXPECT_EQ(LobbySystem_IsFinaleOn(lobby_), 1u);
    EXPECT_EQ(Bit(LOBBY_CHANGE_FINALE), 1u);
    EXPECT_EQ(LobbyRides_GetState(lobby_, 0), LOBBY_RIDE_MOVING);
    EXPECT_EQ(LobbyRides_GetFrames(lobby_, 0), 1);
    u32 started = 0;
    // The loop counts from the frame on which the finale came on. It leaves as soon as ride 3
    // moves, so a start that is too early fails the check on 1,200 just as a missing one does.
    for (u32 frame = 1; frame <= 1200 && started == 0; frame++) {
        ASSERT_EQ(LobbyRides_GetState(lobby_, 3), LOBBY_RIDE_WAITING);
        Frame();
        if (LobbyRides_GetState(lobby_, 3) == LOBBY_RIDE_MOVING) {
            started = frame;
        }
    }
    EXPECT_EQ(started, 1200u);
    EXPECT_EQ(LobbyRides_GetState(lobby_, 1), LOBBY_RIDE_MOVING);
    EXPECT_EQ(LobbyRides_GetState(lobby_, 0), LOBBY_RIDE_DONE);
    // Ride 3 read 1 on the frame it left, so 1,199 more bring it to 1,200 while it still moves.
    // The next frame ends it, and the count stays at 1,200.
    Frames(1199);
    EXPECT_EQ(LobbyRides_GetFrames(lobby_, 3), 1200);
    EXPECT_EQ(LobbyRides_GetState(lobby_, 3), LOBBY_RIDE_MOVING);
    Frame();
    EXPECT_EQ(LobbyRides_GetState(lobby_, 3), LOBBY_RIDE_DONE);
    EXPECT_EQ(LobbyRides_GetFrames(lobby_, 3), 1200);
    // The run time stops at its last value; the last ride ends.
    Frames(4000);
    EXPECT_EQ(lobby_->rides.runTime, LOBBY_RIDES_LAST_RUN_TIME);
    for (u32 ride = 0; ride < LOBBY_RIDE_COUNT; ride++) {
        EXPECT_EQ(LobbyRides_GetState(lobby_, ride), LOBBY_RIDE_DONE) << ride;
    }
}

TEST_F(TimetableTest, SeatsAreTakenFromTheBoardingPointsTheyHaveNotPassed)
{
    // The stored number is one more than the last boarding point the seat has passed, and 0 means
    // it has passed none. A seat can be taken at a point only while this number is not above the
    // point: with 2 stored, point 1 gets seat 1 instead, but point 2 still gets seat 0.
    struct Case {
        s32 passedOfSeat0;
        u32 point;
        s32 expected;
    };
    const Case cases[] = {
        { 0, 0, 0 },
        { 1, 0, 1 },
        { 1, 1, 0 },
        { 2, 0, 1 },
        { 2, 1, 1 },
        { 2, 2, 0 },
        { 3, 2, 1 },
    };
    for (const Case &c : cases) {
        // The setter stores its point plus one, so the state of having passed none is written
        // straight into the record. Slot 4 must give back its seat as well, because a slot that
        // holds one is refused another.
        lobby_->rides.seatPassed[0] = 0;
        LobbyRides_ReleaseSeat(lobby_, 4);
        if (c.passedOfSeat0 > 0) {
            LobbyRides_SetSeatPassed(lobby_, 0, static_cast<u32>(c.passedOfSeat0 - 1));
        }
        EXPECT_EQ(LobbyRides_GetSeatPassed(lobby_, 0), c.passedOfSeat0);
        EXPECT_EQ(LobbyRides_TakeSeat(lobby_, 4, c.point), c.expected) << c.passedOfSeat0 << " " << c.point;
        EXPECT_EQ(LobbyRides_FindSeat(lobby_, 4), c.expected);
    }
    // One seat per slot; a done ride takes no one; seats split by three.
    EXPECT_EQ(LobbyRides_TakeSeat(lobby_, 4, 0), -1);
    // Seats 0 to 2 belong to ride 0, so once it is done the search goes on at seat 3. Slots 5 and
    // 6 then get seats 3 and 4.
    lobby_->rides.rideState[0] = LOBBY_RIDE_DONE;
    EXPECT_EQ(LobbyRides_TakeSeat(lobby_, 5, 0), 3);
    EXPECT_EQ(LobbyRides_TakeSeat(lobby_, 6, 0), 4);
    u32 ride = 0;
    u32 seat = 0;
    // Seat 4 is ride 4 / 3 = 1, and the remainder 1 is its seat within that ride.
    LobbyRides_SplitSeat(4, &ride, &seat);
    EXPECT_EQ(ride, 1u);
    EXPECT_EQ(seat, 1u);
    // The trigger is set by slot but read and cleared by seat. Slot 6 holds seat 4, which is why
    // the next lines ask for 4.
    LobbyRides_SetSeatTriggered(lobby_, 6);
    EXPECT_EQ(LobbyRides_IsSeatTriggered(lobby_, 4), 1u);
    LobbyRides_ClearSeatTriggered(lobby_, 4);
    EXPECT_EQ(LobbyRides_IsSeatTriggered(lobby_, 4), 0u);
    // Out of range: nothing stored, the empty reading.
    LobbyRides_SetSeatPassed(lobby_, 27, 0);
    EXPECT_EQ(LobbyRides_GetSeatPassed(lobby_, 27), 0);
    EXPECT_EQ(LobbyRides_GetState(lobby_, 9), LOBBY_RIDE_WAITING);
    EXPECT_EQ(LobbyRides_TakeSeat(lobby_, 20, 0), -1);
}

TEST_F(TimetableTest, TheClosingEventFadesTheMusicAt840AndClosesAfter900Frames)
{
    Event(0);
    Event(19);
    EXPECT_EQ(LobbySystem_IsClosing(lobby_), 1u);
    EXPECT_EQ(LobbySystem_IsClosed(lobby_), 0u);
    // Closing is reported as soon as the event fires, but closed only on the 900th frame. The
    // change bit lasts for that one frame, while the closed state stays.
    for (u32 frame = 1; frame < 900; frame++) {
        Frame();
        ASSERT_EQ(LobbySystem_IsClosed(lobby_), 0u) << frame;
        ASSERT_EQ(Bit(LOBBY_CHANGE_CLOSED), 0u);
    }
    Frame();
    EXPECT_EQ(LobbySystem_IsClosed(lobby_), 1u);
    EXPECT_EQ(Bit(LOBBY_CHANGE_CLOSED), 1u);
    Frame();
    EXPECT_EQ(Bit(LOBBY_CHANGE_CLOSED), 0u);
    EXPECT_EQ(LobbySystem_IsClosed(lobby_), 1u);
}

TEST_F(TimetableTest, ALobbyThatMissesItsClosingClosesThirtySecondsAfterTheScheduledTime)
{
    // Times in the schedule count from the moment of event 0. With event 0 at 5000, closing is due
    // at 5100, and the thirty seconds of grace run to 5130 inclusive, so 5131 is the first second
    // that forces it.
    SetSchedule(0, 0, { { 100, 19 } });
    SetTime(5000);
    Event(0);
    SetTime(5130);
    Frame();
    EXPECT_EQ(LobbySystem_IsClosing(lobby_), 0u);
    // Only a connected client closes on its own.
    work_->state = LOBBY_CLIENT_CONNECTING;
    SetTime(5131);
    Frame();
    EXPECT_EQ(LobbySystem_IsClosing(lobby_), 0u);
    work_->state = LOBBY_CLIENT_CONNECTED;
    Frame();
    EXPECT_EQ(LobbySystem_IsClosing(lobby_), 1u);
    // The frame that notices the missed closing already counts as one of the 900, so 899 are left.
    EXPECT_EQ(lobby_->events.closingCountdown, 899);
    // A forced closing raises none of these change bits when it begins; only the closing state and
    // the countdown tell of it.
    for (u32 bit = 0; bit < 8; bit++) {
        EXPECT_EQ(Bit(bit), 0u) << bit;
    }
    Frames(899);
    EXPECT_EQ(LobbySystem_IsClosed(lobby_), 1u);
}

TEST_F(TimetableTest, AnUnlockedLobbyNeverClosesOnItsOwn)
{
    // Event 0 is left out, so the scheduled 100 seconds have no starting time to count from, and
    // even a clock far ahead forces nothing.
    SetSchedule(0, 0, { { 100, 19 } });
    SetTime(1'000'000'000);
    Frames(3);
    EXPECT_EQ(LobbySystem_IsClosing(lobby_), 0u);
}

TEST_F(TimetableTest, HostileEventKindsChangeNothing)
{
    Event(0);
    Frame();
    const LobbyEventState before = lobby_->events;
    const LobbyShow show = lobby_->show;
    // 20 is the first number after the closing event 19, and 256 would turn into event 0 if it
    // were cut to a byte. The event and show records are compared byte for byte, so a stray write
    // to either one shows.
    for (u32 kind : { 20u, 21u, 99u, 128u, 255u, 256u, 0x7FFFFFFFu }) {
        Event(kind);
        EXPECT_EQ(std::memcmp(&before, &lobby_->events, sizeof before), 0) << kind;
        EXPECT_EQ(std::memcmp(&show, &lobby_->show, sizeof show), 0) << kind;
        for (u32 bit = 0; bit < 32; bit++) {
            ASSERT_EQ(Bit(bit), 0u) << kind;
        }
    }
    EXPECT_EQ(LobbyNews_HasItems(LobbySystem_GetNews(lobby_)), 0u);
}

// Equal or reversed times give no running phase: the show goes to phase 5
// at once and ends; distant times are held inside 32 bits and the show
// still runs its phases in order.
TEST_F(TimetableTest, HostileShowTimesEndTheShowOrStayInsideTheirRange)
{
    struct Case {
        s32 start;
        s32 end;
        u32 duration;
        u32 firstPhase;
    };
    // The lowest s32 is written as -0x7FFFFFFF - 1 because its positive value does not fit an int.
    // Subtracted in 32 bits, the third case would wrap to a duration of 1 second and the fourth to
    // -1. Expected are 0 for reversed times and the largest s32 for distances that are too long.
    const Case cases[] = {
        { 100, 100, 0, 5 },
        { 120, 100, 0, 5 },
        { 0x7FFFFFFF, -0x7FFFFFFF - 1, 0, 5 },
        { -0x7FFFFFFF - 1, 0x7FFFFFFF, 0x7FFFFFFF, 2 },
        { 0, 0x7FFFFFFF, 0x7FFFFFFF, 2 },
    };
    for (const Case &c : cases) {
        // The case before left the clock far ahead, so it is set back before the next show starts.
        SetTime(1'000'000);
        SetSchedule(0, 0, { { c.start, 16 }, { c.end, 17 } });
        Event(16);
        EXPECT_EQ(lobby_->show.duration, c.duration) << c.start << " " << c.end;
        Frames(300);
        EXPECT_EQ(LobbySystem_GetShowPhase(lobby_), c.firstPhase) << c.start;
        // The clock jumps by the longest distance the service can give.
        SetTime(1'000'000 + 0x7FFFFFFFLL * 2);
        Frames(2);
        EXPECT_LE(lobby_->show.frames, lobby_->show.duration);
        EXPECT_EQ(LobbySystem_GetShowPhase(lobby_), 5u);
        // Phase 5 lasts 120 frames, so 200 are enough to stop the show whatever its duration was.
        Frames(200);
        EXPECT_EQ(lobby_->show.running, 0u);
        EXPECT_EQ(LobbySystem_GetShowPhase(lobby_), 0u);
    }
}

TEST_F(TimetableTest, ATimetableOf125RecordsAndAVariantOf200AreReadInsideTheSchedule)
{
    std::vector<test::ScheduleRecord> records;
    // These 123 records and the two after them make 125. The fillers cycle through kinds 1 to 14,
    // so the only records for events 16 and 17 are the last two, and the duration (310 - 300) * 30
    // = 300 comes out only if the end of the list is read.
    for (u32 i = 0; i < 123; i++) {
        records.push_back({ static_cast<s32>(i), 1 + i % 14 });
    }
    records.push_back({ 300, 16 });
    records.push_back({ 310, 17 });
    SetSchedule(200, 7, records);
    // Variant 200 is refused and reads as 0, and the layout 7 sent with it reads as 0 too. Variant
    // 3 with layout 4 is kept below.
    EXPECT_EQ(LobbySystem_GetPlazaVariant(lobby_), 0u);
    EXPECT_EQ(LobbySystem_GetPlazaLayout(lobby_), 0u);
    Event(16);
    EXPECT_EQ(lobby_->show.duration, 300u);
    // A count beyond what arrived reads only the records that did.
    SetSchedule(3, 4, records, 1000);
    EXPECT_EQ(LobbySystem_GetPlazaVariant(lobby_), 3u);
    EXPECT_EQ(LobbySystem_GetPlazaLayout(lobby_), 4u);
    Event(16);
    EXPECT_EQ(lobby_->show.duration, 300u);
    // Event 19 is among these kinds and starts the closing. The 237 frames from there to the end
    // of the loop are fewer than the 900 it takes, and the unknown kinds that follow do not call
    // it off.
    for (u32 kind = 0; kind < 256; kind++) {
        Event(kind);
        Frame();
    }
    EXPECT_EQ(LobbySystem_IsClosing(lobby_), 1u);
}

// The music over a sound archive holding the plaza's two tunes.
class TimetableMusicTest : public TimetableTest {
protected:
    static test::SoundArchiveDesc Archive()
    {
        test::SoundArchiveDesc desc = test::SparseSoundArchive(1300);
        // The 7 passed for both tunes is the number the volume checks below ask
        // Sound_GetPlayerVolume for.
        desc.sequences[LOBBY_PLAZA_MUSIC] = test::TimedSequence(0, 7);
        desc.sequences[LOBBY_FINALE_MUSIC] = test::TimedSequence(0, 7);
        return desc;
    }
};

TEST_F(TimetableMusicTest, TheFinaleSwitchesTheMusicUnlessLockedAndTheVolumeModeLowersIt)
{
    test::SoundLayer sound(Archive());
    LobbySystem_PlayPlazaMusic(lobby_);
    EXPECT_EQ(Sound_GetCurrentBgm(), LOBBY_PLAZA_MUSIC);
    EXPECT_EQ(Sound_GetPlayerVolume(7), LOBBY_MUSIC_FULL);
    LobbySystem_SetVolumeMode(lobby_, 1);
    EXPECT_EQ(Sound_GetPlayerVolume(7), LOBBY_MUSIC_LOWERED);

    // The lock holds back only the tune. The finale still comes on and the rides are enabled, with
    // the plaza's music playing on.
    LobbySystem_SetMusicLock(lobby_, 1);
    Event(18);
    Frames(301);
    EXPECT_EQ(LobbySystem_IsFinaleOn(lobby_), 1u);
    EXPECT_EQ(Sound_GetCurrentBgm(), LOBBY_PLAZA_MUSIC);
    EXPECT_EQ(lobby_->rides.enabled, 1);

    LobbySystem_SetMusicLock(lobby_, 0);
    // Taking the lock off does not switch the tune by itself here; a second event 18 runs the
    // delay again, and the switch comes at its end.
    Event(18);
    Frames(301);
    EXPECT_EQ(Sound_GetCurrentBgm(), LOBBY_FINALE_MUSIC);
    // Entering the plaza during the finale: its tune at the lowered volume.
    Sound_SetSceneAndPlayBgm(0, 0, 0);
    // The tune is chosen from the finale's state when the music starts, and the volume from the
    // mode, which is still 1. Setting the mode to 0 afterwards raises the volume of the tune
    // already playing.
    LobbySystem_PlayPlazaMusic(lobby_);
    EXPECT_EQ(Sound_GetCurrentBgm(), LOBBY_FINALE_MUSIC);
    EXPECT_EQ(Sound_GetPlayerVolume(7), LOBBY_MUSIC_LOWERED);
    LobbySystem_SetVolumeMode(lobby_, 0);
    EXPECT_EQ(Sound_GetPlayerVolume(7), LOBBY_MUSIC_FULL);
}

} // namespace

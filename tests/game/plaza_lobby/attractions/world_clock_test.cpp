// The world clock's places and controls: the place table from the place
// archive with its tags and its 1,024-place limit, the choice of the place
// in view, local hours, tilt limits, taps against drags and the zoom.
#include "game/plaza_lobby/attractions/world_clock.h"

#include "game/system/files/archive.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "support/archive_builder.h"
#include "support/game_heaps.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Builds small place archives and place tables by hand and checks what the world clock makes of
// them. The fixture tests write an archive, fill the place list and call Load, in that order, then
// read the table back through its accessors. The choice and hour tests skip the archive and put
// places straight into a table with Table(). The control tests need no table: they feed keys or
// touch samples frame by frame and compare angles, touch state and zoom with worked values.
constexpr u32 kHeap = 105;
// Country 219's regions are member 9 of the archive.
constexpr u32 kReferenceMember = 9;

// The kind decides whether a country gets a place of its own: in the first test kinds 0 and 1 give
// one, kind 2 gives none.
struct Country {
    u16 kind;
    s16 latitude, longitude;
};

// A record is 6 bytes: kind, latitude and longitude at offsets 0, 2 and 4. The signed angles go
// through u16 to keep their bit pattern, so -200 is stored as 0xFF38.
std::vector<u8> Countries(const std::vector<Country> &records)
{
    std::vector<u8> bytes(records.size() * 6);
    for (size_t i = 0; i < records.size(); i++) {
        test::PutU16(bytes, i * 6, records[i].kind);
        test::PutU16(bytes, i * 6 + 2, static_cast<u16>(records[i].latitude));
        test::PutU16(bytes, i * 6 + 4, static_cast<u16>(records[i].longitude));
    }
    return bytes;
}

// A region record has no kind and takes 4 bytes. Its position is its region number, so the fourth
// record is region 3.
std::vector<u8> Regions(const std::vector<std::pair<s16, s16>> &records)
{
    std::vector<u8> bytes(records.size() * 4);
    for (size_t i = 0; i < records.size(); i++) {
        test::PutU16(bytes, i * 4, static_cast<u16>(records[i].first));
        test::PutU16(bytes, i * 4 + 2, static_cast<u16>(records[i].second));
    }
    return bytes;
}

void WriteArchive(std::vector<std::vector<u8>> members)
{
    // Pads with empty members so that the country member's index exists even when a test supplies
    // fewer; the max keeps a longer list whole.
    members.resize(std::max<size_t>(members.size(), WORLD_CLOCK_COUNTRY_MEMBER + 1));
    test::WriteDataFile(Archive_GetPath(WORLD_CLOCK_PLACE_ARCHIVE), test::BuildArchive(members));
}

class WorldClockPlacesTest : public testing::Test {
protected:
    // The heap has to exist before Load, which is given its id. make_unique value-initialises the
    // table and the memset clears the list, so a test starts with no places and no tags.
    void SetUp() override
    {
        test::ResetGameHeaps();
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, kHeap, 0x20000), 0);
        table_ = std::make_unique<WorldClockPlaceTable>();
        std::memset(&list_, 0, sizeof list_);
    }
    void TearDown() override { Heap_Destroy(kHeap); }
    void Load() { WorldClockPlaceTable_Load(table_.get(), &list_, kHeap); }

    test::TempDir dir_;
    std::unique_ptr<WorldClockPlaceTable> table_;
    LobbyPlaceList list_ {};
};

// Record 0 of both tables is skipped, so the 99, 99 entry gives no place. Country 2 has kind 2 and
// is left out, and regions 1 to 3 of country 219 follow the countries, giving 2 + 3 = 5 places. A
// list entry added with a last argument of 0 tags its place as present, one with 1 as shared.
TEST_F(WorldClockPlacesTest, CountriesThenRegionsWithTheTagsOfTheRoomsPlaceList)
{
    std::vector<std::vector<u8>> members(WORLD_CLOCK_COUNTRY_MEMBER + 1);
    members[WORLD_CLOCK_COUNTRY_MEMBER]
        = Countries({ { 0, 99, 99 }, { 0, 100, -200 }, { 2, 0, 0 }, { 1, -300, 400 } });
    // Three regions and half a record, which adds nothing.
    members[kReferenceMember] = Regions({ { 0, 0 }, { 10, 20 }, { 30, 40 }, { 50, 60 } });
    members[kReferenceMember].push_back(7);
    members[0] = { 1, 2, 3 }; // shorter than a record
    WriteArchive(members);
    LobbyPlaceList_Add(&list_, 1, 0, 0);
    LobbyPlaceList_Add(&list_, 219, 3, 1);
    LobbyPlaceList_Add(&list_, 65'535, 0, 0); // a country no table has
    Load();
    ASSERT_EQ(table_->count, 5);
    struct Row {
        u16 country, region, tag;
        s16 latitude, longitude;
    };
    const Row rows[] = {
        { 1, 0, WORLD_CLOCK_TAG_PRESENT, 100, -200 },
        { 3, 0, WORLD_CLOCK_TAG_NONE, -300, 400 },
        { 219, 1, WORLD_CLOCK_TAG_NONE, 10, 20 },
        { 219, 2, WORLD_CLOCK_TAG_NONE, 30, 40 },
        { 219, 3, WORLD_CLOCK_TAG_SHARED, 50, 60 },
    };
    for (s32 i = 0; i < 5; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(WorldClockPlaceTable_GetCountry(table_.get(), i), rows[i].country);
        EXPECT_EQ(WorldClockPlaceTable_GetRegion(table_.get(), i), rows[i].region);
        EXPECT_EQ(WorldClockPlaceTable_GetTag(table_.get(), i), rows[i].tag);
        s16 latitude = 0, longitude = 0;
        WorldClockPlaceTable_GetAngles(table_.get(), i, &latitude, &longitude);
        EXPECT_EQ(latitude, rows[i].latitude);
        EXPECT_EQ(longitude, rows[i].longitude);
        EXPECT_EQ(WorldClockPlaceTable_Find(table_.get(), rows[i].country, rows[i].region), i);
    }
    // A failed search returns the count, one past the last index, and not -1, so a miss is told by
    // comparing with the count.
    EXPECT_EQ(WorldClockPlaceTable_Find(table_.get(), 2, 0), 5) << "a region country has no place of its own";
    for (const s32 outside : { -1, 5, 70'000 }) {
        EXPECT_EQ(WorldClockPlaceTable_GetTag(table_.get(), outside), WORLD_CLOCK_TAG_NONE);
        EXPECT_EQ(WorldClockPlaceTable_GetCountry(table_.get(), outside), 0);
    }
}

// Without record 0 there are 1,499 countries, of which the first 1,024 fit. Index 1023 then holds
// country 1024, and region 1 of country 219 finds no room, so the search for it returns the count.
TEST_F(WorldClockPlacesTest, TheTableStopsAt1024Places)
{
    std::vector<std::vector<u8>> members(WORLD_CLOCK_COUNTRY_MEMBER + 1);
    members[WORLD_CLOCK_COUNTRY_MEMBER] = Countries(std::vector<Country>(1'500, Country { 0, 1, 1 }));
    members[kReferenceMember] = Regions({ { 0, 0 }, { 10, 20 } });
    WriteArchive(members);
    Load();
    EXPECT_EQ(table_->count, 1024);
    EXPECT_EQ(WorldClockPlaceTable_GetCountry(table_.get(), 1023), 1024);
    EXPECT_EQ(WorldClockPlaceTable_Find(table_.get(), 219, 1), 1024);
}

// No archive is written here, so Load has nothing to read. The queries fall back: turning reports
// 0, choosing gives -1, and the hour gets no longitude share, 10 - 4 = 6.
TEST_F(WorldClockPlacesTest, WithoutTheArchiveTheTableIsEmpty)
{
    Load();
    EXPECT_EQ(table_->count, 0);
    WorldClockAngles angles = WORLD_CLOCK_START_ANGLES;
    EXPECT_EQ(WorldClock_TurnToPlace(table_.get(), &angles, 1, 0), 0u);
    EXPECT_EQ(WorldClock_ChoosePlace(table_.get(), &angles), -1);
    EXPECT_EQ(WorldClock_GetLocalHour(table_.get(), 0, 10), 6u) << "the time's hour less 4";
}

// Keeps the order given, so a position in the list is the index the tests expect. Nothing checks
// the table's limit here, so a list must stay within 1,024 places.
WorldClockPlaceTable Table(const std::vector<WorldClockPlace> &places)
{
    WorldClockPlaceTable table {};
    for (const WorldClockPlace &p : places) {
        table.places[table.count++] = p;
    }
    return table;
}

// angles.x is compared with the latitude and angles.y with the longitude. At 1000, 2000 places 1
// and 2 are both 50 away and the lower index wins. At 1000, 2120 place 1 is 120 off in longitude
// and place 3 is 7 off, so 3 wins. At 1180, 2000 place 1 is 130 off in latitude, just too far.
TEST(WorldClockChoice, TheNearestMarkedPlaceWithinTheWindowWins)
{
    const auto table = std::make_unique<WorldClockPlaceTable>(Table({
        { 1000, 2000, WORLD_CLOCK_TAG_NONE, 5, 0 }, // at the centre, unmarked
        { 1050, 2000, WORLD_CLOCK_TAG_PRESENT, 6, 0 },
        { 950, 2000, WORLD_CLOCK_TAG_SHARED, 7, 0 }, // as near: the first stays
        { 1010, 2127, WORLD_CLOCK_TAG_PRESENT, 8, 0 },
        { 30000, 30000, WORLD_CLOCK_TAG_PRESENT, WORLD_CLOCK_REFERENCE_COUNTRY, WORLD_CLOCK_REFERENCE_REGION },
    }));
    struct Case {
        s32 x;
        u16 y;
        s32 chosen;
    };
    const Case cases[] = {
        { 1000, 2000, 1 },
        { 1000, 2120, 3 },
        { 1000, 2128, 3 },
        { 1000, 2300, -1 }, // nothing within 128
        { 1180, 2000, -1 }, // 1050 is outside the window
        { 30000, 30100, 4 },
        { -1000, 2000, -1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        const WorldClockAngles angles { c.x, c.y, 0 };
        EXPECT_EQ(WorldClock_ChoosePlace(table.get(), &angles), c.chosen);
    }
}

// The share is the reference longitude less the place's, taken as an unsigned 16-bit turn and
// scaled to 24 hours. Place 1 gives 16384 x 24 / 65535 = 6, so hour 10 becomes 10 - 4 + 6 = 12.
// For place 2 the difference of -16384 wraps to 49152, a share of 18. Hours below 4 wrap back a
// day: 2 - 4 reads as 22.
TEST(WorldClockChoice, LocalHourIsTheTimeLess4PlusTheLongitudeShare)
{
    const auto table = std::make_unique<WorldClockPlaceTable>(Table({
        { 0, 1000, WORLD_CLOCK_TAG_PRESENT, WORLD_CLOCK_REFERENCE_COUNTRY, WORLD_CLOCK_REFERENCE_REGION },
        { 0, static_cast<s16>(1000 - 16384), WORLD_CLOCK_TAG_PRESENT, 1, 0 }, // a quarter turn west
        { 0, static_cast<s16>(1000 + 16384), WORLD_CLOCK_TAG_PRESENT, 2, 0 }, // a quarter turn east
    }));
    struct Case {
        s32 place;
        u32 hour, expected;
    };
    const Case cases[] = {
        { 0, 10, 6 },
        { 0, 2, 22 },
        { 0, 0, 20 },
        { 1, 10, 12 },
        { 2, 10, 0 }, // 6 + 49152 x 24 / 65535 = 24
        { 1, 23, 1 },   // past midnight
        { 0, 255, 11 }, // a hostile hour still reads 0-23
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.place << " at " << c.hour);
        // Bits above the low byte are set in each call, and the expected hours take no account of
        // them. Hour 255 gives 251, which is 11 modulo 24.
        EXPECT_EQ(WorldClock_GetLocalHour(table.get(), c.place, c.hour | 0x2A00), c.expected);
    }
}

// An unmarked place returns 0 and leaves the angles alone. A marked one copies latitude to x and
// longitude to y as an unsigned turn, -600 becoming 64936, and keeps z.
TEST(WorldClockChoice, TurningToAPlaceNeedsAMarker)
{
    const auto table = std::make_unique<WorldClockPlaceTable>(Table({
        { 500, -600, WORLD_CLOCK_TAG_SHARED, 1, 0 },
        { 700, 800, WORLD_CLOCK_TAG_NONE, 2, 0 },
    }));
    WorldClockAngles angles { 1, 2, 3 };
    EXPECT_EQ(WorldClock_TurnToPlace(table.get(), &angles, 2, 0), 0u);
    EXPECT_EQ(angles.x, 1);
    EXPECT_EQ(WorldClock_TurnToPlace(table.get(), &angles, 1, 0), 1u);
    EXPECT_EQ(angles.x, 500);
    EXPECT_EQ(angles.y, static_cast<u16>(-600));
    EXPECT_EQ(angles.z, 3);
}

TEST(WorldClockControls, TiltStopsAtItsLimitsAndSpinIsFree)
{
    struct Case {
        u16 mode;
        u32 key;
        s32 x;
    };
    const Case cases[] = {
        { 0, INPUT_KEY_UP, 15'872 },
        { 0, INPUT_KEY_DOWN, -15'872 },
        { 1, INPUT_KEY_UP, 15'872 },
        { 1, INPUT_KEY_DOWN, -15'872 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.key);
        WorldClockZoom zoom = WORLD_CLOCK_START_ZOOM;
        zoom.mode = c.mode;
        WorldClockAngles angles = WORLD_CLOCK_START_ANGLES;
        const WorldClockTouch touch {};
        // From 6720 the upper limit is 9152 away, or 17.875 steps of 512, so the last step has to
        // be cut short to land on 15,872. The longest way, 22,592 down at 32 a frame, takes 706
        // frames, so the 2,000 below reach the stop and stay there.
        const s32 speed = c.mode == 0 ? 512 : 32;
        WorldClock_Rotate(&angles, &zoom, 0, c.key, &touch);
        EXPECT_EQ(angles.x, 6720 + (c.key == INPUT_KEY_UP ? speed : -speed));
        for (int i = 0; i < 2000; i++) {
            EXPECT_EQ(WorldClock_Rotate(&angles, &zoom, 0, c.key, &touch), 0u);
        }
        EXPECT_EQ(angles.x, c.x);
    }
    WorldClockZoom zoom = WORLD_CLOCK_START_ZOOM;
    WorldClockAngles angles = WORLD_CLOCK_START_ANGLES;
    const WorldClockTouch touch {};
    // 31,744 + 130 x 512 = 98,304, which is 32,768 in 16 bits: the globe has made more than a full
    // turn without meeting a stop.
    for (int i = 0; i < 130; i++) {
        WorldClock_Rotate(&angles, &zoom, 0, INPUT_KEY_LEFT, &touch);
    }
    EXPECT_EQ(angles.y, static_cast<u16>(31'744 + 130 * 512)) << "the spin wraps round";
    EXPECT_EQ(WorldClock_Rotate(&angles, &zoom, INPUT_KEY_A, 0, &touch), 1u);
}

// Frames of a touch held for some frames at a place, then lifted.
WorldClockTouch Touch(int heldFrames, s32 dx)
{
    WorldClockTouch t {};
    WorldClockTouch_Update(&t, true, true, 100, 100);
    for (int i = 1; i <= heldFrames; i++) {
        WorldClockTouch_Update(&t, false, true, 100 + dx * i, 100);
    }
    // The lift is sent at 0, 0, far from the touch, and a tap has to be recognised in spite of
    // that jump.
    WorldClockTouch_Update(&t, false, false, 0, 0);
    return t;
}

TEST(WorldClockControls, AShortTouchIsATapAndALongerOneOnlyDrags)
{
    EXPECT_NE(Touch(3, 0).state & WORLD_CLOCK_TOUCH_TAP, 0u);
    EXPECT_EQ(Touch(4, 0).state & WORLD_CLOCK_TOUCH_TAP, 0u);
    EXPECT_EQ(Touch(10, 3).state & WORLD_CLOCK_TOUCH_TAP, 0u);
    WorldClockTouch t {};
    WorldClockTouch_Update(&t, true, true, 100, 100);
    // The drag is named against the x movement: 100 to 90 is right, 90 to 190 is left. The speed
    // comes from the step since the last sample, not from the start: -10 reads as 9, 4 as 4, and
    // 100 wraps at 64 to 36. An unchanged y sets no vertical bit.
    WorldClockTouch_Update(&t, false, true, 90, 104);
    EXPECT_EQ(t.state, u32 { WORLD_CLOCK_DRAG_RIGHT | WORLD_CLOCK_DRAG_UP });
    EXPECT_EQ(t.speedX, 9);
    EXPECT_EQ(t.speedY, 4);
    WorldClockTouch_Update(&t, false, true, 190, 104);
    EXPECT_EQ(t.state, u32 { WORLD_CLOCK_DRAG_LEFT });
    EXPECT_EQ(t.speedX, 100 % 64);
    // The drag turns the globe by its speed, not the key's.
    WorldClockZoom zoom = WORLD_CLOCK_START_ZOOM;
    WorldClockAngles angles = WORLD_CLOCK_START_ANGLES;
    WorldClock_Rotate(&angles, &zoom, 0, 0, &t);
    EXPECT_EQ(angles.y, static_cast<u16>(31'744 + 36 * 85));
    // The back button.
    WorldClockTouch_Update(&t, true, true, 220, 170);
    // The state is compared whole, so the drag bits of the touch before must be gone.
    EXPECT_EQ(t.state, u32 { WORLD_CLOCK_TOUCH_BACK });
}

// The same zoom runs in and then out, so the second pass starts where the first ended. Toggle
// switches the mode at once, while distance and marker scale arrive over the steps; Step returns
// non-zero on the last one. The limit of 100 turns a zoom that never ends into a wrong count and
// not a hang.
TEST(WorldClockControls, ZoomingTakes27FramesEachWay)
{
    WorldClockZoom zoom = WORLD_CLOCK_START_ZOOM;
    for (const u16 mode : { 1, 0 }) {
        SCOPED_TRACE(mode);
        WorldClockZoom_Toggle(&zoom);
        EXPECT_EQ(zoom.mode, mode);
        int frames = 0;
        while (frames < 100) {
            frames++;
            if (WorldClockZoom_Step(&zoom)) {
                break;
            }
        }
        EXPECT_EQ(frames, 27);
        EXPECT_EQ(zoom.distance, mode == 1 ? WORLD_CLOCK_NEAR : WORLD_CLOCK_FAR);
        EXPECT_EQ(zoom.markerScale, mode == 1 ? WORLD_CLOCK_NEAR_SCALE : WORLD_CLOCK_FAR_SCALE);
    }
}

} // namespace

// The slots' graphics from archive 65: sprites and resources of a particle
// set, the BG2 overlay, the nine loading steps, and hostile members that
// must fail the slot's load without reading outside what they hold.
#include "game/field_effects/weather/weather_system.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "game/field/process/field_system.h"
#include "game/graphics/bg/bg_config.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/random.h"
#include "reg/reg_memory.h"
#include "support/display_hardware.h"
#include "support/game_heaps.h"
#include "support/temp_dir.h"
#include "support/weather_field.h"

namespace {

using Members = std::vector<std::vector<u8>>;

// The heap id that SetUp creates and that the sprite memory and the background config are then
// given. The constants after it are weather ids, which also serve as slot numbers.
constexpr u32 kHeap = 4;
constexpr u32 kRain = 2;
constexpr u32 kSnow = 5;
constexpr u32 kBlizzard = 7;
constexpr u32 kFog = 8;
constexpr u32 kSandstorm = 10;

// SetUp prepares just the heap; a test calls Open itself, so it can pass changed archive members
// before the system reads them.
class WeatherGraphicsTest : public testing::Test {
protected:
    // Archive 65 of its own: the program's other tests run beside it and write theirs.
    test::TempDir dir_;
    void SetUp() override
    {
        test::ResetDisplayHardware();
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        Heap_Create(HEAP_ID_APPLICATION, kHeap, 0x60000);
    }
    void TearDown() override
    {
        // Close comes first because its objects live in the heap destroyed next. It may already
        // have run in the test: system_ is then null and field_ empty, so the background buffers
        // are not freed twice.
        Close();
        Heap_Destroy(kHeap);
    }

    void Open(const Members &members = test::WeatherArchiveMembers())
    {
        // The sprite memory receives the archive members, so it has to exist before the system is
        // made. The background config is set on the field before that too, as the overlay tests
        // expect their tilemap in it.
        memory_ = std::make_unique<test::WeatherSpriteMemory>(kHeap, members);
        field_ = std::make_unique<FieldSystem>();
        field_->bgConfig = test::NewWeatherBgConfig(kHeap);
        system_ = WeatherSystem_New(field_.get());
    }
    void Close()
    {
        // Undoes Open from the end: first the system, then the tilemap buffer of BG2 and the
        // config that owns it, then the field and the sprite memory. Freeing the config before its
        // buffer would lose the way to the buffer.
        WeatherSystem_Free(system_);
        system_ = nullptr;
        if (field_ != nullptr && field_->bgConfig != nullptr) {
            Bg_FreeTilemapBuffer(field_->bgConfig, 2);
            Heap_Free(field_->bgConfig);
        }
        field_.reset();
        memory_.reset();
    }

    static void Frame() { SysTask_RunList(SysTask_GetMainList()); }
    u32 Slot(u32 id) const { return WeatherSystem_GetSlotState(system_, id); }
    WeatherEffect *Effect(u32 id) const { return WeatherSystem_GetEffect(system_, id); }
    // Counts by walking the system's sprite list, so sprites left behind by a failed load show up
    // even when no effect refers to them any more.
    u32 Live() const
    {
        u32 n = 0;
        for (Sprite *s = SpriteList_GetFirst(system_->sprites); s != nullptr;
             s = SpriteList_GetNext(system_->sprites, s)) {
            ++n;
        }
        return n;
    }

    std::unique_ptr<test::WeatherSpriteMemory> memory_;
    std::unique_ptr<FieldSystem> field_;
    WeatherSystem *system_ = nullptr;
};

TEST_F(WeatherGraphicsTest, AParticleSlotGetsFortyEightHiddenSpritesThatShowWithTheirParticles)
{
    Open();
    ASSERT_NE(system_->archive, nullptr);
    ASSERT_EQ(WeatherSystem_Request(system_, WEATHER_OP_LOAD, kRain), 1u);
    WeatherEffect *effect = Effect(kRain);
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(effect->resources, nullptr);
    EXPECT_EQ(Live(), WEATHER_PARTICLE_COUNT);
    // Each particle gets its sprite at load time, but the sprite stays hidden until the particle
    // is in use.
    for (const WeatherParticle &p : effect->particles) {
        ASSERT_NE(p.sprite, nullptr);
        EXPECT_EQ(Sprite_GetDrawFlag(p.sprite), 0);
    }
    // A fixed seed makes the particles of the first frame the same in each run.
    RandomMT_Init(5);
    ASSERT_EQ(WeatherSystem_Request(system_, WEATHER_OP_START_FULL, kRain), 1u);
    Frame();
    u32 shown = 0;
    for (const WeatherParticle &p : effect->particles) {
        shown += Sprite_GetDrawFlag(p.sprite);
        // A particle in use has an owner, and the draw flag has to agree with that for all of
        // them, shown or not.
        EXPECT_EQ(Sprite_GetDrawFlag(p.sprite), p.owner != nullptr ? 1 : 0);
    }
    EXPECT_GT(shown, 0u);
    EXPECT_EQ(shown, WeatherEffect_CountParticles(effect));

    // A second particle slot fills the other half of the list; unloading
    // gives the sprites and the resources' ids back.
    ASSERT_EQ(WeatherSystem_Request(system_, WEATHER_OP_LOAD, kSnow), 1u);
    EXPECT_EQ(Live(), 2 * WEATHER_PARTICLE_COUNT);
    WeatherSystem_Request(system_, WEATHER_OP_UNLOAD, kRain);
    WeatherSystem_Request(system_, WEATHER_OP_UNLOAD, kSnow);
    EXPECT_EQ(Live(), 0u);
    // Ids 0 and 3 match the table rows that the damage cases further down change for rain and
    // snow. An id still taken here would mean that an unload kept a resource.
    for (u32 kind = 0; kind < WEATHER_RESOURCE_KINDS; ++kind) {
        EXPECT_TRUE(SpriteResource_IsIdUnused(system_->collections[kind], 0)) << kind;
        EXPECT_TRUE(SpriteResource_IsIdUnused(system_->collections[kind], 3)) << kind;
    }
    // Loaded again after the unload, the same ids are free to take.
    EXPECT_EQ(WeatherSystem_Request(system_, WEATHER_OP_LOAD, kRain), 1u);
}

TEST_F(WeatherGraphicsTest, ParticlesDrawOnTheUpperScreenOnly)
{
    Open();
    RandomMT_Init(5);
    ASSERT_EQ(WeatherSystem_Request(system_, WEATHER_OP_LOAD, kRain), 1u);
    ASSERT_EQ(WeatherSystem_Request(system_, WEATHER_OP_START_FULL, kRain), 1u);
    Frame();
    WeatherEffect *effect = Effect(kRain);
    // At least two particles are needed: one to draw on the screen and one to place below it.
    ASSERT_GT(WeatherEffect_CountParticles(effect), 1u);
    // One particle on the screen, the others in the wrap band below it.
    s32 y = 100;
    // The list is circular and ends at its own head. The step sets y to 230 after the first
    // particle, so that one is at 100 and the rest are at 230, past the 192 lines of the upper
    // screen.
    for (WeatherParticle *p = effect->head.next; p != &effect->head; p = p->next, y = 230) {
        WeatherParticle_SetPosition(p, {100 * FX_ONE, y * FX_ONE, 0});
    }
    const OamManager *upper = GlobalOam_Get(0);
    const OamManager *lower = GlobalOam_Get(1);
    ASSERT_NE(upper, nullptr);
    ASSERT_NE(lower, nullptr);
    const u16 upperBefore = upper->entries.next;
    const u16 lowerBefore = lower->entries.next;
    // The update adds OAM entries, so the next-entry index of the upper manager must grow while
    // that of the lower one stays put. A particle at 230 spilling onto the lower screen would move
    // the second index.
    SpriteList_Update(system_->sprites);
    EXPECT_GT(upper->entries.next, upperBefore);
    EXPECT_EQ(lower->entries.next, lowerBefore);
}

TEST_F(WeatherGraphicsTest, TheOverlayGoesToBgPaletteSixAndBg2)
{
    Open();
    const Members members = test::WeatherArchiveMembers();
    ASSERT_EQ(WeatherSystem_Request(system_, WEATHER_OP_LOAD, kBlizzard), 1u);
    // Overlay set 0: palette member 21 at byte 192 of the main BG palette.
    std::vector<u8> palette = members[21];
    // A palette is 16 colours of 2 bytes, 32 bytes in all, so byte 192 is the start of palette 6.
    // Reading at +2 skips colour 0 and gives colour 1.
    const u8 *loaded = PaletteImage + MAIN_BG_PALETTE_OFFSET + 192;
    u16 first = 0;
    std::memcpy(&first, loaded + 2, 2);
    // Colours hold five bits each for red, green and blue from the low end: red 28, green 30, blue
    // 31.
    EXPECT_EQ(first, static_cast<u16>(28 | 30 << 5 | 31 << 10));
    // Every map entry names palette 6.
    const auto *map = static_cast<const u16 *>(Bg_GetTilemapBuffer(field_->bgConfig, 2));
    ASSERT_NE(map, nullptr);
    for (u32 i = 0; i < 32 * 32; ++i) {
        // The top four bits of a map entry are its palette number. The assertion stops at the
        // first wrong entry instead of reporting up to 1,024 of them.
        ASSERT_EQ(map[i] >> 12, 6u) << i;
    }
}

TEST_F(WeatherGraphicsTest, LoadingInStepsTakesNineFramesOneMemberAFrame)
{
    Open();
    ASSERT_EQ(WeatherSystem_Request(system_, WEATHER_OP_LOAD_STEPS, kSandstorm), 1u);
    for (u32 frame = 1; frame <= WEATHER_LOAD_STEPS; ++frame) {
        // The state is read before the frame runs, so the slot must still be loading ahead of the
        // last step and be loaded right after it.
        EXPECT_EQ(Slot(kSandstorm), WEATHER_SLOT_LOADING) << frame;
        EXPECT_EQ(WeatherSystem_Request(system_, WEATHER_OP_START_FADED, kSandstorm), 0u) << frame;
        Frame();
    }
    EXPECT_EQ(Slot(kSandstorm), WEATHER_SLOT_LOADED);
    EXPECT_EQ(Live(), WEATHER_PARTICLE_COUNT);
    EXPECT_EQ(WeatherSystem_Request(system_, WEATHER_OP_START_FADED, kSandstorm), 1u);
}

// One way to damage the archive and the weather whose load must then fail. The damage function
// changes a copy of the members in place.
struct HostileCase {
    const char *name;
    u32 weather;
    std::function<void(Members &)> damage;
};

// Overwrites the member number in a table row. The table has a 4-byte header and 24-byte rows,
// with the number at byte 4 of its row: row 3 is at 4 + 72 + 4 = 80. Nothing checks the size, so
// the table must really contain the row.
void SetRowMember(Members &m, u32 table, u32 row, s32 member)
{
    std::memcpy(m[table].data() + 4 + 24 * row + 4, &member, 4);
}

TEST_F(WeatherGraphicsTest, HostileMembersFailTheSlotsLoadAndDrawNothing)
{
    // The sizes are chosen to cut data at awkward places. 4 + 24 * 5 + 10 leaves the header, five
    // whole rows and ten bytes of a sixth. Resizing the archive to 40 leaves members 0 to 39, so
    // the fog's members 45 and 51 are not there.
    const HostileCase cases[] = {
        { "characters missing", kRain, [](Members &m) { m[test::kWeatherFirstCharMember].clear(); } },
        { "characters short", kRain, [](Members &m) { m[test::kWeatherFirstCharMember].resize(40); } },
        { "palette short", kRain, [](Members &m) { m[test::kWeatherFirstPaletteMember].resize(20); } },
        { "cell bank short", kSnow, [](Members &m) { m[test::kWeatherCellBankMember].resize(30); } },
        { "animation bank missing", kSnow, [](Members &m) { m[test::kWeatherAnimBankMember].clear(); } },
        { "character table ends before the row", kSnow,
            [](Members &m) { m[test::kWeatherCharTable] = test::WeatherTableFile(0,
                                 { test::WeatherTableRows(test::kWeatherCharTable)[0] }); } },
        { "table rows past the member's end", kBlizzard,
            [](Members &m) { m[test::kWeatherPaletteTable].resize(4 + 24 * 5 + 10); } },
        { "table missing", kRain, [](Members &m) { m[test::kWeatherCellTable].clear(); } },
        { "table of another kind", kRain,
            [](Members &m) { m[test::kWeatherAnimTable] = test::WeatherTableFile(2,
                                 test::WeatherTableRows(test::kWeatherAnimTable)); } },
        { "row names an absent member", kRain, [](Members &m) { SetRowMember(m, test::kWeatherCharTable, 0, 500); } },
        { "row names a negative member", kSnow, [](Members &m) { SetRowMember(m, test::kWeatherCellTable, 3, -7); } },
        { "row names a table", kRain, [](Members &m) { SetRowMember(m, test::kWeatherCharTable, 0, 61); } },
        { "overlay tilemap missing", kBlizzard, [](Members &m) { m[38].clear(); } },
        { "overlay tiles short", kFog, [](Members &m) { m[45].resize(12); } },
        { "overlay palette missing", kFog, [](Members &m) { m[51].clear(); } },
        { "archive too short for the overlay", kFog, [](Members &m) { m.resize(40); } },
    };
    for (const HostileCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new set for each case, so that one case's damage does not carry over into the next.
        Members members = test::WeatherArchiveMembers();
        c.damage(members);
        Open(members);
        // Measured after Open, so the system's own memory is already counted and a difference
        // later can come only from the load.
        const u32 before = Heap_GetFreeSize(kHeap);
        EXPECT_EQ(WeatherSystem_Request(system_, WEATHER_OP_LOAD, c.weather), 0u);
        EXPECT_EQ(Slot(c.weather), WEATHER_SLOT_EMPTY);
        EXPECT_EQ(Effect(c.weather), nullptr);
        EXPECT_EQ(Live(), 0u);
        EXPECT_EQ(Heap_GetFreeSize(kHeap), before);
        EXPECT_EQ(WeatherSystem_Request(system_, WEATHER_OP_START_FULL, c.weather), 0u);

        // The same through the loading task: empty again after its frames.
        ASSERT_EQ(WeatherSystem_Request(system_, WEATHER_OP_LOAD_STEPS, c.weather), 1u);
        for (u32 frame = 0; frame < WEATHER_LOAD_STEPS; ++frame) {
            Frame();
        }
        EXPECT_EQ(Slot(c.weather), WEATHER_SLOT_EMPTY);
        EXPECT_EQ(Live(), 0u);
        EXPECT_EQ(Heap_GetFreeSize(kHeap), before);
        EXPECT_EQ(WeatherSystem_Request(system_, WEATHER_OP_START_FADED, c.weather), 0u);
        // The next case opens everything anew, and Open does not release what it replaces.
        Close();
    }
}

TEST_F(WeatherGraphicsTest, AFailedSlotLeavesALoadedOneAsItWas)
{
    Members members = test::WeatherArchiveMembers();
    members[test::kWeatherFirstCharMember + 3].clear(); // snow's characters
    Open(members);
    // Rain is loaded first, so the failing snow load has something to disturb.
    ASSERT_EQ(WeatherSystem_Request(system_, WEATHER_OP_LOAD, kRain), 1u);
    EXPECT_EQ(WeatherSystem_Request(system_, WEATHER_OP_LOAD, kSnow), 0u);
    EXPECT_EQ(Slot(kRain), WEATHER_SLOT_LOADED);
    // One slot's worth of sprites: rain still has its own and snow left none behind.
    EXPECT_EQ(Live(), WEATHER_PARTICLE_COUNT);
    EXPECT_EQ(WeatherSystem_Request(system_, WEATHER_OP_START_FULL, kRain), 1u);
    Frame();
    EXPECT_GT(WeatherEffect_CountParticles(Effect(kRain)), 0u);
}

} // namespace

/*
 * Covers the render settings of the field: the state applied to model materials, the fog, the
 * camera presets and the lighting that changes with the time of day. Setters for state and fog
 * take a mask, and parts outside it must keep their old values. Lighting is parsed from text into
 * entries with end times; the entry that fits the clock is then copied into the render state,
 * where the tests read it. The fixtures give a fresh field heap and compare its block count at the
 * end, so a test frees what it creates.
 */
#include "game/field/render/field_render_state.h"

#include "game/field/map/area_data.h"
#include "game/field/render/area_lighting.h"
#include "game/system/files/archive.h"
#include "game/system/frame/clock.h"
#include "game/system/memory/heap.h"
#include "model_file/model_file.h"
#include "reg/reg_geometry.h"
#include "support/archive_builder.h"
#include "support/assert_counter.h"
#include "support/display_hardware.h"
#include "support/game_heaps.h"
#include "support/host_clock.h"
#include "support/model_file_builder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Base for the tests that allocate. The block count is taken right after the heap is created, and
// a test that still holds an object at its end fails in TearDown.
class FieldRenderTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetDisplayHardware();
        test::ResetGameHeaps();
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD_MAP, 0x10000), 0);
        blocks = Heap_GetBlockCount(HEAP_ID_FIELD_MAP);
    }

    void TearDown() override { EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD_MAP), blocks); }

    u32 blocks = 0;
};

TEST_F(FieldRenderTest, NewStateHasTheDefaults)
{
    FieldRenderState *state = FieldRenderState_New();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->polygonMode, 0u);
    EXPECT_EQ(state->cullMode, 2u);
    EXPECT_EQ(state->alpha, 31u);
    EXPECT_EQ(state->misc, FIELD_MISC_FOG);
    EXPECT_EQ(state->lightColors[0], 0u);
    FieldRenderState_SetMiscFlag(state, FIELD_MISC_FOG, 1, 1); // already on: nothing changes
    EXPECT_EQ(state->misc, FIELD_MISC_FOG);
    // The two bits differ beforehand, fog on and one-dot off. Clearing both in one call flips each
    // of them, so fog goes off and one-dot comes on. Callers who want a definite result should
    // pass bits that are in the same state.
    FieldRenderState_SetMiscFlag(state, FIELD_MISC_FOG | FIELD_MISC_ONE_DOT, 0, 0);
    EXPECT_EQ(state->misc, FIELD_MISC_ONE_DOT); // toggled, as the bits were mixed
    FieldRenderState_Free(state);
}

TEST_F(FieldRenderTest, ApplyToModelWritesTheSelectedParts)
{
    test::ModelSpec spec;
    spec.nodes = { { "root" } };
    spec.materials = { test::MaterialSpec { "a" }, test::MaterialSpec { "b" } };
    // Fog starts on in the second material and not in the first by this line, so the loop below
    // shows that the state's cleared flag replaces a set one.
    spec.materials[1].polygonAttr |= FIELD_MISC_FOG;
    spec.materials[0].flags |= 0x40 | 0x80 | 0x200 | 0x400;
    test::ModelFileImage image = test::BuildModelFile({ spec }, nullptr);
    Model *model = ModelFile_GetModelByIndex(image.bytes.data(), 0);
    ASSERT_NE(model, nullptr);

    FieldRenderState *state = FieldRenderState_New();
    FieldRenderState_SetDiffuse(state, 0x1234, 0, 0);
    FieldRenderState_SetAmbient(state, 0x0321, 0);
    FieldRenderState_SetAlpha(state, 12, 0);
    FieldRenderState_SetMiscFlag(state, FIELD_MISC_FOG, 0, 0);
    // The state holds ambient 0x0321, but the mask leaves ambient out, so the model's own value
    // has to survive the call.
    const u32 ambientBefore = Model_GetMaterialAmbient(model, 1);
    FieldRenderState_ApplyToModel(state, model, FIELD_RENDER_DIFFUSE | FIELD_RENDER_ALPHA | FIELD_RENDER_MISC_FIRST);
    for (u32 i = 0; i < 2; ++i) {
        EXPECT_EQ(Model_GetMaterialDiffuse(model, i), 0x1234u);
        EXPECT_EQ(Model_GetMaterialAlpha(model, i), 12u);
        EXPECT_EQ(Model_TestMaterialFlag(model, i, FIELD_MISC_FOG), 0u);
    }
    EXPECT_EQ(Model_GetMaterialAmbient(model, 1), ambientBefore); // not selected
    Model_ClearLightingMaterialFlags(model);
    FieldRenderState_Free(state);
}

TEST_F(FieldRenderTest, FogKeepsTheSelectedFieldsAndWritesTheEngine)
{
    FieldFog *fog = FieldFog_New();
    ASSERT_NE(fog, nullptr);
    EXPECT_EQ(FieldFog_GetEnabled(fog), 0u);
    // A mode of 1 is passed without its mask bit, so the stored mode stays 0. The selected offset
    // goes straight to the geometry engine's register.
    FieldFog_Set(fog, FIELD_FOG_ENABLE | FIELD_FOG_SHIFT | FIELD_FOG_OFFSET, 1, 1, 5, 0x7000);
    EXPECT_EQ(FieldFog_GetEnabled(fog), 1u);
    EXPECT_EQ(fog->mode, 0u); // not selected
    EXPECT_EQ(FieldFog_GetShift(fog), 5u);
    EXPECT_EQ(FieldFog_GetOffset(fog), 0x7000u);
    EXPECT_EQ(GeometryRegisters.fog_offset, 0x7000u);
    FieldFog_SetColor(fog, FIELD_FOG_COLOR | FIELD_FOG_ALPHA, 0x7FFF, 20);
    EXPECT_EQ(GeometryRegisters.fog_color, (20u << 16) | 0x7FFF);
    // The colour argument 0x0001 is ignored as just alpha is selected. The register is still
    // written whole, from the kept colour and the new alpha: 3 * 65536 + 0x7FFF = 0x37FFF.
    FieldFog_SetColor(fog, FIELD_FOG_ALPHA, 0x0001, 3);
    EXPECT_EQ(FieldFog_GetColor(fog), 0x7FFF);
    EXPECT_EQ(GeometryRegisters.fog_color, (3u << 16) | 0x7FFF);
    u8 table[32];
    for (u8 i = 0; i < 32; ++i) {
        table[i] = static_cast<u8>(i * 4);
    }
    FieldFog_SetTable(fog, table);
    EXPECT_EQ(GeometryRegisters.fog_table[31], 124u);
    FieldFog_Free(fog);
}

TEST(FieldCameraPresets, RowsAndFallback)
{
    EXPECT_EQ(FieldCamera_GetPreset(0)->distance, 2731713u);
    EXPECT_EQ(FieldCamera_GetPreset(0)->angles[0], 54786u);
    EXPECT_EQ(FieldCamera_GetPreset(4)->projection, 1u);
    EXPECT_EQ(FieldCamera_GetPreset(14)->fov, 5377u);
    EXPECT_EQ(FieldCamera_GetPreset(16)->farClip, 3686400);
    test::AssertCounter asserts;
    // Row 16 is the last preset. An index past it raises an assert and answers row 0, so callers
    // still get a usable pointer.
    EXPECT_EQ(FieldCamera_GetPreset(17), FieldCamera_GetPreset(0));
    EXPECT_EQ(asserts.count(), 1);
}

// An entry ending at endTime with light 0 on in colour (r, 0, 0) pointing
// down, and diffuse (r, r, r).
std::string Entry(u32 endTime, u32 r)
{
    const std::string c = std::to_string(r);
    return std::to_string(endTime) + "\r" + "1," + c + ",0,0,0,-4096,0\r" + "0,31,31,31,0,0,0\r\n" + "0\r" + "0\r"
        + c + "," + c + "," + c + "\r" + "1,2,3\r" + "0,0,0\r" + "0,0,0\r" + "ignored\r";
}

TEST(AreaLightingParse, EntriesValuesAndEnds)
{
    const std::string text = Entry(21600, 10) + Entry(43200, 20) + "EOF\r";
    std::vector<AreaLightingEntry> entries(4);
    // Without an output array the parser just counts, which lets a caller size its array before
    // the second pass.
    ASSERT_EQ(AreaLighting_Parse(text.data(), static_cast<u32>(text.size()), nullptr, 0), 2u);
    ASSERT_EQ(AreaLighting_Parse(text.data(), static_cast<u32>(text.size()), entries.data(), 4), 2u);
    EXPECT_EQ(entries[0].endTime, 21600u);
    EXPECT_EQ(entries[0].enabledLights, 1u);
    EXPECT_EQ(entries[0].lightColors[0], 10u);
    EXPECT_EQ(entries[0].lightVectors[0][1], -4096);
    EXPECT_EQ(entries[0].lightColors[1], 0u); // off
    // Colours pack five bits per channel with red lowest, so 10 in all three is 10 + 320 + 10240 =
    // 10570.
    EXPECT_EQ(entries[0].materialColors[0], 10u | 10u << 5 | 10u << 10);
    EXPECT_EQ(entries[0].materialColors[1], 1u | 2u << 5 | 3u << 10);
    EXPECT_EQ(entries[1].lightColors[0], 20u);

    // Without EOF the text ends at its end; odd values read -1 (clamped).
    const std::string odd = "100\r1,5x,99,-7,9000,-9000,12\r";
    ASSERT_EQ(AreaLighting_Parse(odd.data(), static_cast<u32>(odd.size()), entries.data(), 4), 1u);
    EXPECT_EQ(entries[0].endTime, 100u);
    EXPECT_EQ(entries[0].lightColors[0], 31u << 5); // -1 and -7 clamp to 0, 99 to 31
    EXPECT_EQ(entries[0].lightVectors[0][0], 4096);
    EXPECT_EQ(entries[0].lightVectors[0][1], -4096);
    EXPECT_EQ(entries[0].lightVectors[0][2], 12);
    EXPECT_EQ(AreaLighting_Parse("EOF", 3, entries.data(), 4), 0u);
    EXPECT_EQ(AreaLighting_Parse("", 0, entries.data(), 4), 0u);
}

class AreaLightingTest : public FieldRenderTest {
protected:
    test::HostClock clock { "UTC0" };

    // The time zone is fixed to UTC, so the hour given is the hour the game sees. The clock is
    // initialised again after the change to take up the new time.
    void At(int hour, int minute)
    {
        clock.SetUtc(2008, 9, 28, hour, minute, 0);
        Clock_Init();
    }
};

TEST_F(AreaLightingTest, ScheduleFollowsTheClockAndHoldsPastTheLastEnd)
{
    // 06:00, 12:00 and 18:00 in units of two seconds.
    const std::string text = Entry(10800, 1) + Entry(21600, 2) + Entry(32400, 3) + "EOF\r";
    FieldRenderState *state = FieldRenderState_New();
    // 08:00 is 28800 seconds, or 14400 units, which lies between 10800 and 21600 and selects entry
    // 1. 13:00 is 23400 units and selects entry 2.
    At(8, 0);
    AreaLighting *lighting = AreaLighting_NewFromText(state, text.data(), static_cast<u32>(text.size()));
    ASSERT_NE(lighting, nullptr);
    EXPECT_EQ(lighting->current, 1u);
    EXPECT_EQ(state->lightColors[0], 2u);
    AreaLighting_Update(lighting);
    EXPECT_EQ(lighting->current, 1u);
    At(13, 0);
    AreaLighting_Update(lighting);
    EXPECT_EQ(lighting->current, 2u);
    EXPECT_EQ(state->lightColors[0], 3u);
    // After 18:00 no entry's period holds the time: the last one stays.
    At(20, 0);
    // 20:00 is 36000 units, past the last end of 32400. Several updates in a row show that the
    // entry does not move on or wrap to the first.
    for (int i = 0; i < 5; ++i) {
        AreaLighting_Update(lighting);
        EXPECT_EQ(lighting->current, 2u);
    }
    // 01:00 is 1800 units, before the first end, so the schedule returns to entry 0 from the last
    // one.
    At(1, 0);
    AreaLighting_Update(lighting);
    EXPECT_EQ(lighting->current, 0u);
    EXPECT_EQ(state->lightColors[0], 1u);
    AreaLighting_Free(&lighting);
    EXPECT_EQ(lighting, nullptr);

    // Created after the last end: the last entry.
    At(23, 0);
    lighting = AreaLighting_NewFromText(state, text.data(), static_cast<u32>(text.size()));
    EXPECT_EQ(lighting->current, 2u);
    AreaLighting_Free(&lighting);
    FieldRenderState_Free(state);
}

TEST_F(AreaLightingTest, OneEntryNeverChanges)
{
    // The end of 100 units is 200 seconds after midnight, long past at noon, yet a lone entry is
    // applied on creation.
    const std::string text = Entry(100, 7) + "EOF\r";
    FieldRenderState *state = FieldRenderState_New();
    At(12, 0);
    AreaLighting *lighting = AreaLighting_NewFromText(state, text.data(), static_cast<u32>(text.size()));
    EXPECT_EQ(state->lightColors[0], 7u);
    // The colour is wiped by hand; if the update applied the entry again, it would come back as 7.
    state->lightColors[0] = 0;
    AreaLighting_Update(lighting);
    EXPECT_EQ(state->lightColors[0], 0u);
    AreaLighting_Free(&lighting);
    // The temporary directory has to exist before the archive is written. Its single member is
    // empty, so the fallback yields an object with no entries, not null.
    test::TempDir dir;
    test::WriteDataFile(Archive_GetPath(ARCHIVE_ID_AREA_LIGHTING), test::BuildArchive({ {} }));
    test::AssertCounter asserts;
    lighting = AreaLighting_New(state, 9); // no such kind: kind 0, empty here
    ASSERT_NE(lighting, nullptr);
    EXPECT_EQ(lighting->count, 0u);
    EXPECT_GE(asserts.count(), 1);
    AreaLighting_Free(&lighting);
    FieldRenderState_Free(state);
}

} // namespace

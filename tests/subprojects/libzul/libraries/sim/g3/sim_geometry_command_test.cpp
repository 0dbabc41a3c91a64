/*
 * Drives the geometry engine through the three ways a command reaches it, namely typed records,
 * raw opcodes and packed lists, and reads the effect back from its matrices. Most tests use a
 * translation as a probe: 4096 is one unit, so the x entry of the position matrix shows whether
 * the command ran, ran once or was skipped. The fixture resets the shared engine and selects
 * matrix mode 1 before each test, which makes translations land in the position matrix. The record
 * tests need no engine and check the byte layout alone.
 */
#include "sim/g3/sim_geometry_command.h"
#include "sim/g3/sim_geometry_engine.h"

#include "support/geometry_fixture.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

namespace {

using SIM::G3::GeometryEngine;

class GeometryCommands : public testing::Test {
protected:
    void SetUp() override
    {
        engine = &test::ResetGeometry();
        test::Post(GEOMETRY_MTX_MODE, { 1 });
    }

    s32 PositionX() const { return engine->position.m[3][0]; }

    GeometryEngine *engine = nullptr;
};

TEST(GeometryCommandRecord, ListPointerAndLengthSitAtTheirOffsets)
{
    GeometryCommand record {};
    void *list = std::malloc(8);
    // Four different bytes make the order visible: 0x04 at 272 and 0x01 at 275 mean the length is
    // stored little-endian.
    GeometryCommand_SetList(&record, list, 0x01020304);
    const u8 *bytes = reinterpret_cast<const u8 *>(&record);
    void *stored = nullptr;
    std::memcpy(&stored, bytes + 8, sizeof stored);
    EXPECT_EQ(stored, list);
    EXPECT_EQ(bytes[0], GEOMETRY_COMMAND_LIST);
    EXPECT_EQ(bytes[272], 0x04);
    EXPECT_EQ(bytes[275], 0x01);
    std::free(list);
}

TEST(GeometryCommandRecord, RawSlotsStartAtSixteen)
{
    GeometryCommand record {};
    GeometryCommand_WriteSlot(&record, 15, 0x1122334455667788ull);
    const u8 *bytes = reinterpret_cast<const u8 *>(&record);
    // Slot 15 starts at 16 + 8 * 15 = 136, so its top byte, 0x11, is at 143.
    EXPECT_EQ(bytes[16 + 8 * 15], 0x88);
    EXPECT_EQ(bytes[143], 0x11);
}

TEST(GeometryOpcodes, MapToTheirTypesAndEverythingElseToUnknown)
{
    const struct {
        u32 opcode;
        u32 type;
    } cases[] = {
        { 0x00, GEOMETRY_NOP }, { 0x10, GEOMETRY_MTX_MODE }, { 0x1A, GEOMETRY_MTX_MULT_33 },
        { 0x1C, GEOMETRY_MTX_TRANSLATE }, { 0x23, GEOMETRY_VTX_16 }, { 0x28, GEOMETRY_VTX_DIFF },
        { 0x2B, GEOMETRY_PLTT_BASE }, { 0x30, GEOMETRY_DIF_AMB }, { 0x34, GEOMETRY_SHININESS },
        { 0x41, GEOMETRY_END }, { 0x50, GEOMETRY_SWAP_BUFFERS }, { 0x72, GEOMETRY_VEC_TEST },
        { 0xFF, GEOMETRY_OPCODE_FF }, { 0x01, GEOMETRY_UNKNOWN }, { 0x1D, GEOMETRY_UNKNOWN },
        { 0x42, GEOMETRY_UNKNOWN }, { 0x100, GEOMETRY_UNKNOWN }, { 0x11C, GEOMETRY_UNKNOWN },
    };
    for (const auto &c : cases) {
        // 0x100 and 0x11C guard against cutting the opcode to a byte, which would turn them into
        // 0x00 and 0x1C.
        EXPECT_EQ(SIM_GetGeometryTypeOfOpcode(c.opcode), c.type) << std::hex << c.opcode;
    }
}

TEST_F(GeometryCommands, TypesAboveFortySixDoNothing)
{
    // Laid out as a translation, but the type is out of range.
    for (u32 type : { 47u, 200u, 0xFFFFFFFFu }) {
        // 47 is the first value past the range; 0xFFFFFFFF would slip through a signed comparison
        // as -1.
        test::Post(type, { 4096, 0, 0 });
    }
    EXPECT_EQ(PositionX(), 0);
}

TEST_F(GeometryCommands, RawOpcodeOutsideTheTableDoesNothing)
{
    test::PostRaw(0x11C, { 4096, 0, 0 });
    test::PostRaw(0x1D, { 4096, 0, 0 });
    EXPECT_EQ(PositionX(), 0);
}

TEST_F(GeometryCommands, RawTranslateMovesOneUnitInX)
{
    test::PostRaw(0x1C, { 4096, 0, 0 });
    EXPECT_EQ(PositionX(), 4096);
    EXPECT_EQ(engine->position.m[3][1], 0);
}

TEST_F(GeometryCommands, RawSlotsKeepOnlyTheirLowBits)
{
    // Sign-extended slots: -4096 as a 64-bit value.
    test::PostRaw(0x1C, { static_cast<u64>(-4096ll), 0, 0 });
    // The low 32 bits of the slot are 0xFFFFF000, which is -4096 again when read as signed.
    EXPECT_EQ(PositionX(), -4096);
}

TEST_F(GeometryCommands, TypedOpcodeRunsTheOpcodesCommand)
{
    test::Post(GEOMETRY_MTX_TRANSLATE, { 4096, 0, 0 });
    // The opcode travels as the parameter: 0x15 resets the matrix, so the 4096 just posted must be
    // gone.
    test::Post(GEOMETRY_OPCODE, { 0x15 });
    EXPECT_EQ(PositionX(), 0);
}

TEST_F(GeometryCommands, EmptyListRunsNothingAndIsFreed)
{
    // The list's commands would translate; LeakSanitizer sees a lost buffer.
    test::GeometryListBuilder list;
    list.Command(0x1C, { 4096, 0, 0 });
    GeometryCommand record {};
    // A valid pointer with length 0. The submitted record takes the buffer over, so the test must
    // not free it.
    GeometryCommand_SetList(&record, list.MallocCopy(), 0);
    SIM_SubmitGeometryCommand(&record);
    EXPECT_EQ(PositionX(), 0);
}

TEST_F(GeometryCommands, ListWithNullPointerRunsNothing)
{
    GeometryCommand record {};
    // The reverse case: a length alone must not lead to a read.
    GeometryCommand_SetList(&record, nullptr, 64);
    SIM_SubmitGeometryCommand(&record);
    EXPECT_EQ(PositionX(), 0);
}

TEST_F(GeometryCommands, OneCommandPerGroupRunsExactlyThatCommand)
{
    test::GeometryListBuilder list;
    list.Command(0x1C, { 4096, 8192, 0 });
    test::PostList(list);
    EXPECT_EQ(PositionX(), 4096);
    EXPECT_EQ(engine->position.m[3][1], 8192);
}

TEST_F(GeometryCommands, IdentityWordOfFourBytesRunsOneIdentity)
{
    test::Post(GEOMETRY_MTX_TRANSLATE, { 4096, 0, 0 });
    test::GeometryListBuilder list;
    // The word's other three bytes are zero, which is the no-op opcode.
    list.Word(0x15);
    test::PostList(list);
    EXPECT_EQ(PositionX(), 0);
}

TEST_F(GeometryCommands, FourOpcodesShareOneWordAndTakeTheirParametersInOrder)
{
    // Projection mode, translate, position mode, translate.
    test::GeometryListBuilder list;
    // The parameters split as 0 | 4096, 0, 0 | 1 | 0, 8192, 0. One word taken too many or too few
    // would put a wrong mode or offset into the checks below.
    list.Group({ 0x10, 0x1C, 0x10, 0x1C }, { 0, 4096, 0, 0, 1, 0, 8192, 0 });
    test::PostList(list);
    EXPECT_EQ(engine->projection.m[3][0], 4096);
    EXPECT_EQ(engine->position.m[3][1], 8192);
    EXPECT_EQ(engine->matrixMode, 1u);
}

TEST_F(GeometryCommands, PopTakesItsCountFromOneByte)
{
    test::GeometryListBuilder list;
    // Push, translate, pop. Only the low byte of 0xFFFFFF01 counts, so one level is popped and
    // both x and the level return to 0.
    list.Command(0x11).Command(0x1C, { 4096, 0, 0 }).Command(0x12, { 0xFFFFFF01 });
    test::PostList(list);
    EXPECT_EQ(PositionX(), 0);
    EXPECT_EQ(engine->positionLevel, 0);
}

TEST_F(GeometryCommands, ListNeverReadsPastItsEnd)
{
    // Malloc'd at the exact length, so AddressSanitizer sees any read past it.
    struct Case {
        const char *name;
        test::GeometryListBuilder list;
        s32 expectedX;
    };
    Case cases[3];
    cases[0].name = "two stray bytes after a whole command";
    cases[0].list.Command(0x1C, { 4096, 0, 0 }).Bytes({ 0x1C, 0x00 });
    cases[0].expectedX = 4096;
    cases[1].name = "parameters cut short";
    cases[1].list.Command(0x1C, { 4096, 0 });
    cases[1].expectedX = 0;
    cases[2].name = "three bytes of parameter";
    // These are the first three bytes of 4096 in little-endian order, so a parser that padded the
    // word would see a plausible value.
    cases[2].list.Command(0x1C).Bytes({ 0x00, 0x10, 0x00 });
    cases[2].expectedX = 0;
    for (Case &c : cases) {
        // The matrix outlives each list, so the 4096 from the first case would otherwise carry
        // into the next.
        test::Post(GEOMETRY_MTX_IDENTITY);
        test::PostList(c.list);
        EXPECT_EQ(PositionX(), c.expectedX) << c.name;
    }
}

TEST_F(GeometryCommands, PositionTestWordsAreSkippedNotRunAsOpcodes)
{
    // The test's two words read as opcodes would translate.
    test::GeometryListBuilder list;
    list.Command(0x71, { 0x1C1C1C1C, 0x1C1C1C1C }).Command(0x1C, { 4096, 0, 0 });
    test::PostList(list);
    EXPECT_EQ(PositionX(), 4096);
}

TEST_F(GeometryCommands, UnknownOpcodesReadNoParameters)
{
    test::GeometryListBuilder list;
    // If 0x01 consumed a word, the translation would start at the first 0 and x would stay 0.
    list.Group({ 0x01, 0x1C }, { 4096, 0, 0 });
    test::PostList(list);
    EXPECT_EQ(PositionX(), 4096);
}

} // namespace

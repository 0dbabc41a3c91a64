#include "game/field/map/map_events.h"
#include "game/scripts/engine/level_scripts.h"
#include "game/scripts/engine/script_manager.h"
#include "script_fixture.h"
#include "support/archive_builder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using test::ScriptBuilder;
using test::ScriptOp;

constexpr u16 kVarA = 0x4000;

void PutEntry(std::vector<u8> &table, u8 type, u32 word)
{
    table.push_back(type);
    for (int i = 0; i < 4; ++i) {
        table.push_back(static_cast<u8>(word >> (8 * i)));
    }
}

void PutRow(std::vector<u8> &table, u16 var, u16 value, u16 script)
{
    for (u16 half : { var, value, script }) {
        table.push_back(static_cast<u8>(half));
        table.push_back(static_cast<u8>(half >> 8));
    }
}

// Types 4, 3, 2 name scripts 10, 11, 12; type 1's rows: 0x4005 == 3 -> 13,
// 0x4006 == var 0x4007 -> 14, 0x4100 ends the table before 0x4008 == 0 -> 16.
std::vector<u8> LevelTable()
{
    std::vector<u8> table;
    PutEntry(table, 4, 0xABCD0000u | 10);
    PutEntry(table, 3, 11);
    PutEntry(table, 2, 12);
    PutEntry(table, 1, 6); // rows after the next entry and the terminator
    PutEntry(table, 1, 0); // later type-1 entries are never looked at
    table.push_back(0);
    PutRow(table, 0x4005, 3, 13);
    PutRow(table, 0x4006, 0x4007, 14);
    PutRow(table, 0x4100, 0, 15);
    PutRow(table, 0x4008, 0, 16);
    table.resize(MAP_EVENTS_INIT_SCRIPTS_SIZE - 1, 0);
    return table;
}

// Map scripts 10-16 each set variable A to their id.
ScriptBuilder MapScripts()
{
    ScriptBuilder b;
    for (u16 id = 1; id <= 16; ++id) {
        b.Script().Op(ScriptOp::SetVar).Var(kVarA).U16(id).Op(ScriptOp::End);
    }
    return b;
}

class LevelScriptsTest : public test::ScriptFixture {
protected:
    void LoadMap(const std::vector<u8> &table)
    {
        test::WriteDataFile("fielddata/eventdata/zone_event.narc",
            test::BuildArchive({ test::BuildZoneEvents({}), test::BuildZoneEvents({}) }));
        WriteMapScripts(MapScripts(), { { test::kMapInitScripts, table } });
        if (field_.mapEvents == nullptr) {
            MapEvents_New(&field_, HEAP_ID_FIELD);
            extraBlocks_ = Heap_GetBlockCount(HEAP_ID_FIELD);
        }
        MapEvents_Load(&field_, test::kScriptTestMap);
    }
    void TearDown() override
    {
        if (field_.mapEvents != nullptr) {
            MapEvents_Free(&field_);
            extraBlocks_ = 0;
        }
        ScriptFixture::TearDown();
    }
};

TEST_F(LevelScriptsTest, TypesTwoToFourRunAtOnceAndTypeOneStartsATask)
{
    EXPECT_EQ(FieldSystem_RunLevelScript(&field_, 4), 0u) << "no map events";
    LoadMap(LevelTable());
    const u16 expected[] = { 0, 0, 12, 11, 10 };
    for (u8 type = 2; type <= 4; ++type) {
        Var(kVarA) = 0;
        EXPECT_EQ(FieldSystem_RunLevelScript(&field_, type), 1u) << int(type);
        EXPECT_EQ(Var(kVarA), expected[type]) << int(type);
        EXPECT_FALSE(FieldSystem_HasTask(&field_));
    }
    EXPECT_EQ(FieldSystem_RunLevelScript(&field_, 5), 0u);
    Var(kVarA) = 0;
    Var(0x4005) = 3;
    EXPECT_EQ(FieldSystem_RunLevelScript(&field_, 1), 1u);
    EXPECT_EQ(Var(kVarA), 0) << "a task, not at once";
    EXPECT_TRUE(FieldSystem_HasTask(&field_));
    Frame();
    EXPECT_EQ(Var(kVarA), 13);
    EXPECT_FALSE(FieldSystem_HasTask(&field_));
}

TEST_F(LevelScriptsTest, TheVariableTableFirstMatchWinsAndALowByteOfZeroEndsIt)
{
    const std::vector<u8> table = LevelTable();
    struct Case {
        u16 var5, var6, var7;
        u16 script;
    };
    const Case cases[] = {
        { 3, 9, 9, 13 },             // both rows match: the first wins
        { 0, 9, 9, 14 },             // a value operand read as a variable
        { 0, 1, 2, LEVEL_SCRIPT_NONE }, // 0x4100 ends the table before 0x4008 == 0
    };
    for (const Case &c : cases) {
        Var(0x4005) = c.var5;
        Var(0x4006) = c.var6;
        Var(0x4007) = c.var7;
        EXPECT_EQ(LevelScripts_FindInVarTable(&field_, table.data(), static_cast<u32>(table.size()), 1), c.script);
    }
    EXPECT_EQ(LevelScripts_FindByType(table.data(), static_cast<u32>(table.size()), 4), 10) << "the low half";
    EXPECT_EQ(LevelScripts_FindByType(table.data(), static_cast<u32>(table.size()), 7), LEVEL_SCRIPT_NONE);
}

TEST_F(LevelScriptsTest, WalksStayInsideTheBuffer)
{
    // No terminator: the walk stops at the buffer's end.
    const std::vector<u8> noEnd(MAP_EVENTS_INIT_SCRIPTS_SIZE, 9);
    EXPECT_EQ(LevelScripts_FindByType(noEnd.data(), static_cast<u32>(noEnd.size()), 1), LEVEL_SCRIPT_NONE);
    // A type-1 offset of 0, one past the buffer, and one whose rows run off it.
    for (u32 offset : { 0u, 300u, 0xFFFFFFF0u, 248u }) {
        std::vector<u8> table;
        PutEntry(table, 1, offset);
        table.resize(MAP_EVENTS_INIT_SCRIPTS_SIZE, 0x11);
        EXPECT_EQ(LevelScripts_FindInVarTable(&field_, table.data(), static_cast<u32>(table.size()), 1),
            LEVEL_SCRIPT_NONE) << offset;
    }
    // A row of 0x1111 compares 0x1111 with 0x1111: a match, inside the buffer.
    std::vector<u8> table;
    PutEntry(table, 1, 240);
    table.resize(MAP_EVENTS_INIT_SCRIPTS_SIZE, 0x11);
    EXPECT_EQ(LevelScripts_FindInVarTable(&field_, table.data(), static_cast<u32>(table.size()), 1), 0x1111);
    // The empty table of a map without level scripts.
    LoadMap({});
    for (u8 type = 1; type <= 4; ++type) {
        EXPECT_EQ(FieldSystem_RunLevelScript(&field_, type), 0u) << int(type);
    }
}

} // namespace

#pragma once
// A field system for script tests: fresh heaps with the field's heaps 11
// and 32, a new save for the variables and flags, map 415 whose header
// names script file 5, message bank 6 and init-script member 7, every
// message bank a script range names, item data, an empty regional index
// and the engine's log lines captured.
// Frame() runs the field task chain once, as the field's frame does.
#include "game/data/items/item_data.h"
#include "game/field/map/map_header.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_events/tasks/field_task.h"
#include "game/scripts/engine/script_context.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "port/port_game.h"
#include "support/archive_builder.h"
#include "support/game_data_builder.h"
#include "support/map_data_builder.h"
#include "support/message_bank_builder.h"
#include "support/save_fixture.h"
#include "support/script_builder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace test {

inline std::vector<std::string> &ScriptLogLines()
{
    static std::vector<std::string> lines;
    return lines;
}

inline void CaptureScriptLog(const char *line)
{
    ScriptLogLines().emplace_back(line);
}

inline constexpr u32 kMapScriptFile = 5;
inline constexpr u32 kMapMessageBank = 6;
inline constexpr u32 kMapInitScripts = 7;
inline constexpr s32 kScriptTestMap = 415;

// Every bank a script range names, each of one entry.
inline void WriteScriptBanks()
{
    const u32 banks[] = { kMapMessageBank, 355, 213, 17, 397, 369, 380, 538, 431, 539, 7, 221, 11, 430, 374, 432,
        547, 429, 217, 383, 381, 622, 621, 379, 552, 203, 16, 541 };
    std::map<u32, std::vector<u8>> members;
    for (u32 bank : banks) {
        members[bank] = BuildMessageBank({ GameText("hello") }, 0x1234);
    }
    WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_SCRIPT_MESSAGES), members);
}

// Item data for every item, all in the items pocket: the bag commands
// read it.
inline void WriteItemData()
{
    u32 members = 0;
    for (u32 item = 0; item < ITEM_COUNT; item++) {
        members = std::max(members, ItemTable_GetValue(item, ITEM_TABLE_DATA_MEMBER) + 1);
    }
    WriteGameArchive(15, std::vector<Bytes>(members, ItemRecord({ { ITEM_PARAM_POCKET, 0 } })));
}

class ScriptFixture : public testing::Test {
protected:
    void SetUp() override
    {
        Port_OpenDoors();
        save_ = StartSaveContainer();
        ASSERT_NE(save_, nullptr);
        SysTask_InitSystemLists();
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD, FIELD_HEAP_SIZE), 0);
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD_TASKS, FIELD_TASKS_HEAP_SIZE), 0);
        vars_ = SaveData_GetVarsFlags(save_);
        field_.saveData = save_;
        location_ = { kScriptTestMap, -1, 5, 5, 0 };
        field_.location = &location_;
        MapHeaderRow other;
        MapHeaderRow map = other;
        map.scriptFileId = kMapScriptFile;
        map.messageBankId = kMapMessageBank;
        map.initScriptFileId = kMapInitScripts;
        map.eventDataId = 1;
        headers_ = BuildMapHeaderTable(other, { { static_cast<u32>(kScriptTestMap), map } });
        MapHeader_SetTables(headers_.data(), nullptr);
        WriteScriptBanks();
        WriteItemData();
        WriteGameArchive(145, { RegionalIndexMember({}) }); // no regional species
        WriteDataFile("data/tmap_flags.dat", Bytes(4, 0));  // the town map's conditions: none
        ScriptLogLines().clear();
        Script_SetLogSink(CaptureScriptLog);
        ScriptManager_SetStartHook(nullptr);
    }

    void TearDown() override
    {
        FieldSystem_EndScriptRun(&field_);
        for (int i = 0; i < 4 && FieldSystem_HasTask(&field_); ++i) {
            Frame();
        }
        EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD), extraBlocks_) << "every run gave heap 11 back";
        Script_SetLogSink(nullptr);
        MapHeader_SetTables(nullptr, nullptr);
    }

    void Frame() { FieldSystem_RunTasks(&field_); }
    // Frames until no task runs, at most limit; the count run.
    int RunUntilDone(int limit)
    {
        int frames = 0;
        while (FieldSystem_HasTask(&field_) && frames < limit) {
            Frame();
            ++frames;
        }
        return frames;
    }

    u16 &Var(u16 id) { return *VarsFlags_GetVarAddress(vars_, id); }
    bool Flag(u16 id) { return VarsFlags_CheckFlag(vars_, id); }
    // Script file 5 (map scripts 1-...) with the builder's scripts, plus others.
    void WriteMapScripts(const ScriptBuilder &builder, std::map<u32, std::vector<u8>> others = {})
    {
        others[kMapScriptFile] = builder.Build();
        WriteScriptArchive(others);
    }
    size_t LogCount(const std::string &part) const
    {
        size_t n = 0;
        for (const std::string &line : ScriptLogLines()) {
            n += line.find(part) != std::string::npos ? 1 : 0;
        }
        return n;
    }

    TempDir dir_;
    SaveData *save_ = nullptr;
    VarsFlags *vars_ = nullptr;
    Location location_ {};
    FieldSystem field_ {};
    std::vector<u8> headers_;
    u32 extraBlocks_ = 0; // blocks of heap 11 a test keeps on purpose
};

} // namespace test

#pragma once
// A running field at home (map 415) for script scenes: the new-game flow
// opens the map with its two people (person 1 at (2, 3) with script 100,
// person 2 at (5, 5) with script 101), home's script file is the test's,
// message bank 0 holds its texts, bank 361 the yes/no texts and bank 392
// names item 50 "HERB" (unless the test brings its own), the window frames
// are the title tree's, the fonts print a block per letter and every item
// sits in the items pocket.
// Frame() is one frame of the main loop with the given keys held.
#include "game/data/items/item_data.h"
#include "game/field/map/map_header.h"
#include "game/field/objects/map_object.h"
#include "game/field/objects/movement_action.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_events/tasks/field_flow.h"
#include "game/field_events/tasks/field_task.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/files/archive.h"
#include "game/system/frame/main_loop.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "support/archive_builder.h"
#include "support/display_hardware.h"
#include "support/field_overlay.h"
#include "support/game_data_builder.h"
#include "support/input_registers.h"
#include "support/map_data_builder.h"
#include "support/menu_screen.h"
#include "support/message_bank_builder.h"
#include "support/save_fixture.h"
#include "support/script_builder.h"
#include "support/temp_dir.h"
#include "support/title_data_tree.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace test {

// The item whose name (bank 392) is "HERB".
inline constexpr u16 kSceneItem = 50;
inline constexpr u32 kSceneItemArchive = 15;

inline constexpr u16 kAgreedFlag = 600;
inline constexpr u16 kResult = 0x8000;
inline constexpr u8 kNotEqual = 5;

// Scripts 1-99 of home end at once; the person's script 100 follows.
inline ScriptBuilder &HomeScripts(ScriptBuilder &b)
{
    for (int i = 0; i < 99; ++i) {
        b.Script();
    }
    b.Op(ScriptOp::End);
    return b.Script();
}

// A person who runs facility room ROOM through the complex and sets DONE to
// 1 once the map is back.
inline std::vector<u8> FacilityPersonScripts(u8 room, u16 done)
{
    ScriptBuilder b;
    HomeScripts(b);
    b.Op(ScriptOp::LockAll).Op(ScriptOp::FaceTargetToPlayer).Op(ScriptOp::CloseMap);
    b.Op(ScriptOp::RunFacilityApp).U8(room).Op(ScriptOp::OpenMap);
    b.Op(ScriptOp::SetVar).Var(done).Value(1).Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    return b.Build();
}

// The person's scene: lock, face, ask; on yes the flag, a walk of two
// tiles right, the item named in the next message, release.
inline std::vector<u8> PersonScene()
{
    ScriptBuilder b;
    HomeScripts(b);
    b.Op(ScriptOp::LockAll).Op(ScriptOp::FaceTargetToPlayer);
    b.Op(ScriptOp::Message).U8(0).Op(ScriptOp::YesNo).Var(kResult);
    b.Op(ScriptOp::CompareVarToValue).Var(kResult).U16(0).Op(ScriptOp::JumpIf).U8(kNotEqual).To("no");
    b.Op(ScriptOp::SetFlag).U16(kAgreedFlag);
    b.Op(ScriptOp::ApplyMovement).Value(1).To("walk").Op(ScriptOp::WaitMovement);
    b.Op(ScriptOp::AddItem).Value(kSceneItem).Value(1).Var(0x8001);
    b.Op(ScriptOp::SetWordItemName).U8(0).Value(kSceneItem);
    b.Op(ScriptOp::Message).U8(1).Op(ScriptOp::WaitButton);
    b.Label("no").Op(ScriptOp::CloseMessageBox).Op(ScriptOp::ReleaseAll).Op(ScriptOp::End);
    b.Label("walk").U16(MOVEMENT_ACTION_WALK_NORMAL_UP + 3).U16(2).U16(254).U16(0);
    return b.Build();
}

inline std::vector<std::string> SceneTexts()
{
    return { "WILL YOU HELP", "TAKE THIS" };
}

// Home's tree with the given script file, and the texts, yes/no texts,
// item names, frames, fonts and item data of a scene.
inline void WriteSceneData(const std::vector<u8> &homeScripts, const std::vector<std::string> &texts,
    const std::function<void(FieldDataTree &)> &editTree = {}, std::map<u32, std::vector<u8>> banks = {})
{
    FieldDataTree tree = HomeFieldDataTree();
    PlaceMember(tree.scripts, 0, homeScripts);
    if (editTree) {
        editTree(tree);
    }
    WriteFieldDataTree(tree);
    std::vector<Codes> entries;
    for (const std::string &text : texts) {
        entries.push_back(GameText(text));
    }
    std::vector<Codes> yesNo(43, GameText("x"));
    yesNo[41] = GameText("YES");
    yesNo[42] = GameText("NO");
    std::vector<Codes> itemNames(kSceneItem + 1, GameText("x"));
    itemNames[kSceneItem] = GameText("HERB");
    banks[0] = BuildMessageBank(entries, 0x2345);
    if (banks.count(361) == 0) {
        banks[361] = BuildMessageBank(yesNo, 0x1111);
    }
    if (banks.count(392) == 0) {
        banks[392] = BuildMessageBank(itemNames, 0x2222);
    }
    WriteMessageArchive(Archive_GetPath(26), banks);
    WriteWindowFrameArchive();
    WriteLetterFontArchive();
    u32 members = 0;
    for (u32 item = 0; item < ITEM_COUNT; item++) {
        members = std::max(members, ItemTable_GetValue(item, ITEM_TABLE_DATA_MEMBER) + 1);
    }
    WriteGameArchive(kSceneItemArchive, std::vector<Bytes>(members, ItemRecord({ { ITEM_PARAM_POCKET, 0 } })));
}

class SceneField : public testing::Test {
protected:
    // Writes the tree with the scripts and texts, then opens the map.
    void Open(const std::vector<u8> &homeScripts, const std::vector<std::string> &texts)
    {
        ResetDisplayHardware();
        WriteSceneData(homeScripts, texts, [this](FieldDataTree &tree) { EditTree(tree); }, ExtraBanks());
        WriteExtraData();
        MapHeader_LocateTables();
        save_ = StartSaveContainer();
        ASSERT_NE(save_, nullptr);
        SysTask_InitSystemLists();
        Font_InitManager();
        Font_Load(0, HEAP_ID_APPLICATION);
        Font_Load(1, HEAP_ID_APPLICATION);
        FieldTask_RegisterRunner();
        FieldFlow_Register();
        FieldProcess_SetTitleTemplate(nullptr);
        FieldSaveState_SetNewGameLocation(SaveData_GetFieldSaveState(save_));
        args_.saveData = save_;
        process_ = Process_Create(&FieldProcess_NewGameTemplate, &args_, HEAP_ID_APPLICATION);
        ASSERT_EQ(Process_Run(process_), 0);
        fieldSystem_ = FieldSystem_GetCurrent();
        ASSERT_NE(fieldSystem_, nullptr);
        for (int i = 0; i < 40 && FieldSystem_HasTask(fieldSystem_); ++i) {
            Frame();
        }
        ASSERT_TRUE(FieldSystem_IsMapActive(fieldSystem_));
        vars_ = SaveData_GetVarsFlags(save_);
        opened_ = true;
    }

    // Fixtures that need more of the tree or more archives add them here.
    virtual void EditTree(FieldDataTree &) {}
    virtual void WriteExtraData() {}
    virtual std::map<u32, std::vector<u8>> ExtraBanks() { return {}; }

    void TearDown() override
    {
        if (!opened_) {
            return;
        }
        FieldSystem_RequestMapEnd(fieldSystem_);
        for (int i = 0; i < 10 && FieldSystem_IsMapProcessRunning(fieldSystem_); ++i) {
            Process_Run(process_);
        }
        FieldSystem_Free(process_);
        Process_Free(process_);
        MapHeader_SetTables(nullptr, nullptr);
        Font_Unload(0);
        Font_Unload(1);
    }

    void Frame(const std::vector<SimButton> &buttons = {})
    {
        HoldButtons(buttons);
        Input_Update();
        Process_Run(process_);
        SysTask_RunList(SysTask_GetMainList());
        // The main loop runs the printers twice a frame.
        SysTask_RunList(SysTask_GetPrintList());
        SysTask_RunList(SysTask_GetPrintList());
        ScreenWipe_Update();
        SysTask_RunList(SysTask_GetVBlankList());
    }
    // Frames until the field runs no task, at most limit; the count run.
    int RunUntilFree(int limit)
    {
        int frames = 0;
        while (FieldSystem_HasTask(fieldSystem_) && frames < limit) {
            Frame();
            ++frames;
        }
        return frames;
    }
    // A key pressed for one frame, then released for one.
    void Press(SimButton button)
    {
        Frame({ button });
        Frame();
    }

    MapObjectManager *Objects() { return static_cast<MapObjectManager *>(fieldSystem_->mapObjectManager); }
    MapObject *Person(u32 localId) { return MapObjectManager_FindByLocalId(Objects(), localId); }
    MapObject *Player() { return PlayerAvatar_GetMapObject(FieldSystem_GetPlayerAvatar(fieldSystem_)); }
    u16 Var(u16 id) { return *VarsFlags_GetVarAddress(vars_, id); }

    TempDir dir_;
    FieldOverlayScope overlays_;
    SaveData *save_ = nullptr;
    VarsFlags *vars_ = nullptr;
    MainArgs args_ { -1, 0, nullptr };
    Process *process_ = nullptr;
    FieldSystem *fieldSystem_ = nullptr;
    bool opened_ = false;
};

} // namespace test

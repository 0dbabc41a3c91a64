#pragma once
// A save with creatures in boxes, and the storage box run frame by frame
// in the main loop's order with keys pressed one frame at a time.
#include "game/data/storage/box_storage.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/storage/box_display.h"
#include "game/storage/storage_box.h"
#include "game/storage/storage_box_app.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/memory/sys_task.h"
#include "game/system/save/save_data.h"
#include "support/creature_builder.h"
#include "support/creature_data_tree.h"
#include "support/graphics_singletons.h"
#include "support/input_registers.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

namespace test {

inline BoxCreatureRecord BoxedCreature(u16 kind)
{
    PlainCreature plain;
    plain.personality = 0x1234u + kind;
    plain.Put(PLAIN_A, 0, 2, kind);
    return EncodeBoxCreature(plain);
}

inline void WriteStorageBoxKindData()
{
    SpeciesFields kinds;
    kinds.growthRate = 1;
    WriteCreatureKindArchives(kinds);
    // Regional numbers 1-150 are kinds 1-150.
    std::vector<u16> regional(150, 0);
    for (u16 n = 0; n < 150; n++) {
        regional[n] = static_cast<u16>(n + 1);
    }
    WriteGameArchive(145, { RegionalIndexMember(regional) });
}

class StorageBoxFixture : public testing::Test {
protected:
    void SetUp() override
    {
        save_ = StartSaveContainer();
        ASSERT_NE(save_, nullptr);
        SysTask_InitSystemLists();
        ScreenWipe_Abort();
        // The info panel reads each creature's kind data for its level.
        WriteStorageBoxKindData();
        boxes_ = static_cast<BoxStorage *>(SaveData_GetBoxStorage(save_));
        BoxStorage_InitEmpty(boxes_);
        ReleaseAllInput();
        Input_Update();
    }

    void TearDown() override
    {
        if (process_ != nullptr) {
            for (int i = 0; i < 200 && Process_Run(process_) == 0; i++) {
            }
            Process_Free(process_);
        }
        test::FreeGraphicsSingletons();
        ReleaseAllInput();
        Input_Update();
    }

    void Put(u32 box, u32 slot, u16 kind) { boxes_->creatures[box][slot] = BoxedCreature(kind); }

    void Open(u32 mode)
    {
        args_ = StorageBoxArgs { save_, mode, 7 };
        process_ = Process_Create(&StorageBox_ProcessTemplate, &args_, HEAP_ID_APPLICATION);
        ASSERT_NE(process_, nullptr);
    }

    // One frame with these buttons held; true once the application ended.
    bool Frame(const std::vector<SimButton> &held = {})
    {
        HoldButtons(held);
        Input_Update();
        const bool ended = Process_Run(process_) != 0;
        if (!ended) {
            SysTask_RunList(SysTask_GetMainList());
            ScreenWipe_Update();
            SysTask_RunList(SysTask_GetVBlankList());
        }
        if (ended) {
            Process_Free(process_);
            process_ = nullptr;
        }
        return ended;
    }

    StorageBoxApp *App() const
    {
        return process_ != nullptr ? static_cast<StorageBoxApp *>(process_->data) : nullptr;
    }

    // Frames without keys until the application takes input (no display
    // task runs, no sub-state); false when it never did.
    bool Settle(int limit = 120)
    {
        for (int i = 0; i < limit; i++) {
            if (process_ == nullptr) {
                return false;
            }
            StorageBoxApp *app = App();
            if (app != nullptr && app->subHandler == nullptr && BoxDisplay_AreAllTasksDone(app->display) != 0 && app->areaStep == 0) {
                return true;
            }
            Frame();
        }
        return false;
    }

    // A press: one frame held, then frames until idle again.
    bool Press(SimButton button)
    {
        if (Frame({ button })) {
            return false;
        }
        Frame();
        return Settle();
    }

    // Runs to the end; false when the application did not end in limit frames.
    bool RunToEnd(int limit = 120)
    {
        for (int i = 0; i < limit; i++) {
            if (Frame()) {
                return true;
            }
        }
        return false;
    }

    TempDir dir_;
    SaveData *save_ = nullptr;
    BoxStorage *boxes_ = nullptr;
    StorageBoxArgs args_ {};
    Process *process_ = nullptr;
};

} // namespace test

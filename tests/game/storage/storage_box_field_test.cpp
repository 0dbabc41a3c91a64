// A person's script on the running home map opens the box with command 171
// in the move mode: the script waits while the box runs, L pages to box
// 17, the hand goes to the header and the close button, B asks message 12
// and No closes the box; the map is back, the used flag is 0 and no
// journal entry was written.
#include "game/data/blocks/block_access.h"
#include "game/data/records/journal.h"
#include "game/data/storage/box_storage.h"
#include "game/storage/box_display.h"
#include "game/storage/storage_box_app.h"
#include "game/system/save/save_data.h"
#include "storage_box_fixture.h"
#include "support/scene_field.h"

namespace {

constexpr u16 kAfterBox = 0x4002;

class StorageBoxFieldTest : public test::SceneField {
protected:
    // The info panel reads the boxed creatures' kind data.
    void WriteExtraData() override { test::WriteStorageBoxKindData(); }

    StorageBoxApp *Box()
    {
        FieldProcessBlock *block = fieldSystem_->processBlock;
        Process *child = block != nullptr ? block->childProcess : nullptr;
        if (child == nullptr || child->steps.main != StorageBox_ProcessTemplate.main) {
            return nullptr;
        }
        return static_cast<StorageBoxApp *>(child->data);
    }

    // Frames without keys until the box takes keys again.
    bool Settle(int limit = 120)
    {
        for (int i = 0; i < limit; i++) {
            StorageBoxApp *box = Box();
            if (box != nullptr && box->subHandler == nullptr && box->areaStep == 0
                && BoxDisplay_AreAllTasksDone(box->display) != 0) {
                return true;
            }
            Frame();
        }
        return false;
    }
};

TEST_F(StorageBoxFieldTest, Command171OpensTheBoxAndNoOnTheQuestionBringsTheMapBack)
{
    test::ScriptBuilder b;
    test::HomeScripts(b);
    // The storage PC's shape: the map closes, the box runs, the map reopens.
    b.Op(test::ScriptOp::CloseMap).Op(test::ScriptOp::OpenStorageBox).U8(2).Op(test::ScriptOp::OpenMap);
    b.Op(test::ScriptOp::SetVar).Var(kAfterBox).U16(1).Op(test::ScriptOp::End);
    Open(b.Build(), { "HELLO" });
    auto *boxes = static_cast<BoxStorage *>(SaveData_GetBoxStorage(save_));
    for (u32 box : { 0u, 1u, 17u }) {
        boxes->creatures[box][0] = test::BoxedCreature(static_cast<u16>(box + 1));
        boxes->creatures[box][7] = test::BoxedCreature(static_cast<u16>(box + 10));
    }
    JournalPage *page = Journal_GetTodayPage(SaveData_GetJournal(save_), 1);
    ASSERT_NE(page, nullptr);
    fieldSystem_->journalPage = page;
    const u32 before = page->actions[0];

    ScriptManager_Start(fieldSystem_, 100, nullptr);
    ASSERT_TRUE(Settle()) << "the box opened";
    EXPECT_FALSE(FieldSystem_IsMapActive(fieldSystem_));
    EXPECT_EQ(Var(kAfterBox), 0) << "the script waits for the box";
    EXPECT_EQ(StorageBox_GetShownBox(Box()), 0u);
    EXPECT_EQ(StorageBox_GetCursorSlot(Box()), 0u);
    EXPECT_EQ(Box()->info.kind, 1) << "the hand on slot 0 shows its creature";

    Press(SIM_BUTTON_L);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(StorageBox_GetShownBox(Box()), 17u);
    EXPECT_EQ(Box()->info.kind, 18);
    EXPECT_EQ(BoxStorage_GetCurrentBox(boxes), 17u);

    Press(SIM_BUTTON_UP);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(StorageBox_GetCursorArea(Box()), u32 { STORAGE_AREA_HEADER });
    Press(SIM_BUTTON_UP);
    ASSERT_TRUE(Settle());
    Press(SIM_BUTTON_RIGHT);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(StorageBox_GetCursorArea(Box()), u32 { STORAGE_AREA_CLOSE_BUTTON });
    EXPECT_EQ(Box()->display->cursor.x, 235);

    Press(SIM_BUTTON_B);
    Frame();
    EXPECT_EQ(StorageBox_GetMessageId(Box()), u32 { STORAGE_MSG_CONTINUE });
    EXPECT_EQ(Box()->menu.count, 2);
    Press(SIM_BUTTON_DOWN);
    Press(SIM_BUTTON_A);
    EXPECT_LT(RunUntilFree(300), 300) << "the script ended";
    EXPECT_EQ(Var(kAfterBox), 1);
    EXPECT_EQ(Box(), nullptr);
    EXPECT_TRUE(FieldSystem_IsMapActive(fieldSystem_)) << "the map is back";
    EXPECT_EQ(page->actions[0], before) << "nothing moved: no journal entry";
    EXPECT_EQ(BoxStorage_GetCurrentBox(boxes), 17u) << "the box shown at exit opens next time";
}

} // namespace

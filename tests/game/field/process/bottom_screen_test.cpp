// The lower screen's kind 2, the underground's radar: made again with the
// map only while a visit lasts, and taken down even when the map closes
// while the radar is still setting up (an end request it cannot take yet).
#include "game/field/process/bottom_screen.h"
#include "game/field/process/field_system.h"
#include "game/field_events/warps/map_change.h"
#include "game/system/memory/sys_task.h"
#include "game/underground/underground_field_access.h"
#include "game/underground/underground_radar.h"
#include "support/game_heaps.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(BottomScreenUnderground, TheRadarComesOnlyWithAVisitAndGoesEvenWhileSettingUp)
{
    test::ResetGameHeaps();
    SysTask_InitSystemLists();
    Underground_RegisterFieldAccess(&UndergroundTransfer_FieldAccess);
    auto field = std::make_unique<FieldSystem>();
    field->bottomScreenKind = BOTTOM_SCREEN_UNDERGROUND;
    FieldSystem_CreateBottomScreen(field.get());
    EXPECT_EQ(field->undergroundState, nullptr) << "no visit: no radar";
    EXPECT_TRUE(FieldSystem_IsBottomScreenDestroyed(field.get()));
    // A radar that has just been made, its state 0: the map closes at once.
    field->undergroundState = UndergroundRadar_New(field.get());
    ASSERT_NE(field->undergroundState, nullptr);
    FieldSystem_DestroyBottomScreen(field.get());
    int frames = 0;
    for (; !FieldSystem_IsBottomScreenDestroyed(field.get()) && frames < 60; frames++) {
        SysTask_RunList(SysTask_GetMainList());
    }
    EXPECT_LT(frames, 20) << "asked again each frame until it could end";
    EXPECT_EQ(field->undergroundState, nullptr);
    Underground_RegisterFieldAccess(nullptr);
}

} // namespace

#pragma once
// The step-control ground (field_ground.h) with what the player's actions
// and item uses need beside it: heap 4, the effect, cut-in and music logs
// cleared, the cut-in's archive 97, and a frame that runs the field task chain, then the objects,
// then the screen wipe. A parent task lets a test call an action as a
// child, as a script would. Header-only.
#include "game/field/player/player_forms.h"
#include "game/field/process/field_map.h"
#include "game/field/process/map_tasks.h"
#include "game/field_effects/kinds/field_effects.h"
#include "game/field_effects/scenes/field_cut_in.h"
#include "game/field_events/tasks/field_task.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/sound/sound_state.h"
#include "support/effect_field.h"
#include "support/field_cut_in_archive.h"
#include "support/field_ground.h"

#include <functional>

namespace test {

// The music last asked for: the one a change fades to, else the one playing.
inline u32 RequestedMusic()
{
    const SoundState &sound = Sound_State();
    return sound.change.active ? sound.change.music : sound.currentBgm;
}

class FieldActions : public FieldGround {
protected:
    void SetUp() override
    {
        FieldGround::SetUp();
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, 4, 0x20000), 0);
        // The climb and trail effects play as map tasks (archive 141 comes with the field tree).
        mapContext_ = FieldMapContext {};
        mapContext_.mapTasks = FieldMapTasks_New(&field_, HEAP_ID_FIELD_MAP, 8);
        ASSERT_NE(mapContext_.mapTasks, nullptr);
        field_.mapContext = &mapContext_;
        FieldEffect_ResetAll();
        FieldCutIn_ResetAll();
        WriteFieldCutInArchive();
        Sound_ResetMusic();
        effects_.Open(&field_, HEAP_ID_FIELD);
    }

    void TearDown() override
    {
        effects_.Close();
        sCall = nullptr;
        FieldMapTasks_Free(static_cast<FieldMapTasks *>(mapContext_.mapTasks));
        field_.mapContext = nullptr;
        FieldGround::TearDown();
    }

    // One frame: keys, the task chain, the objects, the wipe.
    void Step(const std::vector<SimButton> &buttons = {})
    {
        HoldButtons(buttons);
        Input_Update();
        FieldSystem_RunTasks(&field_);
        SysTask_RunList(SysTask_GetMainList());
        // The V-blank wait, where the field cut-in's transfers run.
        SysTask_RunList(SysTask_GetIrqList());
        SysTask_RunList(SysTask_GetVBlankList());
        ScreenWipe_Update();
    }

    // Frames until the chain is empty (at most limit); the frames run.
    int RunChain(int limit, const std::vector<SimButton> &buttons = {})
    {
        int frames = 0;
        while (FieldSystem_HasTask(&field_) && frames < limit) {
            Step(buttons);
            ++frames;
        }
        return frames;
    }

    // A top task that calls the action once as its child, then ends.
    void CallAsChild(std::function<void(FieldTask *)> call)
    {
        sCall = std::move(call);
        FieldTask_Start(&field_, Parent, nullptr);
    }

    // The running look waits for a drawn player: the manager draws and
    // the player's drawing is ready (no actor is made here).
    void PutPlayerOnDrawList()
    {
        player_->manager->flags |= MAP_OBJECT_MANAGER_DRAWING;
        MapObject_SetStatus(player_, MAP_OBJECT_DRAW_READY);
    }

    u32 Graphics() const { return player_->graphicsId; }

    FieldMapContext mapContext_ {};
    FieldEffectsScope effects_;

private:
    static s32 Parent(FieldTask *task)
    {
        u32 *state = FieldTask_GetState(task);
        if (*state == 0) {
            *state = 1;
            sCall(task);
            return 0;
        }
        return 1;
    }

    static inline std::function<void(FieldTask *)> sCall;
};

} // namespace test

#pragma once
// A new game's field with the watch owned, headless, for the watch's
// applets: the save is prepared before the map starts (registered applets,
// the current one, the alarm...), the map opens, the device runs. Touches
// go to the touch panel frame by frame; Reopen ends the map and starts it
// again over the same save, as a warp does. Header-only.
#include "game/data/world/watch_save_data.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_watch.h"
#include "game/system/input/touch_sampling.h"
#include "game/watch/watch_device.h"
#include "game/watch/watch_sprites.h"
#include "support/display_hardware.h"
#include "support/field_overlay.h"
#include "support/input_registers.h"
#include "support/pxi_channel.h"
#include "support/temp_dir.h"
#include "support/walk_field.h"
#include "support/watch_archive.h"

#include <algorithm>
#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace test {

// The sequences of the device's sprites on a row (y in pixels), left to
// right; with shownOnly the hidden ones are left out.
inline std::vector<u32> WatchSpriteRow(WatchDevice *device, s32 y, bool shownOnly = true)
{
    std::vector<std::pair<s32, u32>> row;
    if (device == nullptr) {
        return {};
    }
    for (const WatchSprite *s = WatchDevice_GetSpritePool(device)->head; s != nullptr; s = s->next) {
        if (s->y == y * 4096 && (!shownOnly || s->hidden == 0) && s->animation.controller.sequence != nullptr) {
            row.emplace_back(s->x, static_cast<u32>(s->animation.controller.sequence - s->animBank->sequences));
        }
    }
    std::sort(row.begin(), row.end());
    std::vector<u32> sequences;
    for (const auto &[x, sequence] : row) {
        sequences.push_back(sequence);
    }
    return sequences;
}

struct WatchField {
    TempDir dir;
    FieldOverlayScope overlays;
    WalkField walk;
    // The world the map opens on; a test may add its scripts first.
    FieldDataTree tree = WalkFieldDataTree();
    // Edits of the whole save before the map starts (party, day-care...),
    // and whether Open writes the plain icon archive.
    std::function<void(SaveData *)> prepareSave;
    bool writeIcons = true;
    // Edits of the graphics archive's members before Open writes them.
    std::function<void(std::vector<std::vector<u8>> &)> editArchive;

    // Starts the map with the watch owned; prepare edits the save first.
    // The archive's members listed in without are left empty.
    bool Open(const std::function<void(WatchSaveData *)> &prepare = {}, const std::set<u32> &without = {})
    {
        ResetDisplayHardware();
        std::vector<std::vector<u8>> members = WatchArchiveMembers(without);
        if (editArchive) {
            editArchive(members);
        }
        WriteWatchArchiveMembers(members);
        if (writeIcons) {
            WriteWatchIconArchive();
        }
        StartPxiChannel();
        walk.prepare = [prepare, prepareSave = prepareSave](SaveData *save) {
            if (prepareSave) {
                prepareSave(save);
            }
            WatchSaveData *watch = SaveData_GetWatchSaveData(save);
            WatchSaveData_SetObtained(watch);
            if (prepare) {
                prepare(watch);
            }
        };
        return walk.Start(tree) && Settle();
    }

    // The map closed and opened again by a field task, as a menu or a warp
    // does; whileClosed runs once the map has ended.
    bool Reopen(const std::function<void()> &whileClosed = {})
    {
        static std::function<void()> sWhileClosed;
        sWhileClosed = whileClosed;
        auto task = [](FieldTask *t) -> s32 {
            u32 *state = FieldTask_GetState(t);
            switch ((*state)++) {
            case 0:
                FieldTask_CloseMap(t);
                return 0;
            case 1:
                if (sWhileClosed) {
                    sWhileClosed();
                }
                FieldTask_OpenMap(t);
                return 0;
            default:
                return 1;
            }
        };
        if (FieldTask_Start(walk.field, task, nullptr) == nullptr) {
            return false;
        }
        for (int i = 0; i < 200 && FieldSystem_HasTask(walk.field); ++i) {
            Lift();
        }
        return !FieldSystem_HasTask(walk.field) && Settle();
    }

    // Frames until the device runs its applet with the switch over.
    bool Settle(int limit = 120)
    {
        walk.RunUntilOpen(60);
        for (int i = 0; i < limit && !Running(); ++i) {
            Lift();
        }
        // No V-blank fills the automatic samples here: the frame reads the pen itself.
        TouchScreen_StopSampling();
        return Running();
    }

    bool Running()
    {
        WatchDevice *device = Device();
        return device != nullptr && device->state == WATCH_DEVICE_RUN && device->switching == 0
            && device->appletPhase == WATCH_APPLET_RUNNING;
    }

    void Frame() { walk.Frame(); }
    void Touch(u16 x, u16 y, int frames = 1)
    {
        for (int i = 0; i < frames; ++i) {
            SetTouch(x, y, 1);
            walk.Frame();
        }
    }
    void Lift(int frames = 1)
    {
        for (int i = 0; i < frames; ++i) {
            SetTouch(0, 0, 0);
            walk.Frame();
        }
    }
    // A tap on the lower side button, then frames until the next applet runs.
    bool SwitchNext()
    {
        Touch(240, 128, 2);
        Lift();
        return Settle();
    }

    WatchDevice *Device() { return FieldSystem_GetWatchDevice(walk.field); }
    WatchSaveData *Watch() { return SaveData_GetWatchSaveData(walk.save); }

    std::vector<u32> SpriteRow(s32 y, bool shownOnly = true) { return WatchSpriteRow(Device(), y, shownOnly); }
};

} // namespace test

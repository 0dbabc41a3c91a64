#include "game/watch/watch_device.h"

#include "game/system/memory/heap.h"

namespace {

constexpr u32 kMapHeap = 4;

} // namespace

WatchDevice *WatchDevice_New(FieldSystem *fieldSystem, void **slot, SaveData *saveData, BgConfig *bgConfig,
    OamManager *oamManager)
{
    if (!Heap_Exists(kMapHeap)) {
        return nullptr;
    }
    auto *device = static_cast<WatchDevice *>(Heap_AllocFromHead(kMapHeap, sizeof(WatchDevice)));
    if (device == nullptr) {
        return nullptr;
    }
    *device = { fieldSystem, saveData, bgConfig, oamManager };
    if (slot != nullptr) {
        *slot = device;
    }
    return device;
}

/*
 * Hands the underground's requests on to the overworld through one table of function pointers. A
 * call fetches its function with Entry, checks that it is there, mostly checks the field too, and
 * passes its arguments on unchanged. When something is missing nothing is called and a neutral
 * answer comes back: null, false, 0 by 0 or 255, but true for the two map state queries. The
 * checks differ from call to call, so some registered functions can be handed a null field. The
 * only state is the table pointer, so the one order that matters is to register the table before
 * real answers are wanted.
 */
#include "game/underground/underground_field_access.h"

#include "game/sound/sound.h"

namespace {

constexpr u32 kTrapBurstSound = 1545;

// Null until a table is registered. The table belongs to whoever registers it.
const UndergroundFieldAccess *sAccess;

// Reads one function pointer out of the table through a pointer to member, or gives null without a
// table, so callers have a single null test for both cases. F is deduced from the member: for
// setRadar it is void (*)(FieldSystem *, void *), which lets the result be called with its
// arguments checked by type.
template <typename F> F Entry(F UndergroundFieldAccess::*member)
{
    return sAccess != nullptr ? sAccess->*member : nullptr;
}

} // namespace

void Underground_RegisterFieldAccess(const UndergroundFieldAccess *access)
{
    // Only the pointer is kept, not a copy, so the table has to live as long as it is registered.
    // Since Entry reads it at each call, a new table or null takes effect with the next call.
    sAccess = access;
}

void UndergroundField_SetRadar(FieldSystem *fieldSystem, void *radar)
{
    // The entry is fetched and tested in one condition, so nothing is called unless both the
    // function and the field are there. The other calls without a result follow this pattern, some
    // with a different second test.
    if (auto set = Entry(&UndergroundFieldAccess::setRadar); set != nullptr && fieldSystem != nullptr) {
        set(fieldSystem, radar);
    }
}

void *UndergroundField_GetRadar(FieldSystem *fieldSystem)
{
    auto get = Entry(&UndergroundFieldAccess::getRadar);
    // Null can mean no table, no entry, no field, or a registered function that answered null;
    // callers can't tell these apart.
    return get != nullptr && fieldSystem != nullptr ? get(fieldSystem) : nullptr;
}

SaveData *UndergroundField_GetSaveData(FieldSystem *fieldSystem)
{
    auto get = Entry(&UndergroundFieldAccess::saveData);
    return get != nullptr && fieldSystem != nullptr ? get(fieldSystem) : nullptr;
}

BgConfig *UndergroundField_GetBgConfig(FieldSystem *fieldSystem)
{
    auto get = Entry(&UndergroundFieldAccess::bgConfig);
    return get != nullptr && fieldSystem != nullptr ? get(fieldSystem) : nullptr;
}

bool UndergroundField_CheckFlag(FieldSystem *fieldSystem, u32 flag)
{
    auto check = Entry(&UndergroundFieldAccess::checkFlag);
    // The && chain stops at the first missing part, so the function is never reached with a null
    // field.
    return check != nullptr && fieldSystem != nullptr && check(fieldSystem, flag);
}

void UndergroundField_SetFlag(FieldSystem *fieldSystem, u32 flag)
{
    if (auto set = Entry(&UndergroundFieldAccess::setFlag); set != nullptr && fieldSystem != nullptr) {
        set(fieldSystem, flag);
    }
}

bool UndergroundField_IsTaskRunning(FieldSystem *fieldSystem)
{
    auto running = Entry(&UndergroundFieldAccess::isTaskRunning);
    return running != nullptr && fieldSystem != nullptr && running(fieldSystem);
}

bool UndergroundField_GetAvatarTile(FieldSystem *fieldSystem, s32 *x, s32 *z, s32 *facing)
{
    auto tile = Entry(&UndergroundFieldAccess::avatarTile);
    // When this is false for want of an entry or field, x, z and facing are left unwritten.
    // Callers have to test the result before reading them.
    return tile != nullptr && fieldSystem != nullptr && tile(fieldSystem, x, z, facing);
}

bool UndergroundField_IsBlocked(FieldSystem *fieldSystem, s32 x, s32 z)
{
    auto blocked = Entry(&UndergroundFieldAccess::isBlocked);
    // Without a field no tile counts as blocked.
    return blocked != nullptr && fieldSystem != nullptr && blocked(fieldSystem, x, z);
}

// Both pointers are written before anything is tested, so neither may be null.
void UndergroundField_GetMatrixSize(FieldSystem *fieldSystem, u32 *width, u32 *height)
{
    *width = 0;
    *height = 0;
    auto size = Entry(&UndergroundFieldAccess::matrixSize);
    // A function that answers false may have written one of the two sizes already, so both are
    // cleared again. The caller then sees either a full size or 0 x 0.
    if (size != nullptr && fieldSystem != nullptr && !size(fieldSystem, width, height)) {
        *width = 0;
        *height = 0;
    }
}

bool UndergroundField_IsNationalIndexOn(FieldSystem *fieldSystem)
{
    auto on = Entry(&UndergroundFieldAccess::nationalIndex);
    return on != nullptr && fieldSystem != nullptr && on(fieldSystem);
}

void UndergroundField_AddSparkle(FieldSystem *fieldSystem, s32 x, s32 z)
{
    if (auto add = Entry(&UndergroundFieldAccess::sparkle); add != nullptr && fieldSystem != nullptr) {
        add(fieldSystem, x, z);
    }
}

void UndergroundField_RecordFind(FieldSystem *fieldSystem, u32 item, u32 count)
{
    if (auto record = Entry(&UndergroundFieldAccess::recordFind); record != nullptr && fieldSystem != nullptr) {
        record(fieldSystem, item, count);
    }
}

void UndergroundField_CountFossil(FieldSystem *fieldSystem)
{
    if (auto count = Entry(&UndergroundFieldAccess::countFossil); count != nullptr && fieldSystem != nullptr) {
        count(fieldSystem);
    }
}

void UndergroundField_EndMap(FieldSystem *fieldSystem)
{
    if (auto end = Entry(&UndergroundFieldAccess::endMap); end != nullptr && fieldSystem != nullptr) {
        end(fieldSystem);
    }
}

bool UndergroundField_IsMapRunning(FieldSystem *fieldSystem)
{
    auto running = Entry(&UndergroundFieldAccess::isMapRunning);
    // The || chain turns a missing entry or field into true, where the other yes or no calls
    // outside the map state pair turn it into false.
    return running == nullptr || fieldSystem == nullptr || running(fieldSystem);
}

void UndergroundField_StartMap(FieldSystem *fieldSystem)
{
    if (auto start = Entry(&UndergroundFieldAccess::startMap); start != nullptr && fieldSystem != nullptr) {
        start(fieldSystem);
    }
}

bool UndergroundField_IsMapActive(FieldSystem *fieldSystem)
{
    auto active = Entry(&UndergroundFieldAccess::isMapActive);
    // Built like UndergroundField_IsMapRunning: true when there is nothing to ask.
    return active == nullptr || fieldSystem == nullptr || active(fieldSystem);
}

void UndergroundField_CountTrapHit(FieldSystem *fieldSystem)
{
    if (auto count = Entry(&UndergroundFieldAccess::countTrapHit); count != nullptr && fieldSystem != nullptr) {
        count(fieldSystem);
    }
}

void UndergroundField_RecordTrapCollector(FieldSystem *fieldSystem, u32 kind, u32 count)
{
    if (auto record = Entry(&UndergroundFieldAccess::recordTrapCollector); record != nullptr && fieldSystem != nullptr) {
        record(fieldSystem, kind, count);
    }
}

bool UndergroundField_StartBaseWarp(FieldSystem *fieldSystem, s32 x, s32 z, s32 facing)
{
    auto start = Entry(&UndergroundFieldAccess::startBaseWarp);
    return start != nullptr && fieldSystem != nullptr && start(fieldSystem, x, z, facing);
}

u32 UndergroundField_AddProp(FieldSystem *fieldSystem, u32 model, s32 x, s32 z)
{
    auto add = Entry(&UndergroundFieldAccess::addProp);
    // 255 stands for no prop, not 0, because 0 can be a slot.
    return add != nullptr && fieldSystem != nullptr ? add(fieldSystem, model, x, z) : 255;
}

void UndergroundField_RemoveProp(FieldSystem *fieldSystem, u32 slot, u32 model)
{
    if (auto remove = Entry(&UndergroundFieldAccess::removeProp); remove != nullptr && fieldSystem != nullptr) {
        // The slot is passed on as it is, 255 included; only the entry and the field are tested
        // here.
        remove(fieldSystem, slot, model);
    }
}

void UndergroundField_AddTrapBurst(FieldSystem *fieldSystem, s32 x, s32 z)
{
    if (auto add = Entry(&UndergroundFieldAccess::addTrapBurst); add != nullptr && fieldSystem != nullptr) {
        add(fieldSystem, x, z);
    } else {
        // Reached only when no burst was asked for. The registered burst brings its own sound, so
        // playing this in both branches would sound it twice.
        Sound_PlayEffect(kTrapBurstSound);
    }
}

void *UndergroundField_AddTrapModel(FieldSystem *fieldSystem, s32 x, s32 z, u32 scale, u32 model)
{
    auto add = Entry(&UndergroundFieldAccess::addTrapModel);
    // The pointer is an opaque handle, to be given back through UndergroundField_RemoveTrapModel.
    return add != nullptr && fieldSystem != nullptr ? add(fieldSystem, x, z, scale, model) : nullptr;
}

void UndergroundField_RemoveTrapModel(FieldSystem *fieldSystem, void *model)
{
    // A null model is dropped here, so the result of a failed add can be passed in without a test.
    if (auto remove = Entry(&UndergroundFieldAccess::removeTrapModel);
        remove != nullptr && fieldSystem != nullptr && model != nullptr) {
        remove(fieldSystem, model);
    }
}

void UndergroundField_SetAvatarHeight(FieldSystem *fieldSystem, s32 height)
{
    if (auto set = Entry(&UndergroundFieldAccess::setAvatarHeight); set != nullptr && fieldSystem != nullptr) {
        set(fieldSystem, height);
    }
}

void UndergroundField_StartSurfaceTransfer(FieldSystem *fieldSystem)
{
    if (auto start = Entry(&UndergroundFieldAccess::startSurfaceTransfer); start != nullptr && fieldSystem != nullptr) {
        start(fieldSystem);
    }
}

void UndergroundField_AddToVar(FieldSystem *fieldSystem, u32 var)
{
    if (auto add = Entry(&UndergroundFieldAccess::addToVar); add != nullptr && fieldSystem != nullptr) {
        add(fieldSystem, var);
    }
}

void *UndergroundField_AddMark(FieldSystem *fieldSystem, void *avatar, u32 kind)
{
    auto add = Entry(&UndergroundFieldAccess::addMark);
    // A mark needs a figure to stand over, so a null avatar gives null as well.
    return add != nullptr && fieldSystem != nullptr && avatar != nullptr ? add(fieldSystem, avatar, kind) : nullptr;
}

void UndergroundField_RemoveMark(FieldSystem *fieldSystem, void *mark)
{
    // Only the mark is tested: the field goes on even when null, as happens when a mark is removed
    // after its visit is gone.
    if (auto remove = Entry(&UndergroundFieldAccess::removeMark); remove != nullptr && mark != nullptr) {
        remove(fieldSystem, mark);
    }
}

void *UndergroundField_NewScrollArrows(s16 x, s16 upY, s16 downY)
{
    auto make = Entry(&UndergroundFieldAccess::newScrollArrows);
    // The arrows take no field, so the entry is the only thing that can be missing.
    return make != nullptr ? make(x, upY, downY) : nullptr;
}

void UndergroundField_ShowScrollArrows(void *arrows, u32 up, u32 down)
{
    if (auto show = Entry(&UndergroundFieldAccess::showScrollArrows); show != nullptr && arrows != nullptr) {
        show(arrows, up, down);
    }
}

void UndergroundField_FreeScrollArrows(void *arrows)
{
    if (auto release = Entry(&UndergroundFieldAccess::freeScrollArrows); release != nullptr && arrows != nullptr) {
        release(arrows);
    }
}

void UndergroundField_RecordFlagCaptured(FieldSystem *fieldSystem, const TrainerInfo *owner)
{
    // Needs the owner, since the record is about that player; the field is handed on untested.
    if (auto record = Entry(&UndergroundFieldAccess::recordFlagCaptured); record != nullptr && owner != nullptr) {
        record(fieldSystem, owner);
    }
}

void UndergroundField_RecordFlagLost(FieldSystem *fieldSystem, const TrainerInfo *taker)
{
    if (auto record = Entry(&UndergroundFieldAccess::recordFlagLost); record != nullptr && taker != nullptr) {
        record(fieldSystem, taker);
    }
}

void UndergroundField_RecordFlagsDelivered(FieldSystem *fieldSystem, u32 count)
{
    // Only the entry is tested, and a count of 0 is passed on like any other.
    if (auto record = Entry(&UndergroundFieldAccess::recordFlagsDelivered); record != nullptr) {
        record(fieldSystem, count);
    }
}

void UndergroundField_SetPropBlink(FieldSystem *fieldSystem, u32 slot, u32 phase)
{
    if (auto blink = Entry(&UndergroundFieldAccess::setPropBlink); blink != nullptr) {
        blink(fieldSystem, slot, phase);
    }
}

bool UndergroundField_StartTask(FieldSystem *fieldSystem, s32 (*step)(void *work), void *work)
{
    auto start = Entry(&UndergroundFieldAccess::startTask);
    // A null step is refused before the field is asked. The work pointer is not tested and may be
    // null if the step can do without it.
    return start != nullptr && step != nullptr && start(fieldSystem, step, work);
}

void UndergroundField_HideAvatar(FieldSystem *fieldSystem, u32 hidden)
{
    if (auto hide = Entry(&UndergroundFieldAccess::hideAvatar); hide != nullptr) {
        hide(fieldSystem, hidden);
    }
}

void UndergroundField_MoveCamera(FieldSystem *fieldSystem, s32 dx, s32 dz)
{
    if (auto move = Entry(&UndergroundFieldAccess::moveCamera); move != nullptr) {
        move(fieldSystem, dx, dz);
    }
}

bool UndergroundField_ScreenToTile(FieldSystem *fieldSystem, u32 screenX, u32 screenY, u32 *tileX, u32 *tileZ)
{
    auto pick = Entry(&UndergroundFieldAccess::screenToTile);
    // The field is passed on untested. As with the avatar's tile, a missing entry leaves tileX and
    // tileZ unwritten.
    return pick != nullptr && pick(fieldSystem, screenX, screenY, tileX, tileZ);
}

bool UndergroundField_ReplaceBasePc(FieldSystem *fieldSystem, u32 model)
{
    auto replace = Entry(&UndergroundFieldAccess::replaceBasePc);
    return replace != nullptr && replace(fieldSystem, model);
}

#include "game/underground/underground_field_access.h"

namespace {

const UndergroundFieldAccess *sAccess;

template <typename F> F Entry(F UndergroundFieldAccess::*member)
{
    return sAccess != nullptr ? sAccess->*member : nullptr;
}

} // namespace

void Underground_RegisterFieldAccess(const UndergroundFieldAccess *access)
{
    sAccess = access;
}

void UndergroundField_SetRadar(FieldSystem *fieldSystem, void *radar)
{
    if (auto set = Entry(&UndergroundFieldAccess::setRadar); set != nullptr && fieldSystem != nullptr) {
        set(fieldSystem, radar);
    }
}

void *UndergroundField_GetRadar(FieldSystem *fieldSystem)
{
    auto get = Entry(&UndergroundFieldAccess::getRadar);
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
    return tile != nullptr && fieldSystem != nullptr && tile(fieldSystem, x, z, facing);
}

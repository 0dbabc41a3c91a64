/*
 * Owns the single work area, zeroed except for the counter, and hands out its address.
 */
#include "reg/reg_system_work.h"

namespace {

SystemWorkArea MakePowerOnArea()
{
    SystemWorkArea area {};
    area.wmInstanceIdCounter = 0x10000;
    return area;
}

SystemWorkArea sSystemWork = MakePowerOnArea();

} // namespace

SystemWorkArea *OS_GetSystemWork()
{
    return &sSystemWork;
}

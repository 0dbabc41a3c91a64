#include "reg/reg_system_work.h"

namespace {

SystemWorkArea sSystemWork;

} // namespace

SystemWorkArea *OS_GetSystemWork()
{
    return &sSystemWork;
}

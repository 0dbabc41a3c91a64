/*
 * Passes sizes up to and including the limit, and reports a larger one before returning false.
 */
#include "mi/mi_size_guard.h"

#include "sim/sim_assert.h"

bool MIi_CheckSize(const char *file, int line, const char *operation, u32 size)
{
    if (size <= MI_SIZE_LIMIT) {
        return true;
    }
    SIM_AssertFailedFmt(file, line, "Attempt to call %s with a size of %d bytes, which is larger than the QZ memory.",
        operation, static_cast<int>(size));
    return false;
}

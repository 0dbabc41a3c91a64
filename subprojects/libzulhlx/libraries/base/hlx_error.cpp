/*
 * Keeps one error class and code, derives the handling type by table when asked, and leaves a
 * fatal error in place on both setting and clearing.
 */
#include "base/hlx_error.h"

namespace {

u32 sClass;
s32 sCode;

} // namespace

u32 HLX_GetHandlingType(u32 errorClass)
{
    static constexpr u8 kTypes[20] = { 0, 7, 6, 6, 6, 6, 3, 4, 6, 7, 1, 1, 1, 1, 5, 6, 2, 6, 2, 6 };
    // One byte per class, so sizeof is the class count; class 20 and above gives 0.
    return errorClass < sizeof kTypes ? kTypes[errorClass] : 0;
}

u32 HLX_GetLastErrorClass(s32 *code)
{
    if (code != nullptr) {
        *code = sCode;
    }
    return sClass;
}

u32 HLX_GetLastError(s32 *code, u32 *handlingType)
{
    if (handlingType != nullptr) {
        *handlingType = HLX_GetHandlingType(sClass);
    }
    return HLX_GetLastErrorClass(code);
}

u32 HLX_ClearError()
{
    // Taken first, so the caller learns which class was held.
    const u32 errorClass = sClass;
    if (errorClass != HLX_ERROR_FATAL) {
        sClass = HLX_ERROR_NONE;
        sCode = 0;
    }
    return errorClass;
}

u32 HLXi_IsError()
{
    return sClass != HLX_ERROR_NONE ? 1 : 0;
}

void HLXi_SetError(u32 errorClass, s32 code)
{
    if (sClass != HLX_ERROR_FATAL) {
        sClass = errorClass;
        sCode = code;
    }
}

void HLXi_ResetErrorForTests()
{
    sClass = HLX_ERROR_NONE;
    sCode = 0;
}

/*
 * Keys start released; the extended keys live in the system work area.
 */
#include "reg/reg_input.h"

#include "reg/reg_system_work.h"

u16 KeypadImage = SIM_KEYPAD_RELEASED;
u16 TouchImage[4];

u16 *SIM_GetExtKeyImage()
{
    return &OS_GetSystemWork()->extKeyImage;
}

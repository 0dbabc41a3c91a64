#include "reg/reg_memory.h"

alignas(32) u8 PaletteImage[PALETTE_IMAGE_SIZE];
alignas(32) u8 MainBgImage[MAIN_BG_IMAGE_SIZE];
alignas(32) u8 SubBgImage[SUB_BG_IMAGE_SIZE];
alignas(32) u8 MainObjImage[MAIN_OBJ_IMAGE_SIZE];
alignas(32) u8 SubObjImage[SUB_OBJ_IMAGE_SIZE];
alignas(32) u8 BankImage[BANK_IMAGE_SIZE];
alignas(32) u8 MainOamImage[OAM_IMAGE_SIZE];
alignas(32) u8 SubOamImage[OAM_IMAGE_SIZE];
alignas(32) u8 MainMemoryImage[MAIN_MEMORY_IMAGE_SIZE];
u16 MainBgExtPaletteBanks;

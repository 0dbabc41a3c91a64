#pragma once
// The object character VRAM manager. It cannot be created yet, so freeing
// it finds nothing to free.
void CharTransfer_Free();

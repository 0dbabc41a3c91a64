#pragma once
// The object palette VRAM manager. It cannot be created yet, so freeing it
// finds nothing to free.
void PlttTransfer_Free();

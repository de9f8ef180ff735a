// Windows side of dialogs.h.
#include "platform/dialogs.h"

#include <windows.h>

void ShowMessageBox(const char* text, const char* caption, eBoxIcon icon) noexcept {
  UINT style = MB_OK | (icon == eBoxIcon::Warning ? MB_ICONEXCLAMATION : 0);
  MessageBoxA(nullptr, text, caption, style);
}

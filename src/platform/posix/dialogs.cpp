// POSIX side of dialogs.h: the substitute system's dialog sink answers the box.
#include "platform/dialogs.h"

#include "winsys/winsys.h"

void ShowMessageBox(const char* text, const char* caption, eBoxIcon icon) noexcept {
  winsys_message_box(text, caption, icon == eBoxIcon::Warning ? 1 : 0);
}

// Modal message boxes with no owner window and an OK button.
#pragma once

enum class eBoxIcon { None, Warning };

// Shows the box and returns only when it has been closed.
void ShowMessageBox(const char* text, const char* caption, eBoxIcon icon) noexcept;

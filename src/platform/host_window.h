// Top-level windows found by their class.
#pragma once

// The first top-level window of the class (no title, no waiting); null when there is none.
void* FindWindowByClass(const char* className) noexcept;

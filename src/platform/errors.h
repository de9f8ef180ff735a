// The thread's last-error value and the system's message texts.
#pragma once

#include <cstdint>

#include "platform/modules.h"

void SetLastErrorCode(uint32_t code) noexcept;
uint32_t LastErrorCode() noexcept;

// The system message table's text for code (default language), cut to size bytes; false when the
// system has none. With a library, that library's table is searched first, then the system's.
bool SystemMessageText(uint32_t code, char* buffer, uint32_t size) noexcept;
bool LibraryAndSystemMessageText(LibraryHandle library, uint32_t code, char* buffer, uint32_t size) noexcept;

// The sound slot table.
#include "config/sound_slot_table.h"

cSlotTableState slotTable;

void BuildSlotTable() noexcept {}
void ReleaseSlotTable() noexcept {}
void SlotNumberText(int32_t, char* out, unsigned size) noexcept {
  if (out != nullptr && size > 0) out[0] = '\0';
}

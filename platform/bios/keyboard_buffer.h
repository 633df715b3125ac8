#pragma once
// The BIOS keyboard buffer: a ring of 2-byte keys (ASCII code, then scan code) in the data
// area between the offsets at 0x80 (start) and 0x82 (end). Keys go in at the tail (0x1C) and
// come out at the head (0x1A); it is empty when head equals tail, and full when one more key
// would make the tail reach the head, so one entry always stays free.

#include "platform/bios/data_area.h"
#include "platform/bios/key_translation.h"

#include <optional>

namespace bios {

// Stores a key at the tail; false (and nothing stored) when the buffer is full.
bool storeKey(DataArea& bda, KeyCode key);
// The key at the head, taking it out when `take` is set; none when the buffer is empty.
std::optional<KeyCode> nextKey(DataArea& bda, bool take);
// Drops every waiting key.
void flushKeys(DataArea& bda);

}  // namespace bios

#pragma once

#include <cstdint>

// What kind of chat a chat record is.
enum class TTypeNumber : std::uint8_t { TypUndefined, TypContact, TypGroup, TypList };

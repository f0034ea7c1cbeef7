#pragma once

#include <cstdint>

// What a chat identifier names: a person, a group or a broadcast list.
enum class TTypeNumber : std::uint8_t { TypUndefined, TypContact, TypGroup, TypList };

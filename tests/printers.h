// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How the game's values show in a failed expectation, instead of GoogleTest's dump of their
// bytes. Each is found by GoogleTest beside its type (the game's types are in the global
// namespace). Every test file of a program that compares these includes this header (through
// support_files.h, or itself): one that did not would make GoogleTest's printer of the type
// anew without it, and the program would keep either.

#include <ostream>

// Declared alone, so that a test sees none of these headers it does not include itself (and is
// not rebuilt when they change).
class TileGrid;
class ItemCounts;
struct Rect;
struct Size;
struct Settings;
class ActionSet;
enum class Action;
enum class PadButton;
enum class Sound;
struct DrawCall;
struct ItemId;
enum class MenuId;

// A grid as its size and, row by row, its runs of one tile ("row 10: grass ×500"); a very large
// grid by its first rows and runs.
void PrintTo(const TileGrid& grid, std::ostream* out);
// {"dirt": 5, "wood": 3}, in the inventory's order.
void PrintTo(const ItemCounts& items, std::ostream* out);
void PrintTo(const Rect& r, std::ostream* out);
void PrintTo(const Size& s, std::ostream* out);
// Every key of the settings file with its value, as the settings line tells it.
void PrintTo(const Settings& s, std::ostream* out);
void PrintTo(const ActionSet& actions, std::ostream* out);
void PrintTo(Action action, std::ostream* out);
void PrintTo(PadButton button, std::ostream* out);
void PrintTo(Sound sound, std::ostream* out);
void PrintTo(const DrawCall& call, std::ostream* out);
void PrintTo(MenuId id, std::ostream* out);
void PrintTo(const ItemId& id, std::ostream* out);

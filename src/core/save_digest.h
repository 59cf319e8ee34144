// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The identity of what one save writes: a 64-bit digest of the grid's bytes followed by the
// inventory's. The staged inventory carries it in its name, so that a start can tell, from the
// files alone, whether the grid in place is the one that inventory was saved with, and whether
// the inventory reads back exactly as it was written. Not a defence against a forger: two
// different saves share a digest by chance with odds near 1 in 2^64.
//
// Each text is taken in 8-byte little-endian words (the last one padded with zeros), each word
// folded in FNV-1a's way (xor, then times the 64-bit FNV prime), then the text's length; the
// result is finished with MurmurHash3's 64-bit mix. tests/kill/world_states.py computes the same.
std::uint64_t save_digest(std::string_view grid_text, std::string_view items_text);
// The digest as 16 lower-case hex digits.
std::string digest_hex(std::uint64_t digest);

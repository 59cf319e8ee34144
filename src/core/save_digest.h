// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The identity of what one save writes: a 64-bit digest of the grid's bytes followed by the
// inventory's, and the player's place's when the save writes that file too. Each staged file
// but the grid carries it in its name, so that a start can tell, from the files alone, whether
// the grid in place is the one those files were saved with, and whether each reads back exactly
// as it was written. Not a defence against a forger: two different saves share a digest by
// chance with odds near 1 in 2^64.
//
// Each text is taken in 8-byte little-endian words (the last one padded with zeros), each word
// folded in FNV-1a's way (xor, then times the 64-bit FNV prime), then the text's length; the
// result is finished with MurmurHash3's 64-bit mix. tests/kill/world_states.py computes the same.
std::uint64_t save_digest(std::string_view grid_text, std::string_view items_text);
std::uint64_t save_digest(std::string_view grid_text, std::string_view items_text,
                          std::string_view info_text);

// The same digest taken a piece at a time, for a text too large to hold whole: the texts in
// order, each begun with begin_text, given in pieces of any size, and ended with end_text.
class SaveDigest {
  public:
    void begin_text();
    void add(std::string_view piece);
    void end_text();
    // The digest of the texts ended so far.
    std::uint64_t value() const;

  private:
    void fold_word(std::uint64_t w);

    std::uint64_t h_ = 0xcbf29ce484222325ULL;
    std::uint64_t length_ = 0;  // of the text being taken
    unsigned char carry_[8]{};  // the bytes of its last word not yet whole
    std::size_t carried_ = 0;
};

// The digest as 16 lower-case hex digits.
std::string digest_hex(std::uint64_t digest);

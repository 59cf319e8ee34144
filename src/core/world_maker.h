// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// What the start screen asks of the stored worlds to make a new one: whether a name's files are
// on disk already, and storing a new world. WorldStore is the one the game gives it.
class WorldMaker {
  public:
    virtual ~WorldMaker() = default;

    // Whether either file of the name is on disk already.
    virtual bool world_files_exist(const std::string& name) = 0;
    // Stores a newly generated world with an empty inventory; false, leaving nothing behind,
    // when its files could not be written.
    virtual bool make_world(const std::string& name) = 0;
    // The line reported for the last world that could not be made, as stderr shows it.
    virtual std::string last_failure_line() const = 0;
};

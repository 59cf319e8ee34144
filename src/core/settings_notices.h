// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

// What the game has to tell the player about the settings file, kept for the screens to show:
// the settings screen's band (a file that could not be read and why, a write that failed and its
// cause, settings that cannot be kept at all), the question whether to replace a file that could
// not be read (asked at the first change made on the settings screen), and a failed write told
// once on the world screen when the change was made there. It calls nothing: the game hands it
// what the settings file and its writes said, and asks it what to show and whether to write.
class SettingsNotices {
  public:
    // The settings file could not be read, for `why` (as the reader says it): at start, or when
    // it was read again (another copy, or the player, broke it since). A file refused anew asks
    // again at the next change on the settings screen. An empty `why`: the file can be read (put
    // right since), and nothing of a refusal is told any more.
    void file_refused(std::string why);
    // At start: there is nowhere to keep the settings (neither HOME nor XDG_CONFIG_HOME is set).
    void not_kept();

    // A change was made on the settings screen: the first one while the file could not be read
    // asks whether to replace it (the file is never written over meanwhile: SettingsFile
    // refuses). Whether the question is asked now.
    bool change_on_settings_screen();
    // Whether the question is asked and waits for its answer.
    bool asking() const { return asking_; }
    // The player's answer. True: the file is to be replaced (the caller has it done); false:
    // it is kept as it is, and nothing this game changes is written to it (the band says so).
    bool answer(bool replace);

    // What a write did: it worked, it failed with `cause` (the system's reason: "No space left
    // on device"), on the settings screen or elsewhere, or the file was replaced, the old one
    // kept as `kept_as` (its file name).
    void written();
    void write_failed(std::string cause, bool on_settings_screen);
    void replaced(std::string kept_as);
    // The replacement the player asked for failed with `cause`: told as a failed write, and the
    // next change on the settings screen asks again.
    void replace_failed(std::string cause);

    // The settings screen's band, empty when there is nothing to tell: a failed write first
    // ("Settings could not be saved: CAUSE"), then a file that could not be read ("The settings
    // file could not be read: WHY"; once the player chose to keep it, that changes are not saved
    // and why), then "Settings will not be kept: neither HOME nor XDG_CONFIG_HOME is set", then
    // where a replaced file was kept.
    std::string settings_band() const;
    // The question, while it is asked.
    std::string question() const;
    // The world screen's band, once: a write that failed while the world screen showed (M, the
    // window's size) after one that worked, until it is taken to be shown.
    std::optional<std::string> take_world_band();

  private:
    std::string refused_;  // why the file could not be read; empty once replaced
    bool not_kept_ = false;
    bool asking_ = false;
    bool answered_ = false;
    bool kept_ = false;    // the answer was to keep the file as it is
    std::string failure_;  // the cause of the last failed write; empty once one worked
    std::optional<std::string> world_band_;
    std::string kept_as_;
};

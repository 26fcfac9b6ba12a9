#pragma once
#include <string_view>

#include "app/types.h"

namespace inkmoss {

class Backend;

// A value the program keeps: a file below the run directory, a section and
// a key. The account (name, key block) and the preferences of the run
// directory's copy live in files of the settings folder.
struct SettingsFile {
    std::string_view tail;  // begins with a backslash
    std::string_view section;
    std::string_view key;
};

extern const SettingsFile kNameFile;
extern const SettingsFile kPasswordFile;
// The recovery code's block, beside the password's in the same file.
extern const SettingsFile kRecoveryFile;
// Set while the password is one an earlier version kept in plain text: a
// new one is asked for at every run until it is set.
extern const SettingsFile kNewPasswordDue;
// The settings of this copy of the program that are no account's: each
// preference is a key of its own in one file.
SettingsFile preference(std::string_view key);

// Empty for anything missing or unreadable.
Text readSetting(Backend& backend, const Text& runDirectory, const SettingsFile& file);
// Creates the settings folder when missing and replaces the file only once
// the new bytes are complete; a file that exists but cannot be read is left
// alone. Returns whether the value is stored.
bool writeSetting(Backend& backend, const Text& runDirectory, const SettingsFile& file, std::string_view value);

}  // namespace inkmoss

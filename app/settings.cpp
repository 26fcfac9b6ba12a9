#include "app/settings.h"

#include "app/backend.h"
#include "app/files.h"
#include "app/ui_texts.h"
#include "app/profile.h"

namespace inkmoss {

const SettingsFile kNameFile{ui::name_file, "IMYHM", "YHM"};
const SettingsFile kPasswordFile{ui::password_file, "ZH", "MM"};
const SettingsFile kRecoveryFile{ui::password_file, "ZH", "HF"};
const SettingsFile kNewPasswordDue{ui::password_file, "ZH", "GM"};

SettingsFile preference(std::string_view key) { return {ui::preferences_file, "PZ", key}; }

Text readSetting(Backend& backend, const Text& runDirectory, const SettingsFile& file) {
    const FileRead read = backend.readFile(runDirectory + Text(file.tail));
    return read.ok() ? profileRead(read.bytes, file.section, file.key) : Text();
}

bool writeSetting(Backend& backend, const Text& runDirectory, const SettingsFile& file, std::string_view value) {
    // Without the folder a registered password would be gone at the next start.
    backend.makeDirectory(runDirectory + Text(ui::settings_folder));
    const Text path = runDirectory + Text(file.tail);
    const FileRead existing = backend.readFile(path);
    // A file the program could not read may hold more than this one value:
    // rewriting it from nothing would lose the rest.
    if (existing.state == FileRead::State::Unreadable) return false;
    const std::optional<std::string_view> current =
        existing.ok() ? std::optional<std::string_view>(existing.bytes) : std::nullopt;
    return replaceFile(backend, path, profileWrite(current, file.section, file.key, value));
}

}  // namespace inkmoss

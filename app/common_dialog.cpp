#include "app/common_dialog.h"

#include <algorithm>

#include "app/backend.h"
#include "app/program.h"
#include "app/scale.h"
#include "app/window.h"

namespace inkmoss {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

int showFileDialog(Control& dialog, DialogProperties& properties, bool save) {
    FileDialogRequest request{
        .save = save,
        .flags = fileDialogFlags(properties),
        .filter = dialogFilter(properties.filter),
        .fileName = properties.fileName,
        .title = properties.title,
        .initialDirectory = properties.initialDirectory,
        .defaultExtension = properties.defaultExtension,
    };
    if (!request.filter.empty()) request.filterIndex = std::max(properties.initialFilter, 0) + 1;
    const auto chosen = dialog.owner().fileDialog(request);
    if (!chosen) return 0;
    properties.fileName = chosen->fileName;
    if (chosen->filterIndex > 0) properties.initialFilter = chosen->filterIndex - 1;
    return 1;
}

int showFontDialog(Control& dialog, DialogProperties& properties) {
    // All zero but what the properties say, so the dialog starts from exactly
    // the last confirmed choice.
    Font start{.weight = properties.bold ? 700 : 0, .charset = properties.charset};
    start.italic = properties.italic;
    start.underline = properties.underline;
    start.strikeOut = properties.strikeOut;
    start.face = FaceName(properties.fontName);
    // In points: the platform makes the height at the resolution of the
    // display the dialog's window is on.
    start.points = properties.fontSize;
    start.height = pointsToHeight(properties.fontSize, kFormPerInch);
    // The faces for vertical writing ("@" before the name) lie on their side
    // in a note written across.
    const auto chosen = dialog.owner().fontDialog(
        {kCfScreenFonts | kCfEffects | kCfInitToLogFont | kCfNoVertFonts, start, properties.colour});
    if (!chosen) return 0;
    properties.colour = chosen->colour;
    properties.bold = chosen->font.weight >= 700;
    properties.italic = chosen->font.italic;
    properties.strikeOut = chosen->font.strikeOut;
    properties.underline = chosen->font.underline;
    properties.fontName = Text(chosen->font.face.view());
    properties.fontSize = chosen->font.points;
    properties.charset = chosen->font.charset;
    return 1;
}

}  // namespace

std::string dialogFilter(std::string_view filter) {
    while (!filter.empty() && isBlank(filter.back())) filter.remove_suffix(1);
    std::string bytes(filter);
    if (!bytes.empty() && !bytes.ends_with("||")) bytes += "||";
    std::replace(bytes.begin(), bytes.end(), '|', '\0');
    return bytes;
}

unsigned fileDialogFlags(const DialogProperties& properties) {
    // Every file the program names is a note or the diary's page: none
    // belongs in the system's lists of recent documents.
    unsigned flags = kOfnExplorer | kOfnEnableSizing | kOfnHideReadOnly | kOfnDontAddToRecent;
    if (properties.createPrompt) flags |= kOfnCreatePrompt;
    if (properties.fileMustExist) flags |= kOfnFileMustExist;
    if (properties.overwritePrompt) flags |= kOfnOverwritePrompt;
    if (properties.pathMustExist) flags |= kOfnPathMustExist;
    if (properties.keepDirectory) flags |= kOfnNoChangeDir;
    return flags;
}

int showCommonDialog(Control& dialog) {
    DialogProperties& properties = dialog.dialog();
    switch (static_cast<DialogType>(std::clamp(static_cast<int>(properties.type), 0, 3))) {
    case DialogType::Open:
        return showFileDialog(dialog, properties, false);
    case DialogType::Save:
        return showFileDialog(dialog, properties, true);
    case DialogType::Font:
        return showFontDialog(dialog, properties);
    case DialogType::Help:
        break;
    }
    return 0;  // the program shows no help
}

}  // namespace inkmoss

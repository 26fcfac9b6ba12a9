#include "app/common_dialog.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "app/backend.h"
#include "app/program.h"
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
    properties.fileName = *chosen;
    return 1;
}

int showFontDialog(Control& dialog, DialogProperties& properties) {
    const int perInch = dialog.owner().program().backend().pixelsPerInch();
    // All zero but what the properties say, so the dialog starts from exactly
    // the last confirmed choice.
    Font start{.weight = properties.bold ? 700 : 0, .charset = 0};
    start.italic = properties.italic;
    start.underline = properties.underline;
    start.strikeOut = properties.strikeOut;
    start.face = FaceName(properties.fontName);
    if (properties.fontSize != 0) start.height = mulDiv(properties.fontSize, perInch, 72);
    const auto chosen = dialog.owner().fontDialog({kCfScreenFonts | kCfEffects | kCfInitToLogFont, start, properties.colour});
    if (!chosen) return 0;
    properties.colour = chosen->colour;
    properties.bold = chosen->font.weight >= 700;
    properties.italic = chosen->font.italic;
    properties.strikeOut = chosen->font.strikeOut;
    properties.underline = chosen->font.underline;
    properties.fontName = Text(chosen->font.face.view());
    properties.fontSize = mulDiv(std::abs(chosen->font.height), 72, perInch);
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
    unsigned flags = kOfnExplorer | kOfnEnableSizing | kOfnHideReadOnly;
    if (properties.createPrompt) flags |= kOfnCreatePrompt;
    if (properties.fileMustExist) flags |= kOfnFileMustExist;
    if (properties.overwritePrompt) flags |= kOfnOverwritePrompt;
    if (properties.pathMustExist) flags |= kOfnPathMustExist;
    if (properties.keepDirectory) flags |= kOfnNoChangeDir;
    return flags;
}

int showCommonDialog(Control& dialog) {
    DialogProperties& properties = dialog.dialog();
    switch (std::clamp(properties.type, 0, 3)) {
    case 0:
        return showFileDialog(dialog, properties, false);
    case 1:
        return showFileDialog(dialog, properties, true);
    case 2:
        return showFontDialog(dialog, properties);
    default:
        return 0;  // the program shows no help
    }
}

int mulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return -1;
    std::int64_t product = static_cast<std::int64_t>(number) * numerator;
    std::int64_t divisor = denominator;
    if (divisor < 0) product = -product, divisor = -divisor;
    const std::int64_t half = divisor / 2;
    const std::int64_t result = (product >= 0 ? product + half : product - half) / divisor;
    if (result > std::numeric_limits<int>::max() || result < -std::numeric_limits<int>::max()) return -1;
    return static_cast<int>(result);
}

}  // namespace inkmoss

#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "app/control.h"

namespace inkmoss {

// OPENFILENAME and CHOOSEFONT flags the common dialog hands over.
inline constexpr unsigned kOfnCreatePrompt = 0x2000;
inline constexpr unsigned kOfnDontAddToRecent = 0x2000000;
inline constexpr unsigned kOfnEnableSizing = 0x800000;
inline constexpr unsigned kOfnExplorer = 0x80000;
inline constexpr unsigned kOfnFileMustExist = 0x1000;
inline constexpr unsigned kOfnHideReadOnly = 0x4;
inline constexpr unsigned kOfnNoChangeDir = 0x8;
inline constexpr unsigned kOfnOverwritePrompt = 0x2;
inline constexpr unsigned kOfnPathMustExist = 0x800;
inline constexpr unsigned kCfScreenFonts = 0x1;
inline constexpr unsigned kCfInitToLogFont = 0x40;
inline constexpr unsigned kCfEffects = 0x100;
inline constexpr unsigned kCfNoVertFonts = 0x1000000;

// An open or save dialog as the platform's file dialog takes it. Empty texts
// are handed over as none.
struct FileDialogRequest {
    bool save = false;
    unsigned flags = 0;
    std::string filter;  // zero-separated pairs ending in an empty string; empty for none
    int filterIndex = 0;  // 1-based; 0 for none
    Text fileName;  // what the name field starts with
    Text title;
    Text initialDirectory;
    Text defaultExtension;
};

// The font dialog's start and its answer.
struct FontDialogRequest {
    unsigned flags = 0;
    Font font;
    Colour colour = 0;
};
// A confirmed file choice: the name, and the filter shown when it was made
// (1-based, 0 for none), which says what kind of file the user meant.
struct FileChoice {
    Text fileName;
    int filterIndex = 0;
};
struct FontChoice {
    Font font;
    Colour colour = 0;
};

// The bytes the system expects for a filter text: trailing white space cut,
// "||" appended unless it ends so, every "|" a zero byte.
std::string dialogFilter(std::string_view filter);
unsigned fileDialogFlags(const DialogProperties& properties);

// Shows the common dialog `dialog` by its type, modal to its window, and
// takes a confirmed choice into its properties. 1 when confirmed, 0 when
// cancelled or when the system could not show it.
int showCommonDialog(Control& dialog);

}  // namespace inkmoss

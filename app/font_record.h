#pragma once
#include <string_view>

#include "app/control.h"

namespace inkmoss {

// Writing one member of a control's font, as a form's font properties do:
// each write starts from the control's current font record (at first the
// description of the system's default GUI font, so its character set and
// the rest stay), changes the one member and gives the control a new font
// made from the record at once.
enum class FontMember { Angle, Bold, Italic, StrikeOut, Underline, Size, Charset };

void setFontMember(Control& control, FontMember member, int value);
void setFontName(Control& control, std::string_view name);

// The font values of a common dialog as `control` shows its font and text
// colour, so a font dialog started from them and confirmed unchanged
// changes nothing.
void describeFont(const Control& control, DialogProperties& dialog);

// The face a name write falls back to when the name is empty or too long.
std::string_view fallbackFace();

}  // namespace inkmoss

#include "app/font_record.h"

#include <algorithm>
#include <cstdlib>

#include "app/backend.h"
#include "app/common_dialog.h"
#include "app/program.h"
#include "app/scale.h"
#include "app/ui_texts.h"
#include "app/window.h"

namespace inkmoss {

namespace {

Font currentRecord(const Control& control) {
    const Font& font = control.look().font;
    return font.isDefaultGui() ? control.owner().program().backend().defaultGuiFont() : font;
}

void give(Control& control, const Font& font) {
    Look look = control.look();
    look.font = font;
    control.setLook(look);
}

}  // namespace

std::string_view fallbackFace() { return ui::face_songti; }

void setFontMember(Control& control, FontMember member, int value) {
    Font font = currentRecord(control);
    switch (member) {
    case FontMember::Angle:
        font.angle = (value % 3600 + 3600) % 3600;
        break;
    case FontMember::Bold:
        // A weight that is not bold already stays, so a font dialog
        // confirmed unchanged leaves the note's font as it was.
        if (value)
            font.weight = 700;
        else if (font.weight >= 700)
            font.weight = 0;
        break;
    case FontMember::Italic:
        font.italic = value != 0;
        break;
    case FontMember::StrikeOut:
        font.strikeOut = value != 0;
        break;
    case FontMember::Underline:
        font.underline = value != 0;
        break;
    case FontMember::Size:
        font.points = std::max(value, 0);
        font.height = pointsToHeight(font.points, kFormPerInch);
        break;
    case FontMember::Charset:
        font.charset = std::clamp(value, 0, 255);
        break;
    }
    give(control, font);
}

void describeFont(const Control& control, DialogProperties& dialog) {
    const Font font = currentRecord(control);
    dialog.fontName = Text(font.face.view());
    dialog.fontSize = font.points ? font.points : heightToPoints(std::abs(font.height), kFormPerInch);
    dialog.bold = font.weight >= 700;
    dialog.italic = font.italic;
    dialog.underline = font.underline;
    dialog.strikeOut = font.strikeOut;
    dialog.charset = font.charset;
    dialog.colour = control.look().text;
}

void setFontName(Control& control, std::string_view name) {
    Font font = currentRecord(control);
    font.face = FaceName(name.empty() || name.size() > FaceName::kCapacity ? fallbackFace() : name);
    give(control, font);
}

}  // namespace inkmoss

#include "app/font_record.h"

#include <algorithm>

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
        font.weight = value ? 700 : 0;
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
    }
    give(control, font);
}

void setFontName(Control& control, std::string_view name) {
    Font font = currentRecord(control);
    font.face = FaceName(name.empty() || name.size() > FaceName::kCapacity ? fallbackFace() : name);
    give(control, font);
}

}  // namespace inkmoss

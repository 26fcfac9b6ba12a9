#pragma once
#include <span>

#include "app/control.h"
#include "app/window.h"

namespace inkmoss {

// Credits and pictures; moved by its face and its pictures.
class AboutWindow : public Window {
public:
    explicit AboutWindow(Program& program);

    Control 透明标签1;  // the credits
    Control 图片框3;  // the program icon
    Control 图片框2;  // the square picture
    Control 图片框1;  // the tall picture
    Control 超级按钮_关闭;  // "×": closes the window

private:
    static std::span<const Row<AboutWindow>> layout();

    void close();
};

}  // namespace inkmoss

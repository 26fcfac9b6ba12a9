#pragma once
#include <span>

#include "app/control.h"
#include "app/window.h"

namespace inkmoss {

// One framed row per colour scheme; its "换上" recolours the main window and
// the skin window stays open.
class SkinWindow : public Window {
public:
    // `target` is the window the schemes recolour.
    SkinWindow(Program& program, Window& target);

    Control 透明标签;
    Control 超级按钮_关闭;
    Control 外形框1;
    Control 图片框1;
    Control 标签1;
    Control 超级按钮1;
    Control 外形框2;
    Control 图片框2;
    Control 标签2;
    Control 超级按钮2;
    Control 外形框3;
    Control 图片框3;
    Control 标签3;
    Control 超级按钮3;

    void onFacePressed() override;

private:
    static std::span<const Row<SkinWindow>> layout();

    void close();
    void applyBlue();
    void applyBlack();
    void applyGreen();

    Window& target_;
};

}  // namespace inkmoss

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

    Control 透明标签;  // the title line
    Control 超级按钮_关闭;  // "×": closes the window
    Control 外形框1;  // the frame of the 默认蓝 row
    Control 图片框1;  // its face
    Control 标签1;  // "默认蓝"
    Control 超级按钮1;  // its "换上"
    Control 外形框2;  // the frame of the 炫酷黑 row
    Control 图片框2;  // its face
    Control 标签2;  // "炫酷黑"
    Control 超级按钮2;  // its "换上"
    Control 外形框3;  // the frame of the 护眼绿 row
    Control 图片框3;  // its face
    Control 标签3;  // "护眼绿"
    Control 超级按钮3;  // its "换上"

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

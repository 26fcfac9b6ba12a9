#include "app/deployment.h"
#include "app/ui_texts.h"
#include "editor/main_window.h"

namespace inkmoss {

// Whether music plays is whatever page the web view shows at this moment:
// only the radio page itself, byte for byte, counts as playing. The button
// offers what a press does, in one pair of words from the start on.
void MainWindow::switchMusic() {
    if (超文本浏览框1.address() != deployment::kRadioAddress) {
        超文本浏览框1.setAddress(deployment::kRadioAddress);
        超级按钮_关闭8.setText(ui::music_on);
        showNotice(ui::music_started);
    } else {
        超级按钮_关闭8.setText(ui::music_off);
        超文本浏览框1.setAddress(deployment::kPortalAddress);
        showNotice(ui::music_stopped);
    }
}

}  // namespace inkmoss

#include <algorithm>
#include <string_view>

#include "app/backend.h"
#include "app/program.h"
#include "app/ui_texts.h"
#include "vault/vault.h"
#include "lock/lock_window.h"

namespace inkmoss {

namespace {

constexpr int kFullWidth = 380;

// The percentage shown for a bar width; nothing from 190 to 280, where the
// text stays at "65%".
std::string_view percentFor(int width) {
    static constexpr std::string_view kByTen[] = {
        "",    "10%", "15%", "15%", "20%", "20%", "25%", "25%", "30%", "30%", "35%", "35%", "40%",
        "40%", "45%", "50%", "55%", "60%", "65%", "",    "",    "",    "",    "",    "",    "",
        "",    "",    "",    "70%", "75%", "80%", "85%", "90%", "93%", "95%", "97%", "99%", "100%",
    };
    if (width % 10 != 0 || width < 0 || width > kFullWidth) return {};
    return kByTen[width / 10];
}

}  // namespace

void LockWindow::step() {
    // An unlock repeated after the bar is full restarts this timer; the bar
    // then stays full rather than running past its frame.
    外形框3.setWidth(std::min(外形框3.width() + 10, kFullWidth));
    透明标签6.setVisible(true);
    if (外形框3.width() == kFullWidth) 时钟1.setPeriod(0);
    if (const std::string_view text = percentFor(外形框3.width()); !text.empty()) 透明标签6.setText(text);
}

// The main window's creation takes this window away; the hand-over does not
// wait for the bar. The typed password goes with the window.
void LockWindow::handOver() {
    时钟1.setPeriod(0);
    时钟2.setPeriod(0);
    // Locked again while the bar ran: nothing of the diary shows keyless.
    if (!vault_.unlocked()) {
        stopHandOver();
        return;
    }
    // Taken first: the main window's creation may run a question, during
    // which this window is gone.
    Text password = 编辑框2.text();
    forgetPassword();
    program().load(next_);
    // Locked again while the main window's own question waited: this
    // window stands for the lock again, and asks.
    if (!vault_.unlocked()) {
        program().backend().crypto().wipe(password);
        return;
    }
    keys_.handedOver(password);
    // Handed back after a relock: the main window was there all along.
    if (loaded() && !marked()) {
        setVisible(false);
        program().destroy(*this);
    }
}

void LockWindow::onAway() {
    // A code shown at registration is a secret on the screen too.
    keys_.locked();
    if (!外形框1.visible()) return;
    vault_.lock();
    stopHandOver();
    showNotice(ui::locked_by_hand);
}

void LockWindow::stopHandOver() {
    时钟1.setPeriod(0);
    时钟2.setPeriod(0);
    for (Control* control : {&外形框1, &外形框3, &透明标签6}) control->setVisible(false);
    外形框3.setWidth(0);
    for (Control* control : {&透明标签5, &透明标签4, &超级按钮1, &编辑框2, &透明标签7, &图片框1, &超级按钮_关闭, &编辑框1, &图片框2})
        control->setVisible(true);
    offerRecovery();
    forgetPassword();
    setFocus(编辑框2);
}

void LockWindow::forgetPassword() { 编辑框2.wipeText(); }

bool LockWindow::mayClose() {
    forgetPassword();
    return true;
}

}  // namespace inkmoss

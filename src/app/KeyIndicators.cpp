/*
 * Asks the X server for the indicator bits of the core keyboard and unpacks them into flags.
 */
#include "KeyIndicators.h"

#include <QGuiApplication>
#include <X11/XKBlib.h>

namespace orvex {

CKeyLocks ReadKeyLocks() {
    CKeyLocks locks;
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 != nullptr ? x11->display() : nullptr;
    unsigned int state = 0;
    if (display == nullptr || XkbGetIndicatorState(display, XkbUseCoreKbd, &state) != Success) return locks;
    // A state of 0x03, for example, means Caps and Num on, Scroll off.
    locks.caps = (state & 0x01) != 0;
    locks.num = (state & 0x02) != 0;
    locks.scroll = (state & 0x04) != 0;
    return locks;
}

}  // namespace orvex

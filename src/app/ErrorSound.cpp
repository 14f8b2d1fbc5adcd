/*
 * Creates the sound context on first use and falls back to the beep on failure.
 */
#include "ErrorSound.h"

#include <QApplication>
#include <canberra.h>

namespace orvex {

CErrorSound::~CErrorSound() {
    if (m_ctx != nullptr) ca_context_destroy(m_ctx);
}

void CErrorSound::Play() {
    // A failed creation is remembered, so later calls go straight to the beep instead of trying
    // again.
    if (m_ctx == nullptr && !m_failed && ca_context_create(&m_ctx) != CA_SUCCESS) {
        m_ctx = nullptr;
        m_failed = true;
    }
    const int r = m_ctx == nullptr ? CA_ERROR_NOTAVAILABLE
                                   : ca_context_play(m_ctx, 0, CA_PROP_EVENT_ID, "dialog-error",
                                                     CA_PROP_EVENT_DESCRIPTION, "Command refused", nullptr);
    if (r != CA_SUCCESS) QApplication::beep();
}

}  // namespace orvex

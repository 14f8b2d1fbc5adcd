// The error sound of a refused command: the desktop's "dialog-error" event
// sound, played asynchronously through libcanberra, or the system beep
// where no sound can be played.  Never blocks, never fails the command.
#pragma once

struct ca_context;

namespace orvex {

class CErrorSound {
public:
    CErrorSound() = default;
    ~CErrorSound();
    CErrorSound(const CErrorSound&) = delete;
    CErrorSound& operator=(const CErrorSound&) = delete;
    void Play();

private:
    ca_context* m_ctx = nullptr;
    bool m_failed = false;
};

}  // namespace orvex

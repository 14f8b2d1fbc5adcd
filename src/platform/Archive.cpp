/*
 * Reads and writes bytes and little-endian four-byte words on either a FILE or a memory buffer, in
 * the one direction chosen at construction. The typed calls end in ReadBytes or WriteBytes, which
 * move the position and record failures. The first error sticks and turns later transfers into
 * no-ops, so a caller can run a long series of calls and ask for the outcome at the end.
 */
#include "Archive.h"

#include <algorithm>
#include <cstring>
#include <sys/stat.h>

namespace orvex {

namespace {

constexpr bool kLittleEndianHost = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

// Values of four bytes are swapped in place on big-endian hosts; on the
// little-endian hosts we build for, the file layout is the memory layout and
// bulk transfers are plain copies.
void SwapWords(void* data, std::size_t count) {
    if constexpr (!kLittleEndianHost) {
        auto* p = static_cast<std::uint8_t*>(data);
        for (std::size_t i = 0; i < count; ++i, p += 4) {
            std::swap(p[0], p[3]);
            std::swap(p[1], p[2]);
        }
    } else {
        (void)data;
        (void)count;
    }
}

// Bulk writes of words go through a small stack buffer on big-endian hosts.
template <typename T>
void WriteWords(CArchive& ar, const T* v, std::size_t n) {
    static_assert(sizeof(T) == 4);
    if constexpr (kLittleEndianHost) {
        ar.WriteBytes(v, n * 4);
    } else {
        // The caller's words are const, so they are swapped in a copy: 2500 words go out as 1024,
        // 1024 and 452.
        T chunk[1024];
        while (n > 0) {
            std::size_t k = std::min<std::size_t>(n, 1024);
            std::memcpy(chunk, v, k * 4);
            SwapWords(chunk, k);
            ar.WriteBytes(chunk, k * 4);
            v += k;
            n -= k;
        }
    }
}

}  // namespace

CArchive::CArchive(std::FILE* file, Mode mode) : m_mode(mode), m_file(file) {
    // A null file makes an archive that has already failed, so later calls do not reach fread or
    // fwrite with it.
    if (m_file == nullptr) {
        m_error = mode == Mode::Load ? Error::EndOfData : Error::WriteFailed;
        return;
    }
    if (mode == Mode::Load) {
        struct stat st {};
        if (fstat(fileno(m_file), &st) == 0) m_fileLength = st.st_size;
    }
}

CArchive::CArchive(std::uint8_t* buffer, std::size_t capacity, std::size_t length, Mode mode)
    : m_mode(mode),
      m_buffer(buffer),
      m_capacity(capacity),
      m_length(mode == Mode::Load ? std::min(length, capacity) : 0) {}

std::int64_t CArchive::Length() const {
    // When storing, the length is what has been written so far.
    if (m_file != nullptr) return m_mode == Mode::Load ? m_fileLength : static_cast<std::int64_t>(m_pos);
    return static_cast<std::int64_t>(m_mode == Mode::Load ? m_length : m_pos);
}

void CArchive::Fail(Error e) {
    // Later errors are often consequences of the first, so the first is kept.
    if (m_error == Error::None) m_error = e;
}

bool CArchive::Check(Mode wanted) {
    // A call in the wrong direction fails the whole archive, including later calls in the right
    // one.
    if (m_mode != wanted) Fail(Error::WrongDirection);
    return m_error == Error::None;
}

void CArchive::WriteBytes(const void* data, std::size_t n) {
    if (!Check(Mode::Store) || n == 0) return;
    if (m_file != nullptr) {
        if (std::fwrite(data, 1, n, m_file) != n) {
            Fail(Error::WriteFailed);
            return;
        }
    } else {
        // m_pos does not pass the capacity, so the subtraction cannot wrap, whereas m_pos + n
        // could. With capacity 10 and position 8, four bytes are refused whole and none is copied.
        if (n > m_capacity - m_pos) {
            Fail(Error::BufferFull);
            return;
        }
        std::memcpy(m_buffer + m_pos, data, n);
    }
    m_pos += n;
}

void CArchive::WriteZeros(std::size_t n) {
    static const std::uint8_t zeros[512] = {};
    while (n > 0 && Ok()) {
        std::size_t k = std::min(n, sizeof zeros);
        WriteBytes(zeros, k);
        n -= k;
    }
}

void CArchive::WriteInt(std::int32_t v) { WriteWords(*this, &v, 1); }
void CArchive::WriteFloat(float v) { WriteWords(*this, &v, 1); }
void CArchive::WriteInts(const std::int32_t* v, std::size_t n) { WriteWords(*this, v, n); }
void CArchive::WriteFloats(const float* v, std::size_t n) { WriteWords(*this, v, n); }

void CArchive::ReadBytes(void* data, std::size_t n) {
    if (n == 0) return;
    auto* out = static_cast<std::uint8_t*>(data);
    std::size_t got = 0;
    if (Check(Mode::Load)) {
        if (m_file != nullptr) {
            got = std::fread(out, 1, n, m_file);
        } else {
            got = std::min(n, m_length - m_pos);
            if (got > 0) std::memcpy(out, m_buffer + m_pos, got);
        }
        m_pos += got;
        if (got < n) Fail(Error::EndOfData);
    }
    // Whatever was not read becomes zero, after an earlier error too. With two bytes left of four
    // wanted, those two are delivered, the other two are 0 and the error is EndOfData.
    if (got < n) std::memset(out, 0, n);
}

void CArchive::Skip(std::size_t n) {
    std::uint8_t scratch[512];
    while (n > 0 && Ok()) {
        std::size_t k = std::min(n, sizeof scratch);
        // Reading instead of seeking works alike for files and buffers and notices data that ends
        // early; 1200 bytes go as 512, 512 and 176.
        ReadBytes(scratch, k);
        n -= k;
    }
}

std::uint8_t CArchive::ReadByte() {
    // Needs no initial value: ReadBytes fills it with 0 on failure.
    std::uint8_t v;
    ReadBytes(&v, 1);
    return v;
}

std::int32_t CArchive::ReadInt() {
    std::int32_t v;
    ReadInts(&v, 1);
    return v;
}

float CArchive::ReadFloat() {
    float v;
    ReadFloats(&v, 1);
    return v;
}

void CArchive::ReadInts(std::int32_t* v, std::size_t n) {
    ReadBytes(v, n * 4);
    SwapWords(v, n);
}

void CArchive::ReadFloats(float* v, std::size_t n) {
    ReadBytes(v, n * 4);
    SwapWords(v, n);
}

bool CArchive::Flush() {
    // fwrite may have accepted bytes that are still in the stream's buffer, so a full disk can
    // first show here; call this before relying on Ok after storing.
    if (m_file != nullptr && m_mode == Mode::Store && std::fflush(m_file) != 0) Fail(Error::WriteFailed);
    return Ok();
}

}  // namespace orvex

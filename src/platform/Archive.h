// Sequential little-endian reader/writer over a file or a caller-owned
// memory buffer.  A read past the end, a write in loading mode (or a read in
// storing mode), a failed file write or a memory buffer that would overflow
// is the archive's error: the archive remembers the first error, reads after
// it return zero and writes are dropped, and the caller that opened the
// archive reports it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace orvex {

class CArchive {
public:
    enum class Mode { Load, Store };
    enum class Error { None, EndOfData, WrongDirection, WriteFailed, BufferFull };

    // Over an open stdio file the caller owns.  In loading mode the length is
    // the file's size; in storing mode it is the number of bytes written.
    CArchive(std::FILE* file, Mode mode);
    // Over `capacity` bytes at `buffer`; in loading mode the first `length`
    // bytes are the data.  The buffer is never grown.
    CArchive(std::uint8_t* buffer, std::size_t capacity, std::size_t length, Mode mode);

    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsStoring() const { return m_mode == Mode::Store; }
    bool Ok() const { return m_error == Error::None; }
    Error GetError() const { return m_error; }

    // Loading: size of the data; storing: bytes written so far.
    std::int64_t Length() const;

    void WriteByte(std::uint8_t v) { WriteBytes(&v, 1); }
    void WriteInt(std::int32_t v);
    void WriteFloat(float v);
    void WriteBytes(const void* data, std::size_t n);
    void WriteInts(const std::int32_t* v, std::size_t n);
    void WriteFloats(const float* v, std::size_t n);
    void WriteZeros(std::size_t n);

    std::uint8_t ReadByte();
    std::int32_t ReadInt();
    float ReadFloat();
    // On failure the whole destination is zero-filled.
    void ReadBytes(void* data, std::size_t n);
    void ReadInts(std::int32_t* v, std::size_t n);
    void ReadFloats(float* v, std::size_t n);
    void Skip(std::size_t n);

    // Storing to a file: pushes buffered bytes to the operating system.
    bool Flush();

private:
    bool Check(Mode wanted);
    void Fail(Error e);

    Mode m_mode;
    Error m_error = Error::None;
    std::FILE* m_file = nullptr;
    std::int64_t m_fileLength = 0;
    std::uint8_t* m_buffer = nullptr;
    std::size_t m_capacity = 0;
    std::size_t m_length = 0;
    std::size_t m_pos = 0;  // memory: position; file: bytes written or read
};

}  // namespace orvex

// Fixed-size storage mapped straight from the system: zeroed, and backed by
// memory only where it is touched, so constructing the document does not
// cost the hundreds of MiB it reserves.  (Not calloc: once a large block
// has been freed, the allocator serves the next one from its heap and
// clears all of it by hand.)
#pragma once

#include <cstddef>
#include <new>
#include <utility>

namespace orvex {

// Zeroed pages of the system, nullptr when there are none.  Fuzz builds
// (ORVEX_GUARDED_STORAGE) end every block right before an inaccessible page
// and start it after one, so that a step past either end faults at once.
void* AllocateZeroed(std::size_t bytes);
void FreeZeroed(void* block, std::size_t bytes);

// Zeroes a block of AllocateZeroed: whole pages go back to the system
// (they read as zero and take no memory until written again), only the
// partial pages at the ends are written.
void ClearZeroed(void* block, std::size_t bytes);
// Copies a block, leaving alone every page-sized piece that is zero in both
// source and destination, so that copying a short curve into an untouched
// row does not make the system map the whole row.  Returns the bytes
// written.
std::size_t CopyKeepingZeroPages(void* destination, const void* source, std::size_t bytes);
// Asks the system to lay the whole 2 MiB pieces of a block of AllocateZeroed
// on huge pages (where it offers them), or, unless `prefer`, on small pages
// again: a block about to be written whole is mapped in a few faults
// instead of one for every 4 KiB; one written in part maps only its pages
// written.
void PreferHugePages(void* block, std::size_t bytes, bool prefer);

template <typename T>
class CZeroedArray {
public:
    explicit CZeroedArray(std::size_t count) : m_data(Allocate(count)), m_count(count) {
        if (m_data == nullptr) throw std::bad_alloc();
    }
    ~CZeroedArray() { FreeZeroed(m_data, m_count * sizeof(T)); }
    CZeroedArray(const CZeroedArray&) = delete;
    CZeroedArray& operator=(const CZeroedArray&) = delete;

    T* Data() { return m_data; }
    const T* Data() const { return m_data; }
    std::size_t Count() const { return m_count; }
    void Clear() { ClearZeroed(m_data, m_count * sizeof(T)); }
    // Blocks of the same size change hands without a copy.
    void Swap(CZeroedArray& other) {
        std::swap(m_data, other.m_data);
        std::swap(m_count, other.m_count);
    }
    T& operator[](std::size_t i) { return m_data[i]; }
    const T& operator[](std::size_t i) const { return m_data[i]; }

private:
    static T* Allocate(std::size_t count) { return static_cast<T*>(AllocateZeroed(count * sizeof(T))); }

    T* m_data;
    std::size_t m_count;
};

// Row-major matrix of Rows x Cols values with m[row][column] access.
template <typename T, int Rows, int Cols>
class CZeroedMatrix {
public:
    CZeroedMatrix() : m_block(static_cast<std::size_t>(Rows) * Cols) {}

    T* operator[](int row) { return m_block.Data() + static_cast<std::size_t>(row) * Cols; }
    const T* operator[](int row) const { return m_block.Data() + static_cast<std::size_t>(row) * Cols; }
    T* Data() { return m_block.Data(); }
    const T* Data() const { return m_block.Data(); }
    void Clear() { m_block.Clear(); }
    void Swap(CZeroedMatrix& other) { m_block.Swap(other.m_block); }
    static constexpr int kRows = Rows;
    static constexpr int kCols = Cols;

private:
    CZeroedArray<T> m_block;
};

}  // namespace orvex

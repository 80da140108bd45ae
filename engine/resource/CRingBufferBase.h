#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <new>
#include <thread>
#include <type_traits>
#include <utility>

// A single-producer, single-consumer ring of variable-sized records in one
// allocation. One thread writes, one other thread reads; the three positions
// are atomics, and a record becomes visible to the reader only when the writer
// adds its size to the write position after building it.
//
// Records are trivially copyable, 8-byte aligned and a multiple of 8 bytes
// long, so every position stays aligned. A record never straddles the end:
// when it does not fit, the writer records the wrap mark and goes on at 0.
// The write position never reaches the read position from behind, so equal
// positions always mean "empty".
template <uint32_t Capacity>
class CRingBufferBase {
    static_assert(Capacity % 8 == 0, "ring capacity must keep records aligned");

    std::unique_ptr<unsigned char[]> m_data{new unsigned char[Capacity]};
    uint32_t m_capacity = Capacity;
    std::atomic<uint32_t> m_write{0};
    std::atomic<uint32_t> m_wrap{0};
    std::atomic<uint32_t> m_read{0};

    // Finds room for size bytes and returns the write position; wait() runs
    // while the reader has not freed enough.
    template <class Wait>
    uint32_t Reserve(uint32_t size, Wait& wait) {
        for (;;) {
            const uint32_t read = m_read.load(std::memory_order_acquire);
            const uint32_t write = m_write.load(std::memory_order_acquire);
            if (read > write && write + size >= read) {
                wait();
                continue;
            }
            if (write + size <= m_capacity) return write;
            if (read == 0) {
                wait();
                continue;
            }
            m_wrap.store(write, std::memory_order_release);
            m_write.store(0, std::memory_order_release);
        }
    }

public:
    static constexpr uint32_t kCapacity = Capacity;

    CRingBufferBase() = default;
    CRingBufferBase(const CRingBufferBase&) = delete;
    CRingBufferBase& operator=(const CRingBufferBase&) = delete;

    uint32_t GetCapacity() const { return m_capacity; }

    // Writer side. Builds a Record from the arguments in the ring and publishes
    // it; while the ring is full, wait() is called and the room checked again.
    // False (nothing written) for a record larger than the ring.
    template <class Record, class Wait, class... Args>
    bool PushWaiting(Wait&& wait, Args&&... args) {
        static_assert(std::is_trivially_copyable_v<Record>, "ring records are copied as bytes");
        static_assert(alignof(Record) <= 8 && sizeof(Record) % 8 == 0, "ring records keep 8-byte alignment");
        constexpr uint32_t size = sizeof(Record);
        if (m_capacity < size) return false;
        const uint32_t write = Reserve(size, wait);
        new (m_data.get() + write) Record(std::forward<Args>(args)...);
        m_write.fetch_add(size, std::memory_order_acq_rel);
        return true;
    }

    // As PushWaiting, yielding the thread while the ring is full.
    template <class Record, class... Args>
    bool Push(Args&&... args) {
        return PushWaiting<Record>([] { std::this_thread::yield(); }, std::forward<Args>(args)...);
    }

    // Reader side: the record at the read position, or null when the ring is
    // empty. The record stays valid until Advance moves past it.
    const void* Peek() {
        for (;;) {
            const uint32_t write = m_write.load(std::memory_order_acquire);
            const uint32_t wrap = m_wrap.load(std::memory_order_acquire);
            const uint32_t read = m_read.load(std::memory_order_acquire);
            if (write <= wrap && read == wrap) {
                if (write == wrap) return nullptr;
                // The writer went on at 0: follow it.
                m_read.store(0, std::memory_order_release);
                continue;
            }
            if (read == write) return nullptr;
            return m_data.get() + read;
        }
    }

    // Frees the record just read (size bytes) for the writer.
    void Advance(uint32_t size) { m_read.fetch_add(size, std::memory_order_acq_rel); }

    // The bytes between the read position and the end of the written records
    // in the current lap, for readers that check a record's size field.
    uint32_t ReadableBytes() {
        const uint32_t write = m_write.load(std::memory_order_acquire);
        const uint32_t read = m_read.load(std::memory_order_acquire);
        if (read <= write) return write - read;
        return m_wrap.load(std::memory_order_acquire) - read;
    }

    // Both sides idle: every position back to 0.
    void Reset() {
        m_write.store(0, std::memory_order_release);
        m_wrap.store(0, std::memory_order_release);
        m_read.store(0, std::memory_order_release);
    }
};

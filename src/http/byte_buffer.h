// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "system/unique_fd.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace setezor {

// A growable buffer of bytes, NUL bytes included. From 1 MiB on the bytes go
// into an anonymous in-memory file and are mapped only when read: the kernel
// fills file pages without a page fault each, while first touches of fresh
// process memory cost microseconds apiece on virtual machines (a 256 MiB
// answer spent most of its time in them). A view stays valid until the next
// append.
class ByteBuffer {
public:
    ByteBuffer() = default;
    explicit ByteBuffer(std::string_view bytes);
    ByteBuffer(ByteBuffer&& other) noexcept;
    ByteBuffer& operator=(ByteBuffer&& other) noexcept;
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;
    ~ByteBuffer();

    void append(std::string_view bytes);
    std::string_view view() const;
    std::size_t size() const { return size_; }

private:
    void moveToFile();
    void writeToFile(std::string_view bytes);
    void unmap() const;
    void release();

    std::string heap_;
    UniqueFd file_;
    std::size_t size_ = 0;
    mutable const char* mapping_ = nullptr;
    mutable std::size_t mappedSize_ = 0;
};

} // namespace setezor

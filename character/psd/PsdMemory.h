#pragma once
// Memory for the large buffers of a picture: the file's bytes, the decoded
// planes and the composed bitmap. Opening a picture (or another character)
// mostly frees buffers of the sizes the next one asks for, and touching fresh
// memory for the first time costs more than the decoding that fills it, so
// freed large blocks are kept (up to a cap) and handed out again. Large
// blocks are aligned to 2 MB and offered to the system as huge pages. A
// request the system cannot serve answers no memory instead of raising.
#include <QImage>
#include <QtGlobal>

#include <optional>
#include <utility>

namespace psdmem {

// A block of at least Size bytes (not initialised), or nullptr when memory
// is exhausted or when Size would take more than half of the physical memory,
// of the memory limit of the process's control group (a container's) or of
// the address space the process may use (nothing is allocated then).
// Thread-safe.
quint8* Acquire(qint64 Size);
// Gives back a block from Acquire (nullptr is ignored).
void Release(quint8* Block);
// Frees every kept block: when a block the system cannot serve may be in
// their way, and when the last tool window has closed and at the shut-down
// (the character module registers it with host/ToolMemory.h).
void Trim();
// Bytes held in kept blocks.
qint64 KeptBytes();
// Bytes of the blocks handed out and not given back now (thread-safe), and
// the most there were at once since ResetPeakLiveBytes: what pictures hold
// in files, planes, bands and bitmaps, counted where they get it.
qint64 LiveBytes();
qint64 PeakLiveBytes();
void ResetPeakLiveBytes();

// A Width x Height picture of 32 bits per pixel (Format_ARGB32, rows of
// Width * 4 bytes) whose pixels come from the kept blocks and go back when
// the last copy of the picture is gone; a null picture when memory is
// exhausted. The pixels are not initialised.
QImage NewImage(int Width, int Height);

// The smallest memory limit set for the control group named in OwnGroups
// (the text of /proc/self/cgroup, both hierarchies) or any group above it,
// read below GroupRoot (where the groups are mounted, /sys/fs/cgroup); none
// when no limit is set or none can be read.
std::optional<qint64> ControlGroupMemoryLimit(const QByteArray& OwnGroups, const QString& GroupRoot);

// The message of a picture that does not fit into memory.
QString NotEnoughMemoryMessage(qint64 Width, qint64 Height);
// The message of a file whose Bytes do not fit into memory to be read.
QString NoMemoryToReadMessage(const QString& FileName, qint64 Bytes);

} // namespace psdmem

// One block from the kept blocks, owned: given back when destroyed.
class TPsdBuffer
{
public:
    TPsdBuffer() = default;
    ~TPsdBuffer() { psdmem::Release(FData); }
    TPsdBuffer(TPsdBuffer&& Other) noexcept
        : FData(std::exchange(Other.FData, nullptr)), FSize(std::exchange(Other.FSize, 0))
    {
    }
    TPsdBuffer& operator=(TPsdBuffer&& Other) noexcept
    {
        if (this != &Other) {
            psdmem::Release(FData);
            FData = std::exchange(Other.FData, nullptr);
            FSize = std::exchange(Other.FSize, 0);
        }
        return *this;
    }
    TPsdBuffer(const TPsdBuffer&) = delete;
    TPsdBuffer& operator=(const TPsdBuffer&) = delete;

    // Replaces the block by one of Size bytes; false (and empty) when memory
    // is exhausted. Size 0 empties it.
    bool Allocate(qint64 Size)
    {
        Reset();
        if (Size <= 0)
            return true;
        FData = psdmem::Acquire(Size);
        FSize = FData ? Size : 0;
        return FData != nullptr;
    }
    void Reset()
    {
        psdmem::Release(std::exchange(FData, nullptr));
        FSize = 0;
    }
    quint8* Data() { return FData; }
    const quint8* Data() const { return FData; }
    qint64 Size() const { return FSize; }
    bool IsEmpty() const { return FSize == 0; }

private:
    quint8* FData = nullptr;
    qint64 FSize = 0;
};

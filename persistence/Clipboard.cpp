/*
 * Reads a bitmap, PNG data or text from the system clipboard and puts text on it. Each reader runs
 * inside ReadOpenClipboard, which opens the clipboard through OpenClipboardRetry and closes it
 * through a scoped closer, also when the reader raises. The data itself comes from the Qt
 * clipboard's mime data. The pause between tries is the replaceable GRetryPause, with a thread
 * sleep when it is empty.
 */
#include "persistence/Clipboard.h"

#include "platform/SystemClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QThread>

#include <utility>

namespace {

// With a pause after every failed try, including the last, a busy clipboard costs 10 × 50 = 500 ms
// before a reader answers false.
constexpr int ReadTries = 10;
constexpr int ReadPauseMs = 50;

// Set through SetClipboardRetryPause; when empty, OpenClipboardRetry sleeps by itself.
std::function<void(int)> GRetryPause;

const QMimeData* ClipboardData()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->mimeData() : nullptr;
}

bool ReadClipboardBitmap(QImage& Bitmap)
{
    const QMimeData* data = ClipboardData();
    if (!data || !data->hasImage())
        return false;
    const QImage image = qvariant_cast<QImage>(data->imageData());
    if (image.isNull())
        return false;
    // A deep copy, so that the bitmap never shares pixels with the clipboard.
    QImage copy = image.copy();
    if (copy.isNull())
        return false;
    Bitmap = std::move(copy);
    return true;
}

bool ReadClipboardPng(QImage& Png)
{
    // A format id of 0 means the name could not be registered; that reads like a clipboard without
    // the format.
    const quint32 format = platform::RegisterClipboardFormat(QStringLiteral("PNG"));
    if (format == 0)
        return false;
    const QString mimeType = platform::ClipboardFormatMimeType(format);
    const QMimeData* data = ClipboardData();
    if (mimeType.isEmpty() || !data || !data->hasFormat(mimeType))
        return false;
    const QByteArray bytes = data->data(mimeType);
    if (bytes.isEmpty())
        return false;
    QImage image;
    // Data that is present but cannot be decoded is kept apart from absent data: it raises instead
    // of answering false.
    if (!image.loadFromData(bytes, "PNG"))
        throw EInvalidPngData("The clipboard data in the \"PNG\" format is not a valid PNG image");
    Png = std::move(image);
    return true;
}

bool ReadClipboardText(QString& Text)
{
    Text.clear();
    const QMimeData* data = ClipboardData();
    if (!data || !data->hasText())
        return false;
    Text = data->text();
    // "ab\0cd" becomes "ab".
    const qsizetype zero = Text.indexOf(QChar(0));
    if (zero >= 0)
        Text.truncate(zero);
    return true;
}

// Opens the clipboard with retries, runs Reader and closes the clipboard
// again, also when the reader raised.
template <typename TReader>
bool ReadOpenClipboard(TReader&& Reader)
{
    // When the clipboard stays busy, Reader never runs and its output is left as the caller passed
    // it.
    if (!OpenClipboardRetry(nullptr, ReadTries, ReadPauseMs))
        return false;
    struct TCloser {
        ~TCloser() { platform::CloseClipboard(); }
    } closer;
    return Reader();
}

} // namespace

bool OpenClipboardRetry(QObject* Owner, int Tries, int PauseMs)
{
    for (int attempt = 0; attempt < Tries; ++attempt) {
        if (platform::OpenClipboard(Owner))
            return true;
        if (GRetryPause)
            GRetryPause(PauseMs);
        else
            QThread::msleep(static_cast<unsigned long>(qMax(PauseMs, 0)));
    }
    return false;
}

std::function<void(int PauseMs)> SetClipboardRetryPause(std::function<void(int PauseMs)> Pause)
{
    return std::exchange(GRetryPause, std::move(Pause));
}

bool GetClipboardBitmap(QImage& Bitmap)
{
    return ReadOpenClipboard([&] { return ReadClipboardBitmap(Bitmap); });
}

bool GetClipboardPng(QImage& Png)
{
    return ReadOpenClipboard([&] { return ReadClipboardPng(Png); });
}

bool GetClipboardText(QString& Text)
{
    // Cleared before opening, so a busy clipboard also leaves Text empty.
    Text.clear();
    return ReadOpenClipboard([&] { return ReadClipboardText(Text); });
}

void SetClipboardText(const QString& Text)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // A single attempt, with no retries, unlike the readers.
    if (!clipboard || !platform::OpenClipboard(nullptr))
        throw EClipboardException("Cannot open clipboard");
    struct TCloser {
        ~TCloser() { platform::CloseClipboard(); }
    } closer;
    // Clearing first leaves the text as the clipboard's only content.
    clipboard->clear();
    clipboard->setText(Text);
}

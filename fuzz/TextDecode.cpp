// Text decoding of files other programs wrote: the automatic detection
// (byte-order marks, UTF-8, code page 932), the UTF-8 check it rests on, the
// code-page decoder and the settings reader's UTF-8-or-ANSI fall-back, all
// over the same bytes. Properties: the UTF-8 check agrees with a strict
// decoder; text from valid UTF-8 encodes back to the same bytes; the
// code-page decoder gives at most one character per byte.
#include "fuzz/support/FuzzSupport.h"

#include "persistence/RTTIPersistent.h"
#include "persistence/TextAutoDetect.h"
#include "platform/AnsiCodePage.h"

#include <QStringDecoder>

namespace {

QString gFolder;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::Initialize(argc, argv);
    gFolder = fuzz::DataFolder() + QStringLiteral("FuzzText");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const QByteArray bytes = fuzz::Bytes(Data, Size);
    const fuzz::TTreeState before = fuzz::SnapshotOutsideDataFolder();

    bool multi = true;
    const bool valid = IsValidUTF8(bytes, multi);
    QStringDecoder strict(QStringConverter::Utf8, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    const QString strictText = strict.decode(bytes);
    fuzz::Require(valid == !strict.hasError(), "the UTF-8 check and a strict decoder disagree");
    if (valid) {
        fuzz::Require(strictText.toUtf8() == bytes, "valid UTF-8 does not encode back to its bytes");
        bool anyHigh = false;
        for (const char c : bytes)
            anyHigh = anyHigh || uchar(c) >= 0x80;
        fuzz::Require(multi == anyHigh, "the multi-byte flag of valid UTF-8 is wrong");
    }

    const QString ansi = platform::DecodeAnsiCodePage(bytes);
    fuzz::Require(ansi.size() <= bytes.size(), "the code-page decoder made more characters than bytes");

    const QString file = fuzz::WriteInputFile(gFolder, QStringLiteral("Text.txt"), bytes);
    // Every existing file decodes, whatever its bytes; what is decoded holds
    // no surrogate without its partner (it could not be written as UTF-8).
    const QString text = LoadTextFileAutoDetect(file);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        fuzz::Require(text == DecodeMarkedUtf8(bytes), "a file with the UTF-8 mark is not read as UTF-8");
    else if (!bytes.startsWith("\xFF\xFE") && !bytes.startsWith("\xFE\xFF"))
        fuzz::Require(text == (valid && multi ? strictText : ansi), "the detected text is neither UTF-8 nor ANSI");
    fuzz::Require(QString::fromUtf8(text.toUtf8()) == text, "the detected text does not survive UTF-8");

    QStringList lines;
    fuzz::Require(ReadStringsUtf8OrAnsi(lines, file), "an existing file was not read");
    fuzz::RequireNothingOutsideDataFolder(before, "text decoding");
    return 0;
}

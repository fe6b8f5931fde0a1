/*
 * Turns an exception raised while reading a picture or song file into a Japanese message that
 * names the file. UnreadableFileText sorts the exception by its dynamic type. A read fault goes to
 * FaultText, which picks the wording from the fault's kind and its one or two numbers. Refusals
 * from the file opening pass their own text through. A memory failure and any other error get
 * fixed wording.
 */
#include "persistence/ReadFaultText.h"

#include "persistence/FileErrors.h"
#include "platform/ReadFault.h"

#include <new>

namespace {

// The colour modes a PSD header can give, by their number.
QString ColourModeName(qint64 Mode)
{
    switch (Mode) {
    case 0: return QStringLiteral("白黒2階調");
    case 1: return QStringLiteral("グレースケール");
    case 2: return QStringLiteral("インデックスカラー");
    case 3: return QStringLiteral("RGB カラー");
    case 4: return QStringLiteral("CMYK カラー");
    case 7: return QStringLiteral("マルチチャンネル");
    case 8: return QStringLiteral("ダブルトーン");
    case 9: return QStringLiteral("Lab カラー");
    // Any mode number not listed above is put into the sentence as a number, so the user still
    // learns which mode it was.
    default: return QStringLiteral("番号 %1 のカラーモード").arg(Mode);
    }
}

QString FaultText(const QString& FileName, const EReadFault& Fault)
{
    // Every case returns except Damaged, which breaks out to the shared "damaged" text after the
    // switch; that text also serves any kind no case names.
    switch (Fault.Fault()) {
    case TReadFault::Refused:
        // A refused read already carries the user's text as UTF-8 in what(), so it is shown
        // unchanged and without the file name added.
        return QString::fromUtf8(Fault.what());
    case TReadFault::CutShort:
        return QStringLiteral("「%1」は途中で切れています。読み込めません。").arg(FileName);
    case TReadFault::Empty:
        return QStringLiteral("「%1」は空のファイルです。読み込めません。").arg(FileName);
    case TReadFault::NotSmf:
        return QStringLiteral("「%1」は MIDI ファイル（SMF）ではありません。読み込めません。").arg(FileName);
    case TReadFault::NotPsd:
        return QStringLiteral("「%1」は PSD ファイルではありません。読み込めません。").arg(FileName);
    case TReadFault::NotUst:
        return QStringLiteral("「%1」は UST ファイルではありません。読み込めません。").arg(FileName);
    case TReadFault::NotXmlSong:
        return QStringLiteral("「%1」は XML 形式の曲（VSQX の vsq3・vsq4）ではありません。"
                              "古い VSQ 形式の曲などは読み込めません。")
            .arg(FileName);
    case TReadFault::UnsupportedVersion:
        // A negative Value leaves the version out of the sentence. For example, Value -1 gives the
        // short form and Value 3 gives "バージョン 3".
        return Fault.Value() < 0
                   ? QStringLiteral("「%1」はこのツールでは読めない版のファイルです。").arg(FileName)
                   : QStringLiteral("「%1」はこのツールでは読めない版（バージョン %2）のファイルです。")
                         .arg(FileName)
                         .arg(Fault.Value());
    case TReadFault::UnsupportedDepth:
        return QStringLiteral("「%1」は色の深さが %2 ビットの画像です。このツールが読めるのは 8 ビットと 16 ビットの画像だけです。")
            .arg(FileName)
            .arg(Fault.Value());
    case TReadFault::UnsupportedColourMode:
        return QStringLiteral("「%1」はカラーモードが%2の画像です。このツールが読めるのは RGB カラーの画像だけです。")
            .arg(FileName, ColourModeName(Fault.Value()));
    case TReadFault::UnsupportedSize:
        // Value and Value2 fill %2 and %3 in that order.
        return QStringLiteral("「%1」は大きさ %2 × %3 の画像です。このツールでは読めない大きさです。")
            .arg(FileName)
            .arg(Fault.Value())
            .arg(Fault.Value2());
    case TReadFault::Damaged:
        break;
    }
    return QStringLiteral("「%1」は壊れています。読み込めません。").arg(FileName);
}

} // namespace

QString UnreadableFileText(const QString& FileName, const std::exception& Error)
{
    // Checked first: dynamic_cast on the address gives null unless Error really is an EReadFault,
    // so read faults never fall to the generic texts below.
    if (const auto* fault = dynamic_cast<const EReadFault*>(&Error))
        return FaultText(FileName, *fault);
    // The one opening's refusals name the file in the user's words.
    if (dynamic_cast<const EInOutError*>(&Error) || dynamic_cast<const EFileNotFoundException*>(&Error)
        || dynamic_cast<const EDirectoryNotFoundException*>(&Error))
        return QString::fromUtf8(Error.what());
    // A file too large for the memory ends here instead of in the generic text.
    if (dynamic_cast<const std::bad_alloc*>(&Error))
        return QStringLiteral("「%1」を読み込むためのメモリが足りません。").arg(FileName);
    return QStringLiteral("「%1」を読み込めませんでした。").arg(FileName);
}

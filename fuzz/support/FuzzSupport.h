#pragma once
// What the fuzz targets share: the process set-up (a Qt application without a
// display, a temporary home that stands for the user's, quiet diagnostics),
// a data folder of their own, files made from the input, and the checks that
// end the run with a report when a property does not hold.
#include <QByteArray>
#include <QCoreApplication>
#include <QMap>
#include <QStringList>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>

namespace fuzz {

// Once per process, from LLVMFuzzerInitialize: creates the application and a
// temporary home (HOME, the XDG folders, TMPDIR and the Windows-style base
// variables point into it, so the real data folder is never touched), makes
// "Quillmar" the data-folder root below it and silences diagnostics. The
// home is removed when the process ends. The application is a
// QGuiApplication (the readers need no widgets); a target that works with
// widgets hands Make, which creates its QApplication.
using TMakeApplication = QCoreApplication* (*)(int& Argc, char** Argv);
void Initialize(int* argc, char*** argv, TMakeApplication Make = nullptr);

// The temporary home of Initialize.
QString Home();
// The data folder root ("<home>/Documents/Quillmar/" or wherever the data
// folder landed), ending with "/".
QString DataFolder();

// The input as bytes.
inline QByteArray Bytes(const uint8_t* Data, size_t Size)
{
    return Size ? QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size)) : QByteArray();
}

// Empties Folder (created when missing) without following links out of it.
void ResetFolder(const QString& Folder);
// Writes Bytes to Path (folders created); aborts when it cannot.
void WriteFile(const QString& Path, const QByteArray& Bytes);
// Empties Folder (as ResetFolder) and writes Bytes to the file Name in it;
// answers the file's path.
QString WriteInputFile(const QString& Folder, const QString& Name, const QByteArray& Bytes);
// The bytes of Path; aborts when it cannot be read.
QByteArray ReadFile(const QString& Path);

// The state of every file, folder and link below Root: kind, size and content
// (links by target), keyed by path relative to Root. Paths below any of the
// folders in Skip (relative to Root, without a final "/") are left out.
using TTreeState = QMap<QString, QByteArray>;
TTreeState SnapshotTree(const QString& Root, const QStringList& Skip = {});

// Aborts with a report when the tree below Root differs from Before: what was
// created, changed or deleted outside the folders the target may write.
void RequireSameTree(const TTreeState& Before, const QString& Root, const QStringList& Skip, const char* What);

// The state of the temporary home without the data folder, and the check
// that it did not change: the readers may write into the data folder only.
TTreeState SnapshotOutsideDataFolder();
void RequireNothingOutsideDataFolder(const TTreeState& Before, const char* What);

// Aborts (a crash to libFuzzer, a failed replay to ctest) with the message
// when Condition is false.
void Require(bool Condition, const char* What);
void Require(bool Condition, const QString& What);

// The load-save-reload round trip of a document file (a settings-text
// document with SetFileName or SetFilename, LoadFromFile and SaveToFile):
// Doc, as read from the input, is saved to Saved; a second document reads
// Saved, Check compares the two (when given) and the second is saved again:
// that save must give the bytes of the first. What names the document in
// the report.
template <class T>
void RequireRoundTrip(T& Doc, const QString& Saved, const char* What,
                      const std::function<void(T& Doc, T& Back)>& Check = {})
{
    const auto setFile = [&Saved](T& D) {
        if constexpr (requires { D.SetFileName(Saved); })
            D.SetFileName(Saved);
        else
            D.SetFilename(Saved);
    };
    setFile(Doc);
    Doc.SaveToFile();
    const QByteArray first = ReadFile(Saved);
    T back;
    setFile(back);
    back.LoadFromFile();
    if (Check)
        Check(Doc, back);
    back.SaveToFile();
    Require(ReadFile(Saved) == first, QStringLiteral("%1 read back saves to other bytes").arg(QLatin1String(What)));
}

} // namespace fuzz

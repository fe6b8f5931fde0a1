#pragma once
// The parts of the owed saves that only their own two units use: the
// ledger's entries and its state (OwedSaves.cpp), and what the user is told
// of them - the boxes, the texts, the status marks and what files are known
// as (OwedSavesNotice.cpp).
#include "controls/OwedSaves.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QSet>

#include <exception>
#include <map>
#include <vector>

class EFLockBusy;

namespace owed_saves {

// What became of a whole-file save: written (Written set), kept beside the
// file (KeptAs set), or nothing of the file came by. Older: kept beside
// because the file holds a later change of this program's own.
struct TWrite
{
    QByteArray Written;
    QString KeptAs;
    bool Older = false;
};

// What the ledger knows of the file a document written whole saves to: the
// state of the file its change was made on (what this program last read or
// wrote there; empty when not known), and the copy kept beside the file
// while another program's change stands there, with what was written to it.
struct TWholeFile
{
    QByteArray Base;
    QString KeptAs;
    QByteArray KeptState;

    // Takes in what Write did; true when it kept a copy under a new name
    // (which the user is told of).
    bool Take(const TWrite& Write)
    {
        if (Write.Written.isEmpty())
            return false;
        if (Write.KeptAs.isEmpty()) {
            Base = Write.Written;
            KeptAs.clear();
            return false;
        }
        const bool moved = Write.KeptAs != KeptAs;
        KeptAs = Write.KeptAs;
        KeptState = Write.Written;
        return moved;
    }
};

struct TEntry
{
    QString File;
    // The window that owes it; null once that window ended (or for a save
    // made without a window).
    QPointer<QWidget> Window;
    bool Windowed = false;
    // The live document while its window holds it (null once let go).
    const void* Token = nullptr;
    TOwedSave Save;
    std::function<TOwedCopy()> Copy;
    std::function<bool(const std::any&)> Restore;
    std::function<bool()> Alive;
    // The ledger's own copy, made when a save failed (and again at each
    // later failure and when the window let go of the document).
    TOwedCopy Kept;
    TOwedNotice Notice = TOwedNotice::Message;
    // What the user reads of the last failure: the file and the reason.
    QString ShownFile;
    QString Reason;
    // Waiting for another program's lock.
    bool Busy = false;
    // The user's step whose change the entry holds (TLedger::Step's order).
    quint64 Step = 0;
    // The document's save writes the file whole, and what is known of it.
    bool WholeFile = false;
    TWholeFile Whole;
    // What the user knows the file as.
    QString Subject;
    // Made by a window's opening and not changed since (TOwedOpeningSaves):
    // nothing of the user's is in it.
    bool Unasked = false;
};

// What the ledger knows of a live document's file: the state it last read
// or wrote there, and where its saves go while another program's change
// stands in the file.
struct TDocument
{
    QString File;
    TWholeFile Whole;
    std::function<bool()> Alive;
    QPointer<QWidget> Window;
};

// What this program's compared saves last wrote to a file: the state
// written and the step whose change it was. A change of an earlier step
// never replaces it.
struct TWrittenChange
{
    QByteArray State;
    quint64 Step = 0;
};

// Everything the ledger holds (OwedSaves.cpp owns the one ledger).
struct TLedger
{
    std::map<quint64, TEntry> Entries; // in the order of their last failure
    quint64 NextEntry = 1;
    std::map<const void*, TDocument> Documents;
    // The order of the user's steps: every save a step makes (and the folder
    // watch's) takes the next number, and an owed change keeps the number of
    // the step that made it, so that changes two windows owe to one file can
    // be told apart by age whichever pays first.
    quint64 Step = 0;
    // What this program's compared saves last wrote to each file (by its
    // FileStateKey).
    QHash<QString, TWrittenChange> WrittenChanges;
    QTimer* RetryTimer = nullptr;
    // The windows with an owner (TOwedSavesOwner), in the order they were
    // made.
    std::vector<QWidget*> Owners;
    // The windows whose life ended, with the files their end named.
    QHash<const QWidget*, QSet<QString>> Ended;
    // The program is ending: windows' failures wait for the end's one
    // message.
    bool Ending = false;
    // The process ends without an event loop (WriteOwedSavesQuietly):
    // nothing is told nor waited for.
    bool Quiet = false;
    // Called after each failed save (SetOwedSavesStepHook).
    std::function<void()> StepHook;
    // While windows open (TOwedOpeningSaves).
    int Opening = 0;
};

TLedger& Ledger();

// Forgets what the ledger knows of documents that are gone.
void ForgetGoneDocuments();

// What a window's end could not write yet: the failed saves and those
// waiting for another program's lock (file, reason), and the copies kept
// beside files another program changed.
struct TUnsaved
{
    QList<QPair<QString, QString>> Failed;
    QList<QPair<QString, QString>> Waiting;
    QStringList Kept;
};

// What the user is told (OwedSavesNotice.cpp).

// What the user reads of a failure of Entry's save (held by Failure): the
// file the writer names (a lock's list, say) and the reason in the user's
// words.
void Describe(TEntry& Entry, const std::exception_ptr& Failure);
// A failure of Entry's save: the step's message unless the window has shown
// that reason already.
void Failed(TEntry& Entry);
// What the user reads of a save waiting for another program's lock.
void DescribeWaiting(TEntry& Entry, const EFLockBusy& Error);
// What the user knows File as: the subject given for it or the nearest
// folder above it.
QString SubjectOf(const QString& File);
// Tells that the bytes for File went beside it as Kept (Older: the file
// holds a later change of this program's): in the message of the step over
// Window (without one, over no window), or in the end's.
void TellKept(QWidget* Window, const QString& File, const QString& Kept, const QString& Subject, bool Older = false);
// Shows every window's status mark as the ledger now stands.
void UpdateMarks();
// Forgets the reasons Window has shown once it owes nothing any more.
void ForgetShownWhenPaid(QWidget* Window);

// A window's end: what its last step still had to say (taken from it), and
// from now until EndKeptCapture the copies kept beside files go into Into
// rather than into a step's message. Answers the capture it replaced.
QStringList* BeginKeptCapture(QWidget* Window, QStringList* Into);
void EndKeptCapture(QStringList* Outer);
// The window's board forgets everything, its status mark included.
void ForgetBoard(QWidget* Window);
// Tells what a window's end could not write (nothing when all is written):
// over Over, posted without one when it is null, or kept for the end's one
// message while the program ends.
void TellEnd(const TUnsaved& Unsaved, QWidget* Over);
// The parts of the tool's end message: what could not be written
// (Unsaved), what no step's message told yet, what the windows' ends kept
// for it and the file problems no window is left to show. The boards'
// notices are taken.
QStringList ToolEndParts(const QList<QPair<QString, QString>>& Unsaved);
// Shows the tool's end message, when it has any part.
void TellToolEnd(const QStringList& Parts);
// Forgets everything shown and known as (ForgetOwedSaves).
void ForgetNotices();

} // namespace owed_saves

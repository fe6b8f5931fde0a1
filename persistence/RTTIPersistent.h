#pragma once
// Settings objects and their settings text: one "Name=value" line per
// published property, each value escaped so that it stays on one line.
// Settings files are UTF-8 with a byte-order mark and CR LF line ends.
#include "persistence/IniValueCodec.h"
#include "persistence/Persistent.h"
#include "persistence/PublishedProperties.h"

#include <QString>
#include <QStringList>

class TReplaceCheck;

// Base of every settings object and list item: Assign copies the published
// properties of the receiver's class from another instance.
class TRTTIPersistent : public TPersistent
{
    Q_OBJECT
public:
    explicit TRTTIPersistent(QObject* parent = nullptr) : TPersistent(parent) {}

    void Assign(TPersistent* Source) override;
    // The filter Assign asks for each property: true when it can be written.
    virtual bool CanAssignProperty(const TPublishedProperty& Property) const;
};

// A settings object with a file. Filename is public but not published, so it
// never stands in the file.
class TRTTIPersistentIni : public TRTTIPersistent
{
    Q_OBJECT
public:
    explicit TRTTIPersistentIni(QObject* parent = nullptr) : TRTTIPersistent(parent) {}

    const QString& Filename() const { return FFilename; }
    void SetFilename(const QString& Value) { FFilename = Value; }

    // Applies the lines of Filename to the object. False when there is no
    // such file, when it cannot be read in either encoding, or when it is
    // no settings text (IsSettingsText; it is then kept aside and reported);
    // the object is then unchanged.
    virtual bool LoadFromFile();
    // Writes the object's settings text to Filename (replacing the file in
    // one step; a save that asks for the compare gives Check, see
    // SaveBytesToFile); raises EFCreateError naming the path when it cannot.
    virtual bool SaveToFile(TReplaceCheck* Check = nullptr);
    // Appends the settings text of Instance to Dest, one line per stored one.
    virtual void SerializeToStrings(QObject* Instance, QStringList& Dest);
    // Applies settings-text lines to Instance; names not given keep their values.
    virtual void DeserializeFromStrings(QObject* Instance, const QStringList& Src);
    // The same over lines held elsewhere (views into one text, a part of a
    // longer list), so that long documents are read without copying each
    // line first. DeserializeFromStrings and the item lists read through
    // this one: a class that reads its text its own way overrides it.
    virtual void DeserializeFromLines(QObject* Instance, const QStringView* Lines, qsizetype Count);
    // The settings text of Instance packed into one escaped line.
    virtual QString SerializeToText(QObject* Instance);
    virtual void DeserializeFromText(QObject* Instance, const QString& Text);

private:
    QString FFilename;
};

// Tab, LF, CR, "&", "," and "=" become "&t", "&a", "&n", "&&", "&c", "&e";
// a value that then ends in a blank or control character gets a final "&",
// which reading drops, so that trimming the line never shortens the value.
QString EscapeIniValue(const QString& Text);
// The same appended to Out (writers of long texts make no text per value).
void AppendEscapedIniValue(QString& Out, QStringView Text);
QString UnescapeIniValue(QStringView Text);
// Whether a value holds anything UnescapeIniValue would change.
bool NeedsIniUnescape(QStringView Text);
inline QString UnescapeIniValue(const QString& Text) { return UnescapeIniValue(QStringView(Text)); }

// The value of a settings line as read: a view into the line, or into a text
// of its own where the value held escapes, so that only such values and
// strings asked for become texts.
class TIniLineValue
{
public:
    explicit TIniLineValue(QStringView Raw) : FView(Raw)
    {
        if (NeedsIniUnescape(Raw)) {
            FText = UnescapeIniValue(Raw);
            FView = FText;
            FOwnText = true;
        }
    }
    TIniLineValue(const TIniLineValue&) = delete;
    TIniLineValue& operator=(const TIniLineValue&) = delete;

    QStringView View() const { return FView; }
    QString ToString() const { return FOwnText ? FText : FView.toString(); }

private:
    QStringView FView;
    QString FText;
    bool FOwnText = false;
};

// Loads a text file into List (replacing its content): UTF-8 first (strict,
// its byte-order mark skipped, and marks repeated after it), the code page
// when that fails (marked: UTF-8, damaged bytes U+FFFD). False when the file
// does not exist or cannot be read; the fall-back and the failures go to the
// debugger output only. A file that exists but cannot be read is moved aside
// (KeepUnreadableFile): the caller goes on without it, and its next save
// must not write over it.
bool ReadStringsUtf8OrAnsi(QStringList& List, const QString& FileName);
// The same as one text (line breaks kept), for readers that split it into
// views of their own.
// Both read through the one regular-file opening with the bound of settings
// files (persistence/RegularFileRead.h): a pipe, a device, a folder or a file
// above MaxSettingsFileBytes is refused at once, kept aside and reported
// like a file that cannot be read.
bool ReadTextUtf8OrAnsi(QString& Text, const QString& FileName);

// Whether the lines can be the settings text of Instance's class: blank, or
// holding a line "name=value" whose name the class publishes, or else made
// of nothing but section headers ("[...]"), comments (";", "#", "//") and
// lines "name=value" whose name is letters, digits, "_" and "." (settings an
// older writer kept). Random bytes read as text hold other lines and none of
// the class's names.
bool IsSettingsText(const QObject* Instance, const QList<QStringView>& Lines);
// What the user is told of a settings file that is not settings text.
QString NotSettingsText(const QString& FileName);

// List text, as every list reader reads it (the item lists here, the numbered
// section files of TSectionFileManager::LoadListFromFile): each item header
// (IsItemHeader) opens one item, with the lines after it up to the next
// header, however many (none too: an item of defaults). The numbers in the
// headers only mark where an item begins: the items are read in the order
// the file gives them, whatever a hand numbered them ("[1]" first, a number
// left out or written twice). Blank lines and comments before the first
// header are no item. A list this program writes is read as written.

// Whether a line opens an item of list text: it begins with "[" (or its
// full-width form "［"), blanks, control characters and byte-order marks
// before it aside. The list reader (TRTTIPersistentIniList) starts an item
// at every such line.
bool OpensListItem(QStringView Line);
// Whether a line is an item header: a line that opens an item and holds
// between its brackets a number, blanks and tabs round it aside ("[0]",
// "[ 12 ]", "[3\t]", "[01]"; digits and brackets may be full-width, as
// typed with a Japanese input method: "[０]", "［１］"); after the closing
// bracket only blanks, or blanks and a comment ("[0] ;first"). "[Base]",
// "[ ]", "[1a]" or a bracket with characters between the digits (a list
// saved as UTF-16 read as bytes) are none.
bool IsItemHeader(QStringView Line);
// Whether a line of list text is no part of any item's settings: blank or
// a comment (";", "#", "//"), blanks, control characters and byte-order
// marks before it aside.
bool IsListTextNote(QStringView Line);

// Why the lines are not list text that the list readers read whole; empty
// when they are. List text is nothing but blank lines (an empty list), or
// at least one item header, with nothing but blank lines and comments
// before the first one, and no line that opens an item without being an
// item header (such a line would be a header no reader reads as one, so the
// items after it would be lost at the next save). Bytes that only decode as
// text (random bytes read in the code page, a list saved as UTF-16) fail,
// and the answer says where and why, in the words the user reads.
QString ItemListTextFault(const QList<QStringView>& Lines);
bool IsItemListText(const QList<QStringView>& Lines);
// What the user is told of a list file that is not list text: Fault as
// ItemListTextFault gives it; without one, that it holds no item header.
QString NotItemListText(const QString& FileName, const QString& Fault = QString());

// Copies one property from Source to Dest by its kind (Property belongs to
// Dest's class; a Source of another class is read through its property of the
// same name and kind, when it has one).
void CopyPersistentProperty(QObject* Dest, QObject* Source, const TPublishedProperty& Property);

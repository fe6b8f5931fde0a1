#pragma once
// Item lists of plain values (platform/ValueList.h) stored as the numbered
// sections "0", "1", ... of a section text, with the text a
// TRTTISectionPersistentList of settings objects writes and reads.
//
// A value is no settings object: its published properties are those of
// TProperties, a settings class that publishes the value's fields (with
// Q_PROPERTY, in the value's order) and reads and writes the fields of the
// one value it is bound to (Bind). One such object serves a whole list, a
// value at a time, so a list of ten thousand values makes no ten thousand
// QObjects; what TProperties writes and reads, and how, is what every
// settings object does, unless it overrides it for its values.
#include "persistence/RTTIPersistentIniList.h"
#include "platform/ValueList.h"

#include <QString>
#include <QStringList>

#include <type_traits>

template <class T, class TProperties>
class TRTTIValueSectionList : public TValueList<T>
{
    static_assert(std::is_base_of_v<TRTTIPersistentIni, TProperties>, "the published properties of a settings class");

public:
    // Appends (the list is not cleared) the values of the section text in
    // Src: the sections "0", "1", ... in that order, up to the first number
    // that has no section, however many there are.
    void LoadFromStrings(const QStringList& Src, const QString& LeftBracket, const QString& RightBracket)
    {
        LoadSections(
            Src.size(), [&Src](qsizetype i) { return QStringView(Src[i]); }, LeftBracket, RightBracket);
    }

    // The same over lines held elsewhere (views into a file's text).
    void LoadFromLines(const QStringView* Lines, qsizetype Count, QStringView LeftBracket, QStringView RightBracket)
    {
        LoadSections(
            Count, [Lines](qsizetype i) { return Lines[i]; }, LeftBracket, RightBracket);
    }

    // Appends to Dest (not cleared) one section per value, named by its index.
    void SaveToStrings(QStringList& Dest, const QString& LeftBracket, const QString& RightBracket)
    {
        TSectionFileManager sections;
        sections.SetBrackets(LeftBracket, RightBracket);
        TProperties properties;
        QStringList lines;
        for (int i = 0; i < this->Count(); ++i) {
            properties.Bind(this->Items(i));
            lines.clear();
            properties.SerializeToStrings(&properties, lines);
            sections.AddSection(QString::number(i), lines);
        }
        sections.SaveToStrings(Dest);
    }

    // Replaces the values by new ones, each assigned from the value of
    // Source at its index (T::Assign: its published fields). Assigning a
    // list from itself changes nothing.
    void Assign(const TRTTIValueSectionList* Source)
    {
        if (!Source || Source == this)
            return;
        this->Clear();
        this->SetCapacity(Source->Count());
        for (const T* from : *Source)
            this->AddNew()->Assign(*from);
    }

private:
    template <class LineAt>
    void LoadSections(qsizetype Count, LineAt Line, QStringView LeftBracket, QStringView RightBracket)
    {
        TProperties properties;
        ReadNumberedSections(Count, Line, LeftBracket, RightBracket,
                             [&](const QStringView* Lines, qsizetype LineCount) {
                                 properties.Bind(this->AddNew());
                                 properties.DeserializeFromLines(&properties, Lines, LineCount);
                             });
    }
};

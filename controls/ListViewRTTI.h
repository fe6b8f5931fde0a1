#pragma once
// TListViewRTTI: a property grid over one settings object (or any object with
// published properties). Column "名称" holds the captions, column "値" the
// values, drawn and edited by the cell editor of each row setting. The caller
// decides which properties appear, in which order, with which caption, hint,
// colour and editor: only row settings it made show, and those whose editor
// id is 0 are hidden. An edit is written straight into the object's property
// and reported through OnDataChange.
#include "controls/ListViewEdit.h"
#include "controls/RTTIPropertyList.h"

#include <memory>

class TListViewRTTI : public TListViewEdit
{
    Q_OBJECT
public:
    explicit TListViewRTTI(QWidget* AOwner = nullptr);
    ~TListViewRTTI() override;

    // GetRTTINames(PName), then its caption, hint, name background and
    // editor id; returns that row setting.
    TListViewRowItem* AddCaption(const QString& PName, const QString& Caption, const QString& Hint,
                                 platform::TColor aColor, int aType);
    // The row setting named Name (exact case), or a new one appended with
    // that name (editor id 2, button-face name background, black name text).
    TListViewRowItem* GetRTTINames(const QString& Name);
    // Shows aObject (not owned; nil shows no values) with the row settings
    // made so far.
    void LoadFromObject(QObject* aObject);
    // Rebuilds the list items from the visible row settings.
    void Refresh();
    // Clears items, columns (built anew), row settings and visible rows.
    void Clear() override;
    // Width of the name column (the columns exist after LoadFromObject or Clear).
    void SetFixedWidth(int Value);
    int FixedWidth() const { return FFixedWidth; }
    // The width the name column takes: FixedWidth, or more where a caption
    // needs it.
    int NameColumnWidth() const;

    TRTTIPropertyList* Propertys() const { return FPropertys.get(); }

    // Fired after every committed edit, once the value is in the object.
    TNotifyEvent OnDataChange;

protected:
    void DrawItem(QPainter* Canvas, TListItem* Item, const QRect& Rect, TOwnerDrawState State) override;
    void DoChanging(QString& EditStr, int aColumn, int aIndex) override;
    void DoChange(const QString& EditStr, int aColumn, int aIndex) override;

private:
    void BuildVisibleRows();
    void BuildColumns();
    // The row setting shown at view position Index, or nil.
    TListViewRowItem* VisibleSetting(int Index) const;

    std::unique_ptr<TRTTIPropertyList> FPropertys;
    int FFixedWidth = 160;
};

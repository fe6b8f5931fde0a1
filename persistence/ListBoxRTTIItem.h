#pragma once
// The base of the items that a settings-list box shows and edits: a caption
// and a hint, both stored in the item's settings text.
#include "persistence/RTTIPersistent.h"

class TListBoxRTTIItem : public TRTTIPersistentIni
{
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER FCaption)
    Q_PROPERTY(QString Hint MEMBER FHint)
public:
    explicit TListBoxRTTIItem(QObject* parent = nullptr) : TRTTIPersistentIni(parent) {}

    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& Value) { FCaption = Value; }
    const QString& Hint() const { return FHint; }
    void SetHint(const QString& Value) { FHint = Value; }

    // Called by the settings-list box on an item just before it removes the
    // item from its list. Nothing to do here.
    virtual void DeleteItem() {}

protected:
    QString FCaption;
    QString FHint;
};

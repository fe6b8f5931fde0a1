#pragma once
// The child lists of a picture's group tree whose nodes a layer tree view
// has already added (or is adding), so that expanding a node again loads
// nothing. Not owning.
#include <QList>

class TPsdFileTrees;

class TPsdFileTreeViewExpands
{
public:
    // Whether List is in the list; false for none.
    bool IsExpand(const TPsdFileTrees* List) const;
    // Appends List unless it is none or present already.
    void AddExpand(const TPsdFileTrees* List);
    void Clear() { FItems.clear(); }
    int Count() const { return int(FItems.size()); }

private:
    QList<const TPsdFileTrees*> FItems;
};
